// XML read as a stream of events with expat, for the parts of a workbook:
// elements and attributes by their local names (the namespace prefix left
// off, as XLSX and ODS each use one name per meaning), text as it comes. A
// document with a document type declaration is refused: no workbook part
// has one, and entities are how a small part would grow huge.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kadrix::records {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs) : m_pairs(pairs) {}
    // The value of the attribute of local name `name`, if any.
    std::optional<std::string_view> get(std::string_view name) const;

private:
    const char** m_pairs;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view text) = 0;
};

// Feeds one document to `handler` a block at a time.
class XmlStream {
public:
    explicit XmlStream(XmlHandler& handler);
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;
    ~XmlStream();

    // Throws XmlError for XML that is not well-formed (with its line), and
    // passes the handler's exceptions through.
    void feed(std::string_view block);
    void finish();

private:
    void parse(std::string_view block, bool last);
    void* m_parser;
    XmlHandler& m_handler;
};

}  // namespace kadrix::records
