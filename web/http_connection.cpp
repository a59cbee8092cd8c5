// Routes: GET / and the assets, GET /session, POST /sign-in, POST
// /sign-out, GET /labels/NAME.pdf, and GET /ws (the WebSocket). Every answer
// carries the same security headers and is never cached.
#include "web/http_connection.h"

#include <fcntl.h>

#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <variant>

#include "platform/files/private/read_host_file.h"
#include "platform/private/unique_fd.h"
#include "platform/visible_text.h"
#include "web/folder_file.h"
#include "web/http_rules.h"
#include "web/web_hub.h"
#include "web/web_session.h"
#include "web/web_users.h"
#include "web/workstation.h"

namespace kadrix::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;

namespace {

// Runs one HTTP connection as a chain of callbacks: read_request() reads a request, on_request()
// sorts out read errors, handle() picks the route, and send() writes the answer, then reads again
// or closes. The next read starts only once the answer is written, so reads and writes never
// overlap. Pending callbacks hold the object by shared_from_this(), so a shared_ptr must own it
// before start(). A sign-in leaves the loop's thread for the password check and returns by a post;
// an accepted upgrade moves the stream into a WebSession and ends the chain.
constexpr std::size_t max_header_bytes = 8 * 1024UL;
constexpr std::size_t max_body_bytes = 8 * 1024UL;
// Keep equal to the bound of the same name in kadrix_web_main.cpp, or a password could be set
// there that is too long here. Fully percent-encoded, 1024 bytes take 3072 in the form, within the
// 8192 of max_body_bytes.
constexpr std::size_t max_password_bytes = 1024;
constexpr std::size_t max_asset_bytes = 16 << 20;
constexpr std::size_t max_run_bytes = 64 << 20;
constexpr auto request_timeout = std::chrono::seconds(30);
constexpr std::string_view cookie_name = "kadrix_session";

// default-src 'none' refuses each kind of content that has no directive of its own, and without
// 'unsafe-inline' the page's scripts and styles must be files of this server. A page that needs a
// new kind of resource needs a directive here too.
constexpr std::string_view page_policy =
    "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; "
    "connect-src 'self'; img-src 'self'; base-uri 'none'; form-action 'self'; "
    "frame-ancestors 'none'";

// Copies keep-alive from the request, because send() decides by the answer's keep_alive() whether
// to read on or close. prepare_payload() derives the length headers from the body, so it must
// follow it; callers may still add headers afterwards, but not change the body.
HttpConnection::Response answer(const HttpConnection::Request& request, http::status status,
                                std::string body = {},
                                std::string_view type = "text/plain; charset=utf-8") {
    HttpConnection::Response response{status, request.version()};
    response.set(http::field::server, "kadrix-web");
    response.set(http::field::content_type, beast::string_view(type.data(), type.size()));
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("X-Frame-Options", "DENY");
    response.set("Referrer-Policy", "no-referrer");
    if (type != "application/pdf") {
        response.set("Content-Security-Policy",
                     beast::string_view(page_policy.data(), page_policy.size()));
    }
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

// Signing out goes through here as well, with an empty token and "; Max-Age=0" appended: a browser
// drops a cookie only when name and path match those it was set with. HttpOnly hides the token
// from scripts, and SameSite=Strict keeps it off requests that other sites start.
std::string session_cookie(const std::string& token, bool secure) {
    std::string cookie =
        std::string(cookie_name) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
    if (secure) {
        cookie += "; Secure";
    }
    return cookie;
}

// An absent field and an empty one both give an empty view. The view points into the request, so
// it must not outlive it or be used after the request is moved from.
std::string_view header(const HttpConnection::Request& request, http::field field) {
    const auto found = request.find(field);
    return found == request.end() ? std::string_view{}
                                  : std::string_view(found->value().data(), found->value().size());
}

bool origin_ok(const HttpConnection::Request& request, const WebSettings& settings) {
    return origin_allowed(header(request, http::field::origin), header(request, http::field::host),
                          settings.origins, settings.secure);
}

std::string_view target_of(const HttpConnection::Request& request) {
    return {request.target().data(), request.target().size()};
}

// A link or a folder is answered just like a missing file, so the status does not tell what lies
// there. Without a default, compilers that warn of unhandled enumerators point here when a refusal
// is added; until then it would give 500.
http::status status_of(FolderFileRefusal refusal) {
    switch (refusal) {
        case FolderFileRefusal::missing:
        case FolderFileRefusal::link:
        case FolderFileRefusal::not_regular:
            return http::status::not_found;
        case FolderFileRefusal::too_large:
        case FolderFileRefusal::failed:
            break;
    }
    return http::status::internal_server_error;
}

}  // namespace

// The peer may be gone already, in which case remote_endpoint() reports an error and the address
// becomes "unknown"; all such peers share one throttle key. The count is raised last, since a
// constructor that throws never reaches the destructor that lowers it.
HttpConnection::HttpConnection(Hub& hub, asio::ip::tcp::socket socket)
    : m_hub(hub), m_count(hub.connection_count()), m_stream(std::move(socket)) {
    error_code ec;
    const auto peer = m_stream.socket().remote_endpoint(ec);
    m_address = ec ? std::string("unknown") : peer.address().to_string();
    ++*m_count;
}

// Uses the shared count and not m_hub: callbacks still queued in the io_context can hold a
// connection until after the hub is destroyed, as serve() declares the hub after the io_context.
HttpConnection::~HttpConnection() {
    --*m_count;
}

// A Beast parser serves for one message, so each request gets a new one, while m_buffer stays
// because it may already hold the start of the next request. The 30 seconds also close an idle
// kept-alive connection, and go on to bound the writing of the answer, as send() does not renew
// them.
void HttpConnection::read_request() {
    m_parser.emplace();
    m_parser->header_limit(max_header_bytes);
    m_parser->body_limit(max_body_bytes);
    m_stream.expires_after(request_timeout);
    http::async_read(
        m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](const error_code& ec, std::size_t) { self->on_request(ec); });
}

