// One browser's HTTP connection: the page and its assets, the sign-in, the
// label runs of the signed-in user, and the upgrade to a session's
// WebSocket, which takes the connection over.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <optional>
#include <string>

namespace kadrix::web {

class Hub;

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    HttpConnection(Hub& hub, boost::asio::ip::tcp::socket socket);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void start() { read_request(); }

private:
    void read_request();
    void on_request(const boost::system::error_code& ec);
    void handle(Request request);
    void upgrade(const Request& request);
    void sign_in(Request request);
    // Whether the throttles let this sign-in be checked; if not, answered.
    bool may_check(const Request& request, const std::string& user);
    void answer_sign_in(const Request& request, const std::string& user, bool matches);
    void serve_asset(const Request& request);
    void serve_run(const Request& request, const std::string& user);
    std::optional<std::string> user_of(const Request& request);
    void send(Response response);
    void close();

    Hub& m_hub;
    std::shared_ptr<int> m_count;
    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::string m_address;
};

}  // namespace kadrix::web
