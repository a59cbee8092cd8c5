// Encoding of the switch value: "KXPC2", then ';'-separated hex fields in a
// fixed order, then ';' and an FNV-1a checksum of everything before it.
#include "platform/programs/pc_state.h"

#include <cstdint>
#include <vector>

namespace kadrix::platform {

namespace {

// Compared whole with the first field on decoding, so a value with another tag is refused before
// its fields are read.
constexpr std::string_view magic = "KXPC2";
constexpr char hex_digits[] = "0123456789abcdef";

// Cuts to the limit that unhex() enforces, so an overlong text arrives shortened instead of making
// the whole value malformed: at most 4096 bytes, or 8192 digits.
std::string hex(std::string_view bytes) {
    if (bytes.size() > max_switch_field_bytes) {
        bytes = bytes.substr(0, max_switch_field_bytes);
    }
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Taken as unsigned because a negative char would give a negative index: 0xE9 splits into
        // 14 and 9 and is written "e9".
        const auto b = static_cast<std::uint8_t>(c);
        out.push_back(hex_digits[b >> 4]);
        out.push_back(hex_digits[b & 15]);
    }
    return out;
}

// Takes lower case only, as hex_digits writes it; -1 marks any other character.
int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The even length checked first also keeps text[i + 1] in range in the loop. Empty text is valid
// and gives an empty string, which differs from the nullopt of a malformed one.
std::optional<std::string> unhex(std::string_view text) {
    if (text.size() % 2 != 0 || text.size() / 2 > max_switch_field_bytes) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hex_value(text[i]);
        const int lo = hex_value(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        // Without the cast a byte above 127 could be sign-extended and disturb the upper bits of
        // the hash too.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// Fills the digits from the right over a row of zeros, so the length is 8 whatever the hash:
// 0x1a2b becomes "00001a2b".
std::string checksum_text(std::string_view text) {
    std::uint32_t h = fnv1a(text);
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = hex_digits[h & 15];
        h >>= 4;
    }
    return out;
}

bool is_drive_letter(char c) {
    return c >= 'A' && c <= 'Z';
}

// Keeps empty parts, so an empty field still holds its position: "a;;b" gives three parts, and
// empty text gives one. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // For the last part `end` is npos, and the huge count that results makes substr() take all
        // that is left.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Directories as "Lhex,Lhex" (drive letter, then the hex of its path).
std::string encode_directories(const std::map<char, std::string>& dirs) {
    std::string out;
    for (const auto& [letter, path] : dirs) {
        // decode_directories() refuses the whole value over one bad letter, so such an entry is
        // left out here.
        if (!is_drive_letter(letter)) {
            continue;
        }
        // Tests the output, not the loop position, because the first entries of the map may have
        // been skipped.
        if (!out.empty()) {
            out.push_back(',');
        }
        // Drive C with the path "AB" is written "C4142"; a drive with an empty path is the letter
        // alone.
        out.push_back(letter);
        out += hex(path);
    }
    return out;
}

std::optional<std::map<char, std::string>> decode_directories(std::string_view text) {
    std::map<char, std::string> dirs;
    // split() would return one empty item here, which the loop refuses, yet having no directories
    // is a normal state.
    if (text.empty()) {
        return dirs;
    }
    for (std::string_view item : split(text, ',')) {
        // A repeated letter cannot come from encode_directories(), which walks a map, so it marks
        // a malformed value.
        if (item.empty() || !is_drive_letter(item[0]) || dirs.count(item[0]) != 0) {
            return std::nullopt;
        }
        auto path = unhex(item.substr(1));
        if (!path) {
            return std::nullopt;
        }
        dirs.emplace(item[0], std::move(*path));
    }
    return dirs;
}

// A key as the PC gives it: a character, or 0 and a scan code.
bool is_pc_key(Key key) {
    return key.is_extended() ? key.scan != 0 : key.scan == 0;
}

// Keys as four hex digits each, code then scan; ill-formed keys and those
// beyond the buffer's capacity are not written.
std::string encode_keys(const std::vector<Key>& keys) {
    std::string bytes;
    for (const Key key : keys) {
        // A key takes two bytes, hence twice the capacity; ill-formed keys that are skipped use up
        // none of the room.
        if (is_pc_key(key) && bytes.size() < 2 * KeyboardBuffer::capacity) {
            bytes.push_back(static_cast<char>(key.code));
            bytes.push_back(static_cast<char>(key.scan));
        }
    }
    return hex(bytes);
}

std::optional<std::vector<Key>> decode_keys(std::string_view text) {
    const auto bytes = unhex(text);
    // unhex() only ensures whole bytes; a key needs two, so an odd byte count is refused before
    // the loop reads pairs.
    if (!bytes || bytes->size() % 2 != 0 || bytes->size() > 2 * KeyboardBuffer::capacity) {
        return std::nullopt;
    }
    std::vector<Key> keys;
    for (std::size_t i = 0; i < bytes->size(); i += 2) {
        const Key key{static_cast<std::uint8_t>((*bytes)[i]),
                      static_cast<std::uint8_t>((*bytes)[i + 1])};
        if (!is_pc_key(key)) {
            return std::nullopt;
        }
        keys.push_back(key);
    }
    return keys;
}

std::string encode_unfinished(std::string_view bytes) {
    // Cut to the bound decode_unfinished() checks, since a longer field would cost the next
    // program the entire value.
    return hex(bytes.substr(0, KeyDecoder::max_pending_bytes));
}

std::optional<std::string> decode_unfinished(std::string_view text) {
    auto bytes = unhex(text);
    if (!bytes || bytes->size() > KeyDecoder::max_pending_bytes) {
        return std::nullopt;
    }
    return bytes;
}

// A count as lower-case hex digits without leading zeros ("0" for none).
std::string encode_count(std::uint32_t count) {
    std::string out;
    do {
        out.insert(out.begin(), hex_digits[count & 15]);
        count >>= 4;
    } while (count != 0);
    return out;
}

std::optional<std::uint32_t> decode_count(std::string_view text) {
    if (text.empty() || text.size() > 8 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    std::uint32_t count = 0;
    for (char c : text) {
        const int digit = hex_value(c);
        if (digit < 0) {
            return std::nullopt;
        }
        count = count * 16 + static_cast<std::uint32_t>(digit);
    }
    return count;
}

// Sheet positions as "hex:count,hex:count" (the hex of the sheet's name, its
// next position); the first max_kept_sheets well-formed ones are written.
std::string encode_sheet_positions(const SheetPositions& positions) {
    std::string out;
    std::size_t written = 0;
    for (const SheetPosition& p : positions) {
        if (!is_sheet_name(p.sheet) || p.next < 1 || p.next > max_sheet_position ||
            written == max_kept_sheets) {
            continue;
        }
        if (written++ > 0) {
            out.push_back(',');
        }
        out += hex(p.sheet) + ':' + encode_count(static_cast<std::uint32_t>(p.next));
    }
    return out;
}

std::optional<SheetPositions> decode_sheet_positions(std::string_view text) {
    SheetPositions positions;
    if (text.empty()) {
        return positions;
    }
    for (std::string_view item : split(text, ',')) {
        const auto colon = item.find(':');
        if (colon == std::string_view::npos || positions.size() == max_kept_sheets) {
            return std::nullopt;
        }
        const auto sheet = unhex(item.substr(0, colon));
        const auto next = decode_count(item.substr(colon + 1));
        if (!sheet || !is_sheet_name(*sheet) || sheet_position(positions, *sheet) || !next ||
            *next < 1 || *next > static_cast<std::uint32_t>(max_sheet_position)) {
            return std::nullopt;
        }
        positions.push_back(SheetPosition{*sheet, static_cast<int>(*next)});
    }
    return positions;
}

// magic, 4 record texts, drive, dirs, folder, start directory, library, modes,
// typed-ahead keys, unfinished key bytes, print runs, sheet positions; the
// encoder wrote the first 13 alone before the print runs travelled along,
// and the first 14 before the sheet positions did.
constexpr std::size_t field_count = 15;
constexpr std::size_t field_count_without_positions = 14;
constexpr std::size_t field_count_without_runs = 13;

}  // namespace

std::string encode_switch_value(const SwitchValue& value) {
    const HandOverRecord& r = value.record;
    const PcState& pc = value.pc;
    std::string body(magic);
    for (const std::string* text :
         {&r.dataDrive, &r.noticeShown, &r.accessionSuffix, &r.dataDirectory}) {
        body += ';' + hex(*text);
    }
    body += ';';
    body.push_back(is_drive_letter(pc.current_drive) ? pc.current_drive : 'C');
    body += ';' + encode_directories(pc.current_directories);
    body += ';' + hex(pc.start_folder);
    body += ';' + hex(pc.start_directory);
    body += ';' + hex(pc.library_in_force);
    body += ';' + hex(pc.terminal_modes);
    body += ';' + encode_keys(pc.typed_ahead.keys);
    body += ';' + encode_unfinished(pc.typed_ahead.unfinished);
    body += ';' + encode_count(pc.print_runs);
    body += ';' + encode_sheet_positions(pc.sheet_positions);
    return body + ';' + checksum_text(body);
}

std::optional<SwitchValue> decode_switch_value(std::string_view text) {
    const std::size_t last = text.rfind(';');
    if (last == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view body = text.substr(0, last);
    if (text.substr(last + 1) != checksum_text(body)) {
        return std::nullopt;
    }
    const auto fields = split(body, ';');
    if ((fields.size() != field_count && fields.size() != field_count_without_positions &&
         fields.size() != field_count_without_runs) ||
        fields[0] != magic) {
        return std::nullopt;
    }
    SwitchValue value;
    std::string* texts[] = {&value.record.dataDrive, &value.record.noticeShown,
                            &value.record.accessionSuffix, &value.record.dataDirectory};
    for (std::size_t i = 0; i < 4; ++i) {
        auto decoded = unhex(fields[i + 1]);
        if (!decoded) {
            return std::nullopt;
        }
        *texts[i] = std::move(*decoded);
    }
    if (fields[5].size() != 1 || !is_drive_letter(fields[5][0])) {
        return std::nullopt;
    }
    value.pc.current_drive = fields[5][0];
    auto dirs = decode_directories(fields[6]);
    auto folder = unhex(fields[7]);
    auto start_directory = unhex(fields[8]);
    auto library = unhex(fields[9]);
    auto modes = unhex(fields[10]);
    auto typed_keys = decode_keys(fields[11]);
    auto unfinished = decode_unfinished(fields[12]);
    auto runs = fields.size() > field_count_without_runs ? decode_count(fields[13])
                                                         : std::optional<std::uint32_t>(0);
    auto positions = fields.size() > field_count_without_positions
                         ? decode_sheet_positions(fields[14])
                         : std::optional<SheetPositions>(SheetPositions{});
    if (!dirs || !folder || !start_directory || !library || !modes || !typed_keys || !unfinished ||
        !runs || !positions) {
        return std::nullopt;
    }
    value.pc.current_directories = std::move(*dirs);
    value.pc.start_folder = std::move(*folder);
    value.pc.start_directory = std::move(*start_directory);
    value.pc.library_in_force = std::move(*library);
    value.pc.terminal_modes = std::move(*modes);
    value.pc.typed_ahead = TypedAhead{std::move(*typed_keys), std::move(*unfinished)};
    value.pc.print_runs = *runs;
    value.pc.sheet_positions = std::move(*positions);
    return value;
}

}  // namespace kadrix::platform
