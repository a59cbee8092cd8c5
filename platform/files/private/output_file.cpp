// Atomic replace on the host: temporary file, fsync, rename, fsync of the folder.
#include "platform/files/private/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <utility>

#include "platform/files/private/host_error.h"
#include "platform/files/private/write_fully.h"

namespace kadrix::platform {

namespace {

constexpr int create_attempts = 16;

// The temporary files of saves under way, for a fatal signal's handler to
// remove: a slot is claimed and filled, then published; the handler reads
// only published slots and calls only unlinkat(). More saves at once than
// slots: the rest are left to the erase of their directory, as after a
// kill.
struct UnfinishedSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled or emptied, 2 published
    int folder = -1;
    std::array<char, 64> name{};
};
std::array<UnfinishedSlot, 16> g_unfinished;

// Versions kept by this process so far, which makes each kept name its own.
std::atomic<unsigned> g_kept_count{0};

int publish_unfinished(int folder, const std::string& name) noexcept {
    if (name.size() >= UnfinishedSlot{}.name.size()) {
        return -1;
    }
    for (std::size_t i = 0; i < g_unfinished.size(); ++i) {
        UnfinishedSlot& slot = g_unfinished[i];
        int expected = 0;
        if (slot.state.compare_exchange_strong(expected, 1)) {
            slot.folder = folder;
            std::copy(name.begin(), name.end(), slot.name.begin());
            slot.name[name.size()] = '\0';
            slot.state.store(2);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void withdraw_unfinished(int index) noexcept {
    if (index >= 0) {
        g_unfinished[static_cast<std::size_t>(index)].state.store(0);
    }
}
constexpr std::string_view temporary_prefix = ".kadrix-";
constexpr std::string_view temporary_suffix = ".tmp";
constexpr std::string_view kept_prefix = ".kadrix-kept-";

std::string temporary_name(std::mt19937_64& random) {
    return std::string(temporary_prefix) + std::to_string(getpid()) + "-" +
           std::to_string(random() % 1000000000U) + std::string(temporary_suffix);
}

// Leading decimal digits of `text` as a number, taken off the front.
std::optional<long> take_number(std::string_view& text) {
    long value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return value;
}

}  // namespace

OutputFile::OutputFile(HostFd folder, std::string target_host_name, const OutputOptions& options,
                       int location)
    : m_folder(std::move(folder)), m_target(std::move(target_host_name)), m_options(options) {
    std::mt19937_64 random{std::random_device{}()};
    int error_number = 0;
    for (int attempt = 0; attempt < create_attempts; ++attempt) {
        m_temporary = temporary_name(random);
        // Published before it is made: a signal that comes while the file is
        // being created (which can take long on a busy disk) is handled only
        // once the creation returns, and must find it.
        m_unfinished_slot = publish_unfinished(m_folder.get(), m_temporary);
        m_fd = HostFd(openat(m_folder.get(), m_temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (m_fd.valid()) {
            break;
        }
        error_number = errno;
        withdraw_unfinished(std::exchange(m_unfinished_slot, -1));
        if (error_number != EEXIST) {
            break;
        }
    }
    if (!m_fd.valid()) {
        m_temporary.clear();
        throw_errno(error_number, location);
    }
    if (m_options.mode) {
        fchmod(m_fd.get(), static_cast<mode_t>(*m_options.mode & 07777));
    }
}

void OutputFile::write(std::string_view bytes, int location) {
    if (m_failure) {
        throw Failure(*m_failure, location);
    }
    if (!m_fd.valid()) {
        throw Failure(FailureCode::bad_file_number, location);
    }
    if (const int error = write_fully(m_fd.get(), bytes).error; error != 0) {
        fail_errno(error, location);
    }
}

void OutputFile::commit(int location) {
    if (!writable()) {
        return;
    }
    flush_and_close(location);
    keep_version_not_seen(location);
    if (!rename_into_place(!m_options.create_only, location)) {
        fail(FailureCode::already_exists, location);
    }
    finish_commit(location);
}

bool OutputFile::commit_as_new(const std::string& target_host_name, int location) {
    if (m_failure) {
        throw Failure(*m_failure, location);
    }
    if (m_temporary.empty()) {
        throw Failure(FailureCode::bad_file_number, location);
    }
    if (m_fd.valid()) {
        flush_and_close(location);
    }
    m_target = target_host_name;
    if (!rename_into_place(false, location)) {
        return false;
    }
    finish_commit(location);
    return true;
}

void OutputFile::flush_and_close(int location) {
    if (m_options.flush && fsync(m_fd.get()) != 0) {
        fail_errno(errno, location);
    }
    m_written = host_fd_identity(m_fd.get());
    if (::close(m_fd.release()) != 0 && errno != EINTR) {
        fail_errno(errno, location);
    }
}

// Puts the temporary file in place: over the target, or only where no entry
// has the target's name (false when one has). Without RENAME_NOREPLACE in the
// file system, a hard link does the same; without hard links either (FAT),
// a look before the rename, which a writer in between could still beat.
bool OutputFile::rename_into_place(bool replace, int location) {
    const int folder = m_folder.get();
    const char* from = m_temporary.c_str();
    const char* to = m_target.c_str();
    if (replace) {
        if (renameat(folder, from, folder, to) != 0) {
            fail_errno(errno, location);
        }
        return true;
    }
    if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        fail_errno(errno, location);
    }
    if (linkat(folder, from, folder, to, 0) == 0) {
        unlinkat(folder, from, 0);
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
        fail_errno(errno, location);
    }
    struct stat st {};
    if (fstatat(folder, to, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        return false;
    }
    if (renameat(folder, from, folder, to) != 0) {
        fail_errno(errno, location);
    }
    return true;
}

void OutputFile::finish_commit(int location) {
    withdraw_unfinished(std::exchange(m_unfinished_slot, -1));
    m_temporary.clear();  // it is the target now
    m_committed = m_written;
    // A file system that cannot flush a folder says EINVAL; the rename is then
    // as durable as that file system makes it.
    if (m_options.flush && fsync(m_folder.get()) != 0 && errno != EINVAL) {
        const FailureCode code = failure_for_errno(errno);
        m_failure = code;
        throw FolderNotFlushed(code, location);
    }
}

// A target changed since it was seen is linked to a kept name before the
// rename replaces it (a target found where none was seen counts too). A link that finds the version
// gone (ENOENT: a third save replaced it in between) looks again. Where the file system has no hard
// links the version is renamed there instead, which leaves the name missing for a moment. Either
// way the flush of the folder after the rename makes the kept name durable too. An empty version (a
// probe file) holds nothing to keep.
void OutputFile::keep_version_not_seen(int location) {
    if (!m_options.seen && !m_options.seen_absent) {
        return;
    }
    for (int attempt = 0; attempt < create_attempts; ++attempt) {
        const auto now_there = host_file_identity(m_folder.get(), m_target);
        if (!now_there || now_there == m_options.seen || now_there->size == 0) {
            return;
        }
        const std::string kept =
            kept_name_of(m_target, std::time(nullptr), getpid(), g_kept_count.fetch_add(1));
        if (linkat(m_folder.get(), m_target.c_str(), m_folder.get(), kept.c_str(), 0) == 0) {
            return;
        }
        const int error_number = errno;
        if (error_number == EEXIST || error_number == ENOENT) {
            continue;  // a name another process took, or a version just replaced
        }
        if (error_number != EPERM && error_number != EOPNOTSUPP && error_number != ENOSYS &&
            error_number != EMLINK) {
            fail_errno(error_number, location);
        }
        if (renameat(m_folder.get(), m_target.c_str(), m_folder.get(), kept.c_str()) != 0 &&
            errno != ENOENT) {
            fail_errno(errno, location);
        }
        return;
    }
}

void OutputFile::fail(FailureCode code, int location) {
    abandon();
    m_failure = code;
    throw Failure(code, location);
}

void OutputFile::fail_errno(int error_number, int location) {
    fail(failure_for_errno(error_number), location);
}

void OutputFile::abandon() noexcept {
    m_fd.reset();
    if (!m_temporary.empty()) {
        unlinkat(m_folder.get(), m_temporary.c_str(), 0);
        m_temporary.clear();
    }
    withdraw_unfinished(std::exchange(m_unfinished_slot, -1));
}

void remove_unfinished_temporaries() noexcept {
    for (UnfinishedSlot& slot : g_unfinished) {
        if (slot.state.load() == 2) {
            unlinkat(slot.folder, slot.name.data(), 0);
        }
    }
}

std::string kept_name_of(std::string_view target_host_name, std::int64_t unix_time, long pid,
                         unsigned count) {
    const auto t = static_cast<std::time_t>(unix_time);
    std::tm utc{};
    gmtime_r(&t, &utc);
    std::array<char, 16> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%d%H%M%S", &utc);
    return std::string(kept_prefix) + std::string(target_host_name) + "-" + stamp.data() + "-" +
           std::to_string(pid) + "-" + std::to_string(count);
}

bool is_kept_version(std::string_view host_name) {
    return host_name.starts_with(kept_prefix) && host_name.size() > kept_prefix.size();
}

bool is_abandoned_temporary(std::string_view host_name) {
    if (!host_name.starts_with(temporary_prefix) || !host_name.ends_with(temporary_suffix)) {
        return false;
    }
    std::string_view rest = host_name.substr(temporary_prefix.size());
    rest.remove_suffix(temporary_suffix.size());
    const auto pid = take_number(rest);
    if (!pid || *pid <= 0 || !rest.starts_with('-')) {
        return false;
    }
    rest.remove_prefix(1);
    if (!take_number(rest) || !rest.empty()) {
        return false;
    }
    return kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH;
}

}  // namespace kadrix::platform
