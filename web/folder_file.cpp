// openat() step by step, O_NOFOLLOW throughout, fstat on the descriptor.
#include "web/folder_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/private/unique_fd.h"

namespace kadrix::web {

namespace {

using platform::UniqueFd;

// Why `step` of `at` did not open: a link is told by its own mode, since
// O_DIRECTORY with O_NOFOLLOW says ENOTDIR for a link to a folder.
FolderFileRefusal refusal_of(int at, const std::string& step, int error_number) {
    // `error_number` was copied by the call, so a failing fstatat() here cannot change the reason
    // that is reported.
    struct stat st {};
    if (::fstatat(at, step.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        return FolderFileRefusal::link;
    }
    switch (error_number) {
        case ENOENT:
        // ENOTDIR means that a plain file stands where a folder was expected, so the path below it
        // does not exist.
        case ENOTDIR:
            return FolderFileRefusal::missing;
        case ELOOP:
            return FolderFileRefusal::link;
        default:
            return FolderFileRefusal::failed;
    }
}

}  // namespace

std::variant<std::string, FolderFileRefusal> read_file_below(int folder,
                                                             const std::vector<std::string>& steps,
                                                             std::size_t max_bytes) {
    if (steps.empty()) {
        return FolderFileRefusal::missing;
    }
    // `here` owns the folder reached so far and `at` only borrows a descriptor. The caller's
    // `folder` is never put into `here`, so it is not closed.
    UniqueFd here;
    int at = folder;
    // Walks all steps but the last; with a single step the loop does not run and the file is
    // opened directly in `folder`.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        UniqueFd next(
            ::openat(at, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            return refusal_of(at, steps[i], errno);
        }
        here = std::move(next);
        at = here.get();
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, since the file type is
    // checked only afterwards; O_NOCTTY keeps a terminal device from becoming the controlling
    // terminal.
    UniqueFd file(::openat(at, steps.back().c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        return refusal_of(at, steps.back(), errno);
    }
    struct stat st {};
    // Asks the open descriptor and not the name, so the file checked is the file read even if the
    // name is replaced meanwhile.
    if (::fstat(file.get(), &st) != 0) {
        return FolderFileRefusal::failed;
    }
    if (!S_ISREG(st.st_mode)) {
        return FolderFileRefusal::not_regular;
    }
    // Refuses a large file before reading any of it; a file of exactly `max_bytes` passes.
    if (static_cast<std::size_t>(st.st_size) > max_bytes) {
        return FolderFileRefusal::too_large;
    }
    std::string bytes;
    std::array<char, 65536> block{};
    while (true) {
        const ssize_t got = ::read(file.get(), block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FolderFileRefusal::failed;
        }
        if (got == 0) {
            return bytes;
        }
        // The file may grow after fstat(), so the bound is checked again before each append: with
        // a bound of 100 and 90 bytes held, a block of 20 is refused.
        if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
            return FolderFileRefusal::too_large;
        }
        bytes.append(block.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace kadrix::web
