// An OpenDocument spreadsheet (ODS, as LibreOffice and gnumeric save it) read
// into a Workbook: the tables in their order, each cell's text as the cell
// shows it (blanks <text:s/>, paragraphs joined by line ends); a formula, a
// date, a time, a percentage, an amount of money or a TRUE/FALSE cell
// refused by its place; a float taken as number_text() gives its value.
// Rows and cells repeated by number-rows-repeated and
// number-columns-repeated count as often as they are repeated.
#pragma once

#include <string_view>

#include "tools/records/workbook.h"

namespace kadrix::records {

// Throws WorkbookError (what(): the message).
void read_ods(std::string_view bytes, Workbook& workbook);

}  // namespace kadrix::records
