// content.xml as one stream: a table, its rows (in header rows and row
// groups too), their cells; a cell's text from its paragraphs, leaving out
// annotations (a comment on the cell).
#include "tools/records/ods_reader.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "tools/records/xml_stream.h"
#include "tools/records/zip_archive.h"

namespace kadrix::records {

namespace {

// A repeat count of an attribute, 1 without one.
std::uint64_t repeats(const XmlAttributes& a, std::string_view name) {
    const std::string_view text = a.get(name).value_or("1");
    std::uint64_t n = 1;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), n);
    // A count that is no number, is 0 or does not fit 64 bits becomes 1, so a cell or row counts
    // at least once. Characters after the digits are not looked at: "3x" gives 3.
    return result.ec == std::errc() && n > 0 ? n : 1;
}

// Row numbers stop here, at 2^31, so that the 64-bit m_row fits the 32-bit row number the workbook
// takes.
constexpr std::uint64_t last_row = std::uint64_t{1} << 31;

// Turns the parser's events into workbook cells. A cell's text gathers between its start and end
// tags, finished cells wait in m_row_cells, and the row's end tag hands them to the workbook, once
// for each repeat of the row.
class ContentReader : public XmlHandler {
public:
    explicit ContentReader(Workbook& workbook) : m_workbook(workbook) {}

    void start(std::string_view name, const XmlAttributes& a) override {
        // Inside an annotation each start tag adds one and each end tag takes one away, so the
        // count is back at 0 exactly at the annotation's own end tag. With one paragraph in it the
        // count goes 1, 2, 1, 0. Without this the paragraphs of a comment would join the cell's
        // text.
        if (m_annotation > 0 || name == "annotation") {
            ++m_annotation;
        } else if (name == "table") {
            m_workbook.begin_sheet(std::string(a.get("name").value_or("")));
            m_row = 0;
        } else if (name == "table-row") {
            m_row_repeats = repeats(a, "number-rows-repeated");
            m_row_cells.clear();
            m_column = 0;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            start_cell(a);
        } else if (m_in_cell && name == "p") {
            // The line end goes before the second and later paragraphs, so "a" and "b" give "a\nb"
            // with none at the end. An empty paragraph still counts.
            if (m_paragraphs++ > 0) {
                add_text("\n");
            }
        } else if (m_in_cell && name == "s") {
            // The count comes from the file and may be huge. One blank more than the limit is
            // enough for add_text() to mark the cell as too long, without building a string of the
            // full count.
            add_text(std::string(static_cast<std::size_t>(
                                     std::min<std::uint64_t>(repeats(a, "c"), cell_text_limit + 1)),
                                 ' '));
        } else if (m_in_cell && name == "tab") {
            add_text("\t");
        } else if (m_in_cell && name == "line-break") {
            add_text("\n");
        }
    }

    void end(std::string_view name) override {
        if (m_annotation > 0) {
            --m_annotation;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            end_cell();
        } else if (name == "table-row") {
            end_row();
        }
    }

    void text(std::string_view text) override {
        // Text outside a paragraph, such as the line breaks and indents between tags, is not part
        // of the value.
        if (m_in_cell && m_annotation == 0 && m_paragraphs > 0) {
            add_text(text);
        }
    }

private:
    struct PendingCell {
        std::uint32_t column;
        std::string text;
        bool refused;
    };

    void start_cell(const XmlAttributes& a) {
        m_in_cell = true;
        m_paragraphs = 0;
        m_text.clear();
        m_over = false;
        m_cell_repeats = repeats(a, "number-columns-repeated");
        m_refused.clear();
        const std::string_view type = a.get("value-type").value_or("");
        m_string_value = a.get("string-value").has_value();
        if (m_string_value) {
            // One byte over the limit is kept, so that end_cell() can tell a value that is too
            // long from one that just fits.
            m_text = std::string(a.get("string-value")->substr(0, cell_text_limit + 1));
        }
        m_number.clear();
        // The formula is tested before the type, because a formula cell also carries the type of
        // its result: one with the type float would otherwise pass as a plain number.
        if (const auto formula = a.get("formula")) {
            m_refused = "the formula " + std::string(formula->substr(0, 200)) +
                        ": save the values only (copy the cells and paste them as values), or "
                        "type the value";
        } else if (type == "float") {
            m_number = std::string(a.get("value").value_or(""));
        } else if (type == "date" || type == "time") {
            m_refused = "a date or a time, not text: format the column as text and type the value";
        } else if (type == "percentage") {
            m_refused = "a percentage, not text: format the column as text and type the value";
        } else if (type == "currency") {
            m_refused =
                "an amount of money, not text: format the column as text and type the value";
        } else if (type == "boolean") {
            m_refused = "a TRUE or FALSE value: format the column as text and type the value";
        }
    }

