#include "platform/real/private/presenting_printer.h"

namespace kadrix::platform {

void PresentingPrinter::begin_run(const LabelStock& stock) {
    m_printer.begin_run(stock);
}

void PresentingPrinter::write(std::string_view bytes, int location) {
    m_console.present();
    m_printer.write(bytes, location);
}

// A spooler command may take its time over the job after its input ends.
void PresentingPrinter::end_run(int location) {
    m_console.present();
    m_printer.end_run(location);
}

}  // namespace kadrix::platform
