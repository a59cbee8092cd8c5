// expat with namespaces: names arrive as "URI\x01local", of which only the
// local name is handed on. A handler's exception is kept while expat
// unwinds (it is C) and thrown again once XML_Parse returns.
#include "tools/records/xml_stream.h"

#include <expat.h>

#include <exception>

namespace kadrix::records {

namespace {

// A control character that XML does not allow in a document, so it cannot be mistaken for a part
// of a name.
constexpr char separator = '\x01';

// "urn:x\x01row" gives "row", and a name without a namespace is returned whole. The result points
// into expat's memory and holds only during the callback.
std::string_view local_name(const char* name) {
    std::string_view full(name);
    const auto at = full.rfind(separator);
    return at == std::string_view::npos ? full : full.substr(at + 1);
}

// What the C callbacks reach through expat's user data. `failure` and `doctype` say why the parser
// was stopped, which expat itself would report just as an abort.
struct State {
    XmlHandler* handler = nullptr;
    XML_Parser parser = nullptr;
    std::exception_ptr failure;
    bool doctype = false;
};

template <typename F>
void guarded(void* data, F&& f) {
    auto* state = static_cast<State*>(data);
    // Expat may still make a few calls after it was told to stop, such as the end of an empty
    // element. The handler must not see them, and the first exception must not be replaced.
    if (state->failure) {
        return;
    }
    try {
        f(*state);
    } catch (...) {
        state->failure = std::current_exception();
        XML_StopParser(state->parser, XML_FALSE);
    }
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    guarded(data, [&](State& s) { s.handler->start(local_name(name), XmlAttributes(attributes)); });
}

void XMLCALL on_end(void* data, const XML_Char* name) {
    guarded(data, [&](State& s) { s.handler->end(local_name(name)); });
}

void XMLCALL on_text(void* data, const XML_Char* text, int length) {
    guarded(data, [&](State& s) {
        s.handler->text(std::string_view(text, static_cast<std::size_t>(length)));
    });
}

void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* state = static_cast<State*>(data);
    state->doctype = true;
    // Stops at the start of the declaration, before the entities inside it are read.
    XML_StopParser(state->parser, XML_FALSE);
}

State& state_of(void* parser) {
    return *static_cast<State*>(XML_GetUserData(static_cast<XML_Parser>(parser)));
}

}  // namespace

std::optional<std::string_view> XmlAttributes::get(std::string_view name) const {
    // Expat passes names and values in turn, ended by a null pointer, hence the step of two.
    for (const char** p = m_pairs; p != nullptr && *p != nullptr; p += 2) {
        if (local_name(p[0]) == name) {
            return std::string_view(p[1]);
        }
    }
    return std::nullopt;
}

XmlStream::XmlStream(XmlHandler& handler)
    : m_parser(XML_ParserCreateNS(nullptr, separator)), m_handler(handler) {
    if (m_parser == nullptr) {
        throw std::bad_alloc();
    }
    auto* parser = static_cast<XML_Parser>(m_parser);
    // The parser's user data is the only pointer to this object, and the destructor gets it from
    // there.
    auto* state = new State{&m_handler, parser, nullptr, false};
    XML_SetUserData(parser, state);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    XML_SetStartDoctypeDeclHandler(parser, on_doctype);
}

XmlStream::~XmlStream() {
    // Before the parser is freed, since state_of() asks the parser for the pointer.
    delete &state_of(m_parser);
    XML_ParserFree(static_cast<XML_Parser>(m_parser));
}

void XmlStream::parse(std::string_view block, bool last) {
    auto* parser = static_cast<XML_Parser>(m_parser);
    State& state = state_of(m_parser);
    const auto status = XML_Parse(parser, block.data(), static_cast<int>(block.size()),
                                  last ? XML_TRUE : XML_FALSE);
    // Both reasons for a stop are looked at before the status. A stopped parse also returns an
    // error, and testing that first would report bad XML in place of the real cause.
    if (state.failure) {
        std::rethrow_exception(state.failure);
    }
    if (state.doctype) {
        throw XmlError("it has a document type declaration, which no workbook part has");
    }
    if (status != XML_STATUS_OK) {
        throw XmlError(std::string("it is no well-formed XML (") +
                       XML_ErrorString(XML_GetErrorCode(parser)) + " in line " +
                       std::to_string(XML_GetCurrentLineNumber(parser)) + ")");
    }
}

void XmlStream::feed(std::string_view block) {
    parse(block, false);
}

void XmlStream::finish() {
    // An empty last block makes expat check that the document is complete; an unclosed element or
    // an empty document fails here.
    parse({}, true);
}

}  // namespace kadrix::records
