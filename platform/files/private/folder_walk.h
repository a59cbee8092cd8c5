// The files of one drive folder, listed as FolderDrives lists "*.*" and
// read one after the other at the cost of a plain walk of the folder: the
// folder is opened once and its entries read once, and each file is then
// opened relative to it (openat, O_NOFOLLOW, without waiting) with one
// fstat for the checks the drives make, four system calls a small file
// with its read and close, where a path opened through the drives costs
// eight. The names are held once, in 14 bytes each (short_names.h).
//
// The listing and its order are the drives' (directories, links and
// special files left out; names by base, then extension). A file is
// `direct` when its only entry is a regular file under its own upper-case
// name, which the drives would find and open just so; any other file (one
// spelled in lower case, with a trailing dot, or beside another entry that
// reads as the same DOS name) is left to the drives to open, and so is a
// direct file whose open here fails: every message and refusal stays theirs.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_name.h"
#include "platform/files/private/host_folder.h"
#include "platform/files/short_names.h"

namespace kadrix::platform {

class FolderWalk {
public:
    enum class Kind : std::uint8_t { file, directory, link, special };
    struct Entry {
        std::string name;  // the DOS name: "00000017.350"
        std::string host_name;
        Kind kind = Kind::file;
    };
    struct File {
        std::string_view name;  // the DOS name, valid while the walk is
        bool direct = false;    // open() may open it
    };

    // Opens `folder` (a drive's folder: links followed, the user chose it)
    // and reads every entry whose host name reads as a DOS name that
    // `wanted` takes. Throws drive_folder_missing when the folder cannot be
    // opened, host errors when it cannot be read.
    using Wanted = std::function<bool(const DosName&)>;
    FolderWalk(const std::string& folder, const Wanted& wanted, int location);

    // Calls `visit` for each file of the drives' listing, in its order.
    void for_each_file(const std::function<void(const File&)>& visit) const;
    // Opens a direct file relative to the folder, refusing a link and
    // anything but a regular file as open_host_file does. Throws host errors.
    HostFd open(std::string_view name, int location) const;

    // Every entry whose host name reads as DOS name `name`, whatever it is.
    std::vector<Entry> entries_named(std::string_view name) const;
    // The links and special files, in the byte order of their host names.
    std::vector<Entry> unusable() const;
    // The permission bits of an entry, nothing if they cannot be read.
    std::optional<unsigned> mode_of(const std::string& host_name) const;

private:
    // The entries under their own upper-case names, each by its DOS name
    // (its base NUL-padded to 8 bytes, then its extension: the bytes sort
    // as the drives' listing does) with its kind; the other entries by DOS
    // name and host name: seldom any, as the programs make every name in
    // upper case.
    HostFd m_folder;
    ShortNames m_plain;
    std::vector<Entry> m_odd;
};

}  // namespace kadrix::platform
