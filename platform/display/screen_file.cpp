// Screen file parsing (line by line, first broken rule wins) and the
// canonical writer.
#include "platform/display/screen_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace kadrix::platform {

namespace {

// Converts library screens between text and ScreenFile, in both directions. Reading loads the
// bytes and hands them to FileParser, whose sections share one line cursor and fill m_file until
// one fails. The legend has to come before the colour rows, which look their keys up in the tables
// it fills. Writing first completes the legend, so that each colour pair of the image has a key,
// and then prints the sections in the order the parser expects.
constexpr int row_count = screen_rows;
// 1,048,576 bytes; a text of exactly this size still passes, as the checks use >.
constexpr std::size_t max_file_bytes = 1u << 20;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// LF ends a line and a CR before it is dropped; a last line without LF counts.
std::vector<std::string_view> split_lines(std::string_view text) {
    // The lines are views into `text`, so its buffer must outlive them.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A CR at the very end of a text without a final LF stays: "A\r\nB\r" gives "A" and "B\r".
        if (line.ends_with('\r') && end != std::string_view::npos) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool is_blank_line(std::string_view line) {
    // Only spaces count as blank: an empty line passes, a line holding a tab does not.
    return line.find_first_not_of(' ') == std::string_view::npos;
}

std::string code_point_name(char32_t cp) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string digits;
    // Takes hex digits from the low end and pads to four: 0x9 gives U+0009, 0x1F600 gives U+1F600.
    for (char32_t v = cp; v != 0 || digits.size() < 4; v >>= 4) {
        digits.insert(digits.begin(), hex[v & 15]);
    }
    return "U+" + digits;
}

// A colour number of the legend: one or two digits, 0 to 15.
std::optional<int> colour_number(std::string_view s) {
    if (s.empty() || s.size() > 2 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // The checks above guarantee one or two digits here. "07" gives 7, while "16" is well formed
    // but out of range.
    const int value = s.size() == 1 ? s[0] - '0' : (s[0] - '0') * 10 + (s[1] - '0');
    return value <= 15 ? std::optional<int>{value} : std::nullopt;
}

std::string quoted(char c) {
    return std::string{"'"} + c + "'";
}

// Walks the lines once, section by section; each step stops at the first
// broken rule and records it.
class FileParser {
public:
    // Keeps views only, so `text` must stay alive until run() returns; the result owns its
    // strings.
    explicit FileParser(std::string_view text) : m_lines(split_lines(text)) {}

    ScreenFileResult run() {
        // && stops at the first section that fails, which leaves its error in m_error. Good for
        // one run: the cursor is not rewound and the result is moved out.
        if (preamble() && legend() && text_rows() && colour_rows() && trailer()) {
            return ScreenFileResult{std::move(m_file), {}};
        }
        return ScreenFileResult{std::nullopt, std::move(m_error)};
    }

private:
    // Returns false so that a step can record its error and stop in one return statement.
    bool fail(int line, std::string message) {
        m_error = ScreenFileError{line, std::move(message)};
        return false;
    }
    // Must hold before each take(), which does not check the index itself.
    bool more() const { return m_next < m_lines.size(); }
    // The next line; line_number() is then its 1-based number.
    std::string_view take() { return m_lines[m_next++]; }
    int line_number() const { return static_cast<int>(m_next); }

    bool preamble() {
        while (more()) {
            const std::string_view line = take();
            // Compared exactly: "[legend]" followed by a blank is an error.
            if (line == "[legend]") {
                return true;
            }
            if (line.starts_with('#')) {
                // The blank after '#' stays in the comment: "# note" is kept as " note", and the
                // writer puts back just the '#'.
                m_file.comments.emplace_back(line.substr(1));
            } else if (!is_blank_line(line)) {
                return fail(line_number(), "expected a comment, a blank line or [legend]");
            }
        }
        return fail(0, "the file ends before [legend]");
    }

    bool legend() {
        while (more()) {
            const std::string_view line = take();
            if (line == "[text]") {
                // colour_row() takes legend.front() unchecked, so an empty legend must not get
                // past here.
                return !m_file.legend.empty() || fail(line_number(), "the legend has no entry");
            }
            if (!legend_entry(line)) {
                return false;
            }
        }
        return fail(0, "the file ends before [text]");
    }

    bool legend_entry(std::string_view line) {
        // The search starts at the foreground number. "A 7 0" is the shortest legal entry: size 5,
        // second blank at index 3. On a shorter line the size test comes first, so line[1] is
        // never read out of range.
        const std::size_t second_blank = line.find(' ', 2);
        if (line.size() < 5 || line[1] != ' ' || second_blank == std::string_view::npos) {
            return fail(
                line_number(),
                "a legend entry reads: key, blank, foreground 0-15, blank, background 0-15");
        }
        const char key = line[0];
        if (!is_legend_key(key)) {
            return fail(line_number(),
                        "a legend key is a printable character other than "
                        "blank and '#'");
        }
        // For "A 15 0" second_blank is 4, giving "15" and "0". An extra or trailing blank ends up
        // in the background text and is refused there as no digit.
        const auto fg = colour_number(line.substr(2, second_blank - 2));
        const auto bg = colour_number(line.substr(second_blank + 1));
        if (!fg || !bg) {
            return fail(line_number(), "colour of key " + quoted(key) +
                                           " must be two numbers 0-15 separated by one blank");
        }
        // Line numbers start at 1, so 0 can stand for a key not seen yet.
        if (m_key_line[static_cast<std::uint8_t>(key)] != 0) {
            return fail(line_number(),
                        "key " + quoted(key) + " is already given on line " +
                            std::to_string(m_key_line[static_cast<std::uint8_t>(key)]));
        }
        m_key_line[static_cast<std::uint8_t>(key)] = line_number();
        // Taken before the push_back, so the size is the index the new entry is about to get.
        m_key_entry[static_cast<std::uint8_t>(key)] = m_file.legend.size();
        m_file.legend.push_back(LegendEntry{key, colours(*fg, *bg)});
        return true;
    }

    bool text_rows() {
        for (int row = 1; row <= row_count; ++row) {
            if (!more()) {
                return fail(
                    0, "the file ends after " + std::to_string(row - 1) + " of the 25 text lines");
            }
            // No header is looked for among the rows. With only 24 text lines, "[colours]" itself
            // is read as row 25 and the error comes from colour_rows().
            if (!text_row(row, take())) {
                return false;
            }
        }
        return true;
    }

    bool text_row(int row, std::string_view line) {
        const auto where = [row](int col) {
            return "text row " + std::to_string(row) + ", column " + std::to_string(col);
        };
        std::size_t i = 0;
        // i counts bytes and col counts characters; decode_utf8 moves i on, so a character of
        // several bytes still fills one cell.
        for (int col = 1; i < line.size(); ++col) {
            // Tested before decoding, so an 81st character is refused whatever it is, even a
            // blank.
            if (col > screen_cols) {
                return fail(line_number(),
                            "text row " + std::to_string(row) + " is longer than 80 characters");
            }
            const auto cp = decode_utf8(line, i);
            if (!cp) {
                return fail(line_number(), where(col) + ": not valid UTF-8");
            }
            // Control characters never reach the code page look-up, so a tab or a stray CR within
            // a row is an error.
            const bool control = *cp < 0x20 || *cp == 0x7F;
            const auto byte = control ? std::nullopt : unicode_to_cp437(*cp);
            if (!byte) {
                return fail(line_number(), where(col) + ": " + code_point_name(*cp) +
                                               " is not a character code page 437 shows");
            }
            // Columns past the end of a short line are not written and keep the value the image
            // started with.
            m_file.image.at(row, col).ch = *byte;
        }
        return true;
    }

    bool colour_rows() {
        if (!more()) {
            return fail(0, "the file ends before [colours]");
        }
        if (take() != "[colours]") {
            return fail(line_number(), "expected [colours] after the 25 text lines");
        }
        for (int row = 1; row <= row_count; ++row) {
            if (!more()) {
                return fail(0, "the file ends after " + std::to_string(row - 1) +
                                   " of the 25 colour lines");
            }
            if (!colour_row(row, take())) {
                return false;
            }
        }
        return true;
    }

    bool colour_row(int row, std::string_view line) {
        // Here one byte is one key, so the byte length is the column count, unlike in the text
        // rows.
        if (line.size() > static_cast<std::size_t>(screen_cols)) {
            return fail(line_number(),
                        "colour row " + std::to_string(row) + " is longer than 80 keys");
        }
        const Colours fallback = m_file.legend.front().colours;
        // Runs over all 80 columns, not just the line's length: "AA" colours columns 1 and 2 with
        // A and columns 3 to 80 with the default.
        for (int col = 1; col <= screen_cols; ++col) {
            const std::size_t i = static_cast<std::size_t>(col - 1);
            const char key = i < line.size() ? line[i] : ' ';
            const auto* entry = key == ' ' ? nullptr : find_key(key);
            // The message quotes only what could be a key; a control character or part of a UTF-8
            // sequence would garble it.
            if (key != ' ' && entry == nullptr) {
                return fail(line_number(), "colour row " + std::to_string(row) + ", column " +
                                               std::to_string(col) + ": " +
                                               (is_legend_key(key) ? quoted(key) : "this byte") +
                                               " is not a legend key");
            }
            m_file.image.at(row, col).colours = entry ? entry->colours : fallback;
        }
        return true;
    }

    // The entry of `key`: the legend line that gave it tells which.
    const LegendEntry* find_key(char key) const {
        // The cast keeps the index in 0 to 255 where char is signed. m_key_entry is 0 both for the
        // first entry and for an unknown key, so m_key_line has to decide.
        const int line = m_key_line[static_cast<std::uint8_t>(key)];
        return line == 0 ? nullptr : &m_file.legend[m_key_entry[static_cast<std::uint8_t>(key)]];
    }

    bool trailer() {
        while (more()) {
            // Comments are not accepted after the colour rows, only blank lines.
            if (!is_blank_line(take())) {
                return fail(line_number(), "unexpected text after the 25 colour lines");
            }
        }
        return true;
    }

    std::vector<std::string_view> m_lines;
    std::size_t m_next = 0;
    std::array<int, 256> m_key_line{};           // line that gave each key, 0 if none
    std::array<std::size_t, 256> m_key_entry{};  // its place in the legend
    ScreenFile m_file{};
    ScreenFileError m_error{};
};

// Writing ------------------------------------------------------------------

constexpr std::string_view key_order =
    ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "!\"$%&'()*+,-/:;<=>?@[\\]^_`{|}~";

std::size_t pair_index(Colours c) {
    // Foreground 7 on background 1 gives 7 * 16 + 1 = 113. With both numbers in 0 to 15 the index
    // fits the 256-entry tables.
    return static_cast<std::size_t>(number(c.fg)) * 16 + static_cast<std::size_t>(number(c.bg));
}

Colours most_used(const ScreenImage& image) {
    std::array<int, 256> uses{};
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_cols; ++col) {
            ++uses[pair_index(image.at(row, col).colours)];
        }
    }
    // max_element gives the first maximum, so on a tie the lower foreground wins, then the lower
    // background. The next line undoes pair_index(): 113 / 16 is 7 and 113 % 16 is 1.
    const auto best = std::max_element(uses.begin(), uses.end()) - uses.begin();
    return colours(static_cast<int>(best) / 16, static_cast<int>(best) % 16);
}

