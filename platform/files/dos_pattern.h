// A DOS wildcard pattern ("*.*", "*.350", "A?.TXT") and its matching rule.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/files/dos_name.h"

namespace kadrix::platform {

// Matching is the DOS way: the base and the extension are compared as fields
// of 8 and 3 characters padded with blanks. '?' matches any one character or
// the padding; '*' fills the rest of its field with '?', so anything after it
// in the same field is ignored. Hence "*.350" matches "00000017.350", "*.*"
// matches names with or without an extension, "*" and "*." match only names
// without one, and "A?.TXT" matches both "A.TXT" and "AB.TXT".
class DosPattern {
public:
    // Nothing if the pattern breaks the name rules of DosName (wildcards
    // apart). An empty pattern is "*.*".
    static std::optional<DosPattern> parse(std::string_view text);

    bool matches(const DosName& name) const;

private:
    static constexpr std::size_t field_chars = dos_base_chars + dos_extension_chars;
    using Fields = std::array<char, field_chars>;

    explicit DosPattern(const Fields& fields) : m_fields(fields) {}

    Fields m_fields{};
};

}  // namespace kadrix::platform
