// The parts are found as the package's relations name them (_rels/.rels,
// then the workbook's), since writers place and name them differently
// ("worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml"). The shared
// strings and the number formats are read first, then each sheet as one
// stream of cells.
#include "tools/records/xlsx_reader.h"

#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/records/xml_stream.h"
#include "tools/records/zip_archive.h"

namespace kadrix::records {

namespace {

// One entry of a relations file. Its id is not kept here, because it is the key of the map that
// holds the entry.
struct Relation {
    std::string type;  // its last part: "worksheet", "sharedStrings", ...
    std::string target;
};

// A part's name from a relation's target: absolute ("/xl/a.xml") or
// relative to the folder of the part that names it.
std::string part_named(std::string_view folder, std::string_view target) {
    std::string path = target.starts_with("/") ? std::string(target.substr(1))
                                               : std::string(folder) + std::string(target);
    // "a/b/../c" to "a/c".
    for (auto up = path.find("/../"); up != std::string::npos; up = path.find("/../")) {
        // The search for the folder to drop starts just before the "/../" found. In "a/b/../c"
        // that is at 3, the slash before it is at 1, and five characters from 2 on ("b/../") go.
        // With no slash before it, as in "xl/../a.xml", the erasing starts at 0 and leaves
        // "a.xml". Each pass shortens the path, so the loop ends.
        const auto before = path.rfind('/', up == 0 ? 0 : up - 1);
        path.erase(before == std::string::npos ? 0 : before + 1,
                   up + 4 - (before == std::string::npos ? 0 : before + 1));
    }
    return path;
}

// Keeps the closing slash, so that a relative target can be appended as it is: "xl/workbook.xml"
// gives "xl/", and a part at the root gives an empty folder.
std::string folder_of(std::string_view part) {
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// The relations file of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string relations_of(std::string_view part) {
    const auto slash = part.rfind('/');
    const std::string folder = folder_of(part);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + std::string(file) + ".rels";
}

// Unpacks and parses a part, telling its name with an error.
void parse_part(ZipArchive& zip, const std::string& part, XmlHandler& handler) {
    // One parser serves one part. The archive hands over unpacked blocks and each goes straight
    // into expat, so the part is not held whole in memory here.
    XmlStream xml(handler);
    try {
        zip.read(part, [&](std::string_view block) { xml.feed(block); });
        // Without this call a part that breaks off in the middle would pass as complete, since
        // expat can only report unclosed elements once it knows the input has ended.
        xml.finish();
    } catch (const XmlError& e) {
        // Only the two lower-level errors are turned into WorkbookError. What a handler throws
        // itself, such as the text bound of the shared strings, comes through XmlStream with its
        // own message.
        throw WorkbookError("the part " + part + " of the workbook cannot be read: " + e.what());
    } catch (const ArchiveError& e) {
        throw WorkbookError(e.what());
    }
}

// Collects the entries of one relations file by id. Lookups take a string_view as well as a
// string, thanks to std::less<>.
class RelationsReader : public XmlHandler {
public:
    std::map<std::string, Relation, std::less<>> by_id;
    void start(std::string_view name, const XmlAttributes& a) override {
        if (name != "Relationship") {
            return;
        }
        const std::string_view type = a.get("Type").value_or("");
        // The type is a URI of which the part after the last slash is kept. With no slash, rfind
        // gives npos and npos + 1 wraps to 0, so the whole type stays. An id given twice keeps the
        // later entry.
        by_id[std::string(a.get("Id").value_or(""))] = {
            std::string(type.substr(type.rfind('/') + 1)),
            std::string(a.get("Target").value_or(""))};
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}
};

// A part without a relations file is no error and gives an empty map. read_xlsx then falls back on
// its default name for the main part, or finds no optional parts.
std::map<std::string, Relation, std::less<>> relations(ZipArchive& zip, const std::string& part) {
    RelationsReader reader;
    if (zip.has(part)) {
        parse_part(zip, part, reader);
    }
    // The move is written out because a member of a local object is not moved implicitly on
    // return; without it the map would be copied.
    return std::move(reader.by_id);
}

// A sheet as the workbook part lists it. The id is a key into the workbook's relations, where the
// part with the cells is named.
struct SheetEntry {
    std::string name;
    std::string id;
};

class WorkbookReader : public XmlHandler {
public:
    std::vector<SheetEntry> sheets;
    void start(std::string_view name, const XmlAttributes& a) override {
        if (name == "sheet") {
            // Attributes are matched by local name, so "id" finds r:id and not sheetId, which is a
            // different name. The order of the elements is kept, and read_xlsx goes through the
            // sheets in it.
            sheets.push_back(
                {std::string(a.get("name").value_or("")), std::string(a.get("id").value_or(""))});
        }
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}
};

// Text gathered up to the bound of a cell, and whether it went over.
class BoundedText {
public:
    void add(std::string_view text) {
        // A block that would pass the bound is dropped whole, and m_over stays set until clear().
        // Once over() is true, text() is incomplete and must not be taken as the value.
        if (m_text.size() + text.size() > cell_text_limit) {
            m_over = true;
            return;
        }
        m_text += text;
    }
    void clear() {
        m_text.clear();
        m_over = false;
    }
    const std::string& text() const { return m_text; }
    bool over() const { return m_over; }

private:
    std::string m_text;
    bool m_over = false;
};

// The shared strings: <si> holds <t>, or runs <r><t>; the phonetic
// readings <rPh> are no part of the text.
class SharedStringsReader : public XmlHandler {
public:
    std::vector<std::string> strings;
    std::size_t bytes = 0;
    void start(std::string_view name, const XmlAttributes&) override {
        if (name == "si") {
            // Only <si> clears the buffer, so the <t> of several runs are joined:
            // <r><t>ab</t></r><r><t>c</t></r> becomes "abc".
            m_item.clear();
        } else if (name == "rPh") {
            // While this is set, a <t> does not switch gathering on, which keeps the phonetic
            // reading out of the text.
            m_phonetic = true;
        } else if (name == "t" && !m_phonetic) {
            m_in_text = true;
        }
    }
    void end(std::string_view name) override {
        if (name == "si") {
            bytes += m_item.text().size();
            // The sum runs over the whole table, because these strings all stay in memory until
            // the last sheet is read.
            if (bytes > workbook_text_limit) {
                throw WorkbookError("the workbook holds more than " +
                                    std::to_string(workbook_text_limit >> 20) +
                                    " MiB of text; split it into smaller tables");
            }
            // A text over the bound still takes its place, as an empty string, since cells refer
            // to strings by index and a gap would shift the later ones. The two vectors grow
            // together, so over(i) is valid for the same i as strings[i].
            strings.push_back(m_item.over() ? std::string() : m_item.text());
            m_over.push_back(m_item.over());
        } else if (name == "rPh") {
            m_phonetic = false;
        } else if (name == "t") {
            m_in_text = false;
        }
    }
    void text(std::string_view text) override {
        if (m_in_text) {
            m_item.add(text);
        }
    }
    bool over(std::size_t i) const { return m_over[i]; }

private:
    BoundedText m_item;
    std::vector<bool> m_over;
    bool m_phonetic = false;
    bool m_in_text = false;
};

// What a number cell shows by its number format.
enum class NumberKind { number, date, percentage };

// Scans a format code for characters that act as placeholders, skipping those shown literally.
// "yyyy-mm-dd" is a date at its first letter, "0.00%" a percentage, and "0.00" a plain number.
NumberKind kind_of_code(std::string_view code) {
    bool quoted = false;
    bool bracket = false;
    NumberKind kind = NumberKind::number;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracket) {
            // Brackets hold colours and conditions as well, so their content is passed over: the d
            // in "[Red]0.00" makes no date. In "[h]:mm" the m after the bracket still does.
            bracket = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is
        } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
            return NumberKind::date;
        } else if (c == '%') {
            // The scan goes on after a percent sign, as a date letter further on takes precedence.
            kind = NumberKind::percentage;
        }
    }
    return kind;
}

