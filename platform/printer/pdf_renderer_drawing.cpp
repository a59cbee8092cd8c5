/*
 * Cuts a byte stream at pdf_run_separator and draws the pieces in order with a single PdfRenderer,
 * so that runs share one document and, on a sheet, follow on from label to label.
 */
#include "platform/printer/private/pdf_renderer_drawing.h"

#include <algorithm>

#include "platform/printer/printed_run.h"
#include "platform/printer/private/pdf_renderer.h"

namespace kadrix::platform {

void PdfRendererDrawing::draw(std::string_view bytes, const PdfRequest& request, int fd) {
    const PdfLayout layout{request.sheet, request.options.code, request.options.start};
    PdfRenderer renderer(m_font, request.options, fd, request.title, layout);
    const bool several = bytes.find(pdf_run_separator) != std::string_view::npos;
    for (std::size_t from = 0; from <= bytes.size();) {
        const std::size_t end = std::min(bytes.find(pdf_run_separator, from), bytes.size());
        // Empty pieces between separators are skipped, but a stream without a separator is drawn
        // even when empty.
        if (!several || end > from) {
            renderer.add_run(interpret_run(bytes.substr(from, end - from)), request.stock);
        }
        from = end + 1;
    }
    renderer.finish();
}

}  // namespace kadrix::platform
