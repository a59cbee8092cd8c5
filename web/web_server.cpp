// Accepts connections until stopped.
#include "web/web_server.h"

#include "web/http_connection.h"
#include "web/web_hub.h"

namespace kadrix::web {

namespace asio = boost::asio;
using asio::ip::tcp;

// Opens, binds and listens in the constructor, then accepts one connection at a time, each handler
// asking for the next. The handler holds a plain `this`, so the server must outlive a pending
// accept. The address reuse option has to come before bind to take effect.
WebServer::WebServer(Hub& hub) : m_hub(hub), m_acceptor(hub.io()) {
    const tcp::endpoint where(asio::ip::make_address(hub.settings().listen), hub.settings().port);
    m_acceptor.open(where.protocol());
    m_acceptor.set_option(asio::socket_base::reuse_address(true));
    m_acceptor.bind(where);
    m_acceptor.listen(asio::socket_base::max_listen_connections);
}

void WebServer::stop() {
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
}

void WebServer::accept() {
    m_acceptor.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
        // An accept may complete just before stop closes the acceptor; the is_open test ends the
        // loop then too.
        if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) {
            return;
        }
        if (!ec) {
            // A socket turned away is closed when the handler's parameter is destroyed.
            if (m_hub.room_for_connection() && !m_hub.stopping()) {
                std::make_shared<HttpConnection>(m_hub, std::move(socket))->start();
            }
        }
        accept();
    });
}

}  // namespace kadrix::web
