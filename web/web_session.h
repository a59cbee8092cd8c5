// One signed-in user's KADRIX in a browser tab: the WebSocket of the page
// and the pseudo-terminal of KADRIX, relayed both ways, and the user's
// label runs offered to the page as they appear.
//
// What goes over the WebSocket: binary messages are the terminal's bytes
// (the screen from KADRIX, the keys from the page); text messages are the
// server's notes to the page ("labels NAME", "end REASON") and the page's to
// the server ("printed NAME"). At most one write is under way;
// while more than the queue's bound waits for a slow page, the terminal is
// not read, so KADRIX waits for its own page and the server holds no more.
#pragma once

#include <sys/types.h>

#include <array>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace kadrix::web {

class Hub;

class WebSession : public std::enable_shared_from_this<WebSession> {
public:
    using Socket = boost::beast::websocket::stream<boost::beast::tcp_stream>;
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    WebSession(Hub& hub, std::string user, boost::beast::tcp_stream stream);

    // Completes the upgrade, then starts KADRIX.
    void start(const Request& request);
    // Hangs KADRIX up and tells the page why ("ended", "idle",
    // "taken-over", "signed-out", "server-stopped", "closed", "failed").
    void end(std::string_view reason);

private:
    struct Outgoing {
        std::string bytes;
        bool text = false;
    };
    void begin();
    void read_page();
    void on_page(const boost::system::error_code& ec);
    void read_terminal();
    void on_terminal(const boost::system::error_code& ec, std::size_t bytes);
    void watch_runs();
    void read_runs();
    void on_runs(const boost::system::error_code& ec, std::size_t bytes);
    void offer_run(const std::string& name);
    void queue(std::string bytes, bool text);
    void write_next();
    void arm_idle();
    void close_terminal();

    Hub& m_hub;
    std::string m_user;
    Socket m_ws;
    boost::asio::posix::stream_descriptor m_terminal;
    boost::asio::posix::stream_descriptor m_runs;
    boost::asio::steady_timer m_idle;
    std::chrono::steady_clock::time_point m_last_key;
    pid_t m_pid = -1;
    boost::beast::flat_buffer m_in;
    std::array<char, 16384> m_screen_bytes{};
    std::array<char, 4096> m_run_events{};
    std::deque<Outgoing> m_out;
    std::size_t m_queued = 0;
    bool m_writing = false;
    bool m_terminal_waiting = false;  // not read while the queue is full
    bool m_open = false;
    bool m_ended = false;
};

}  // namespace kadrix::web
