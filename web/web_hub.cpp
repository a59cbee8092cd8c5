// The shared state of the server, on its one thread.
#include "web/web_hub.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <stdexcept>

#include "platform/visible_text.h"
#include "web/web_session.h"
#include "web/web_users.h"

namespace kadrix::web {

namespace {

// Ties cookies, sessions and child processes together by user name and pid. A cookie leads to a
// user, and a user to at most one session, held weakly so that the map does not keep it alive. A
// child is entered by started, given a deadline by hung_up and removed by reap. stop ends the
// sessions and then waits for the child map to empty, with a timer as the last resort. The maps
// have no locks, so these methods must run on the io_context's thread.
constexpr auto kill_after = std::chrono::seconds(10);

std::string exit_words(int status) {
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "status " + std::to_string(status);
}

}  // namespace

std::string new_token() {
    std::array<unsigned char, 32> bytes{};
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until all 32 are there.
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("no random bytes for a cookie");
        }
        got += static_cast<std::size_t>(n);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7", and 32 bytes give 64 characters.
        token += digits[b >> 4];
        token += digits[b & 15];
    }
    return token;
}

Hub::Hub(boost::asio::io_context& io, WebSettings settings, std::filesystem::path kadrix)
    : m_io(io), m_settings(std::move(settings)), m_kadrix(std::move(kadrix)) {
    m_assets.reset(::open(m_settings.assets.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_assets.valid()) {
        throw std::runtime_error("the page's folder " +
                                 platform::visible_text(m_settings.assets.string()) +
                                 " cannot be opened");
    }
    // Hashing a random token that is then dropped gives a hash whose password nobody holds.
    m_stand_in_hash = hash_password(new_token());
}

Hub::~Hub() {
    // Waits for the checks already posted while the other members still exist.
    m_checks.join();
}

// The old cookies go before the new one is stored, so a user has one good cookie at a time. The
// locked pointer keeps the session alive while it ends.
std::string Hub::sign_in(const std::string& user) {
    for (auto it = m_sign_ins.begin(); it != m_sign_ins.end();) {
        it = it->second.user == user ? m_sign_ins.erase(it) : std::next(it);
    }
    if (auto found = m_sessions.find(user); found != m_sessions.end()) {
        if (auto session = found->second.lock()) {
            session->end("taken-over");
        }
    }
    std::string token = new_token();
    m_sign_ins[token] = SignIn{user, std::chrono::steady_clock::now()};
    return token;
}

std::optional<std::string> Hub::user_of(const std::string& token) {
    const auto found = m_sign_ins.find(token);
    if (found == m_sign_ins.end()) {
        return std::nullopt;
    }
    const auto now = std::chrono::steady_clock::now();
    const auto session = m_sessions.find(found->second.user);
    // While the user's session lives, the cookie does not expire however old its last use;
    // otherwise each successful lookup starts the idle time again.
    const bool in_session = session != m_sessions.end() && !session->second.expired();
    if (!in_session &&
        now - found->second.last_use > std::chrono::seconds(m_settings.idle_seconds)) {
        m_sign_ins.erase(found);
        return std::nullopt;
    }
    found->second.last_use = now;
    return found->second.user;
}

void Hub::sign_out(const std::string& token) {
    const auto found = m_sign_ins.find(token);
    if (found == m_sign_ins.end()) {
        return;
    }
    // Copied because erasing the entry destroys the string it holds.
    const std::string user = found->second.user;
    m_sign_ins.erase(found);
    if (auto session = m_sessions.find(user); session != m_sessions.end()) {
        if (auto live = session->second.lock()) {
            live->end("signed-out");
        }
    }
}

// With a limit of 5 and 5 live sessions, a user who owns one of them still gets true, since the
// takeover adds none. Expired entries don't count.
bool Hub::room_for(const std::string& user) const {
    int live = 0;
    for (const auto& [name, session] : m_sessions) {
        if (!session.expired()) {
            if (name == user) {
                return true;
            }
            ++live;
        }
    }
    return live < m_settings.sessions;
}

void Hub::attach(const std::string& user, const std::shared_ptr<WebSession>& session) {
    // The map first: the session before detaches itself as it ends.
    const std::shared_ptr<WebSession> before = m_sessions[user].lock();
    m_sessions[user] = session;
    if (before && before != session) {
        before->end("taken-over");
    }
}

void Hub::detach(const std::string& user, const WebSession* session) {
    const auto found = m_sessions.find(user);
    if (found == m_sessions.end()) {
        return;
    }
    const auto live = found->second.lock();
    // A session already replaced finds its successor here and must leave that entry alone. An
    // expired pointer also counts as gone, since lock() yields nothing once the last owner has let
    // go.
    if (!live || live.get() == session) {
        m_sessions.erase(found);
        for (auto& [token, sign_in] : m_sign_ins) {
            if (sign_in.user == user) {
                // The cookie's idle time starts at the end of the session, not at the last lookup
                // before it.
                sign_in.last_use = std::chrono::steady_clock::now();
            }
        }
    }
}

// Drops only the cookies; a session still running is not ended here.
void Hub::forget_user(const std::string& user) {
    for (auto it = m_sign_ins.begin(); it != m_sign_ins.end();) {
        it = it->second.user == user ? m_sign_ins.erase(it) : std::next(it);
    }
}

void Hub::started(pid_t pid, const std::string& user) {
    m_children[pid] = Child{user, nullptr};
    log("KADRIX of " + user + " started (pid " + std::to_string(pid) + ")");
}

void Hub::hung_up(pid_t pid) {
    const auto found = m_children.find(pid);
    // A second hang-up keeps the first deadline instead of pushing it back.
    if (found == m_children.end() || found->second.kill_timer) {
        return;
    }
    auto timer = std::make_unique<boost::asio::steady_timer>(m_io, kill_after);
    timer->async_wait([this, pid](const boost::system::error_code& ec) {
        // The pid is looked up again because the child may have been reaped before this handler
        // runs. Until reap collects it, the system cannot give its number to another process.
        if (!ec && m_children.contains(pid)) {
            log("KADRIX pid " + std::to_string(pid) + " did not end after the hang-up: killed");
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
        }
    });
    found->second.kill_timer = std::move(timer);
}

void Hub::reap() {
    int status = 0;
    pid_t pid = 0;
    // Several children may end behind a single SIGCHLD, so this collects until none is waiting;
    // WNOHANG keeps the loop from blocking the server's thread.
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
        const auto found = m_children.find(pid);
        if (found == m_children.end()) {
            continue;
        }
        log("KADRIX of " + found->second.user + " ended (pid " + std::to_string(pid) + ", " +
            exit_words(status) + ")");
        if (found->second.kill_timer) {
            found->second.kill_timer->cancel();
        }
        m_children.erase(found);
    }
    finish_stop_when_reaped();
}

