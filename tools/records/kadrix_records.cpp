// kadrix-records: label records between a folder's data files and the CSV
// tables of spreadsheets and collection databases.
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/files/private/tool_signals.h"
#include "tools/records/record_commands.h"
#include "tools/records/records_cli.h"

int main(int argc, char** argv) try {
    // First: an import or export cut off by a signal leaves no temporary
    // file, and a file over the size limit fails as a full disk.
    kadrix::platform::install_tool_signals();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const int status = kadrix::records::run_records_tool(arguments, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : kadrix::records::exit_bad_input;
} catch (const std::exception& e) {
    std::cerr << "kadrix-records: " << e.what() << "\n";
    return kadrix::records::exit_bad_input;
}
