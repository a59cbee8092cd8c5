// A kadrix-web of its own for a test, and a scripted client of it on
// 127.0.0.1: HTTP requests, and a WebSocket session whose screen bytes are
// read back through libvterm as a browser's terminal would show them. Every
// wait is bounded.
#pragma once

#include <sys/types.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace kadrix::testing {

using namespace std::chrono_literals;

// A temporary folder with a users file (ann: secret, bob: other), an empty
// settings file and a state folder; the server started on a free port with
// `extra` options, its log in a file.
class WebServerProcess {
public:
    explicit WebServerProcess(std::vector<std::string> extra = {});
    ~WebServerProcess();
    WebServerProcess(const WebServerProcess&) = delete;
    WebServerProcess& operator=(const WebServerProcess&) = delete;

    unsigned short port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    const std::filesystem::path& base() const { return m_base; }
    std::filesystem::path state() const { return m_base / "state"; }
    std::filesystem::path start_folder(const std::string& user) const {
        return state() / "users" / user / "start";
    }
    std::filesystem::path labels_folder(const std::string& user) const {
        return state() / "users" / user / "labels";
    }
    std::string log() const;
    // Lines of the log holding `text`.
    int log_lines_with(const std::string& text) const;
    // Waits until the log holds `text` `count` times.
    bool wait_for_log(const std::string& text, int count = 1,
                      std::chrono::milliseconds timeout = 10s) const;
    // Stops the server with SIGTERM; its exit status, or nothing.
    std::optional<int> stop();

private:
    std::filesystem::path m_base;
    pid_t m_pid = -1;
    unsigned short m_port = 0;
};

// Writes the users file for the tests (two users, hashes made once).
void write_test_users(const std::filesystem::path& path);

struct HttpAnswer {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // lower-case names
};

// One request on a connection of its own; the Host is 127.0.0.1:PORT.
HttpAnswer http_request(unsigned short port, const std::string& method, const std::string& target,
                        const std::string& body = {},
                        const std::map<std::string, std::string>& headers = {});

// Signs in; the cookie ("kadrix_session=...") or nothing.
std::optional<std::string> sign_in(unsigned short port, const std::string& user,
                                   const std::string& password);

// The page's WebSocket: the upgrade's answer, then screen bytes and notes.
class WebClient {
public:
    // Connects and asks for the upgrade with `cookie` and `origin` (empty:
    // none sent); connected() says whether it was accepted.
    WebClient(unsigned short port, const std::string& cookie, const std::string& origin);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    bool connected() const { return m_connected; }
    int upgrade_status() const { return m_upgrade_status; }

    // Reads messages until `done` holds or `timeout` passes; false then.
    bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
    bool wait_for_screen(const std::string& text, std::chrono::milliseconds timeout = 10s);
    bool wait_for_note(const std::string& note, std::chrono::milliseconds timeout = 10s);
    bool closed() const { return m_closed; }

    void send_keys(const std::string& bytes);
    void send_note(const std::string& text);
    // A binary message the server must refuse, of `bytes` bytes.
    void send_raw_binary(std::size_t bytes);
    // The connection dropped as a closed tab drops it.
    void drop();
    // Sends keys without reading anything meanwhile, as a stalled page
    // would; false once a write would have to wait.
    bool send_keys_unread(const std::string& bytes);

    bool screen_shows(const std::string& text) const;
    std::string row(int row) const;
    // The screen's text from (row, col), rows and columns from 1.
    std::string text(int row, int col, int length) const;
    const std::vector<std::string>& notes() const { return m_notes; }

private:
    void read_next();
    void send(const std::string& bytes, bool text);

    boost::asio::io_context m_io;
    boost::beast::websocket::stream<boost::beast::tcp_stream> m_ws;
    bool m_connected = false;
    bool m_closed = false;
    bool m_reading = false;
    boost::beast::flat_buffer m_in;
    int m_upgrade_status = 0;
    VTerm* m_vt = nullptr;
    VTermScreen* m_screen = nullptr;
    std::vector<std::string> m_notes;
};

}  // namespace kadrix::testing