bool Hub::room_for_connection() const {
    // With a limit of 10 sessions, connections are admitted while fewer than 84 are open.
    return *m_connections < m_settings.sessions * 2 + 64;
}

void Hub::stop(std::function<void()> done) {
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    log("stopping: every session is hung up");
    // The sessions are gathered first because ending one can change m_sessions, which would upset
    // a loop over it.
    std::vector<std::shared_ptr<WebSession>> live;
    for (auto& [user, session] : m_sessions) {
        if (auto s = session.lock()) {
            live.push_back(s);
        }
    }
    for (const auto& session : live) {
        session->end("server-stopped");
    }
    // Set only after every session has been told to end, so `done` cannot run before that.
    m_stop_done = std::move(done);
    // Two seconds beyond kill_after, so children killed at 10 s can still be reaped before `done`
    // is forced at 12 s.
    m_stop_timer =
        std::make_unique<boost::asio::steady_timer>(m_io, kill_after + std::chrono::seconds(2));
    m_stop_timer->async_wait([this](const boost::system::error_code& ec) {
        if (!ec && m_stop_done) {
            log("stopping: " + std::to_string(m_children.size()) + " KADRIX still running");
            // Moved out and cleared before the call, so that `done` runs once whichever path comes
            // first.
            auto stop_done = std::move(m_stop_done);
            m_stop_done = nullptr;
            stop_done();
        }
    });
    // With no children left, `done` runs in here, before stop returns.
    reap();
    finish_stop_when_reaped();
}

// Called after every reaping, and does nothing until a stop is under way and the last child is
// gone.
void Hub::finish_stop_when_reaped() {
    if (!m_stopping || !m_stop_done || !m_children.empty()) {
        return;
    }
    if (m_stop_timer) {
        m_stop_timer->cancel();
    }
    auto done = std::move(m_stop_done);
    m_stop_done = nullptr;
    done();
}

void Hub::log(const std::string& line) const {
    std::fprintf(stderr, "kadrix-web: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace kadrix::web
