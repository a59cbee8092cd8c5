// The CSV writer, and what the writers share.
#include "tools/records/table_writer.h"

#include "tools/records/csv_writer.h"
#include "tools/records/setting_choices.h"

namespace kadrix::records {

namespace {

std::vector<std::string> header_of(const std::vector<Column>& columns) {
    std::vector<std::string> names;
    names.reserve(columns.size());
    for (const auto& c : columns) {
        names.push_back(c.name);
    }
    return names;
}

// Writes the header row from the constructor, so `put` must be ready to take bytes by then. Only
// the first sheet is used and there must be one, as sheets_for makes for CSV. The line buffer is
// reused from row to row.
class CsvTableWriter : public TableWriter {
public:
    CsvTableWriter(std::vector<TableSheet> sheets, bool for_spreadsheet, PutBytes put)
        : m_for_spreadsheet(for_spreadsheet), m_put(std::move(put)) {
        append_csv_row(m_line, header_of(sheets.front().columns));
        m_put(m_line);
    }
    // The sheet number is ignored, as a CSV table has one sheet for all formats.
    void add_row(std::size_t, const std::vector<std::string>& values) override {
        m_line.clear();
        if (!m_for_spreadsheet) {
            append_csv_row(m_line, values);
        } else {
            // The caller's values are const, so the tabs go into a copy, kept as a member to reuse
            // its storage.
            m_protected = values;
            for (auto& value : m_protected) {
                if (spreadsheet_evaluates(value)) {
                    // The value "=1+2" goes out as a tab and "=1+2"; a negative number such as
                    // "-5" gets the tab too.
                    value.insert(0, 1, '\t');
                }
            }
            append_csv_row(m_line, m_protected);
        }
        m_put(m_line);
    }
    void finish() override {}

private:
    bool m_for_spreadsheet;
    PutBytes m_put;
    std::string m_line;
    std::vector<std::string> m_protected;
};

}  // namespace

std::vector<TableSheet> sheets_for(TableKind kind,
                                   std::span<const labels::FormatTable* const> formats) {
    // The one sheet names a format only when there is exactly one; with several, `table` stays
    // null and columns_for gets them all together.
    if (kind == TableKind::csv) {
        return {
            TableSheet{"", columns_for(formats), formats.size() == 1 ? formats.front() : nullptr}};
    }
    std::vector<TableSheet> sheets;
    for (const labels::FormatTable* table : formats) {
        // The span covers just the loop's pointer, so each workbook sheet has the columns of its
        // own format alone.
        sheets.push_back(
            {std::string(table->program_name), columns_for(std::span(&table, 1)), table});
    }
    return sheets;
}

std::unique_ptr<TableWriter> csv_writer(std::vector<TableSheet> sheets, bool for_spreadsheet,
                                        PutBytes put) {
    return std::make_unique<CsvTableWriter>(std::move(sheets), for_spreadsheet, std::move(put));
}

// Only the first character decides, so " =1" is not taken for a formula. The empty test must come
// first, because front() needs a character.
bool spreadsheet_evaluates(std::string_view value) {
    return !value.empty() && std::string_view("=+-@").find(value.front()) != std::string_view::npos;
}

std::size_t characters_in(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) {
        // Continuation bytes have the form 10xxxxxx and are not counted: "é" is C3 A9, where C3
        // counts and A9 does not, giving 1. A combining mark counts as a character of its own.
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

std::string setting_note(const labels::FormatTable& table, const Column& column) {
    // A column without a value description, or whose value is no setting, has no choices to list.
    if (!column.value || column.value->setting == nullptr) {
        return {};
    }
    std::string note;
    for (const auto& choice : choices_of(table, column.value->setting)) {
        // One line for each choice, with no newline at the end. The print marker's note is
        // "(empty) not printed yet", then "LL printed".
        note += (note.empty() ? "" : "\n") +
                (choice.value.empty() ? std::string("(empty)") : std::string(choice.value)) + " " +
                choice.meaning;
    }
    return note;
}

}  // namespace kadrix::records