// Formats with these ids are built in, and a styles part may use them without a numFmt element
// that spells out their code. For instance 14 is a date and 10 is "0.00%".
NumberKind kind_of_builtin(long id) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58)) {
        return NumberKind::date;
    }
    return id == 9 || id == 10 ? NumberKind::percentage : NumberKind::number;
}

// Gives `otherwise` for an empty text, one that does not start with a number, or a number that
// does not fit a long. Callers choose a fallback their own checks recognise: -1 is no index, and 0
// is no row, as rows count from 1.
long to_long(std::string_view text, long otherwise = -1) {
    long value = otherwise;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : otherwise;
}

// The number formats and, by cell style (its index in <cellXfs>), what a
// number in that style shows.
class StylesReader : public XmlHandler {
public:
    std::vector<NumberKind> by_style;
    void start(std::string_view name, const XmlAttributes& a) override {
        if (name == "numFmt") {
            // Codes are classified as they are met and looked up by the <xf> elements, which
            // relies on <numFmts> standing before <cellXfs>, as the format's schema orders them.
            m_codes[to_long(a.get("numFmtId").value_or(""))] =
                kind_of_code(a.get("formatCode").value_or(""));
        } else if (name == "cellXfs") {
            // <xf> also occurs in <cellStyleXfs>. Counting those too would shift by_style, whose
            // positions are what a cell's s attribute refers to.
            m_in_cell_styles = true;
        } else if (name == "xf" && m_in_cell_styles) {
            const long id = to_long(a.get("numFmtId").value_or("0"), 0);
            const auto custom = m_codes.find(id);
            // A code the workbook defines wins over the built-in meaning of the same id. One entry
            // is pushed per <xf>, whatever its kind, to keep the index right.
            by_style.push_back(custom != m_codes.end() ? custom->second : kind_of_builtin(id));
        }
    }
    void end(std::string_view name) override {
        if (name == "cellXfs") {
            m_in_cell_styles = false;
        }
    }
    void text(std::string_view) override {}

private:
    std::map<long, NumberKind> m_codes;
    bool m_in_cell_styles = false;
};

