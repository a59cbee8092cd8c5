// libxlsxwriter in its constant-memory mode (each row written out as the
// next begins, the text inline), into a memory file whose bytes then go
// through `put`: the library writes to a file name itself, and the table
// must reach its target through the one output primitive.
#include <xlsxwriter.h>

#include <algorithm>
#include <stdexcept>

#include "tools/records/memory_file.h"
#include "tools/records/setting_choices.h"
#include "tools/records/table_writer.h"

namespace kadrix::records {

namespace {

// The last row a validation list covers: the last of a sheet.
constexpr lxw_row_t last_row = 1048575;

// Turns the library's error codes into exceptions, with the failed step in front of the library's
// own text.
void check(lxw_error error, const char* what) {
    if (error != LXW_NO_ERROR) {
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
    }
}

// The values of a setting's list; the empty one is the blank cell.
std::vector<std::string> list_values(const labels::FormatTable& table, const Column& column) {
    // The empty value is left out because a blank cell stands for it, which the list permits
    // through ignore_blank in add_choices().
    std::vector<std::string> values;
    for (const auto& choice : choices_of(table, column.value->setting)) {
        if (!choice.value.empty()) {
            values.emplace_back(choice.value);
        }
    }
    return values;
}

// What is tracked for a sheet between calls. The worksheet belongs to the workbook and is freed
// with it. Rows start at 1, below the header, and widths has one entry per column: the characters
// of its longest text so far.
struct SheetState {
    TableSheet sheet;
    lxw_worksheet* worksheet = nullptr;
    lxw_row_t next_row = 1;
    std::vector<std::size_t> widths;
};

// The constructor makes all sheets with their headers, add_row() appends to one of them, and
// finish() closes the workbook and hands out the bytes. No row may be added after finish(), as the
// worksheets are gone by then.
class XlsxTableWriter : public TableWriter {
public:
    XlsxTableWriter(std::vector<TableSheet> sheets, PutBytes put) : m_put(std::move(put)) {
        lxw_workbook_options options{};
        // In this mode a row is written out once a later one begins, so the rows of a sheet must
        // come in rising order. add_row() sees to that by only counting up.
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(m_file.path().c_str(), &options);
        if (m_workbook == nullptr) {
            throw std::runtime_error("the workbook cannot be made");
        }
        m_text = workbook_add_format(m_workbook);
        // "@" is the text format: what a user types into such a cell later stays as typed, so
        // "007" keeps its zeros.
        format_set_num_format(m_text, "@");
        m_header = workbook_add_format(m_workbook);
        format_set_num_format(m_header, "@");
        format_set_bold(m_header);
        for (auto& sheet : sheets) {
            add_sheet(std::move(sheet));
        }
    }
    ~XlsxTableWriter() override {
        // Still set only when finish() has not taken the workbook, for instance after a failed
        // row; then it is freed without being written.
        if (m_workbook != nullptr) {
            lxw_workbook_free(m_workbook);
        }
    }
    XlsxTableWriter(const XlsxTableWriter&) = delete;
    XlsxTableWriter& operator=(const XlsxTableWriter&) = delete;

    void add_row(std::size_t index, const std::vector<std::string>& values) override {
        // The index is the sheet's position in the vector given to the constructor. It is not
        // checked, nor is the number of values, which must not exceed the sheet's columns, since
        // widths is indexed by it.
        SheetState& s = m_sheets[index];
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (values[c].empty()) {
                continue;  // the column's text format stands for it
            }
            check(worksheet_write_string(s.worksheet, s.next_row, static_cast<lxw_col_t>(c),
                                         values[c].c_str(), m_text),
                  "a cell cannot be written");
            s.widths[c] = std::max(s.widths[c], characters_in(values[c]));
        }
        // Counted up even when all values were empty, so that a blank row keeps its place.
        ++s.next_row;
    }

    void finish() override {
        for (auto& s : m_sheets) {
            for (std::size_t c = 0; c < s.widths.size(); ++c) {
                // A character is about one unit of width; two for the margin.
                check(worksheet_set_column(s.worksheet, static_cast<lxw_col_t>(c),
                                           static_cast<lxw_col_t>(c),
                                           static_cast<double>(s.widths[c] + 2), m_text),
                      "a column's width cannot be set");
            }
        }
        // workbook_close() frees the workbook even when it fails. The member is emptied before the
        // call so that the destructor does not free it a second time.
        lxw_workbook* workbook = std::exchange(m_workbook, nullptr);
        check(workbook_close(workbook), "the workbook cannot be written");
        // The file holds the finished workbook only after the close, so the bytes are read last.
        m_file.read_all(m_put);
    }

private:
    void add_sheet(TableSheet sheet) {
        SheetState s;
        s.worksheet = workbook_add_worksheet(m_workbook, sheet.name.c_str());
        if (s.worksheet == nullptr) {
            throw std::runtime_error("a sheet cannot be made");
        }
        for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
            const Column& column = sheet.columns[c];
            check(worksheet_write_string(s.worksheet, 0, static_cast<lxw_col_t>(c),
                                         column.name.c_str(), m_header),
                  "a cell cannot be written");
            // The width starts at the header's own, so a column of short or no values still shows
            // its name.
            s.widths.push_back(characters_in(column.name));
            if (sheet.table != nullptr) {
                add_choices(s.worksheet, *sheet.table, column, static_cast<lxw_col_t>(c));
            }
        }
        // Keeps the header row in view while the rows below it scroll.
        worksheet_freeze_panes(s.worksheet, 1, 0);
        // The move has to wait until here, because the loop above still reads the columns and the
        // table through `sheet`.
        s.sheet = std::move(sheet);
        m_sheets.push_back(std::move(s));
    }

    // A setting's cells offer the list of its values, and say what each
    // means when one is chosen.
    void add_choices(lxw_worksheet* worksheet, const labels::FormatTable& table,
                     const Column& column, lxw_col_t c) {
        const std::string note = setting_note(table, column);
        // A column without a note gets no list. Leaving here also means that list_values(), which
        // dereferences column.value, is not reached for it.
        if (note.empty()) {
            return;
        }
        std::vector<std::string> values = list_values(table, column);
        std::vector<char*> list;
        list.reserve(values.size() + 1);
        for (auto& v : values) {
            // The library takes an array of C strings ended by a null pointer. These point into
            // `values`, which must neither change nor go away before the call below.
            list.push_back(v.data());
        }
        list.push_back(nullptr);
        std::string title = column.name.substr(0, 32);
        std::string message = note.substr(0, 255);
        std::string error = "The value is none of the list.";
        lxw_data_validation validation{};
        validation.validate = LXW_VALIDATION_TYPE_LIST;
        validation.value_list = list.data();
        validation.ignore_blank = LXW_VALIDATION_ON;
        validation.input_title = title.data();
        validation.input_message = message.data();
        validation.error_title = title.data();
        validation.error_message = error.data();
        // The range starts at row 1 to leave the header out, and runs to the end of the sheet so
        // that rows added by hand get the list too.
        check(worksheet_data_validation_range(worksheet, 1, c, last_row, c, &validation),
              "a column's list cannot be set");
    }

    MemoryFile m_file;
    PutBytes m_put;
    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_header = nullptr;
    std::vector<SheetState> m_sheets;
};

}  // namespace

std::unique_ptr<TableWriter> xlsx_writer(std::vector<TableSheet> sheets, PutBytes put) {
    return std::make_unique<XlsxTableWriter>(std::move(sheets), std::move(put));
}

}  // namespace kadrix::records
