// Descriptor-relative host folder access (openat, fstatat, fdopendir).
#include "platform/files/private/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/cp437.h"
#include "platform/files/private/host_error.h"
#include "platform/files/private/output_file.h"

namespace kadrix::platform {

namespace {

HostEntryKind kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) {
        return HostEntryKind::regular;
    }
    if (S_ISDIR(mode)) {
        return HostEntryKind::directory;
    }
    return HostEntryKind::other;
}

// Reading refused by the host is an access error; EACCES alone would read as
// a write-protected disk.
[[noreturn]] void throw_read_error(int error_number, int location) {
    if (error_number == EACCES) {
        throw_condition(DriveCondition::entry_not_readable, location);
    }
    throw_errno(error_number, location);
}

HostEntryKind kind_of(int folder, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return HostEntryKind::regular;
        case DT_DIR:
            return HostEntryKind::directory;
        case DT_UNKNOWN:
            break;
        default:
            return HostEntryKind::other;
    }
    struct stat st {};
    if (fstatat(folder, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return HostEntryKind::other;
    }
    return kind_of_mode(st.st_mode);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::optional<DosName> dos_name_of_host(std::string_view host_name) {
    if (host_name.empty() || host_name.size() > 3 * (dos_base_chars + 1 + dos_extension_chars)) {
        return std::nullopt;
    }
    auto cp437 = utf8_to_cp437(host_name);
    if (!cp437) {
        return std::nullopt;
    }
    return DosName::parse(*cp437);
}

std::string host_name_of(const DosName& name) {
    return cp437_to_utf8(name.text());
}

HostFd open_drive_folder(const std::string& folder) {
    return HostFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

HostFd open_host_directory(int folder, const std::string& host_name, int location) {
    HostFd fd(openat(folder, host_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        throw_read_error(errno, location);
    }
    return fd;
}

namespace {

// Whether a host name other than host_name_of(name) and that name with a
// trailing dot (which DOS drops) can read as `name`: one with a letter in
// the other case, or another character that shows the same code page 437
// byte (any byte from 128 up). A name of digits and signs ("00000017.350")
// has no other, so a folder need not be scanned for it: a save into a
// folder of many files stays a lookup or two.
bool has_other_spellings(const DosName& name) {
    const auto varies = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || c >= 128; };
    const auto any_varies = [&](const std::string& part) {
        return std::any_of(part.begin(), part.end(),
                           [&](char c) { return varies(static_cast<unsigned char>(c)); });
    };
    return any_varies(name.base()) || any_varies(name.extension());
}

}  // namespace

std::optional<HostEntry> find_host_entry(int folder, const DosName& name, int location) {
    const std::string exact = host_name_of(name);
    struct stat st {};
    if (fstatat(folder, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return HostEntry{exact, kind_of_mode(st.st_mode)};
    }
    if (errno != ENOENT) {
        throw_read_error(errno, location);
    }
    if (!has_other_spellings(name)) {
        const std::string dotted = exact + ".";
        if (fstatat(folder, dotted.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            return HostEntry{dotted, kind_of_mode(st.st_mode)};
        }
        if (errno != ENOENT) {
            throw_read_error(errno, location);
        }
        return std::nullopt;
    }
    std::optional<HostEntry> found;
    scan_host_entries(
        folder,
        [&](const HostEntry& entry, DosName&& dos_name) {
            if (dos_name == name && (!found || entry.host_name < found->host_name)) {
                found = entry;
            }
        },
        location);
    return found;
}

namespace {

// A listing of `folder` on a descriptor of its own, which the listing moves
// on as it reads.
std::unique_ptr<DIR, DirCloser> open_listing(int folder, int location) {
    HostFd own(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!own.valid()) {
        throw_read_error(errno, location);
    }
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(own.get()));
    if (!dir) {
        throw_read_error(errno, location);
    }
    own.release();  // the DIR owns it now
    return dir;
}

}  // namespace

std::size_t count_host_entries(int folder, int location) {
    const auto dir = open_listing(folder, location);
    std::size_t count = 0;
    errno = 0;
    while (readdir(dir.get()) != nullptr) {
        ++count;
    }
    if (errno != 0) {
        throw_read_error(errno, location);
    }
    return count;
}

void scan_host_entries(int folder, const HostEntryVisitor& visit, int location) {
    const auto dir = open_listing(folder, location);
    const int fd = dirfd(dir.get());
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (auto dos_name = dos_name_of_host(entry->d_name)) {
            visit(HostEntry{entry->d_name, kind_of(fd, *entry)}, std::move(*dos_name));
        }
        errno = 0;
    }
    if (errno != 0) {
        throw_read_error(errno, location);
    }
}

namespace {

HostFileIdentity identity_of(const struct stat& st) {
    return HostFileIdentity{
        static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
        static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
        static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<HostFileIdentity> host_fd_identity(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return std::nullopt;
    }
    return identity_of(st);
}

std::optional<HostFileIdentity> host_file_identity(int folder, const std::string& host_name) {
    struct stat st {};
    if (fstatat(folder, host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return identity_of(st);
}

std::uint64_t host_file_size(int folder, const std::string& host_name) {
    struct stat st {};
    if (fstatat(folder, host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<unsigned> host_file_mode(int folder, const std::string& host_name) {
    struct stat st {};
    if (fstatat(folder, host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return static_cast<unsigned>(st.st_mode);
}

bool owner_may_write(unsigned mode) {
    return (mode & S_IWUSR) != 0;
}

HostFd open_host_file(int folder, const std::string& host_name, int location) {
    HostFd fd(openat(folder, host_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        throw_read_error(errno, location);
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        throw_errno(errno, location);
    }
    if (!S_ISREG(st.st_mode)) {
        throw_condition(DriveCondition::entry_not_usable, location);
    }
    return fd;
}

namespace {

// A new or removed name is on the disk only once its folder is flushed: a
// record saved into a directory just made would otherwise be lost with the
// directory at a power cut, although the save flushed its own folder. As in
// the atomic replace, a file system that cannot flush a folder says EINVAL.
void flush_folder(int folder, int location) {
    if (fsync(folder) != 0 && errno != EINVAL) {
        throw_errno(errno, location);
    }
}

}  // namespace

void make_host_directory(int folder, const std::string& host_name, int location) {
    if (mkdirat(folder, host_name.c_str(), 0777) != 0) {
        throw_errno(errno, location);
    }
    flush_folder(folder, location);
}

// Removes the temporaries that killed saves left in the subdirectory
// `host_name`; whether there were any.
bool remove_abandoned_temporaries(int folder, const std::string& host_name) {
    HostFd own(openat(folder, host_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!own.valid()) {
        return false;
    }
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(own.get()));
    if (!dir) {
        return false;
    }
    own.release();
    const int fd = dirfd(dir.get());
    bool removed = false;
    while (const dirent* entry = readdir(dir.get())) {
        struct stat st {};
        if (is_abandoned_temporary(entry->d_name) &&
            fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            removed = unlinkat(fd, entry->d_name, 0) == 0 || removed;
        }
    }
    return removed;
}

// A folder whose only entries are what killed saves left behind lists as
// empty, so it is removed as an empty one.
void remove_host_directory(int folder, const std::string& host_name, int location) {
    if (unlinkat(folder, host_name.c_str(), AT_REMOVEDIR) == 0) {
        flush_folder(folder, location);
        return;
    }
    int error_number = errno;
    // Some file systems say EEXIST for a folder that is not empty.
    if ((error_number == ENOTEMPTY || error_number == EEXIST) &&
        remove_abandoned_temporaries(folder, host_name)) {
        if (unlinkat(folder, host_name.c_str(), AT_REMOVEDIR) == 0) {
            flush_folder(folder, location);
            return;
        }
        error_number = errno;
    }
    throw_errno(error_number == EEXIST ? ENOTEMPTY : error_number, location);
}

std::uint64_t host_free_bytes(int folder, int location) {
    struct statvfs vfs {};
    if (fstatvfs(folder, &vfs) != 0) {
        throw_errno(errno, location);
    }
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace kadrix::platform
