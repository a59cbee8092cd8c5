// A file that lives in memory only (memfd): where the spreadsheet writers,
// which write to a file name themselves, put a workbook before its bytes go
// through the one output primitive, and where a sheet's rows wait while its
// column widths are not known yet. Nothing of it reaches a disk, and it
// goes with the process, also when a signal ends it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/private/unique_fd.h"

namespace kadrix::records {

class MemoryFile {
public:
    // Throws std::runtime_error when the system makes no memory file.
    MemoryFile();

    // A name by which a library opens the file itself: "/proc/self/fd/N".
    std::string path() const;

    void append(std::string_view bytes);
    // The file's bytes, from the start, in blocks of at most 64 KiB.
    void read_all(const std::function<void(std::string_view)>& take) const;

private:
    platform::UniqueFd m_fd;
};

}  // namespace kadrix::records