// "B7" to its column and row from 0; nothing for anything else.
std::optional<std::pair<std::uint32_t, std::uint32_t>> cell_place(std::string_view ref) {
    std::uint64_t column = 0;
    std::size_t i = 0;
    // Letters are digits of base 26 without a zero: "AB12" gives 1 * 26 + 2 = 28, so column 27 and
    // row 11 from 0. The bound inside the loop keeps a long run of letters from overflowing; the
    // check below then refuses it.
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && column < (1U << 24); ++i) {
        column = column * 26 + static_cast<std::uint64_t>(ref[i] - 'A' + 1);
    }
    const long row = to_long(ref.substr(i), 0);
    if (i == 0 || column == 0 || row <= 0 || column >= (1U << 24)) {
        return std::nullopt;
    }
    return std::pair{static_cast<std::uint32_t>(column - 1), static_cast<std::uint32_t>(row - 1)};
}

const char* save_values =
    ": save the values only (copy the cells and paste them as values), or type the value";

// Turns one sheet's events into calls on the Workbook. start() picks the buffer that text() fills,
// and the closing </c> decides, once all parts of the cell are known, whether it is text, refused
// or blank. The strings and styles are held by reference and must outlive the reader.
class SheetReader : public XmlHandler {
public:
    SheetReader(Workbook& workbook, const SharedStringsReader& strings,
                const std::vector<NumberKind>& styles)
        : m_workbook(workbook), m_strings(strings), m_styles(styles) {}

