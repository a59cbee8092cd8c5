// The listening socket of kadrix-web: each connection accepted becomes an
// HttpConnection, unless too many are open already.
#pragma once

#include <boost/asio/ip/tcp.hpp>

namespace kadrix::web {

class Hub;

class WebServer {
public:
    // Listens on the settings' address and port. Throws
    // boost::system::system_error when it cannot.
    explicit WebServer(Hub& hub);

    unsigned short port() const { return m_acceptor.local_endpoint().port(); }
    void start() { accept(); }
    void stop();

private:
    void accept();

    Hub& m_hub;
    boost::asio::ip::tcp::acceptor m_acceptor;
};

}  // namespace kadrix::web
