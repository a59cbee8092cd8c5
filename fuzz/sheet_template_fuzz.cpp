// Fuzz entry point for the sheet template file reader: any bytes give a
// template or a message, never a crash; a template read has its labels on
// the page, and its numbers (how the PDF filter gets it) read back as it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "platform/printer/sheet_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kadrix::platform;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = parse_sheet_template(text, "fuzz");
    if (const auto* error = std::get_if<std::string>(&result)) {
        kadrix::fuzz::check(!error->empty());
        return 0;
    }
    SheetTemplate sheet = std::get<SheetTemplate>(result);
    kadrix::fuzz::check(!sheet_problem(sheet) && sheet.positions() >= 1);
    sheet.description.clear();
    const auto back = sheet_from_numbers(sheet_numbers(sheet));
    kadrix::fuzz::check(back.has_value() && back->columns == sheet.columns &&
                        back->rows == sheet.rows);
    return 0;
}
