// The relay of one session, every step an asynchronous operation on the
// server's one thread.
#include "web/web_session.h"
#include "web/web_users.h"

#include <sys/inotify.h>
#include <sys/stat.h>

#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

#include "web/http_rules.h"
#include "web/label_runs.h"
#include "web/pty_process.h"
#include "web/web_hub.h"
#include "web/workstation.h"

namespace kadrix::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

namespace {

// Ties one browser page to one KADRIX process: start() finishes the WebSocket handshake, begin()
// launches the process, and then two read loops run side by side, keys from page to terminal and
// screen bytes from terminal to page. Everything for the page passes through queue() into m_out,
// which write_next() sends one message at a time. Pending operations hold a shared pointer to the
// session, so it lives until their handlers have run. end() stops the sources and queues a last
// note; the socket closes once m_out is empty.
constexpr std::size_t max_admin_settings_bytes = 1 << 20;

}  // namespace

// shared_from_this() works only once a shared_ptr owns the object, so nothing asynchronous starts
// here. The hub is kept by reference and must outlive the session.
WebSession::WebSession(Hub& hub, std::string user, beast::tcp_stream stream)
    : m_hub(hub),
      m_user(std::move(user)),
      m_ws(std::move(stream)),
      m_terminal(hub.io()),
      m_runs(hub.io()),
      m_idle(hub.io()) {}

void WebSession::start(const Request& request) {
    // The WebSocket layer keeps its own timeouts from here on; a deadline left on the TCP stream
    // beneath would cut a running session off.
    beast::get_lowest_layer(m_ws).expires_never();
    m_ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    m_ws.read_message_max(m_hub.settings().message_bytes);
    m_ws.async_accept(request, [self = shared_from_this()](const error_code& ec) {
        if (ec) {
            self->m_hub.log("WebSocket of " + self->m_user + " not accepted: " + ec.message());
            return;
        }
        // Set before begin(), since a failure in there calls end(), which tells the page the
        // reason only while m_open is true.
        self->m_open = true;
        self->begin();
    });
}

void WebSession::begin() {
    const Workstation station(m_hub.settings().state, m_user);
    try {
        station.prepare(read_admin_file(m_hub.settings().pc_settings, max_admin_settings_bytes),
                        m_hub.settings().printer);
        PtyProcess process =
            start_on_pty(m_hub.kadrix(), station.start(), station.environment(), 022);
        m_pid = process.pid;
        m_terminal.assign(process.master.release());
    } catch (const std::exception& failed) {
        m_hub.log("no session for " + m_user + ": " + failed.what());
        end("failed");
        return;
    }
    m_hub.started(m_pid, m_user);
    m_hub.attach(m_user, shared_from_this());
    queue("user " + m_user, true);
    // Opening counts as a key: arm_idle() reckons from m_last_key, so a page where nobody types is
    // hung up too.
    m_last_key = std::chrono::steady_clock::now();
    arm_idle();
    if (m_hub.settings().printer == SessionPrinter::browser) {
        watch_runs();
    }
    read_terminal();
    read_page();
}

void WebSession::end(std::string_view reason) {
    // Several handlers can find the session broken one after another; the first reason counts and
    // the process is hung up once.
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_hub.detach(m_user, this);
    if (reason == "idle") {
        m_hub.forget_user(m_user);
    }
    if (m_pid > 0) {
        hang_up(m_pid);
        m_hub.hung_up(m_pid);
    }
    close_terminal();
    error_code ignored;
    m_runs.close(ignored);
    m_idle.cancel();
    if (reason != "ended") {
        // Screen bytes still waiting for the page are of no use now.
        while (m_out.size() > (m_writing ? 1U : 0U)) {
            m_queued -= m_out.back().bytes.size();
            m_out.pop_back();
        }
    }
    if (m_open) {
        queue("end " + std::string(reason), true);
    }
}

void WebSession::close_terminal() {
    error_code ignored;
    m_terminal.close(ignored);
}

void WebSession::read_page() {
    m_ws.async_read(m_in, [self = shared_from_this()](const error_code& ec, std::size_t) {
        self->on_page(ec);
    });
}

void WebSession::on_page(const error_code& ec) {
    if (ec) {
        m_open = false;
        if (ec == websocket::error::message_too_big) {
            m_hub.log("a message of " + m_user + "'s page over " +
                      std::to_string(m_hub.settings().message_bytes) + " bytes: closed");
        }
        end("closed");
        return;
    }
    // The page is still read after the end, its messages thrown away, so that Beast can handle the
    // control frames of the closing handshake.
    if (m_ended) {
        m_in.clear();
        read_page();
        return;
    }
    if (m_ws.got_text()) {
        // Text that does not parse is dropped. Text also leaves m_last_key alone, so reports of
        // printed labels do not keep an idle session alive.
        const auto message = parse_page_message(beast::buffers_to_string(m_in.data()));
        m_in.clear();
        if (message && message->kind == PageMessage::Kind::printed) {
            remove_run(Workstation(m_hub.settings().state, m_user).labels(), message->run);
        }
        read_page();
        return;
    }
    m_last_key = std::chrono::steady_clock::now();
    // The keys go to KADRIX before the next message is read: a KADRIX that
    // reads nothing holds its own page back, not the server's memory.
    asio::async_write(m_terminal, m_in.data(),
                      [self = shared_from_this()](const error_code& write_ec, std::size_t) {
                          // Emptied only now, because the write was reading from m_in. async_read
                          // appends, so bytes left here would reach the terminal twice.
                          self->m_in.clear();
                          if (write_ec && !self->m_ended) {
                              self->end("ended");
                              return;
                          }
                          self->read_page();
                      });
}