void HttpConnection::on_request(const error_code& ec) {
    // The parser holds no complete request here, so the answer is built on an empty HTTP/1.1 one
    // (version 11). Keep-alive is off because the unread rest of the request would otherwise be
    // taken for the next one.
    if (ec == http::error::body_limit || ec == http::error::header_limit) {
        Request request;
        request.version(11);
        request.keep_alive(false);
        send(answer(request,
                    ec == http::error::body_limit ? http::status::payload_too_large
                                                  : http::status::request_header_fields_too_large,
                    "too large\n"));
        return;
    }
    if (ec) {
        close();
        return;
    }
    handle(m_parser->release());
}

// The order of the branches matters: upgrades go first whatever their path, and the two POST
// routes must precede the test that refuses all methods but GET. `target` and `path` point into
// `request`, so nothing may read them once it has been moved into sign_in().
void HttpConnection::handle(Request request) {
    const std::string_view target = target_of(request);
    const std::string_view path = target.substr(0, target.find('?'));
    if (beast::websocket::is_upgrade(request)) {
        upgrade(request);
    } else if (path == "/sign-in" && request.method() == http::verb::post) {
        sign_in(std::move(request));
    } else if (path == "/sign-in") {
        send(answer(request, http::status::method_not_allowed, "sign in with POST\n"));
    } else if (path == "/sign-out" && request.method() == http::verb::post) {
        // Signing out without a cookie is no error: the answer is the same 204 that clears the
        // cookie, so repeating it does no harm.
        if (const auto token = cookie_value(header(request, http::field::cookie), cookie_name)) {
            m_hub.sign_out(*token);
        }
        Response response = answer(request, http::status::no_content);
        response.set(http::field::set_cookie,
                     session_cookie("", m_hub.settings().secure) + "; Max-Age=0");
        send(std::move(response));
    } else if (request.method() != http::verb::get) {
        send(answer(request, http::status::method_not_allowed, "not allowed\n"));
    } else if (path == "/session") {
        const auto user = user_of(request);
        send(user ? answer(request, http::status::ok, *user + "\n")
                  : answer(request, http::status::unauthorized, "not signed in\n"));
    } else if (path.starts_with("/labels/")) {
        const auto user = user_of(request);
        if (!user) {
            send(answer(request, http::status::unauthorized, "not signed in\n"));
        } else {
            serve_run(request, *user);
        }
    } else {
        serve_asset(request);
    }
}

std::optional<std::string> HttpConnection::user_of(const Request& request) {
    const auto token = cookie_value(header(request, http::field::cookie), cookie_name);
    return token ? m_hub.user_of(*token) : std::nullopt;
}

