/*
 * Gathers the bytes of a run in one buffer and, when the run ends, interprets them whole and draws
 * them; a run without bytes is neither drawn nor counted.
 */
#include "platform/pdf/pdf_document_printer.h"

#include "platform/printer/printed_run.h"

namespace kadrix::platform {

void PdfDocumentPrinter::write(std::string_view bytes, int /*location*/) {
    m_bytes.append(bytes);
    m_open = m_open || !bytes.empty();
}

void PdfDocumentPrinter::end_run(int /*location*/) {
    if (!m_open) {
        return;
    }
    m_renderer.add_run(interpret_run(m_bytes), m_stock);
    m_bytes.clear();
    m_open = false;
    ++m_runs;
}

void PdfDocumentPrinter::finish() {
    end_run(0);
    m_renderer.finish();
}

}  // namespace kadrix::platform
