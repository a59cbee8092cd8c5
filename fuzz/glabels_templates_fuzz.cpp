// Fuzz entry point for the reader of glabels' template XML: any bytes give
// templates or none, never a crash, and every template read has its labels
// on the page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/printer/private/glabels_templates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kadrix::platform;
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const PaperSizes papers = read_glabels_paper_sizes(xml);
    kadrix::fuzz::check(papers.count("A4") == 1);
    for (const SheetTemplate& sheet : read_glabels_templates(xml, papers)) {
        kadrix::fuzz::check(!sheet_problem(sheet) && !sheet.name.empty());
    }
    return 0;
}
