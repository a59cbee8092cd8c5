// The data-files line of the label programs' menus and forms: where the
// record files go.
#pragma once

#include <string>

namespace kadrix::labels {

// " DATA FILES - B:\SLIDES " (driveSpec, a backslash, dataDirectory and a
// blank; without the blank when `final_blank` is false).
inline std::string data_files_line(const std::string& drive_spec, const std::string& data_directory,
                                   bool final_blank = true) {
    return " DATA FILES - " + drive_spec + "\\" + data_directory + (final_blank ? " " : "");
}

}  // namespace kadrix::labels
