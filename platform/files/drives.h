// The PC's disk drives as the programs see them: DOS names with drive
// letters, a current drive and a current directory per drive, text files
// read and written as CP437 bytes, and wildcard listings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace kadrix::platform {

// An open file. Numbers are never reused within one Drives object, so a
// stale handle can never reach another file.
struct FileHandle {
    int number = 0;
    friend bool operator==(const FileHandle&, const FileHandle&) = default;
};

// One listed entry: its DOS name in upper case ("00000017.350"), whether it
// is a directory, and a file's size in bytes if the listing read sizes.
struct DirEntry {
    std::string name;
    bool is_directory = false;
    std::optional<std::uint64_t> size_bytes;
    friend bool operator==(const DirEntry&, const DirEntry&) = default;
};

// Whether a listing reads each file's size. That costs one host call per
// file, and the listing layout shows no sizes, so the programs skip it.
enum class EntrySizes { skip, read };

// What the PC keeps across a program switch: the current drive and each
// mapped drive's current directory, below its root ("SLIDES\SUB", "" for
// the root).
struct DriveState {
    char current_drive = 'C';
    std::map<char, std::string> directories;
    friend bool operator==(const DriveState&, const DriveState&) = default;
};

// Every operation that can fail takes the program's location number and
// throws Failure{code, location}; a failed operation changes nothing (no
// directory made, no file replaced, no current directory moved). Paths and
// names are DOS paths in CP437 bytes, resolved against the current drive and
// that drive's current directory ("B:\SLIDES", "B:SUB", "\X", "..",
// "B:00000017.350", "CONFIG.DRV"); a name DOS would refuse fails with 64
// (bad file name) and never reaches the host. A drive without a folder, or
// whose folder is gone, fails with 71 (not ready); one whose folder cannot be
// written fails with 70 (write-protected).
class Drives {
public:
    virtual ~Drives() = default;

    // The current drive, an upper-case letter.
    virtual char current_drive() const = 0;
    // Makes `letter` (either case) the current drive. 64 for a non-letter,
    // 71 for a letter without a folder.
    virtual void set_current_drive(char letter, int location) = 0;
    // The current directory of `letter` (either case) below its root, without
    // a leading backslash: "SLIDES", "" for the root and for unknown letters.
    virtual std::string current_directory(char letter) const = 0;

    // Makes the directory the current directory of its drive (not the
    // current drive). 76 if it is missing or is a file.
    virtual void change_directory(std::string_view path, int location) = 0;
    // 58 if the name exists already, 76 if its parent is missing, 75 for the root.
    virtual void make_directory(std::string_view path, int location) = 0;
    // 76 if missing, 75 if not empty, if it is a drive's current directory
    // or the root.
    virtual void remove_directory(std::string_view path, int location) = 0;

    // Creates a file for output. The old file of that name, if any, stays as
    // it was until close() replaces it whole; 75 if the name is a directory
    // or a read-only file, 55 if the file is open already.
    virtual FileHandle open_output(std::string_view name, int location) = 0;
    // Creates an empty file, or empties the file of that name, and closes it:
    // the probe that shows a drive can be written. It fails as open_output()
    // and close() would. The file is made in place and not flushed to the
    // disk: it holds nothing a power cut could lose, and no temporary name is
    // ever left beside it.
    virtual void create_empty(std::string_view name, int location) = 0;
    // Writes bytes as they are. After a failed write the file is abandoned:
    // nothing replaces the old file, later writes fail again with the same
    // code, and close() only releases the handle.
    virtual void write(FileHandle file, std::string_view bytes, int location) = 0;
    // 53 if the file is missing, 76 if a directory on the way is missing.
    virtual FileHandle open_input(std::string_view name, int location) = 0;
    // The next line: the bytes up to LF, a Ctrl-Z (the DOS end-of-file mark)
    // or the end of the file, a CR just before that end dropped. At most
    // `max_bytes` are kept; the rest of a longer line is skipped. 62 when
    // nothing is left to read.
    virtual std::string read_line(FileHandle file, std::size_t max_bytes, int location) = 0;
    // Closes a file. For an output file this is the one moment the new
    // contents replace the old file, atomically and on the disk before it
    // returns; if that fails the old file stays whole and no trace of the
    // new one is left (the one exception: if only the final flush of the
    // folder fails, the new file is in place and the failure is still
    // thrown). The handle is released either way; closing a handle that is
    // not open does nothing.
    virtual void close(FileHandle file, int location) = 0;
    // Closes every open file; never fails. This is the error path: output
    // files not yet closed are abandoned, so their old files stay whole.
    virtual void close_all() = 0;

    // The entries of a directory that match a pattern: "B:*.*", "B:*.350",
    // "*.*", "B:\SLIDES\*.*"; an empty pattern part is "*.*". Directories come
    // first, then files, each group by base name, then extension (CP437 byte
    // order). Host entries that are no DOS name (long names, names with a
    // leading dot, symbolic links, special files) are not shown, nor are "."
    // and "..". No match is an empty list, not a failure. Matching is the DOS
    // way (see DosPattern): "*.350" matches "00000017.350", "*.*" also names
    // without an extension.
    virtual std::vector<DirEntry> list(std::string_view pattern, EntrySizes sizes,
                                       int location) = 0;
    // Bytes free on the drive of `letter` (either case).
    virtual std::uint64_t free_bytes(char letter, int location) = 0;

    // The state that travels with a program switch, and taking it back.
    // restore() skips letters without a folder and directories that are no
    // valid DOS path, keeping those drives as they were, and returns false
    // if it skipped anything; it does not look at the disk.
    virtual DriveState state() const = 0;
    virtual bool restore(const DriveState& state) = 0;
};

}  // namespace kadrix::platform
