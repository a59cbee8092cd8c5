// The folder of a path, the checks of its target, and an OutputFile there.
#include "platform/files/private/path_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/files/private/host_error.h"

namespace kadrix::platform {

namespace {

// A bare name has no parent path: "out/a.txt" gives "out", while "a.txt" gives "." because open()
// would fail on an empty path.
std::filesystem::path folder_of(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// Why a target of this mode may not be written, or nothing.
const char* refusal_of(mode_t mode) {
    // This can match only a mode read without following links; stat() would report the file behind
    // the link.
    if (S_ISLNK(mode)) {
        return "is a symbolic link; it is not followed: name the file itself";
    }
    if (S_ISDIR(mode)) {
        return "is a directory";
    }
    if (!S_ISREG(mode)) {
        return "is no regular file (a device, a FIFO or a socket)";
    }
    // The commit's rename needs write permission on the folder, not on the file, so without this
    // test it would replace a read-only file.
    if ((mode & S_IWUSR) == 0) {
        return "is read-only";
    }
    return nullptr;
}

// The permission bits of the regular file `name` of `folder`, nothing when
// there is none; throws OutputRefused for what may not be replaced.
std::optional<unsigned> mode_to_replace(int folder, const std::string& name, int location) {
    struct stat st {};
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw_errno(errno, location);
    }
    if (const char* reason = refusal_of(st.st_mode)) {
        throw OutputRefused(reason, location);
    }
    // Drops the file type bits: 0100644 becomes 0644, which OutputFile then gives its temporary
    // file.
    return static_cast<unsigned>(st.st_mode & 07777);
}

std::string name_in_folder(const std::filesystem::path& target, int location) {
    std::string name = target.filename().string();
    // A path ending in a slash, such as "out/", has an empty filename and is refused here too.
    if (name.empty() || name == "." || name == "..") {
        throw OutputRefused("is a directory", location);
    }
    return name;
}

HostFd open_folder(const std::filesystem::path& folder, int location) {
    HostFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        // A missing folder is reported like a path part that is no directory, so it cannot pass
        // for a missing file.
        throw_errno(errno == ENOENT ? ENOTDIR : errno, location);
    }
    return fd;
}

}  // namespace

PathOutput::PathOutput(const std::filesystem::path& target, int location)
    : m_target(target), m_folder(folder_of(target)), m_location(location) {
    const std::string name = name_in_folder(target, location);
    // The mode is read through the same descriptor that OutputFile then owns, so check and rename
    // act in one folder even if the path is renamed meanwhile.
    HostFd folder = open_folder(m_folder, location);
    OutputOptions options;
    options.mode = mode_to_replace(folder.get(), name, location);
    m_file = std::make_unique<OutputFile>(std::move(folder), name, options, location);
}

PathOutput::PathOutput(const NewIn& where, int location)
    : m_target(where.folder), m_folder(where.folder), m_location(location) {
    // The target name is still empty, so this file must be finished with commit_as_new(), not
    // commit().
    m_file = std::make_unique<OutputFile>(open_folder(m_folder, location), std::string{},
                                          OutputOptions{}, location);
}

void PathOutput::write(std::string_view bytes) {
    m_file->write(bytes, m_location);
}

void PathOutput::commit() {
    m_file->commit(m_location);
}

std::filesystem::path PathOutput::commit_as_new(const std::function<std::string(int)>& name_for,
                                                int tries) {
    // A taken name returns false and keeps the temporary file for the next try; any other failure
    // throws out of the loop.
    for (int n = 1; n <= tries; ++n) {
        const std::string name = name_for(n);
        if (m_file->commit_as_new(name, m_location)) {
            m_target = m_folder / name;
            return m_target;
        }
    }
    // Removes the temporary file and throws, so no return is needed; with `tries` below 1 this
    // happens at once.
    m_file->fail(FailureCode::already_exists, m_location);
}

void make_host_folders(const std::filesystem::path& path, int location) {
    std::vector<std::filesystem::path> missing;
    // Walks upwards to the first existing folder: for "a/b/c" with only "a" there, `missing` holds
    // "a/b/c", then "a/b".
    for (std::filesystem::path at = path.lexically_normal(); !at.empty(); at = at.parent_path()) {
        struct stat st {};
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                throw_errno(ENOTDIR, location);
            }
            break;
        }
        if (errno != ENOENT) {
            throw_errno(errno, location);
        }
        missing.push_back(at);
        // The root is its own parent, so the walk would not end there by itself; a relative path
        // ends when its parent is empty.
        if (at == at.parent_path() || !at.has_relative_path()) {
            break;
        }
    }
    // Backwards, so that each parent exists before its child is made.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may have made the folder since the walk, and
        // because "a/b/" is listed as both "a/b/" and "a/b".
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
            throw_errno(errno, location);
        }
        const HostFd parent = open_folder(folder_of(*it), location);
        if (fsync(parent.get()) != 0 && errno != EINVAL) {
            throw_errno(errno, location);
        }
    }
}

UniqueFd open_appended_file(const std::filesystem::path& path, unsigned mode, int location) {
    // O_NONBLOCK makes a FIFO without a reader fail instead of hanging; `mode` counts only when
    // the file is created, less the umask.
    UniqueFd fd(
        ::open(path.c_str(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
               static_cast<mode_t>(mode)));
    struct stat st {};
    if (!fd.valid()) {
        // A link (ELOOP), or a FIFO no one reads (ENXIO), says so by its mode.
        const int error_number = errno;
        if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            throw OutputRefused(refusal_of(st.st_mode), location);
        }
        throw_errno(error_number, location);
    }
    // A device or a FIFO with a reader opens without error, so the type is checked on the
    // descriptor itself, which no later swap of the name can change.
    if (fstat(fd.get(), &st) != 0) {
        throw_errno(errno, location);
    }
    if (!S_ISREG(st.st_mode)) {
        throw OutputRefused(refusal_of(st.st_mode), location);
    }
    return fd;
}

}  // namespace kadrix::platform
