// The locale's character set: setlocale, nl_langinfo, and what each byte
// above 127 is in a set of one byte a character.
#include "platform/terminal/private/terminal_charset.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cwchar>

#include "platform/visible_text.h"

namespace kadrix::platform {

namespace {

bool codeset_is_utf8() {
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

// The name the character type is taken from, as setlocale reads the
// environment: LC_ALL, LC_CTYPE, then LANG, the first that is set and not
// empty.
std::string_view ctype_locale_name() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

// What each byte above 127 is in the locale's character type, by the C
// library's own conversion. wchar_t holds ISO 10646 code points where the
// library says so; elsewhere no byte counts as a character.
HighByteCharacters high_byte_characters() {
    HighByteCharacters characters{};
#if defined(__STDC_ISO_10646__)
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char byte = static_cast<char>(0x80 + i);
        std::mbstate_t state{};
        wchar_t wc = 0;
        if (std::mbrtowc(&wc, &byte, 1, &state) == 1) {
            characters[i] = static_cast<char32_t>(wc);
        }
    }
#endif
    return characters;
}

}  // namespace

bool names_utf8(std::string_view locale_name) {
    const auto dot = locale_name.find('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string_view codeset = locale_name.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    // Spellings differ in case and in the dash: UTF-8, utf8, UTF8.
    std::string plain;
    for (char c : codeset) {
        if (c != '-' && c != '_') {
            plain.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return plain == "utf8";
}

TerminalCharset take_locale_charset() {
    const bool installed = std::setlocale(LC_CTYPE, "") != nullptr;
    const bool utf8 = installed ? codeset_is_utf8() : names_utf8(ctype_locale_name());
    if (!utf8) {
        return TerminalCharset{false, high_byte_characters()};
    }
    if (!codeset_is_utf8() && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        return TerminalCharset{false, high_byte_characters()};
    }
    return TerminalCharset{};
}

std::string TerminalCharset::visible(std::string_view text) const {
    return utf8 ? visible_text(text) : visible_ascii_text(text);
}

}  // namespace kadrix::platform
