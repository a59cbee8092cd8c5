/*
 * Measures a captured print job in one pass from front to back, with one reader class per printer
 * language. Both readers keep a cursor, act on the command found there and move past what they
 * used. Handlers return nothing on success and a text on a problem; the first problem ends the
 * read, and its text and offset replace the labels gathered so far. Packed rows go to InkTracker,
 * which widens a box around the dots. DYMO lines reach it as they are read, while ZPL rows are
 * first unpacked by GraphicReader, stored, and measured when a format that recalls them closes.
 */
#include "tests/platform/pdf/label_printer_output.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace kadrix::test {

namespace {

// The dots of a label as its lines come, kept only as their box.
class InkTracker {
public:
    explicit InkTracker(int width_dots) : m_width(width_dots) {}

    // A line of packed bits, the highest bit of a byte the first dot.
    void add_line(std::string_view bits) {
        // Stops at the shorter of the width and the bytes given, so missing trailing bytes count
        // as blank. For column 9 the byte index is 1 and the shift is 7 - 1 = 6, the second
        // highest bit of the second byte.
        for (int col = 0; col < m_width && static_cast<std::size_t>(col / 8) < bits.size(); ++col) {
            const auto byte = static_cast<unsigned char>(bits[static_cast<std::size_t>(col / 8)]);
            if ((byte >> (7 - col % 8)) & 1) {
                mark(m_lines, col);
            }
        }
        ++m_lines;
    }
    // Moves the row index without touching the box: after 5 fed lines the next dot line is row 5.
    void add_blank_lines(int n) { m_lines += n; }

    int lines() const { return m_lines; }
    const std::optional<InkBox>& ink() const { return m_ink; }

private:
    void mark(int row, int col) {
        // The first dot seeds all four edges; widening a box of zeros would pin its first row and
        // column to 0.
        if (!m_ink) {
            m_ink = InkBox{row, row, col, col};
            return;
        }
        m_ink->first_row = std::min(m_ink->first_row, row);
        m_ink->last_row = std::max(m_ink->last_row, row);
        m_ink->first_col = std::min(m_ink->first_col, col);
        m_ink->last_col = std::max(m_ink->last_col, col);
    }

    int m_width;
    int m_lines = 0;
    std::optional<InkBox> m_ink;
};

std::string at(std::size_t offset, const std::string& what) {
    return "at byte " + std::to_string(offset) + ": " + what;
}

// --- DYMO ---------------------------------------------------------------------

constexpr char esc = '\x1b';
constexpr char syn = '\x16';

// Feeds and dot lines go to the open label, and ESC E closes it. Length and line width outlive a
// label, so the next one takes them over unless it sets its own.
class DymoReader {
public:
    explicit DymoReader(std::string_view bytes) : m_bytes(bytes) {}

    PrinterOutput read() {
        // A byte is judged only where a command or dot line starts. The handlers step over
        // arguments and dots whole, so a dot byte equal to ESC or SYN is not taken for a command.
        while (m_at < m_bytes.size()) {
            const std::optional<std::string> problem = m_bytes[m_at] == syn   ? dot_line()
                                                       : m_bytes[m_at] == esc ? command()
                                                                              : "not a command";
            if (problem) {
                return at(m_at, *problem);
            }
        }
        if (m_label) {
            return at(m_at, "a label without ESC E at its end");
        }
        return m_labels;
    }

private:
    // The argument bytes of each command, from its letter.
    static std::optional<std::size_t> arguments_of(char letter) {
        switch (letter) {
            case esc:  // the run of ESC bytes before a reset: each on its own
            case '@':
            case 'e':
            case 'h':
            case 'i':
            case 'c':
            case 'g':
            case 'E':
                return 0;
            case 'D':
            case 'q':
            case 'B':
                return 1;
            case 'L':
            case 'f':
                return 2;
            default:
                return std::nullopt;
        }
    }

