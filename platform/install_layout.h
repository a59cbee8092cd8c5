// Where the parts of the system lie below the prefix it is installed in:
// KADRIX in the bin directory, the label programs, HELP and the PDF filter
// in the program directory, the screen libraries in the data directory. The
// folders are CMake's install directories (GNUInstallDirs), fixed when the
// build is configured; the build tree mirrors the installed layout, so one
// rule finds everything in both.
#pragma once

#include <filesystem>

namespace kadrix::platform::layout {

// Relative to the prefix: "bin", "libexec/kadrix" and
// "share/kadrix/libraries" unless the build was configured otherwise.
const std::filesystem::path& bin_dir();
const std::filesystem::path& program_dir();
const std::filesystem::path& library_dir();
// "share/kadrix/sheets": the sheet templates.
const std::filesystem::path& sheet_dir();
// "share/kadrix/web": the page and assets kadrix-web serves.
const std::filesystem::path& web_dir();

// The prefix an executable of the system lies in: its folder less the
// program directory or the bin directory, whichever the folder ends in;
// for any other folder, its parent. Pure: looks at no file.
std::filesystem::path prefix_of(const std::filesystem::path& executable);

}  // namespace kadrix::platform::layout