// The legend to write and each pair's key, or nothing if a given key is
// illegal or repeated or the keys run out.
struct KeyedLegend {
    std::vector<LegendEntry> entries;
    std::array<char, 256> key_of_pair{};  // 0: no key yet
};

std::optional<KeyedLegend> complete_legend(const ScreenFile& file) {
    KeyedLegend out{file.legend, {}};
    if (out.entries.empty()) {
        out.entries.push_back(LegendEntry{'.', most_used(file.image)});
    }
    std::array<bool, 256> used{};
    for (const LegendEntry& e : out.entries) {
        const auto k = static_cast<std::uint8_t>(e.key);
        if (!is_legend_key(e.key) || used[k]) {
            return std::nullopt;
        }
        used[k] = true;
        char& slot = out.key_of_pair[pair_index(e.colours)];
        // When two given keys share a pair, the first keeps it; the later one is still listed in
        // the legend but no colour row uses it.
        slot = slot != 0 ? slot : e.key;
    }
    auto next_key = key_order.begin();
    // New keys are handed out in order of first appearance, row by row, so the same file gives the
    // same text each time.
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_cols; ++col) {
            const Colours c = file.image.at(row, col).colours;
            char& slot = out.key_of_pair[pair_index(c)];
            if (slot != 0) {
                continue;
            }
            // The search resumes where it last stopped, since the keys before that point are all
            // taken.
            next_key = std::find_if(next_key, key_order.end(), [&used](char k) {
                return !used[static_cast<std::uint8_t>(k)];
            });
            // There are 93 legal keys. Given keys that repeat a pair use some up, so the limit on
            // distinct pairs can be lower.
            if (next_key == key_order.end()) {
                return std::nullopt;
            }
            slot = *next_key;
            used[static_cast<std::uint8_t>(slot)] = true;
            out.entries.push_back(LegendEntry{slot, c});
        }
    }
    return out;
}

