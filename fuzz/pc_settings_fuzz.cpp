// Fuzz entry point for the PC settings parser: any bytes give settings or a
// line-numbered error, never a crash, and what the parser accepts is usable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "platform/settings/pc_settings.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::platform;

void check_usable(const PcSettings& s) {
    for (const auto& folder : s.drives) {
        check(!folder || folder->is_absolute());
    }
    const PrinterSettings& p = s.printer;
    if (p.kind == PrinterKind::command) {
        check(!p.command.empty() && !p.command.front().empty());
    } else {
        check(p.path.is_absolute());
    }
    check(p.timeout.count() >= 1000 && p.timeout.count() <= 3'600'000);
    check(p.pdf.max_pages >= 1 && p.pdf.max_pages <= 1'000'000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SettingsPlaces places{"/cfg/kadrix/pc.conf", "/home/ann", "/data/kadrix/printer.prn"};
    const SettingsResult result = parse_pc_settings(text, places);
    if (const auto* error = std::get_if<SettingsError>(&result)) {
        std::size_t lines = 1;
        for (char c : text) {
            lines += c == '\n';
        }
        check(error->line >= 1 && static_cast<std::size_t>(error->line) <= lines);
        check(!error->message.empty());
    } else {
        check_usable(std::get<PcSettings>(result));
    }
    // CR LF line ends read the same as LF.
    if (text.find('\r') != std::string::npos) {
        return 0;
    }
    std::string crlf;
    for (char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    check(parse_pc_settings(crlf, places) == result);
    return 0;
}
