// An XLSX workbook (Office Open XML, as Excel, LibreOffice, gnumeric and
// openpyxl save it) read into a Workbook: the sheets in the workbook's
// order, each cell's text; a formula, a date or time, a percentage, a
// TRUE/FALSE or an error cell refused by its place. A number is taken as
// number_text() gives it.
#pragma once

#include <string_view>

#include "tools/records/workbook.h"

namespace kadrix::records {

// Throws WorkbookError (what(): the message) for an archive that is no
// workbook, a part that is damaged, or a workbook over its bounds.
void read_xlsx(std::string_view bytes, Workbook& workbook);

}  // namespace kadrix::records