    void add_text(std::string_view text) {
        if (m_string_value) {
            return;  // the attribute holds the text
        }
        // The flag stays set until the next cell starts. A shorter piece may still be added
        // afterwards, but end_cell() refuses the cell all the same.
        if (m_text.size() + text.size() > cell_text_limit) {
            m_over = true;
            return;
        }
        m_text += text;
    }

    // Settles what the cell is, the first match winning: a refusal from its start tag, a text over
    // the limit, a float, plain text. A float takes its value attribute and not the text shown,
    // which may be rounded; a float without that attribute falls through to its text.
    void end_cell() {
        m_in_cell = false;
        PendingCell cell{m_column, {}, false};
        if (!m_refused.empty()) {
            cell = {m_column, m_refused, true};
        } else if (m_over || m_text.size() > cell_text_limit) {
            cell = {m_column, "the value is longer than 64 KiB", true};
        } else if (!m_number.empty()) {
            double value = 0;
            const auto result =
                std::from_chars(m_number.data(), m_number.data() + m_number.size(), value);
            const auto text = result.ec == std::errc() ? number_text(value) : std::nullopt;
            cell = text ? PendingCell{m_column, *text, false}
                        : PendingCell{m_column,
                                      "a number too long to be held exactly: format the column "
                                      "as text and type the value",
                                      true};
        } else {
            cell.text = m_text;
        }
        const bool holds = cell.refused || !cell.text.empty();
        constexpr std::uint64_t far_right = std::uint64_t{1} << 30;
        if (!holds) {
            // Empty cells only move the column on, so a long repeated filler at the end of a row
            // costs nothing. The cap keeps the result within 32 bits.
            m_column = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(std::uint64_t{m_column} + m_cell_repeats, far_right));
            return;
        }
        for (std::uint64_t i = 0; i < m_cell_repeats; ++i) {
            if (m_column >= sheet_columns_limit) {
                // Beyond the bound: refused once, where the bound is.
                m_row_cells.push_back({m_column, {}, true});
                // Steps over the rest of the repeat at once: with 5 repeats and the bound met at i
                // = 2, the column moves on by 3.
                m_column = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                    std::uint64_t{m_column} + m_cell_repeats - i, far_right));
                return;
            }
            m_row_cells.push_back({m_column, cell.text, cell.refused});
            ++m_column;
        }
    }

    void end_row() {
        for (std::uint64_t i = 0; i < m_row_repeats; ++i) {
            // An empty row, often repeated up to the end of the sheet, is passed in one step: at
            // row 10 with 1000 repeats m_row becomes 1010. The same step ends a filled row once
            // last_row is reached.
            if (m_row_cells.empty() || m_row >= last_row) {
                m_row = std::min(m_row + m_row_repeats - i, last_row);
                break;
            }
            for (const auto& cell : m_row_cells) {
                const auto row = static_cast<std::uint32_t>(m_row);
                if (cell.refused) {
                    m_workbook.add_refused(row, cell.column, cell.text);
                } else {
                    m_workbook.add_text(row, cell.column, cell.text);
                }
            }
            ++m_row;
        }
        m_row_cells.clear();
    }

    Workbook& m_workbook;
    std::uint64_t m_row = 0;
    std::uint64_t m_row_repeats = 1;
    std::uint32_t m_column = 0;
    std::uint64_t m_cell_repeats = 1;
    std::vector<PendingCell> m_row_cells;
    bool m_in_cell = false;
    int m_paragraphs = 0;
    int m_annotation = 0;
    bool m_string_value = false;
    bool m_over = false;
    std::string m_text;
    std::string m_number;
    std::string m_refused;
};

}  // namespace

void read_ods(std::string_view bytes, Workbook& workbook) {
    try {
        ZipArchive zip(bytes);
        if (!zip.has("content.xml")) {
            throw WorkbookError("the file is no OpenDocument spreadsheet (it has no content.xml)");
        }
        ContentReader reader(workbook);
        XmlStream xml(reader);
        try {
            zip.read("content.xml", [&](std::string_view block) { xml.feed(block); });
            xml.finish();
        } catch (const XmlError& e) {
            // Caught here and not below, so that the message names the part. An ArchiveError can
            // come from opening the zip as well as from reading the part; both end as a
            // WorkbookError, the one type the header promises.
            throw WorkbookError(
                std::string("the part content.xml of the workbook cannot be read: ") + e.what());
        }
        workbook.finish();
    } catch (const ArchiveError& e) {
        throw WorkbookError(e.what());
    }
}

}  // namespace kadrix::records