    std::optional<std::string> command() {
        if (m_at + 1 >= m_bytes.size()) {
            return "ESC at the end";
        }
        const char letter = m_bytes[m_at + 1];
        const auto count = arguments_of(letter);
        if (!count) {
            return "an unknown command ESC " + std::string(1, letter);
        }
        // Passes one byte only, so that the last ESC of the run pairs with its real letter: in ESC
        // ESC ESC @ the cursor moves by one twice, then ESC @ is read.
        if (letter == esc) {
            ++m_at;
            return std::nullopt;
        }
        // Checked before substr, which would quietly return fewer bytes than asked for and leave
        // apply reading past them.
        if (m_at + 2 + *count > m_bytes.size()) {
            return "ESC " + std::string(1, letter) + " cut short";
        }
        const std::string_view args = m_bytes.substr(m_at + 2, *count);
        m_at += 2 + *count;
        return apply(letter, args);
    }

    static int byte(std::string_view args, std::size_t i) {
        return static_cast<unsigned char>(args[i]);
    }

    std::optional<std::string> apply(char letter, std::string_view args) {
        switch (letter) {
            case 'L':
                // Bytes 2 and 0x58 give 2 * 256 + 88 = 600 dots.
                m_length_dots = byte(args, 0) * 256 + byte(args, 1);
                return std::nullopt;
            case 'D':
                m_line_bytes = byte(args, 0);
                return std::nullopt;
            case 'f':
                if (byte(args, 0) != 1) {
                    return "ESC f without 1";
                }
                label().add_blank_lines(byte(args, 1));
                return std::nullopt;
            case 'E':
                end_label();
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

    std::optional<std::string> dot_line() {
        if (m_line_bytes == 0) {
            return "a dot line before ESC D";
        }
        if (m_at + 1 + m_line_bytes > m_bytes.size()) {
            return "a dot line cut short";
        }
        label().add_line(m_bytes.substr(m_at + 1, m_line_bytes));
        m_at += 1 + m_line_bytes;
        return std::nullopt;
    }

    // Opens a label at the first dot line, feed or ESC E after the previous end. Its width is
    // fixed here from the ESC D in force: 3 bytes make 24 columns.
    InkTracker& label() {
        if (!m_label) {
            m_label.emplace(static_cast<int>(m_line_bytes) * 8);
        }
        return *m_label;
    }

    void end_label() {
        // Calling label() lets an ESC E with no line before it still yield a label, with 0 lines
        // and no ink. The reference points into m_label, so the reset must come after the values
        // are copied out.
        const InkTracker& done = label();
        m_labels.push_back(
            {m_length_dots, static_cast<int>(m_line_bytes) * 8, done.lines(), done.ink()});
        m_label.reset();
    }

    std::string_view m_bytes;
    std::size_t m_at = 0;
    int m_length_dots = 0;
    std::size_t m_line_bytes = 0;
    std::optional<InkTracker> m_label;
    std::vector<PrintedLabel> m_labels;
};

// --- ZPL ----------------------------------------------------------------------

// A graphic of ~DG: its rows of packed bits.
struct Graphic {
    std::size_t row_bytes = 0;
    std::vector<std::string> rows;
};

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The repeat count a letter gives: G to Y 1 to 19, g to z 20 to 400.
int repeat_of(char c) {
    // 0 means the character is no count, which lets add() test the result directly. Y gives 19,
    // and z gives 20 * 20 = 400.
    if (c >= 'G' && c <= 'Y') {
        return c - 'G' + 1;
    }
    return c >= 'g' && c <= 'z' ? (c - 'g' + 1) * 20 : 0;
}

// Unpacks ZPL's compressed hex into rows of `row_bytes`; what is wrong
// with it otherwise.
class GraphicReader {
public:
    // Two hex digits make a byte. row_bytes must not be 0, which store_graphic refuses before it
    // builds a reader.
    explicit GraphicReader(std::size_t row_bytes) : m_digits_a_row(row_bytes * 2) {
        m_graphic.row_bytes = row_bytes;
    }

    std::optional<std::string> add(char c) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        // Counts add up until a digit uses them: in gI01 the letters give 20 + 3, so 23 zeros and
        // a single 1 fill a row of 12 bytes.
        if (const int n = repeat_of(c)) {
            m_repeat += n;
            return std::nullopt;
        }
        if (c == ',' || c == '!') {
            return fill_row(c == ',' ? 0 : 15);
        }
        if (c == ':') {
            // Only a finished row can be repeated, and only from a row's start.
            if (m_digits != 0 || m_graphic.rows.empty()) {
                return "':' with no row before it";
            }
            m_graphic.rows.push_back(m_graphic.rows.back());
            return std::nullopt;
        }
        const int value = hex_value(c);
        if (value < 0) {
            return "an unexpected character '" + std::string(1, c) + "' in a graphic";
        }
        for (int i = 0; i < std::max(m_repeat, 1); ++i) {
            if (const auto problem = add_digit(value)) {
                return problem;
            }
        }
        m_repeat = 0;
        return std::nullopt;
    }

    std::optional<std::string> finish(std::size_t total_bytes) {
        // Comes first because the size check below sees finished rows only and would miss a
        // leftover digit or count.
        if (m_digits != 0 || m_repeat != 0) {
            return "a graphic ends inside a row";
        }
        if (m_graphic.rows.size() * m_graphic.row_bytes != total_bytes) {
            return "a graphic of " + std::to_string(m_graphic.rows.size() * m_graphic.row_bytes) +
                   " bytes where ~DG says " + std::to_string(total_bytes);
        }
        return std::nullopt;
    }

    Graphic take() { return std::move(m_graphic); }

private:
    std::optional<std::string> add_digit(int value) {
        // The first digit of a pair opens a byte as its high half and the second fills the low
        // half: F then 8 gives 0xF0, then 0xF8.
        if (m_digits % 2 == 0) {
            m_row.push_back(static_cast<char>(value << 4));
        } else {
            m_row.back() = static_cast<char>(static_cast<unsigned char>(m_row.back()) | value);
        }
        if (++m_digits > m_digits_a_row) {
            return "a row longer than ~DG's row";
        }
        if (m_digits == m_digits_a_row) {
            end_row();
        }
        return std::nullopt;
    }

    // ',' or '!': the rest of the row (all of it, at a row's start).
    std::optional<std::string> fill_row(int value) {
        if (m_repeat != 0) {
            return "a repeat count before a row's end";
        }
        // The body runs before the test because m_digits is 0 both at a row's start and after
        // end_row. With 4 digits a row, ',' writes four zeros at the start and three after one
        // digit.
        do {
            if (const auto problem = add_digit(value)) {
                return problem;
            }
        } while (m_digits != 0);
        return std::nullopt;
    }

    void end_row() {
        m_graphic.rows.push_back(std::move(m_row));
        m_row.clear();
        m_digits = 0;
    }

    std::size_t m_digits_a_row;
    std::size_t m_digits = 0;
    int m_repeat = 0;
    std::string m_row;
    Graphic m_graphic;
};

// The whole number at `at` in `text` (the digits only), and where it ends.
std::optional<int> number_at(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    long value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
           value < 1'000'000'000) {
        value = value * 10 + (text[at++] - '0');
    }
    return at > start ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
}

// ~DG stores a graphic, ^PW, ^LL and ^XG fill the open format, and ^XZ makes a label of the two.
// Only the latest graphic is kept, and its name is not compared.
class ZplReader {
public:
    explicit ZplReader(std::string_view text) : m_text(text) {}

