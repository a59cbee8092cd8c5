// A file read from below a folder the server holds open (the assets, a
// user's label runs), by steps that are each opened relative to the one
// before with O_NOFOLLOW: a symbolic link anywhere below the folder is
// refused, never followed out of it.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace kadrix::web {

enum class FolderFileRefusal {
    missing,      // no such file, or a step that is no folder
    link,         // a step or the file is a symbolic link
    not_regular,  // a folder, FIFO, socket or device
    too_large,    // larger than the bound, also one that grew past it
    failed,       // the host refused it otherwise
};

// The bytes of the file `steps` below the folder open as `folder`, at most
// `max_bytes`. Never blocks on a FIFO or a device.
std::variant<std::string, FolderFileRefusal> read_file_below(int folder,
                                                             const std::vector<std::string>& steps,
                                                             std::size_t max_bytes);

}  // namespace kadrix::web
