// A small file of the host read whole: the PC settings file, a sheet, a
// glabels template. Such a name could be swapped for a FIFO, a device or a
// directory, or a file could grow while it is read; neither may stop a
// program, so what is read is checked on the open descriptor and read with
// a bound.
#pragma once

#include "platform/private/host_side.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>

namespace kadrix::platform {

// Why a file was not read.
struct HostReadRefusal {
    enum class Kind {
        missing,      // nothing under the name, or a file where a folder should be
        not_regular,  // a directory, a FIFO, a socket or a device
        link,         // a symbolic link, where links are refused
        too_large,    // larger than the bound
        failed,       // the host refused it; error_number says why
    };
    Kind kind = Kind::failed;
    int error_number = 0;
    std::size_t max_bytes = 0;

    // What is wrong, to follow the file's name: "does not exist", "is not a
    // plain file (a directory, a FIFO or a device)", "is a symbolic link",
    // "is larger than 1 MiB", "cannot be read: Permission denied".
    std::string words() const;
};

// Whether a symbolic link under the file's own name is followed: yes for a
// file the user named, no for a file of the system's own making (a state
// file), where a link planted under its name must not redirect the read.
enum class HostLinks { followed, refused };

// The bytes of the regular file at `path`, at most `max_bytes` of them.
// Never blocks: the name is looked at first, so that a device is never
// opened, then opened without waiting and checked again on the descriptor,
// so that a FIFO put under the name meanwhile is refused too. A file larger
// than the bound, also one that grows past it while it is read, is refused.
// With links refused, a link as the last part of `path` is refused, also
// one put there between the look and the open.
std::variant<std::string, HostReadRefusal> read_host_file(const std::filesystem::path& path,
                                                          std::size_t max_bytes,
                                                          HostLinks links = HostLinks::followed);

}  // namespace kadrix::platform
