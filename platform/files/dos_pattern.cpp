// DOS pattern matching on blank-padded 8 + 3 character fields.
#include "platform/files/dos_pattern.h"

namespace kadrix::platform {

namespace {

// Copies `part` into `field` padded with blanks; a '*' fills the rest with '?'.
template <typename It>
void fill_field(std::string_view part, It field, std::size_t width) {
    std::size_t i = 0;
    for (; i < part.size() && i < width; ++i) {
        if (part[i] == '*') {
            break;
        }
        field[i] = part[i];
    }
    // Stopping at a '*' leaves `i` on it, so "A*" as a base becomes 'A' and seven '?', while a
    // plain "A" gets seven blanks.
    const char rest = (i < part.size() && part[i] == '*') ? '?' : ' ';
    for (; i < width; ++i) {
        field[i] = rest;
    }
}

}  // namespace

std::optional<DosPattern> DosPattern::parse(std::string_view text) {
    if (text.empty()) {
        text = "*.*";
    }
    auto parts = split_dos_name(text, true);
    if (!parts) {
        return std::nullopt;
    }
    Fields fields{};
    fill_field(parts->base, fields.begin(), dos_base_chars);
    fill_field(parts->extension, fields.begin() + dos_base_chars, dos_extension_chars);
    return DosPattern(fields);
}

bool DosPattern::matches(const DosName& name) const {
    Fields padded{};
    fill_field(name.base(), padded.begin(), dos_base_chars);
    fill_field(name.extension(), padded.begin() + dos_base_chars, dos_extension_chars);
    for (std::size_t i = 0; i < field_chars; ++i) {
        // A plain byte comparison is enough, as split_dos_name has put both sides in upper case. A
        // '?' also accepts a padding blank, which lets short names match.
        if (m_fields[i] != '?' && m_fields[i] != padded[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace kadrix::platform
