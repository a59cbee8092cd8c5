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

// What a new output file is to do besides the atomic replace.
struct OutputOptions {
    // The permission bits of the file it replaces, if any.
    std::optional<unsigned> mode;
    // The version of the target this program last read or wrote, if any;
    // `seen_absent` when it last found no file there, so that a file that
    // appeared since counts as a version not seen.
    std::optional<HostFileIdentity> seen;
    bool seen_absent = false;
    // The commit never replaces a file: it fails with 58 (already exists)
    // when the target is there by then.
    bool create_only = false;
    // An empty probe file holds nothing a power cut could lose: without the
    // two flushes it is made in a moment, and still by a new file renamed
    // into place, so a folder that refuses new files refuses it too.
    bool flush = true;
};

// The temporary file's name starts with a dot, so no listing shows it and no
// DOS name can reach it. Every failure abandons the file: the temporary file
// is removed, the target is left as it was, and the failure is thrown; once
// abandoned, write() throws the same failure again and commit() does nothing.
// This is the one way the system writes a file whole: the drives' saves,
// CONFIG.DRV and the probe files, and through PathOutput the tools' tables
// and PDFs, the PDF printer's files and the state files.
class OutputFile {
public:
    // Creates the temporary file in `folder` (which the object keeps open)
    // with O_EXCL and O_NOFOLLOW, with the mode of options.mode if given.
    OutputFile(HostFd folder, std::string target_host_name, const OutputOptions& options,
               int location);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { abandon(); }

    void write(std::string_view bytes, int location);
    // Flushes the temporary file to the disk, renames it over the target and
    // flushes the folder; returns only when all of that has happened. Should
    // only the last flush fail, the new file is in place and whole but
    // FolderNotFlushed is thrown, since the rename may not be on the disk. If
    // the target is no longer the version seen (another workstation saved it
    // since), that version is kept beside it under a hidden name first
    // (kept_name_of), so the save replaces nothing it has not seen; an empty
    // one is not kept. With create_only, a target there by now fails with 58.
    void commit(int location);
    // The commit of create_only under `target_host_name` instead, which
    // leaves the file writable and returns false, rather than failing, when
    // that name is taken, so that the caller can try another name.
    bool commit_as_new(const std::string& target_host_name, int location);
    // The version the commit put in place.
    const std::optional<HostFileIdentity>& committed() const { return m_committed; }
    // Fails as the host would have with `code`: abandons the file and throws.
    [[noreturn]] void fail(FailureCode code, int location);
    // Removes the temporary file, keeping the target as it was.
    void abandon() noexcept;

    // Not yet committed, abandoned or failed.
    bool writable() const { return !m_failure && m_fd.valid(); }
    // The temporary file's descriptor, for a writer that writes it itself
    // (a child's standard output, a drawing library's stream); valid until
    // the commit or the abandon.
    int descriptor() const { return m_fd.get(); }

private:
    [[noreturn]] void fail_errno(int error_number, int location);
    void keep_version_not_seen(int location);
    void flush_and_close(int location);
    bool rename_into_place(bool replace, int location);
    void finish_commit(int location);

    HostFd m_folder;
    std::string m_target;
    std::string m_temporary;
    HostFd m_fd;
    std::optional<FailureCode> m_failure;
    int m_unfinished_slot = -1;  // where a fatal signal finds the temporary file
    OutputOptions m_options;
    std::optional<HostFileIdentity> m_written;
    std::optional<HostFileIdentity> m_committed;
};

// The new file is in place and whole, but the flush of its folder failed:
// until the folder reaches the disk, a power cut may bring back the name's
// version before (or, for a new file, no file by that name). Carries the
// code of the failed flush, so whoever knows only Failure sees that.
class FolderNotFlushed : public Failure {
public:
    using Failure::Failure;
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
