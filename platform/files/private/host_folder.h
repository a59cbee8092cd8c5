// Host folders reached by file descriptor, one name at a time and never
// through a symbolic link, and how host names read as DOS names.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/dos_name.h"
#include "platform/private/unique_fd.h"

namespace kadrix::platform {

// Owns one host file descriptor.
using HostFd = UniqueFd;

enum class HostEntryKind { regular, directory, other };

struct HostEntry {
    std::string host_name;  // UTF-8, as the host spells it
    HostEntryKind kind = HostEntryKind::other;
};

// The DOS name a host name reads as (case folded), or nothing if it reads
// as none: not UTF-8 of CP437 text, a leading dot, a long name, ...
std::optional<DosName> dos_name_of_host(std::string_view host_name);
// The host name a new entry gets: the upper-case name in UTF-8.
std::string host_name_of(const DosName& name);

// Opens a drive's folder, following symbolic links (the folder was chosen
// by the user); an invalid HostFd if it cannot be opened.
HostFd open_drive_folder(const std::string& folder);

// Opens the subdirectory `host_name` of `folder`. A symbolic link fails
// (O_NOFOLLOW), so nothing leaves the drive even if the entry was swapped
// for a link after it was looked up. Throws host errors.
HostFd open_host_directory(int folder, const std::string& host_name, int location);

// The entry DOS name `name` denotes in `folder`: the exact upper-case host
// name first, else any host name that reads as the same DOS name (the
// smallest in byte order if several do). Throws host errors.
std::optional<HostEntry> find_host_entry(int folder, const DosName& name, int location);

// Calls visit for every entry of `folder` whose host name reads as a DOS name.
using HostEntryVisitor = std::function<void(const HostEntry&, DosName&&)>;
void scan_host_entries(int folder, const HostEntryVisitor& visit, int location);

// How many entries `folder` holds now, "." and ".." among them: what a list
// of its names reserves before it is filled, so that it never grows by
// copying itself. Throws host errors.
std::size_t count_host_entries(int folder, int location);

// What tells one version of a file from another: the file (device and
// inode, new with every atomic replace), its size and its modification time.
struct HostFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtime_s = 0;
    std::int64_t mtime_ns = 0;
    friend bool operator==(const HostFileIdentity&, const HostFileIdentity&) = default;
};
// The identity of an open file, or of an entry of `folder`; nothing if it
// cannot be read (or the entry is missing).
std::optional<HostFileIdentity> host_fd_identity(int fd);
std::optional<HostFileIdentity> host_file_identity(int folder, const std::string& host_name);

// The size of a regular file in `folder`, 0 if it cannot be read.
std::uint64_t host_file_size(int folder, const std::string& host_name);
// The permission bits of an entry of `folder`, nothing if it cannot be read.
std::optional<unsigned> host_file_mode(int folder, const std::string& host_name);
// Whether permission bits let the owner write.
bool owner_may_write(unsigned mode);

// Opens a regular file of `folder` for reading; 75 for anything else, a
// symbolic link included. Never blocks, even on a FIFO. Throws host errors.
HostFd open_host_file(int folder, const std::string& host_name, int location);
// Makes and removes a subdirectory of `folder`, and flushes `folder` so that
// the change is on the disk when they return. Throw host errors; a folder
// that is not empty fails with 75.
void make_host_directory(int folder, const std::string& host_name, int location);
void remove_host_directory(int folder, const std::string& host_name, int location);
// Free bytes on the file system of `folder`. Throws host errors.
std::uint64_t host_free_bytes(int folder, int location);

}  // namespace kadrix::platform