std::string text_line(const ScreenImage& image, int row) {
    std::string bytes = image.bytes_at(Position{row, 1}, screen_cols);
    // Trimmed while one byte is still one cell, before the conversion to UTF-8.
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) {
        bytes.pop_back();
    }
    // The parser refuses control characters, so a 0 inside the row has to become a blank and reads
    // back as one.
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    return cp437_to_utf8(bytes);
}

std::string colour_line(const ScreenImage& image, int row, const KeyedLegend& legend) {
    std::string keys;
    for (int col = 1; col <= screen_cols; ++col) {
        // Never 0, provided `legend` was completed for this same image.
        keys.push_back(legend.key_of_pair[pair_index(image.at(row, col).colours)]);
    }
    // If the whole row is the default, find_last_not_of gives npos, npos + 1 wraps to 0 and the
    // line becomes empty. The first entry always holds its own pair's slot, so its key marks the
    // default.
    keys.erase(keys.find_last_not_of(legend.entries.front().key) + 1);
    return keys;
}

using CFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// C stdio rather than a file stream: a program reads its first screen as it
// starts, and a stream's locale set-up would cost that start more than the
// reading. Opened without waiting and checked on the descriptor, so that a
// FIFO or a device put under the name since it was looked at is refused at
// once instead of stopping the program; nothing when the file cannot be
// opened or is no regular file.
CFile open_regular_file(const std::filesystem::path& path) {
    // O_NOCTTY stops a terminal under this name from becoming the controlling one; O_CLOEXEC keeps
    // the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    // fstat looks at the file actually opened, so a swap of the name after this point changes
    // nothing.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return CFile(nullptr, &std::fclose);
    }
    // On success the stream owns fd and fclose closes it; if fdopen fails, fd is still ours and
    // has to be closed by hand.
    CFile in(::fdopen(fd, "rb"), &std::fclose);
    if (!in) {
        ::close(fd);
    }
    return in;
}

}  // namespace

