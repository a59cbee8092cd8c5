/*
 * Lists the label data files of a folder that match a DOS pattern, and reads single files into
 * records. matching_data_files opens the folder once and returns that descriptor with the sorted
 * names; the indexed read_saved_record then opens each name relative to it, so the files come from
 * the folder that was listed even if its path has since changed. The other overload takes a plain
 * path. Both pick the format by extension, read the line with read_record_line and parse it in
 * record_of. Problems come back as text in the variant results instead of as exceptions for an
 * unreadable or malformed file.
 */
#include "tools/records/saved_records.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/failure.h"
#include "platform/files/dos_name.h"
#include "platform/files/dos_pattern.h"
#include "platform/private/unique_fd.h"
#include "platform/visible_text.h"
#include "platform/word_list.h"

namespace kadrix::tools {

namespace fs = std::filesystem;

namespace {

// The comparison is exact, case included. fs::path::extension keeps the dot, so 00000017.350 gives
// ".350"; a name that is nothing but ".350" has no extension and finds no table.
const labels::FormatTable* format_of(const fs::path& file) {
    const std::string extension = file.extension().string();
    for (const labels::FormatTable* table : labels::formats::all_formats()) {
        if (extension == "." + std::string(table->data_file_extension)) {
            return table;
        }
    }
    return nullptr;
}

// Running out of input means too few values; any other failure of the parser is told as control
// bytes.
std::string why_unreadable(const labels::FormatTable& table, const platform::Failure& failure) {
    const std::string count = std::to_string(table.record_values.size());
    if (failure.code() == platform::FailureCode::input_past_end) {
        return "holds fewer than the " + count + " values of a ." +
               std::string(table.data_file_extension) + " data file";
    }
    return "is no label data file (it holds control bytes)";
}

// What a folder entry that is no regular file is, for the message.
std::string_view kind_of(fs::file_type type) {
    switch (type) {
        case fs::file_type::symlink:
            return "is a symbolic link";
        case fs::file_type::directory:
            return "is a directory";
        default:
            return "is no regular file (a device, a FIFO or a socket)";
    }
}

// The record line of file `name` of `folder` (AT_FDCWD: a path), no more
// than fstat said the file holds when it was opened (so a small file takes
// one read), and no more than a record line.
std::variant<std::string, std::string_view> read_record_line(int folder, const char* name,
                                                             LinkUse links) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. O_NOFOLLOW makes the open fail on a link in the
    // last part of the path only; folders on the way may still be links.
    const int flags =
        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == LinkUse::refused ? O_NOFOLLOW : 0);
    const platform::UniqueFd fd(::openat(folder, name, flags));
    struct stat st {};
    if (!fd.valid()) {
        if (errno == ENOENT) {
            return std::string_view("does not exist");
        }
        // ELOOP is how the open refuses a link under O_NOFOLLOW. The fstatat makes sure that the
        // name itself can be examined before the message calls it a link.
        if (errno == ELOOP && ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            return kind_of(fs::file_type::symlink);
        }
        return std::string_view("cannot be read");
    }
    if (::fstat(fd.get(), &st) != 0) {
        return std::string_view("cannot be read");
    }
    // The type is taken from the open descriptor, not from the name, so what is checked is the
    // very file that is read, even if the name is replaced meanwhile.
    if (!S_ISREG(st.st_mode)) {
        return kind_of(S_ISDIR(st.st_mode) ? fs::file_type::directory : fs::file_type::unknown);
    }
    std::string line(labels::record_line_limit_bytes, '\0');
    // At least one byte is asked for, so a file whose size is given as 0 is still read once. A
    // size of 120 asks for 120 bytes, and one above the record limit only for the limit.
    const auto size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 1));
    const std::size_t want = std::min(line.size(), size);
    std::size_t got = 0;
    // read may deliver less than asked or be interrupted by a signal, so it goes on until the
    // wanted bytes are there. An end before that, as when the file has shrunk since fstat, just
    // leaves a shorter line.
    while (got < want) {
        const ssize_t n = ::read(fd.get(), line.data() + got, want - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::string_view("cannot be read");
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // The buffer was made at the full limit; without this cut its unused zero bytes would reach
    // the parser as part of the line.
    line.resize(got);
    return line;
}

// The record of the line read, or what is wrong.
std::variant<SavedRecord, std::string> record_of(const labels::FormatTable& table,
                                                 std::variant<std::string, std::string_view> read) {
    // The type held tells the outcome: a string_view is the reason the read failed, a string is
    // the content. An empty string is therefore content, not an error.
    if (const auto* why = std::get_if<std::string_view>(&read)) {
        return std::string(*why);
    }
    const std::string& line = std::get<std::string>(read);
    SavedRecord saved;
    saved.table = &table;
    try {
        labels::read_record_line(table.record_values, line, saved.record, saved.settings,
                                 saved.accessionSuffix, 0);
    } catch (const platform::Failure& failure) {
        return why_unreadable(table, failure);
    }
    return saved;
}

// What a file of no format's extension is told.
std::string no_data_file() {
    return "is no label data file (the name ends in none of " +
           platform::listed(labels::formats::data_file_names(), ", ") + ")";
}

}  // namespace