    void start(std::string_view name, const XmlAttributes& a) override {
        if (name == "row") {
            const long r = to_long(a.get("r").value_or(""), 0);
            // The row number is optional in the file; a row without one follows the row before it.
            // After r="5", m_row is 4 and an unnumbered row gets 5.
            m_row = r > 0 ? static_cast<std::uint32_t>(r - 1) : m_next_row;
            m_next_row = m_row + 1;
            m_column = 0;
        } else if (name == "c") {
            start_cell(a);
        } else if (name == "v" || name == "f" || (name == "t" && m_in_inline && !m_phonetic)) {
            // Text outside these elements, such as the white space between tags, finds m_gathering
            // null and is dropped. An inline <t> counts only inside <is> and outside a phonetic
            // reading.
            m_gathering = name == "f" ? &m_formula : name == "v" ? &m_value : &m_inline;
            // Kept apart from the formula's text because <f> may be empty, as in cells that share
            // a formula with another.
            m_has_formula = m_has_formula || name == "f";
        } else if (name == "is") {
            m_in_inline = true;
        } else if (name == "rPh") {
            m_phonetic = true;
        }
    }
    void end(std::string_view name) override {
        if (name == "c") {
            end_cell();
        } else if (name == "v" || name == "f" || name == "t") {
            m_gathering = nullptr;
        } else if (name == "is") {
            m_in_inline = false;
        } else if (name == "rPh") {
            m_phonetic = false;
        }
    }
    void text(std::string_view text) override {
        if (m_gathering != nullptr) {
            m_gathering->add(text);
        }
    }

private:
    void start_cell(const XmlAttributes& a) {
        const auto place = cell_place(a.get("r").value_or(""));
        // Only the column comes from the cell's reference; the row is that of the enclosing <row>.
        // A cell without a usable reference stands right after the one before it.
        m_cell_column = place ? place->first : m_column;
        m_column = m_cell_column + 1;
        m_type = std::string(a.get("t").value_or("n"));
        // A negative style becomes a huge index here, which take_number() treats like one beyond
        // the list: a plain number.
        m_style = static_cast<std::size_t>(to_long(a.get("s").value_or("0"), 0));
        m_value.clear();
        m_formula.clear();
        m_inline.clear();
        m_has_formula = false;
    }

    void refuse(const std::string& why) { m_workbook.add_refused(m_row, m_cell_column, why); }

    void end_cell() {
        // Tested first, because a formula cell also carries its last result in <v> and would
        // otherwise be taken as a value. The type "str" marks the text result of a formula.
        if (m_has_formula || m_type == "str") {
            refuse((m_formula.text().empty() ? std::string("a formula")
                                             : "the formula =" + m_formula.text()) +
                   save_values);
        } else if (m_value.over() || m_inline.over()) {
            refuse("the value is longer than 64 KiB");
        } else if (m_type == "inlineStr") {
            // Stands before the test for an empty <v>, since an inline text is held in <is> and
            // has no <v>.
            m_workbook.add_text(m_row, m_cell_column, m_inline.text());
        } else if (m_value.text().empty()) {
            // No value: a cell that only has a style.
        } else if (m_type == "s") {
            // An index that is no number becomes -1 and is refused there, not taken as the first
            // string.
            take_shared(to_long(m_value.text()));
        } else if (m_type == "b") {
            refuse("a TRUE or FALSE value: format the column as text and type the value");
        } else if (m_type == "e") {
            refuse("the error value " + m_value.text() + ": type the value");
        } else if (m_type == "d") {
            refuse(date_text());
        } else {
            take_number();
        }
    }

