// Fuzz entry point for the PDF filter kadrix-pdf: its command line and the
// print run on its standard input, both from one input (the arguments
// separated by NUL bytes, then two NULs, then the run's bytes), run through
// the filter's own entry point with a page limit of a few pages given last.
// Whatever they are: no crash, an exit status of the documented set, a
// message for every failure, nothing written for a command line it does not
// take or a run of too many pages, and a PDF written whole of no more pages
// than the limit.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/pdf/pdf_filter_run.h"
#include "platform/printer/private/pdf_filter.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::platform;

constexpr int page_limit = 6;

struct FilterCall {
    std::vector<std::string> arguments;
    std::string run;
};

FilterCall split(std::string_view input) {
    FilterCall call;
    const auto end = input.find(std::string_view("\0\0", 2));
    std::string_view words = input.substr(0, end);
    if (end != std::string_view::npos) {
        call.run = std::string(input.substr(end + 2));
    }
    while (!words.empty()) {
        const auto cut = words.find('\0');
        call.arguments.emplace_back(words.substr(0, cut));
        words.remove_prefix(cut == std::string_view::npos ? words.size() : cut + 1);
    }
    call.arguments.insert(call.arguments.end(), {"--max-pages", std::to_string(page_limit)});
    return call;
}

// A descriptor in memory holding `bytes`, read from its start.
int memory_file(const char* name, const std::string& bytes) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    check(fd >= 0);
    check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    check(::lseek(fd, 0, SEEK_SET) == 0);
    return fd;
}

std::string contents(int fd) {
    std::string bytes;
    char block[65536];
    check(::lseek(fd, 0, SEEK_SET) == 0);
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The /Count of the page tree, which cairo writes before anything the
// request (the title) can put into the file.
long page_count(const std::string& pdf) {
    const auto tree = pdf.find("<< /Type /Pages\n");
    check(tree != std::string::npos);
    const auto count = pdf.find("/Count ", tree);
    check(count != std::string::npos);
    return std::strtol(pdf.c_str() + count + 7, nullptr, 10);
}

}  // namespace

// The user's own sheet files are no part of the input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("XDG_DATA_HOME", "/nonexistent/kadrix-fuzz", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FilterCall call = split(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string_view> arguments(call.arguments.begin(), call.arguments.end());
    const int in = memory_file("run", call.run);
    const int out = memory_file("pdf", "");
    std::ostringstream help;
    std::ostringstream errors;
    const int status = run_pdf_filter(arguments, in, out, help, errors);
    const std::string pdf = contents(out);
    ::close(in);
    ::close(out);

    check(status == 0 || status == pdf_filter_usage_status ||
          status == pdf_filter_status(FailureCode::device_fault) ||
          status == pdf_filter_status(FailureCode::out_of_paper));
    check((status != 0) == !errors.str().empty());
    if (status == pdf_filter_usage_status || errors.str().find("would make") != std::string::npos) {
        check(pdf.empty());
    }
    if (status == 0 && help.str().empty()) {
        check(pdf.starts_with("%PDF-") && pdf.find("%%EOF") != std::string::npos);
        const long pages = page_count(pdf);
        check(pages >= 1 && pages <= page_limit);
    }
    return 0;
}
