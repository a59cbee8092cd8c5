// Asio and Beast are header-only; compiled here once, so the other files of
// the server include only their declarations.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
