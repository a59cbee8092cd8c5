// The install directories as CMake gives them; the defaults are GNU's.
#include "platform/install_layout.h"

#include <vector>

#ifndef KADRIX_BIN_SUBDIR
#define KADRIX_BIN_SUBDIR "bin"
#endif
#ifndef KADRIX_PROGRAM_SUBDIR
#define KADRIX_PROGRAM_SUBDIR "libexec/kadrix"
#endif
#ifndef KADRIX_SHEET_SUBDIR
#define KADRIX_SHEET_SUBDIR "share/kadrix/sheets"
#endif
#ifndef KADRIX_WEB_SUBDIR
#define KADRIX_WEB_SUBDIR "share/kadrix/web"
#endif
#ifndef KADRIX_LIBRARY_SUBDIR
#define KADRIX_LIBRARY_SUBDIR "share/kadrix/libraries"
#endif

namespace kadrix::platform::layout {

namespace fs = std::filesystem;

namespace {

// `folder` less the trailing steps `tail`, if it ends in them.
bool strip_tail(const fs::path& folder, const fs::path& tail, fs::path& rest) {
    // Compares whole path steps from the last one back: /usr/libexec/kadrix less libexec/kadrix
    // leaves /usr, while a folder such as /usr/mybin does not end in bin.
    fs::path left = folder;
    std::vector<fs::path> steps;
    for (const fs::path& step : tail) {
        // A path with a trailing slash yields an empty last step, which would match no folder
        // name.
        if (!step.empty()) {
            steps.push_back(step);
        }
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (left.filename() != *step) {
            return false;
        }
        left = left.parent_path();
    }
    // Set only on a full match, so a failed try leaves the caller's path as it was for the next
    // one.
    rest = left;
    return true;
}

}  // namespace

const fs::path& bin_dir() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays good.
    static const fs::path dir = fs::path(KADRIX_BIN_SUBDIR).lexically_normal();
    return dir;
}

const fs::path& program_dir() {
    static const fs::path dir = fs::path(KADRIX_PROGRAM_SUBDIR).lexically_normal();
    return dir;
}

const fs::path& library_dir() {
    static const fs::path dir = fs::path(KADRIX_LIBRARY_SUBDIR).lexically_normal();
    return dir;
}

const fs::path& sheet_dir() {
    static const fs::path dir = fs::path(KADRIX_SHEET_SUBDIR).lexically_normal();
    return dir;
}

const fs::path& web_dir() {
    static const fs::path dir = fs::path(KADRIX_WEB_SUBDIR).lexically_normal();
    return dir;
}

fs::path prefix_of(const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    fs::path prefix;
    // The program directory goes first, which matters if its path ends in the bin directory's:
    // with lib/bin and bin, /opt/lib/bin must give /opt, not /opt/lib.
    if (strip_tail(folder, program_dir(), prefix) || strip_tail(folder, bin_dir(), prefix)) {
        return prefix;
    }
    // Neither tail fits: /build/tests/run gives /build.
    return folder.parent_path();
}

}  // namespace kadrix::platform::layout
