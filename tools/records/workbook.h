// The cells of a spreadsheet workbook (XLSX, ODS) as its reader took them,
// sheet by sheet, and each sheet's rows as the rows of a table: the header
// first, a cell's text under its column, a cell that is no text (a
// formula, a date) refused by its place, so that the row checks of a CSV
// table apply unchanged and a message can name the cell ("B7").
//
// Bounds, as a CSV table's: at most 8 Mi cells and 256 MiB of text in a
// workbook, 64 columns a sheet, 64 KiB a cell; a cell over its bound is
// refused by its place, a workbook over its bounds is not read on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/records/csv_reader.h"

namespace kadrix::records {

inline constexpr std::size_t workbook_cells_limit = std::size_t{8} << 20;
inline constexpr std::size_t workbook_text_limit = std::size_t{256} << 20;
inline constexpr std::size_t sheet_columns_limit = csv_fields_limit;
inline constexpr std::size_t cell_text_limit = csv_row_bytes_limit;

// Why a workbook cannot be read on; what() is the message.
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Workbook {
public:
    struct Cell {
        std::uint32_t row = 0;  // from 0
        std::uint32_t column = 0;
        std::uint32_t text = 0;  // offset and size in the workbook's text
        std::uint32_t size = 0;
        bool refused = false;  // the text says why
    };
    struct Sheet {
        std::string name;
        std::vector<Cell> cells;  // by row, then column, once finished
        std::size_t columns = 0;  // one more than the last column that holds a cell
    };

    void begin_sheet(std::string name);
    // A cell of the sheet begun last. Empty text is no cell. Throws
    // WorkbookError over the workbook's bounds; a cell beyond the columns'
    // bound or over its own is refused instead.
    void add_text(std::uint32_t row, std::uint32_t column, std::string_view text);
    void add_refused(std::uint32_t row, std::uint32_t column, std::string_view why);
    // Orders each sheet's cells by row and column.
    void finish();

    const std::vector<Sheet>& sheets() const { return m_sheets; }
    std::string_view text_of(const Cell& cell) const {
        return std::string_view(m_text).substr(cell.text, cell.size);
    }

private:
    void add(std::uint32_t row, std::uint32_t column, std::string_view text, bool refused);

    std::vector<Sheet> m_sheets;
    std::string m_text;
    std::size_t m_cells = 0;
};

// The rows of one sheet that hold a cell, each as wide as the sheet (the
// header's columns padded), its line the row's number from 1.
class SheetRows {
public:
    SheetRows(const Workbook& workbook, const Workbook::Sheet& sheet)
        : m_workbook(workbook), m_sheet(sheet) {}
    bool next(CsvRow& row);

private:
    const Workbook& m_workbook;
    const Workbook::Sheet& m_sheet;
    std::size_t m_next = 0;
};

// A number cell's value as the text it is taken as: the shortest decimal
// that reads back as the same number, without an exponent ("101", "1.5",
// "-0.25"); nothing for a number of more digits than a spreadsheet keeps
// exactly (15), or one that is not finite.
std::optional<std::string> number_text(double value);

}  // namespace kadrix::records