std::string ScreenFileError::text() const {
    return line == 0 ? message : "line " + std::to_string(line) + ": " + message;
}

bool is_legend_key(char c) {
    // A byte above 127 fails either way: negative where char is signed, above '~' where it is not.
    return c > ' ' && c <= '~' && c != '#';
}

ScreenFileResult parse_screen_file(std::string_view text) {
    if (text.size() > max_file_bytes) {
        return ScreenFileResult{std::nullopt,
                                ScreenFileError{0, "larger than a screen file can be"}};
    }
    if (text.starts_with(byte_order_mark)) {
        text.remove_prefix(byte_order_mark.size());
    }
    return FileParser{text}.run();
}

ScreenFileResult read_screen_file(const std::filesystem::path& path) {
    const auto failed = [&path](const std::string& why) {
        return ScreenFileResult{std::nullopt,
                                ScreenFileError{0, "cannot read " + path.string() + ": " + why}};
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return failed(ec ? ec.message() : "not a regular file");
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return failed(ec.message());
    }
    // An early refusal before opening; the loop below counts again, because the size may have
    // changed since.
    if (size > max_file_bytes) {
        return failed("larger than a screen file can be");
    }
    const CFile in = open_regular_file(path);
    if (!in) {
        return failed("not a regular file, or a read error");
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    std::array<char, 4096> block{};
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), in.get())) > 0) {
        text.append(block.data(), n);
        // Checked after each block, so the text overshoots the limit by at most 4096 bytes.
        if (text.size() > max_file_bytes) {
            return failed("larger than a screen file can be");  // it grew
        }
    }
    // fread returns 0 both at the end and on an error; without this test a partly read file would
    // be parsed as if complete.
    if (std::ferror(in.get()) != 0) {
        return failed("read error");
    }
    return parse_screen_file(text);
}

std::optional<std::string> write_screen_file(const ScreenFile& file) {
    const auto legend = complete_legend(file);
    if (!legend) {
        return std::nullopt;
    }
    std::string out;
    for (std::string_view comment : file.comments) {
        // A CR before the LF would read back as part of the line end.
        comment = comment.substr(0, comment.find_last_not_of('\r') + 1);
        // A comment of CRs alone becomes a bare "#". Blank lines from the preamble were not kept,
        // so they are not written back.
        out += "#" + std::string(comment) + "\n";
    }
    out += "[legend]\n";
    // Given entries come first and added ones follow, which keeps the default in first place.
    for (const LegendEntry& e : legend->entries) {
        out += std::string{e.key} + " " + std::to_string(number(e.colours.fg)) + " " +
               std::to_string(number(e.colours.bg)) + "\n";
    }
    out += "[text]\n";
    // An empty row still gets its LF, because the parser counts 25 lines and split_lines() sees an
    // empty line only by its LF.
    for (int row = 1; row <= screen_rows; ++row) {
        out += text_line(file.image, row) + "\n";
    }
    out += "[colours]\n";
    for (int row = 1; row <= screen_rows; ++row) {
        out += colour_line(file.image, row, *legend) + "\n";
    }
    return out;
}

}  // namespace kadrix::platform
