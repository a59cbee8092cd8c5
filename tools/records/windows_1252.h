// Windows-1252, what Excel on Windows saves as plain "CSV": told apart from
// UTF-8 so that such a table is refused with what to do, and turned into
// UTF-8 when the operator says the table is in it (--encoding cp1252).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kadrix::records {

// Where the first byte is that is no part of well-formed UTF-8; nothing
// when all of `text` is UTF-8.
std::optional<std::size_t> first_non_utf8(std::string_view text);

// Whether `text` holds bytes above 127 and every byte has a character in
// Windows-1252 (all but 81, 8D, 8F, 90 and 9D).
bool reads_as_windows_1252(std::string_view text);

// `text` read as Windows-1252, in UTF-8; nothing when a byte has no
// character there.
std::optional<std::string> windows_1252_to_utf8(std::string_view text);

}  // namespace kadrix::records
