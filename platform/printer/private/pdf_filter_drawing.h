// The PC's way to draw a PDF: the run handed to the PDF filter kadrix-pdf,
// which draws it into the PDF file, as a spooler command takes a run.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <filesystem>

#include "platform/printer/private/pdf_drawing.h"

namespace kadrix::platform {

// The filter gets the request on its command line and the bytes on its
// standard input; its standard output is the file. Its exit status is read
// as pdf_filter.h says; a filter that cannot be started, or is not
// installed (`filter` empty), is device_fault; one that takes no bytes or
// does not finish within the timeout is stopped, and the run fails with
// device_timeout.
class PdfFilterDrawing : public PdfDrawing {
public:
    PdfFilterDrawing(std::filesystem::path filter, std::chrono::milliseconds timeout)
        : m_filter(std::move(filter)), m_timeout(timeout) {}

    void draw(std::string_view bytes, const PdfRequest& request, int fd) override;

private:
    std::filesystem::path m_filter;
    std::chrono::milliseconds m_timeout;
};

// The filter of this installation: kadrix-pdf in the program directory of
// the running executable's prefix (program_locator.h); empty when it is
// not there.
std::filesystem::path installed_pdf_filter();

}  // namespace kadrix::platform
