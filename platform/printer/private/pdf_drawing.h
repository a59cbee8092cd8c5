// How the PDF destination turns one print run into a PDF document: by the
// PDF filter in a process of its own (the PC, PdfFilterDrawing), or in the
// process itself (kadrix-labels, PdfRendererDrawing).
#pragma once

#include "platform/private/host_side.h"

#include <string_view>

#include "platform/printer/private/pdf_filter.h"

namespace kadrix::platform {

class PdfDrawing {
public:
    virtual ~PdfDrawing() = default;
    // Draws the run's bytes as `request` says, as one PDF document written
    // to `fd` (not owned) from where it stands. Throws PrinterFault:
    // out_of_paper (27) when the disk is full, device_timeout (24) for a
    // filter that does not finish in time, device_fault (25) for anything
    // else.
    virtual void draw(std::string_view bytes, const PdfRequest& request, int fd) = 0;
};

}  // namespace kadrix::platform