// The target is compared whole, so "/ws?x=1" is refused with 404. Origin is tested before the
// cookie because browsers let pages of other sites open WebSockets, and SameSite does not separate
// origins within one site.
void HttpConnection::upgrade(const Request& request) {
    if (target_of(request) != "/ws") {
        send(answer(request, http::status::not_found, "no such place\n"));
        return;
    }
    if (!origin_ok(request, m_hub.settings())) {
        m_hub.log("a WebSocket from " + m_address + " with the origin " +
                  platform::visible_text(header(request, http::field::origin)) + " refused");
        send(answer(request, http::status::forbidden, "wrong origin\n"));
        return;
    }
    const auto user = user_of(request);
    if (!user) {
        send(answer(request, http::status::unauthorized, "not signed in\n"));
        return;
    }
    if (m_hub.stopping() || !m_hub.room_for(*user)) {
        m_hub.log("no room for a session of " + *user + " (" +
                  std::to_string(m_hub.settings().sessions) + " at most)");
        send(answer(request, http::status::service_unavailable, "too many sessions\n"));
        return;
    }
    // From here the stream belongs to the session and this object must neither send nor read. No
    // new callback holds it, so it is destroyed once the current one returns, which lowers the
    // connection count while the session lives on.
    auto session = std::make_shared<WebSession>(m_hub, *user, std::move(m_stream));
    session->start(request);
}

void HttpConnection::sign_in(Request request) {
    const std::string_view origin = header(request, http::field::origin);
    if (!origin.empty() && !origin_ok(request, m_hub.settings())) {
        send(answer(request, http::status::forbidden, "wrong origin\n"));
        return;
    }
    const auto form = parse_form(request.body());
    const bool complete = form && form->contains("user") && form->contains("password") &&
                          form->at("password").size() <= max_password_bytes;
    // An incomplete form is not answered at once: it goes on with an empty name, passes the
    // throttles and ends as a failed sign-in that counts against the address.
    const std::string user = complete ? form->at("user") : std::string{};
    if (!may_check(request, user)) {
        return;
    }
    std::string hash = m_hub.stand_in_hash();
    if (complete && valid_user_name(user)) {
        // The file is read at each sign-in, so a password changed with --add-user holds without a
        // restart. If it cannot be read, the reason goes to the log alone and the browser sees an
        // ordinary failed sign-in.
        try {
            for (const WebUser& known : read_users_file(m_hub.settings().users)) {
                if (known.name == user) {
                    hash = known.hash;
                }
            }
        } catch (const std::exception& failed) {
            m_hub.log(failed.what());
        }
    }
    const bool known = hash != m_hub.stand_in_hash();
    const std::string password = complete ? form->at("password") : std::string{};
    // The check takes tens of milliseconds: off the thread that relays the
    // sessions, and back to it with the answer.
    asio::post(m_hub.checks(), [self = shared_from_this(), request = std::move(request), user,
                                password, hash, known]() mutable {
        const bool matches = known && password_matches(password, hash);
        asio::post(self->m_hub.io(), [self, request = std::move(request), user, matches] {
            self->answer_sign_in(request, user, matches);
        });
    });
}

// True means that a check has begun in both throttles, and answer_sign_in() must then end it in
// both. The name's key starts with the address, so failures from one address do not hold up the
// same user elsewhere; the newline, which no address contains, keeps the two parts apart.
bool HttpConnection::may_check(const Request& request, const std::string& user) {
    const auto now = SignInThrottle::Clock::now();
    const std::string name_key = m_address + "\n" + user;
    SignInThrottle& by_address = m_hub.address_throttle();
    SignInThrottle& by_name = m_hub.name_throttle();
    const bool address_may = by_address.begin_check(m_address, now);
    if (address_may && by_name.begin_check(name_key, now)) {
        return true;
    }
    // The address let the check begin but the name did not, so the address's part is taken back;
    // no answer_sign_in() will follow to end it.
    if (address_may) {
        by_address.withdrawn(m_address);
    }
    SignInThrottle& refusing = address_may ? by_name : by_address;
    const std::string& key = address_may ? name_key : m_address;
    // Logged for the first refusal after a failure only, so a client that keeps trying while it
    // must wait cannot fill the log.
    if (refusing.refused_since_failure(key) == 1) {
        m_hub.log("sign-ins " + (address_may ? "as " + platform::visible_text(user) + " " : "") +
                  "from " + m_address + " wait after " + std::to_string(refusing.failures(key)) +
                  " failures; until then they are refused unchecked");
    }
    send(answer(request, http::status::too_many_requests, "wait\n"));
    return false;
}