    PrinterOutput read() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++m_at;
                continue;
            }
            // A command is a prefix and two letters, so three characters must remain. Text that a
            // handler leaves unread, such as letters after the number of ^PW, also ends up here.
            if ((c != '^' && c != '~') || m_at + 3 > m_text.size()) {
                return at(m_at, "not a command");
            }
            const std::string name(m_text.substr(m_at, 3));
            m_at += 3;
            if (const auto problem = command(name)) {
                return at(m_at, *problem);
            }
        }
        if (m_in_format) {
            return at(m_at, "^XA without ^XZ");
        }
        return m_labels;
    }

private:
    std::optional<std::string> command(const std::string& name) {
        if (name == "~DG") {
            return store_graphic();
        }
        if (name == "^XA") {
            m_in_format = true;
            // Starting clean keeps the last format's width, length and recall out of this one.
            m_format = {};
            return std::nullopt;
        }
        if (name == "^XZ") {
            return end_format();
        }
        if (name == "^PW" || name == "^LL") {
            const auto value = number_at(m_text, m_at);
            if (!value) {
                return name + " without its number";
            }
            (name == "^PW" ? m_format.width_dots : m_format.length_dots) = *value;
            return std::nullopt;
        }
        if (name == "^XG") {
            // The recall is only noted and the dots are measured at ^XZ, so ^PW and ^LL may come
            // before or after ^XG.
            m_format.recalls_graphic = true;
        }
        skip_parameters();
        return std::nullopt;
    }

    // Parameters run to the next command.
    void skip_parameters() {
        while (m_at < m_text.size() && m_text[m_at] != '^' && m_text[m_at] != '~') {
            ++m_at;
        }
    }

    std::optional<std::string> store_graphic() {
        const std::size_t comma = m_text.find(',', m_at);
        if (comma == std::string_view::npos) {
            return "~DG without its sizes";
        }
        m_at = comma + 1;
        const auto total = number_at(m_text, m_at);
        // The bound is tested before the character is read, and the same expression consumes the
        // comma.
        if (!total || m_at >= m_text.size() || m_text[m_at++] != ',') {
            return "~DG without its bytes";
        }
        const auto row_bytes = number_at(m_text, m_at);
        if (!row_bytes || *row_bytes == 0 || m_at >= m_text.size() || m_text[m_at++] != ',') {
            return "~DG without its bytes a row";
        }
        GraphicReader reader(static_cast<std::size_t>(*row_bytes));
        for (; m_at < m_text.size() && m_text[m_at] != '^' && m_text[m_at] != '~'; ++m_at) {
            if (auto problem = reader.add(m_text[m_at])) {
                return problem;
            }
        }
        if (auto problem = reader.finish(static_cast<std::size_t>(*total))) {
            return problem;
        }
        m_graphic = reader.take();
        return std::nullopt;
    }

    std::optional<std::string> end_format() {
        if (!m_in_format) {
            return "^XZ without ^XA";
        }
        m_in_format = false;
        if (!m_format.recalls_graphic) {
            return std::nullopt;
        }
        if (!m_graphic) {
            return "^XG with no graphic stored";
        }
        // Covers the graphic's full width, not that of ^PW, so dots beyond the label's width still
        // show and a caller can compare last_col with width_dots.
        InkTracker ink(static_cast<int>(m_graphic->row_bytes) * 8);
        for (const std::string& row : m_graphic->rows) {
            ink.add_line(row);
        }
        // A length of 0, as when ^LL is not given, falls back to the rows: 4 rows make a label 4
        // dots long.
        m_labels.push_back({m_format.length_dots != 0 ? m_format.length_dots : ink.lines(),
                            m_format.width_dots, ink.lines(), ink.ink()});
        return std::nullopt;
    }

    struct Format {
        int width_dots = 0;
        int length_dots = 0;
        bool recalls_graphic = false;
    };

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_in_format = false;
    Format m_format;
    std::optional<Graphic> m_graphic;
    std::vector<PrintedLabel> m_labels;
};

}  // namespace

PrinterOutput read_dymo_output(std::string_view bytes) {
    return DymoReader(bytes).read();
}

PrinterOutput read_zpl_output(std::string_view text) {
    return ZplReader(text).read();
}

}  // namespace kadrix::test