void WebSession::read_terminal() {
    m_terminal.async_read_some(
        asio::buffer(m_screen_bytes),
        [self = shared_from_this()](const error_code& ec, std::size_t bytes) {
            self->on_terminal(ec, bytes);
        });
}

void WebSession::on_terminal(const error_code& ec, std::size_t bytes) {
    if (ec) {
        // EIO once KADRIX and every program after it have closed the terminal.
        if (!m_ended) {
            end("ended");
        }
        return;
    }
    queue(std::string(m_screen_bytes.data(), bytes), false);
    // Sixteen full reads of 16384 bytes waiting reach the default bound of 262144, and no further
    // read is started. The queue is not empty then, so a write is under way, and its handler
    // resumes reading once m_queued is below the bound.
    if (m_queued >= m_hub.settings().queue_bytes) {
        m_terminal_waiting = true;
        return;
    }
    read_terminal();
}

void WebSession::watch_runs() {
    const std::filesystem::path folder = Workstation(m_hub.settings().state, m_user).labels();
    remove_old_runs(folder, std::chrono::system_clock::now());
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_CREATE) < 0) {
        m_hub.log("the labels of " + m_user + " cannot be watched: " + std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    m_runs.assign(fd);
    // The folder is listed only after the watch is set: a run that appears in between may be
    // offered twice, but is not missed.
    for (const std::string& name : ready_runs(folder, std::chrono::system_clock::now())) {
        offer_run(name);
    }
    read_runs();
}

void WebSession::read_runs() {
    m_runs.async_read_some(asio::buffer(m_run_events),
                           [self = shared_from_this()](const error_code& ec, std::size_t bytes) {
                               self->on_runs(ec, bytes);
                           });
}

void WebSession::on_runs(const error_code& ec, std::size_t bytes) {
    if (ec || m_ended) {
        return;
    }
    std::size_t at = 0;
    while (at + sizeof(inotify_event) <= bytes) {
        inotify_event event{};
        // Records vary in length and may lie unaligned in the char array, so the header is copied
        // out. With a header of 16 bytes and len 16, the next record starts at 32.
        std::memcpy(&event, m_run_events.data() + at, sizeof event);
        const std::size_t end = at + sizeof(inotify_event) + event.len;
        if (end > bytes) {
            break;
        }
        if (event.len > 0) {
            const char* name = m_run_events.data() + at + sizeof(inotify_event);
            // len counts the NUL padding after the name too, so strnlen() finds where the name
            // stops.
            const std::string run(name, ::strnlen(name, event.len));
            if (valid_run_name(run)) {
                remove_old_runs(Workstation(m_hub.settings().state, m_user).labels(),
                                std::chrono::system_clock::now());
                offer_run(run);
            }
        }
        at = end;
    }
    read_runs();
}

void WebSession::offer_run(const std::string& name) {
    queue("labels " + name, true);
}

void WebSession::queue(std::string bytes, bool text) {
    m_queued += bytes.size();
    m_out.push_back(Outgoing{std::move(bytes), text});
    write_next();
}

void WebSession::write_next() {
    if (m_writing || !m_open) {
        return;
    }
    if (m_out.empty()) {
        if (m_ended) {
            // Cleared first, so that a later write_next() starts neither a write nor a second
            // close.
            m_open = false;
            m_ws.async_close(websocket::close_code::normal,
                             [self = shared_from_this()](const error_code&) {});
        }
        return;
    }
    m_writing = true;
    m_ws.text(m_out.front().text);
    m_ws.async_write(asio::buffer(m_out.front().bytes),
                     [self = shared_from_this()](const error_code& ec, std::size_t) {
                         self->m_writing = false;
                         self->m_queued -= self->m_out.front().bytes.size();
                         self->m_out.pop_front();
                         if (ec) {
                             self->m_open = false;
                             self->end("closed");
                             return;
                         }
                         if (self->m_terminal_waiting && !self->m_ended &&
                             self->m_queued < self->m_hub.settings().queue_bytes) {
                             self->m_terminal_waiting = false;
                             self->read_terminal();
                         }
                         self->write_next();
                     });
}

void WebSession::arm_idle() {
    const auto idle = std::chrono::seconds(m_hub.settings().idle_seconds);
    // Keys do not reset the timer; it looks at m_last_key when it fires. With 1800 seconds and a
    // key at 600, it fires at 1800, finds 1200 idle seconds and waits again until 2400.
    m_idle.expires_at(m_last_key + idle);
    m_idle.async_wait([self = shared_from_this(), idle](const error_code& ec) {
        if (ec || self->m_ended) {
            return;
        }
        if (std::chrono::steady_clock::now() - self->m_last_key >= idle) {
            self->m_hub.log("the session of " + self->m_user + " was idle: hung up");
            self->end("idle");
            return;
        }
        self->arm_idle();
    });
}

}  // namespace kadrix::web
