// A file written whole at a host path outside the drives: a tool's table or
// PDF (-o FILE), the PDF printer's files, the state files. It is an
// OutputFile in the path's folder, so the bytes reach the name only whole,
// flushed, by one rename, and a temporary file left by a signal is removed
// as a save's is.
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/files/private/output_file.h"

namespace kadrix::platform {

// A target refused before anything is written: a symbolic link (never
// followed, so a link planted under the name redirects nothing), a
// directory, a special file, or a read-only file. what() says which.
class OutputRefused : public Failure {
public:
    OutputRefused(const char* reason, int location)
        : Failure(FailureCode::access_error, location), m_reason(reason) {}
    const char* what() const noexcept override { return m_reason; }

private:
    const char* m_reason;
};

class PathOutput {
public:
    // Opens the folder of `target` as named (its links followed: the user
    // chose it) and a new temporary file in it. Throws OutputRefused for a
    // target that is no regular file or may not be written, Failure for a
    // folder that is missing (76) or refuses new files (70).
    explicit PathOutput(const std::filesystem::path& target, int location = 0);
    // A file that will take a new name in `folder` (commit_as_new), and so
    // has no target to check.
    struct NewIn {
        std::filesystem::path folder;
    };
    explicit PathOutput(const NewIn& where, int location = 0);

    // As OutputFile's: a failure abandons the file and throws.
    void write(std::string_view bytes);
    // Replaces the target by the bytes written (OutputFile::commit).
    void commit();
    // Gives the file the first free name of the folder that `name_for(n)`
    // makes for n = 1 to `tries`, replacing nothing; the path it took.
    // Throws Failure 58 when every name is taken.
    std::filesystem::path commit_as_new(const std::function<std::string(int)>& name_for, int tries);
    void abandon() noexcept { m_file->abandon(); }
    // See OutputFile::descriptor.
    int descriptor() const { return m_file->descriptor(); }

    const std::filesystem::path& target() const { return m_target; }

private:
    std::filesystem::path m_target;
    std::filesystem::path m_folder;
    std::unique_ptr<OutputFile> m_file;
    int m_location = 0;
};

// Makes the folder `path` and any missing folders above it, as
// create_directories does, and flushes the folder each new one was made in,
// so that a file later committed inside is not lost with its folder at a
// power cut. Throws Failure.
void make_host_folders(const std::filesystem::path& path, int location = 0);

// Opens `path` to append to it, made with `mode` if missing: never through a
// symbolic link, and refused with OutputRefused unless it is a regular file
// (a FIFO put under the name would block a writer). Never blocks. Throws
// Failure.
UniqueFd open_appended_file(const std::filesystem::path& path, unsigned mode, int location = 0);

}  // namespace kadrix::platform
