// One file or directory name as DOS takes it: a base of 1 to 8 characters and
// an optional extension of 1 to 3, in upper case, as CP437 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kadrix::platform {

class DosName {
public:
    // The name in canonical form, or nothing if DOS would refuse it: empty,
    // too long, two dots, a blank, a control byte, one of " * + , / : ; < = >
    // ? [ \ ] |, or a device name (CON, PRN, AUX, NUL, COM1-COM4, LPT1-LPT3,
    // with any extension). Letters a-z become A-Z; bytes from 128 up are kept
    // as they are. A trailing dot is dropped ("NAME." is "NAME"), as in DOS.
    static std::optional<DosName> parse(std::string_view text);

    const std::string& base() const { return m_base; }
    const std::string& extension() const { return m_extension; }
    // "BASE.EXT", or "BASE" without an extension.
    std::string text() const;

    friend bool operator==(const DosName&, const DosName&) = default;

private:
    DosName(std::string base, std::string extension)
        : m_base(std::move(base)), m_extension(std::move(extension)) {}

    std::string m_base;
    std::string m_extension;
};

inline constexpr std::size_t dos_base_chars = 8;
inline constexpr std::size_t dos_extension_chars = 3;

// Characters a name may hold besides letters and digits are those DOS takes;
// `wildcards` also lets * and ? through (for patterns).
bool is_dos_name_char(unsigned char c, bool wildcards);
char dos_upper(char c);

// Splits "BASE.EXT" at its only dot and checks both parts' lengths and
// characters; shared by names and patterns. Nothing if DOS would refuse it.
struct DosNameParts {
    std::string base;
    std::string extension;
};
std::optional<DosNameParts> split_dos_name(std::string_view text, bool wildcards);

}  // namespace kadrix::platform
