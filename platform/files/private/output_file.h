// A file being written for output: the bytes go to a hidden temporary file
// beside the target, and commit() makes them the target in one rename.
#pragma once

#include "platform/private/host_side.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/files/private/host_folder.h"

namespace kadrix::platform {

// The temporary file's name starts with a dot, so no listing shows it and no
// DOS name can reach it. Every failure abandons the file: the temporary file
// is removed, the target is left as it was, and the failure is thrown; once
// abandoned, write() throws the same failure again and commit() does nothing.
class OutputFile {
public:
    // Creates the temporary file in `folder` (which the object keeps open),
    // with the mode of the file it will replace, if any. `seen` is the
    // version of the target this program last read or wrote, if any.
    OutputFile(HostFd folder, std::string target_host_name, std::optional<unsigned> target_mode,
               std::optional<HostFileIdentity> seen, int location);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { abandon(); }

    void write(std::string_view bytes, int location);
    // Flushes the temporary file to the disk, renames it over the target and
    // flushes the folder; returns only when all of that has happened. Should
    // only the last flush fail, the new file is in place but the failure is
    // still thrown, since the rename may not be on the disk. If the target is
    // no longer the version seen (another workstation saved it since), that
    // version is kept beside it under a hidden name first (kept_name_of), so
    // the save replaces nothing it has not seen; an empty one is not kept.
    void commit(int location);
    // The version the commit put in place.
    const std::optional<HostFileIdentity>& committed() const { return m_committed; }
    // Fails as the host would have with `code`: abandons the file and throws.
    [[noreturn]] void fail(FailureCode code, int location);
    // Removes the temporary file, keeping the target as it was.
    void abandon() noexcept;

    // Not yet committed, abandoned or failed.
    bool writable() const { return !m_failure && m_fd.valid(); }

private:
    [[noreturn]] void fail_errno(int error_number, int location);
    void keep_version_not_seen(int location);

    HostFd m_folder;
    std::string m_target;
    std::string m_temporary;
    HostFd m_fd;
    std::optional<FailureCode> m_failure;
    int m_unfinished_slot = -1;  // where a fatal signal finds the temporary file
    std::optional<HostFileIdentity> m_seen;
    std::optional<HostFileIdentity> m_committed;
};

// The hidden name under which a version that another workstation saved is
// kept when a save replaces it unseen: ".kadrix-kept-", the target's host
// name, the time (UTC, YYYYMMDDhhmmss), the process number and a count of
// the versions that process kept, each after a "-":
// ".kadrix-kept-00000017.350-20260105143012-4711-0". No listing shows it,
// and the erase of a directory leaves it (it is no temporary file).
std::string kept_name_of(std::string_view target_host_name, std::int64_t unix_time, long pid,
                         unsigned count);
// Whether a host name is such a kept version.
bool is_kept_version(std::string_view host_name);

// Removes the temporary files of every save under way, leaving their targets
// as they were: for the handler of a fatal signal (SIGTERM, SIGHUP, ...),
// which ends the process right after. Async-signal-safe.
void remove_unfinished_temporaries() noexcept;

// Whether a host name is the temporary file of a save whose process no
// longer runs: it was killed before it could commit or abandon the file.
bool is_abandoned_temporary(std::string_view host_name);

}  // namespace kadrix::platform
