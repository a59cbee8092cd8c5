// kadrix-pdf: one print run on standard input drawn as a PDF on standard
// output (platform/printer/private/pdf_filter.h).
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "platform/files/private/tool_signals.h"
#include "platform/pdf/pdf_filter_run.h"

int main(int argc, char** argv) {
    // A PDF past the file-size limit of its output is a full disk (27), not
    // a filter killed by SIGXFSZ.
    kadrix::platform::install_tool_signals();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return kadrix::platform::run_pdf_filter(arguments, STDIN_FILENO, STDOUT_FILENO, std::cout,
                                            std::cerr);
}
