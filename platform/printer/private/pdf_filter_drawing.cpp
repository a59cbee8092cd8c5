/*
 * Draws a run by starting the filter as a command for each draw() call, so no process or state
 * carries over between runs.
 */
#include "platform/printer/private/pdf_filter_drawing.h"

#include "platform/printer/private/command_job.h"
#include "platform/programs/private/program_locator.h"

namespace kadrix::platform {

void PdfFilterDrawing::draw(std::string_view bytes, const PdfRequest& request, int fd) {
    if (m_filter.empty()) {
        throw PrinterFault{FailureCode::device_fault,
                           "the PDF printer " + std::string(pdf_filter_name) + " is not installed"};
    }
    std::vector<std::string> words{m_filter.string()};
    for (auto& argument : pdf_filter_arguments(request)) {
        words.push_back(std::move(argument));
    }
    // An exit status of 27 becomes out_of_paper, while 2, a refused command line, becomes
    // device_fault.
    CommandJob job(words, m_timeout, fd, failure_of_pdf_filter_status);
    job.write(bytes);
    // A job destroyed unfinished is abandoned and its command stopped, so the PDF could be cut
    // short.
    job.finish();
}

std::filesystem::path installed_pdf_filter() {
    // Not found becomes an empty path, which draw() turns into a PrinterFault.
    return locate_executable(running_executable(), pdf_filter_name)
        .value_or(std::filesystem::path{});
}

}  // namespace kadrix::platform