// The extension is checked before the file is touched, so a name of no format gets its message
// whether or not the file exists.
std::variant<SavedRecord, std::string> read_saved_record(const fs::path& file, LinkUse links) {
    const labels::FormatTable* table = format_of(file);
    if (table == nullptr) {
        return no_data_file();
    }
    return record_of(*table, read_record_line(AT_FDCWD, file.c_str(), links));
}

// The index counts in the sorted names of `files`, whose descriptor must still be open. Links are
// always refused here, which also covers a file replaced by a link after the listing.
std::variant<SavedRecord, std::string> read_saved_record(const FolderFiles& files, std::size_t i) {
    const std::string name(files.names.bytes(i));
    const labels::FormatTable* table = format_of(name);
    if (table == nullptr) {
        return no_data_file();
    }
    return record_of(*table,
                     read_record_line(files.descriptor.get(), name.c_str(), LinkUse::refused));
}

std::string FolderFiles::path(std::size_t i) const {
    return (folder / std::string(names.bytes(i))).string();
}

namespace {

struct DirCloser {
    // closedir also closes the descriptor that was handed to fdopendir.
    void operator()(DIR* dir) const { closedir(dir); }
};

// What an entry is, from the folder's own record of it where it has one
// (no system call), else from an lstat of it.
fs::file_type type_of(int folder, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return fs::file_type::regular;
        case DT_DIR:
            return fs::file_type::directory;
        case DT_LNK:
            return fs::file_type::symlink;
        // Some file systems do not report a type in the listing, so the entry itself is examined
        // below.
        case DT_UNKNOWN:
            break;
        default:
            return fs::file_type::unknown;
    }
    struct stat st {};
    if (::fstatat(folder, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return fs::file_type::not_found;
    }
    return S_ISREG(st.st_mode)   ? fs::file_type::regular
           : S_ISDIR(st.st_mode) ? fs::file_type::directory
           : S_ISLNK(st.st_mode) ? fs::file_type::symlink
                                 : fs::file_type::unknown;
}

// A file that cannot be examined does not count as empty: it stays in the list, and reading it
// tells what is wrong.
bool is_empty(int folder, const char* name) {
    struct stat st {};
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_size == 0;
}

// The error number is a parameter so that errno is taken at the call, before building the text can
// change it.
std::string folder_error(const fs::path& folder, int error_number) {
    return platform::visible_text(folder.string()) + ": " +
           std::error_code(error_number, std::generic_category()).message();
}

}  // namespace

// Returns the sorted names with their folder, or a message when the pattern is bad or the folder
// cannot be read. Matching entries that are no regular files go to `skipped` while the listing
// runs, hence in folder order and even if the listing fails later.
std::variant<FolderFiles, std::string> matching_data_files(const fs::path& folder,
                                                           const std::string& pattern,
                                                           const SkippedFile& skipped) {
    const auto dos_pattern = platform::DosPattern::parse(pattern);
    if (!dos_pattern) {
        return "\"" + platform::visible_text(pattern) +
               "\" is no DOS file pattern (such as *.350 or 0000*.*)";
    }
    FolderFiles files;
    files.folder = folder;
    files.descriptor.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!files.descriptor.valid()) {
        return folder_error(folder, errno);
    }
    // The listing reads a descriptor of its own, so that the folder's stays
    // at hand for the reads.
    platform::UniqueFd own(
        ::openat(files.descriptor.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // `own` keeps the descriptor until fdopendir has succeeded, so it is closed on failure too.
    // Releasing it afterwards prevents a second close beside the one by closedir.
    std::unique_ptr<DIR, DirCloser> dir(own.valid() ? ::fdopendir(own.get()) : nullptr);
    if (!dir) {
        return folder_error(folder, errno);
    }
    own.release();  // the DIR owns it now
    const int fd = files.descriptor.get();
    // The names are counted first, so that their buffer is made once.
    errno = 0;
    // Every entry is counted, "." and ".." and names that do not match included, so this is a
    // generous figure for the reservation and not the number of files.
    std::size_t count = 0;
    while (::readdir(dir.get()) != nullptr) {
        ++count;
    }
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart.
    if (errno != 0) {
        return folder_error(folder, errno);
    }
    files.names.reserve(count);
    ::rewinddir(dir.get());
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        const auto dos_name = platform::DosName::parse(name);
        // The name is tested first, because finding the type or size may cost a system call for
        // each entry.
        if (dos_name && dos_pattern->matches(*dos_name) && format_of(name) != nullptr) {
            const fs::file_type type = type_of(fd, *entry);
            if (type != fs::file_type::regular) {
                skipped(folder / name, kind_of(type));
            } else if (!is_empty(fd, entry->d_name)) {
                files.names.add(name, 0);
            }
        }
        // The calls in the loop body, `skipped` among them, may leave errno set; without clearing
        // it the normal end of the listing could look like a failure.
        errno = 0;
    }
    if (errno != 0) {
        return folder_error(folder, errno);
    }
    // readdir gives the entries in no particular order, and the indexes used by the reads refer to
    // the order after this sort.
    files.names.sort();
    return files;
}

}  // namespace kadrix::tools
