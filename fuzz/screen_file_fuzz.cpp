// Fuzz entry point for library screen files: any bytes give a picture or an
// error on a line the file has, and a picture written out parses back to the
// same picture and comments (but for a comment's trailing CRs, which an LF
// line cannot carry), and its text is then stable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/display/screen_file.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::platform;

int line_count(std::string_view text) {
    int lines = 1;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines;
}

std::vector<std::string> without_trailing_cr(std::vector<std::string> comments) {
    for (std::string& c : comments) {
        c.erase(c.find_last_not_of('\r') + 1);
    }
    return comments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScreenFileResult first = parse_screen_file(text);
    if (!first.ok()) {
        check(first.error.line >= 0 && first.error.line <= line_count(text));
        check(!first.error.message.empty());
        return 0;
    }
    check(!first.file->legend.empty());
    const auto written = write_screen_file(*first.file);
    check(written.has_value());  // a parsed picture uses only its legend's pairs
    const ScreenFileResult second = parse_screen_file(*written);
    check(second.ok());
    check(second.file->image == first.file->image);
    check(without_trailing_cr(second.file->comments) == without_trailing_cr(first.file->comments));
    check(write_screen_file(*second.file) == written);
    return 0;
}