// Each path ends the check that may_check() began: a failure counts in both throttles, while a
// success clears the name's and only withdraws the address's. On success `user` has passed
// valid_user_name(), so it is logged as it is; a failed name can be any bytes and goes through
// visible_text().
void HttpConnection::answer_sign_in(const Request& request, const std::string& user, bool matches) {
    const auto now = SignInThrottle::Clock::now();
    const std::string name_key = m_address + "\n" + user;
    if (!matches) {
        m_hub.address_throttle().failed(m_address, now);
        m_hub.name_throttle().failed(name_key, now);
        m_hub.log("a failed sign-in as " + platform::visible_text(user) + " from " + m_address +
                  " (" + std::to_string(m_hub.name_throttle().failures(name_key)) + " in a row, " +
                  std::to_string(m_hub.address_throttle().failures(m_address)) +
                  " from the address)");
        send(answer(request, http::status::forbidden, "wrong name or password\n"));
        return;
    }
    // The address's failures stay: a user signing in behind the same proxy
    // must not wipe out another's guesses.
    m_hub.address_throttle().withdrawn(m_address);
    m_hub.name_throttle().succeeded(name_key);
    m_hub.log(user + " signed in from " + m_address);
    Response response = answer(request, http::status::no_content);
    response.set(http::field::set_cookie,
                 session_cookie(m_hub.sign_in(user), m_hub.settings().secure));
    send(std::move(response));
}

void HttpConnection::serve_asset(const Request& request) {
    const auto steps = asset_path_steps(target_of(request));
    if (!steps) {
        send(answer(request, http::status::not_found, "no such file\n"));
        return;
    }
    std::variant<std::string, FolderFileRefusal> read;
    // The font is the one asset read from a configured host path and not from the assets folder.
    // Whatever the reason it cannot be read, the answer is 404.
    if (steps->size() == 2 && (*steps)[0] == "font" && (*steps)[1] == "DejaVuSansMono.ttf") {
        auto font = platform::read_host_file(m_hub.settings().font, max_asset_bytes);
        if (auto* bytes = std::get_if<std::string>(&font)) {
            read = std::move(*bytes);
        } else {
            read = FolderFileRefusal::missing;
        }
    } else {
        read = read_file_below(m_hub.assets_folder(), *steps, max_asset_bytes);
    }
    if (auto* refusal = std::get_if<FolderFileRefusal>(&read)) {
        send(answer(request, status_of(*refusal), "no such file\n"));
        return;
    }
    // The type comes from the last step and not from the target, so "/" gets the type of
    // index.html. asset_path_steps() never gives an empty list, which back() relies on.
    send(answer(request, http::status::ok, std::move(std::get<std::string>(read)),
                content_type_of(steps->back())));
}

// The folder follows from the signed-in user and the target gives only the file's name, so a
// request reaches no other user's runs. A query is not cut off here: its '?' makes
// valid_run_name() refuse the name.
void HttpConnection::serve_run(const Request& request, const std::string& user) {
    const std::string_view target = target_of(request);
    const std::string name(target.substr(std::string_view("/labels/").size()));
    // read_file_below() guards only the steps below the folder, so O_NOFOLLOW here refuses a
    // labels folder that is itself a link.
    const platform::UniqueFd folder(
        ::open(Workstation(m_hub.settings().state, user).labels().c_str(),
               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!valid_run_name(name) || !folder.valid()) {
        send(answer(request, http::status::not_found, "no such run\n"));
        return;
    }
    auto read = read_file_below(folder.get(), {name}, max_run_bytes);
    if (auto* refusal = std::get_if<FolderFileRefusal>(&read)) {
        send(answer(request, status_of(*refusal), "no such run\n"));
        return;
    }
    Response response = answer(request, http::status::ok, std::move(std::get<std::string>(read)),
                               "application/pdf");
    // The name needs no escaping within the quotes, as valid_run_name() admits neither a quote, a
    // backslash nor a control character.
    response.set(http::field::content_disposition, "inline; filename=\"" + name + "\"");
    send(std::move(response));
}

void HttpConnection::send(Response response) {
    // async_write() only refers to the message, so the callback shares its ownership until the
    // write has ended.
    auto held = std::make_shared<Response>(std::move(response));
    http::async_write(m_stream, *held,
                      [self = shared_from_this(), held](const error_code& ec, std::size_t) {
                          if (ec || !held->keep_alive()) {
                              self->close();
                              return;
                          }
                          self->read_request();
                      });
}

// Shutting down the sending side first lets the peer see an orderly end. An error is ignored,
// since the peer may have gone already and the stream is closed either way.
void HttpConnection::close() {
    error_code ignored;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    m_stream.close();
}

}  // namespace kadrix::web
