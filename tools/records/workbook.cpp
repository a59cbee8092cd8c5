// One text buffer for every cell, so that a cell costs 20 bytes and its
// text; the rows are made one at a time from the ordered cells.
#include "tools/records/workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kadrix::records {

namespace {

std::string cells_limit_text() {
    return "the workbook holds more than " + std::to_string(workbook_cells_limit) +
           " cells; split it into smaller tables";
}

std::string column_bound_text() {
    return "the cell is beyond column " + std::to_string(sheet_columns_limit) +
           ", the last a table may use";
}

}  // namespace

void Workbook::begin_sheet(std::string name) {
    m_sheets.push_back(Sheet{std::move(name), {}, 0});
}

// Needs a sheet begun before it. Both bounds are checked before anything is stored, so a throw
// leaves the cells and text as they were. Refused cells count towards the bounds too, their
// reasons being kept in the same text buffer.
void Workbook::add(std::uint32_t row, std::uint32_t column, std::string_view text, bool refused) {
    if (m_cells == workbook_cells_limit) {
        throw WorkbookError(cells_limit_text());
    }
    // The text held never exceeds the limit, so the subtraction cannot wrap. The limit also keeps
    // each offset and size within the 32 bits of a Cell.
    if (text.size() > workbook_text_limit - m_text.size()) {
        throw WorkbookError("the workbook holds more than " +
                            std::to_string(workbook_text_limit >> 20) +
                            " MiB of text; split it into smaller tables");
    }
    Sheet& sheet = m_sheets.back();
    // The offset is the buffer's size before the text is appended, so this must stay ahead of the
    // append below.
    sheet.cells.push_back(Cell{row, column, static_cast<std::uint32_t>(m_text.size()),
                               static_cast<std::uint32_t>(text.size()), refused});
    sheet.columns = std::max<std::size_t>(sheet.columns, std::size_t{column} + 1);
    m_text += text;
    ++m_cells;
}

void Workbook::add_text(std::uint32_t row, std::uint32_t column, std::string_view text) {
    // An empty cell neither widens the sheet nor makes a row: a row of nothing but empty cells is
    // passed over by SheetRows.
    if (text.empty()) {
        return;
    }
    if (column >= sheet_columns_limit) {
        // The refusal is put in the last permitted column, so that the sheet's width, and with it
        // every row made from it, stays within the bound.
        add_refused(row, static_cast<std::uint32_t>(sheet_columns_limit - 1), column_bound_text());
        return;
    }
    if (text.size() > cell_text_limit) {
        // The reason is stored instead of the value, so an oversized text takes no room in the
        // buffer.
        add(row, column, "the value is longer than 64 KiB", true);
        return;
    }
    add(row, column, text, false);
}

void Workbook::add_refused(std::uint32_t row, std::uint32_t column, std::string_view why) {
    if (column >= sheet_columns_limit) {
        add(row, static_cast<std::uint32_t>(sheet_columns_limit - 1), column_bound_text(), true);
        return;
    }
    add(row, column, why, true);
}

void Workbook::finish() {
    for (auto& sheet : m_sheets) {
        // SheetRows::next gathers only neighbouring cells of the same row, so this sort must come
        // before any rows are read. Being stable, it keeps cells of the same place in the order
        // they were added.
        std::stable_sort(sheet.cells.begin(), sheet.cells.end(), [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
    }
}

bool SheetRows::next(CsvRow& row) {
    const auto& cells = m_sheet.cells;
    if (m_next == cells.size()) {
        return false;
    }
    const std::uint32_t number = cells[m_next].row;
    // The caller's row may still hold the previous one, so every field is reset to empty at the
    // full width of the sheet.
    row.fields.assign(m_sheet.columns, std::string());
    row.line = std::int64_t{number} + 1;
    row.field_lines.assign(m_sheet.columns, row.line);
    row.refused.clear();
    for (; m_next < cells.size() && cells[m_next].row == number; ++m_next) {
        const Workbook::Cell& cell = cells[m_next];
        if (cell.refused) {
            // An earlier cell of the same place may have left its text here. Among several text
            // cells of one place, the last one added stays.
            row.fields[cell.column].clear();
            row.refused.push_back({cell.column, std::string(m_workbook.text_of(cell))});
        } else {
            row.fields[cell.column] = m_workbook.text_of(cell);
        }
    }
    return true;
}

std::optional<std::string> number_text(double value) {
    // Below 1e15 the whole part has at most 15 digits; 1e15 itself is refused.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
        return std::nullopt;
    }
    char buffer[64];
    // Without a precision, to_chars gives the shortest digits that read back the same, and `fixed`
    // keeps out the exponent: 0.00001, not 1e-05. A tiny number such as 1e-100 needs more than 64
    // characters, fails here and gives nothing.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    std::string text(buffer, result.ptr);
    // Negative zero is written with its sign, which would make it a different text from "0".
    if (text == "-0") {
        text = "0";
    }
    return text;
}

}  // namespace kadrix::records