    void take_shared(long index) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_strings.strings.size()) {
            refuse("the cell names a shared text the workbook does not have");
        } else if (m_strings.over(static_cast<std::size_t>(index))) {
            refuse("the value is longer than 64 KiB");
        } else {
            m_workbook.add_text(m_row, m_cell_column,
                                m_strings.strings[static_cast<std::size_t>(index)]);
        }
    }

    static std::string date_text() {
        return "a date or a time, not text: format the column as text and type the value";
    }

    void take_number() {
        // Without a styles part the list is empty, and each number cell counts as a plain number.
        const NumberKind kind = m_style < m_styles.size() ? m_styles[m_style] : NumberKind::number;
        if (kind == NumberKind::date) {
            refuse(date_text());
            return;
        }
        if (kind == NumberKind::percentage) {
            refuse("a percentage, not text: format the column as text and type the value");
            return;
        }
        double value = 0;
        const std::string& v = m_value.text();
        const auto result = std::from_chars(v.data(), v.data() + v.size(), value);
        // A value that cannot be parsed and one that number_text() gives no text for end the same
        // way: the cell is refused rather than stored altered.
        const auto text = result.ec == std::errc() ? number_text(value) : std::nullopt;
        if (!text) {
            refuse(
                "a number too long to be held exactly: format the column as text and type "
                "the value");
            return;
        }
        m_workbook.add_text(m_row, m_cell_column, *text);
    }

    Workbook& m_workbook;
    const SharedStringsReader& m_strings;
    const std::vector<NumberKind>& m_styles;
    std::uint32_t m_row = 0;
    std::uint32_t m_next_row = 0;
    std::uint32_t m_column = 0;
    std::uint32_t m_cell_column = 0;
    std::string m_type;
    std::size_t m_style = 0;
    BoundedText m_value;
    BoundedText m_formula;
    BoundedText m_inline;
    BoundedText* m_gathering = nullptr;
    bool m_has_formula = false;
    bool m_in_inline = false;
    bool m_phonetic = false;
};

// Goes through the relations in the order of their ids and gives the first of the type.
std::optional<std::string> target_of_type(const std::map<std::string, Relation, std::less<>>& rels,
                                          std::string_view type) {
    for (const auto& [id, relation] : rels) {
        if (relation.type == type) {
            return relation.target;
        }
    }
    return std::nullopt;
}

}  // namespace

void read_xlsx(std::string_view bytes, Workbook& workbook) {
    try {
        ZipArchive zip(bytes);
        const auto package = relations(zip, "_rels/.rels");
        // Package relations are relative to the root, hence the empty folder. Targets in the
        // workbook's own relations are resolved against `folder`.
        const std::string main_part =
            part_named("", target_of_type(package, "officeDocument").value_or("xl/workbook.xml"));
        if (!zip.has(main_part)) {
            throw WorkbookError("the file is no XLSX workbook (it has no part " + main_part + ")");
        }
        const std::string folder = folder_of(main_part);
        const auto rels = relations(zip, relations_of(main_part));
        WorkbookReader sheets;
        parse_part(zip, main_part, sheets);
        SharedStringsReader strings;
        // The shared strings and the styles are optional; a workbook without them leaves the
        // readers empty. Both must be complete before the first sheet, whose cells hold only
        // indexes into them.
        if (const auto target = target_of_type(rels, "sharedStrings")) {
            parse_part(zip, part_named(folder, *target), strings);
        }
        StylesReader styles;
        if (const auto target = target_of_type(rels, "styles")) {
            parse_part(zip, part_named(folder, *target), styles);
        }
        for (const auto& sheet : sheets.sheets) {
            const auto relation = rels.find(sheet.id);
            if (relation == rels.end() || relation->second.type != "worksheet") {
                continue;  // a chart sheet, or a sheet no part holds
            }
            workbook.begin_sheet(sheet.name);
            // A new reader for each sheet starts its rows and columns at 0 again.
            SheetReader reader(workbook, strings, styles.by_style);
            parse_part(zip, part_named(folder, relation->second.target), reader);
        }
        workbook.finish();
    } catch (const ArchiveError& e) {
        // parse_part() converts the errors of single parts; this one covers the opening of the
        // archive.
        throw WorkbookError(e.what());
    }
}

}  // namespace kadrix::records
