// kadrix-records' command line: a table of commands, each with its options,
// read into the request of record_commands.h.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kadrix::records {

// Runs the tool on its arguments (without the program's name). Usage goes
// to `out` for --help; a wrong command line is one line on `err` and
// exit_usage.
int run_records_tool(std::span<const std::string_view> arguments, std::ostream& out,
                     std::ostream& err);

}  // namespace kadrix::records
