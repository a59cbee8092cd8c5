/*
 * Draws a run within the calling process: each call interprets the bytes, gives them to its own
 * renderer as one run, then finishes the document.
 */
#include "platform/printer/private/pdf_renderer_drawing.h"

#include "platform/printer/printed_run.h"
#include "platform/printer/private/pdf_renderer.h"

namespace kadrix::platform {

void PdfRendererDrawing::draw(std::string_view bytes, const PdfRequest& request, int fd) {
    PdfRenderer renderer(m_font, request.options, fd, request.title);
    renderer.add_run(interpret_run(bytes), request.stock);
    renderer.finish();
}

}  // namespace kadrix::platform
