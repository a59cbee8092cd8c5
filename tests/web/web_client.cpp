// The server as a child process, and Beast's synchronous client.
#include "tests/web/web_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"
#include "web/web_users.h"

namespace kadrix::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;

namespace {

// Reads the file in one go. A file that cannot be opened gives an empty string, so the log may be
// asked for before the child has created it.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

tcp::endpoint server_at(unsigned short port) {
    return {asio::ip::make_address("127.0.0.1"), port};
}

// Used for the Host header, the WebSocket handshake and the sign-in's Origin, so the three agree
// to the letter.
std::string host_of(unsigned short port) {
    return "127.0.0.1:" + std::to_string(port);
}

// The status of an upgrade the server refused, asked again by hand: Beast's
// client keeps no answer but 101.
int upgrade_refusal(unsigned short port, const std::string& cookie, const std::string& origin) {
    // The same cookie and origin as in the refused handshake, so the server has the same grounds
    // to refuse. An empty one is left out, not sent as an empty header.
    std::map<std::string, std::string> headers = {{"Upgrade", "websocket"},
                                                  {"Connection", "Upgrade"},
                                                  {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
                                                  {"Sec-WebSocket-Version", "13"}};
    if (!cookie.empty()) {
        headers["Cookie"] = cookie;
    }
    if (!origin.empty()) {
        headers["Origin"] = origin;
    }
    return http_request(port, "GET", "/ws", "", headers).status;
}

}  // namespace

void write_test_users(const fs::path& path) {
    // Static, so the two passwords are hashed once per process and each later call writes the same
    // text, salts included.
    static const std::string users = "# the tests' users\nann:" + web::hash_password("secret") +
                                     "\nbob:" + web::hash_password("other") + "\n";
    std::ofstream(path) << users;
}

WebServerProcess::WebServerProcess(std::vector<std::string> extra) {
    // mkdtemp writes the final name over the X's in place, so it needs a buffer that may be
    // changed.
    std::string tmpl = (fs::temp_directory_path() / "kadrix-web-XXXXXX").string();
    m_base = ::mkdtemp(tmpl.data());
    write_test_users(m_base / "users");
    std::ofstream(m_base / "web.conf") << "# nothing\n";
    // Port 0 lets the system choose a free port, so servers of several tests can run side by side.
    // The number chosen is read back from the log below.
    std::vector<std::string> args = {KADRIX_WEB,
                                     "--config",
                                     (m_base / "web.conf").string(),
                                     "--users",
                                     (m_base / "users").string(),
                                     "--state",
                                     state().string(),
                                     "--pc-settings",
                                     (m_base / "pc.conf").string(),
                                     "--port",
                                     "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string log_path = (m_base / "log").string();
    m_pid = ::fork();
    if (m_pid == 0) {
        // In the child: stderr goes to the log file, where the parent looks for the port, and
        // stdin and stdout go to /dev/null.
        const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 2);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        // execv wants an array ended by a null pointer. The pointers lead into args, which stays
        // alive until the new program replaces this one. If execv fails, the child leaves with 127
        // and runs no destructors of the parent's objects.
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    // 200 rounds of 50 ms, about 10 s at most. m_port stays 0 until the line is found, which is
    // how a failed start is told below.
    for (int i = 0; i < 200 && m_port == 0; ++i) {
        std::smatch match;
        const std::string text = log();
        if (std::regex_search(text, match, listening)) {
            m_port = static_cast<unsigned short>(std::stoi(match[1]));
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    if (m_port == 0) {
        throw std::runtime_error("kadrix-web did not start: " + log());
    }
}

// The server is stopped first, so it no longer writes into the folder being removed. The error
// code keeps remove_all from throwing out of a destructor.
WebServerProcess::~WebServerProcess() {
    stop();
    std::error_code ec;
    fs::remove_all(m_base, ec);
}

std::string WebServerProcess::log() const {
    return file_text(m_base / "log");
}

// Counts lines, not occurrences: a line with the text twice counts once.
int WebServerProcess::log_lines_with(const std::string& text) const {
    std::istringstream lines(log());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Reads the whole log again every 20 ms. Lines from before the call count too, so waiting for a
// second event of a kind needs a count of 2.
bool WebServerProcess::wait_for_log(const std::string& text, int count,
                                    std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (log_lines_with(text) < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The value is waitpid's raw status, to be read with WIFEXITED and WEXITSTATUS. A second call
// finds m_pid at -1 and returns nothing, so the destructor may follow an explicit stop.
std::optional<int> WebServerProcess::stop() {
    if (m_pid <= 0) {
        return std::nullopt;
    }
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // 300 rounds of 50 ms give the server about 15 s to end by itself. After that it is killed,
    // and the caller gets nothing instead of a status.
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return status;
        }
        std::this_thread::sleep_for(50ms);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return std::nullopt;
}

// Connecting, writing and reading use the overloads without an error code, so a failed connection
// throws; a refusal by the server is an ordinary answer with its status.
HttpAnswer http_request(unsigned short port, const std::string& method, const std::string& target,
                        const std::string& body,
                        const std::map<std::string, std::string>& headers) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(30s);
    stream.connect(server_at(port));
    // 11 is Beast's way of writing HTTP/1.1.
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, host_of(port));
    // Set after the Host, so a caller's own "Host" replaces the default one.
    for (const auto& [name, value] : headers) {
        request.set(name, value);
    }
    // prepare_payload sets the Content-Length. A POST without a body needs it as well, as
    // "Content-Length: 0".
    if (!body.empty() || method == "POST") {
        request.body() = body;
        request.prepare_payload();
    }
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    HttpAnswer answer;
    answer.status = static_cast<int>(response.result_int());
    answer.body = response.body();
    // Names are lowered so callers can look them up in one spelling. When a header comes twice,
    // the later value replaces the earlier one.
    for (const auto& field : response) {
        std::string name(field.name_string());
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        answer.headers[name] = std::string(field.value());
    }
    // The answer is already read, so it does not matter if the server closed first.
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    return answer;
}

// User and password go into the form unescaped, so they must not hold '&', '%' or '+'.
std::optional<std::string> sign_in(unsigned short port, const std::string& user,
                                   const std::string& password) {
    const HttpAnswer answer =
        http_request(port, "POST", "/sign-in", "user=" + user + "&password=" + password,
                     {{"Content-Type", "application/x-www-form-urlencoded"},
                      {"Origin", "http://" + host_of(port)}});
    const auto cookie = answer.headers.find("set-cookie");
    if (answer.status != 204 || cookie == answer.headers.end()) {
        return std::nullopt;
    }
    // Cuts the attributes off: "kadrix_session=abc; Path=/" becomes "kadrix_session=abc", ready to
    // be sent back as a Cookie header. Without a ';' the whole value is taken.
    return cookie->second.substr(0, cookie->second.find(';'));
}

WebClient::WebClient(unsigned short port, const std::string& cookie, const std::string& origin)
    : m_ws(m_io) {
    // 25 rows of 80 columns, the size that row(), text() and screen_shows() count on. The screen
    // must be reset once before it is used.
    m_vt = vterm_new(25, 80);
    vterm_set_utf8(m_vt, 1);
    m_screen = vterm_obtain_screen(m_vt);
    vterm_screen_enable_altscreen(m_screen, 1);
    vterm_screen_reset(m_screen, 1);

    beast::get_lowest_layer(m_ws).expires_after(10s);
    beast::get_lowest_layer(m_ws).connect(server_at(port));
    // Set before the handshake, because the decorator fills in the upgrade request. It holds
    // copies of both strings.
    m_ws.set_option(websocket::stream_base::decorator([cookie, origin](websocket::request_type& r) {
        if (!cookie.empty()) {
            r.set(http::field::cookie, cookie);
        }
        if (!origin.empty()) {
            r.set(http::field::origin, origin);
        }
    }));
    websocket::response_type response;
    beast::error_code ec;
    // With an error code a refusal is a result, not an exception; the status is then fetched over
    // a second connection.
    m_ws.handshake(response, host_of(port), "/ws", ec);
    m_connected = !ec;
    m_upgrade_status = m_connected ? 101 : upgrade_refusal(port, cookie, origin);
    // Lifts the 10 s limit set before connecting, which would otherwise end later asynchronous
    // reads. From here wait_for sets its own deadline.
    beast::get_lowest_layer(m_ws).expires_never();
}

WebClient::~WebClient() {
    vterm_free(m_vt);
}

// Each finished read starts the next one, so a single read is pending at a time, as Beast
// requires; m_reading tells callers not to start another. The handler runs only while wait_for or
// send runs m_io.
void WebClient::read_next() {
    m_reading = true;
    m_ws.async_read(m_in, [this](const beast::error_code& ec, std::size_t) {
        m_reading = false;
        // An error ends the chain, an orderly close by the server included.
        if (ec) {
            m_closed = true;
            return;
        }
        const std::string bytes = beast::buffers_to_string(m_in.data());
        m_in.clear();
        // Text messages are notes; binary ones are terminal output and go to libvterm.
        if (m_ws.got_text()) {
            m_notes.push_back(bytes);
        } else {
            vterm_input_write(m_vt, bytes.data(), bytes.size());
            vterm_screen_flush_damage(m_screen);
        }
        read_next();
    });
}

bool WebClient::wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (!m_connected) {
        return done();
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!m_reading && !m_closed) {
        read_next();
    }
    // One handler runs per round, so `done` is asked again after each message. An io_context that
    // ran out of work stays stopped until restart. The read may still be pending on return, and
    // the next call goes on with it.
    while (!done() && !m_closed && std::chrono::steady_clock::now() < deadline) {
        m_io.restart();
        m_io.run_one_until(deadline);
    }
    return done();
}

bool WebClient::wait_for_screen(const std::string& text, std::chrono::milliseconds timeout) {
    return wait_for([&] { return screen_shows(text); }, timeout);
}

bool WebClient::wait_for_note(const std::string& note, std::chrono::milliseconds timeout) {
    // Looks through all notes since the connection, so one that came earlier satisfies the wait at
    // once.
    return wait_for(
        [&] { return std::find(m_notes.begin(), m_notes.end(), note) != m_notes.end(); }, timeout);
}

void WebClient::send(const std::string& bytes, bool text) {
    // Keeps a read pending during the write, so messages from the server are taken in meanwhile.
    if (!m_reading && !m_closed) {
        read_next();
    }
    m_ws.text(text);
    // The handler refers to these locals and the write to `bytes`, so the function must not return
    // before the handler has run. The loop may run read handlers first.
    bool written = false;
    beast::error_code failure;
    m_ws.async_write(asio::buffer(bytes), [&](const beast::error_code& ec, std::size_t) {
        written = true;
        failure = ec;
    });
    while (!written) {
        m_io.restart();
        m_io.run_one();
    }
    if (failure) {
        throw boost::system::system_error(failure);
    }
}

bool WebClient::send_keys_unread(const std::string& bytes) {
    // A masked binary frame written on the socket itself, below Beast, which
    // is between frames and has no read running: nothing is read meanwhile.
    std::string frame = "\x82";
    // The high bit marks the frame as masked. Up to 125 the length fits beside it; 126 announces
    // two length bytes, high byte first: 300 bytes give 0xFE 0x01 0x2C. `bytes` must therefore
    // stay below 65536.
    if (bytes.size() < 126) {
        frame += static_cast<char>(0x80 | bytes.size());
    } else {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>((bytes.size() >> 8) & 0xff);
        frame += static_cast<char>(bytes.size() & 0xff);
    }
    frame += std::string(4, '\0');  // a mask of zeros leaves the bytes as they are
    frame += bytes;
    const int fd = beast::get_lowest_layer(m_ws).socket().native_handle();
    std::size_t sent = 0;
    // send may take only part of the frame, and the loop goes on from there. A socket that stays
    // full for 2 s ends it with false; part of a frame may then be on the wire, so no further
    // message can follow on this connection.
    while (sent < frame.size()) {
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, 2000) != 1) {
            return false;
        }
        const ssize_t n =
            ::send(fd, frame.data() + sent, frame.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return true;
}

void WebClient::send_keys(const std::string& bytes) {
    send(bytes, false);
}

void WebClient::send_note(const std::string& text) {
    send(text, true);
}

void WebClient::send_raw_binary(std::size_t bytes) {
    send_keys(std::string(bytes, 'x'));
}

// No WebSocket close frame is sent, the socket just ends. m_closed makes later waits return
// without reading.
void WebClient::drop() {
    beast::error_code ignored;
    beast::get_lowest_layer(m_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(m_ws).socket().close(ignored);
    m_closed = true;
}

std::string WebClient::row(int row) const {
    return text(row, 1, 80);
}

std::string WebClient::text(int row, int col, int length) const {
    std::string out;
    // Columns become zero-based and stop at the edge: text(1, 78, 10) reads only columns 78 to 80.
    for (int c = col - 1; c < col - 1 + length && c < 80; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(m_screen, VTermPos{row - 1, c}, &cell);
        // A cell never written holds 0 and becomes a space, so positions in the string match the
        // columns.
        platform::append_utf8(out,
                              cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    return out;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool WebClient::screen_shows(const std::string& text) const {
    for (int r = 1; r <= 25; ++r) {
        if (row(r).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace kadrix::testing
