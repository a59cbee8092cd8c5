// A label program's row for its command line (platform/real/program_usage.h),
// made from its format table: what its --help and --version tell. For the
// programs' main() and the tests, on the host side.
#pragma once

#include <string_view>

#include "labels/common/format_table.h"
#include "platform/real/program_usage.h"

namespace kadrix::labels {

// The name the program is started by; `about`, what formats::program_about
// says of it, which must outlive the row; no operands and no environment of
// its own; started by KADRIX alone.
inline platform::ProgramUsage label_program_usage(const FormatTable& table,
                                                  std::string_view about) {
    return {table.program_name, "", 0, about, "", true, false};
}

}  // namespace kadrix::labels
