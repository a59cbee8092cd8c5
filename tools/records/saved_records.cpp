#include "tools/records/saved_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/failure.h"
#include "platform/files/dos_name.h"
#include "platform/files/dos_pattern.h"
#include "platform/private/unique_fd.h"
#include "platform/visible_text.h"

namespace kadrix::tools {

namespace fs = std::filesystem;

namespace {

const labels::FormatTable* format_of(const fs::path& file) {
    const std::string extension = file.extension().string();
    for (const labels::FormatTable* table : labels::formats::all_formats()) {
        if (extension == "." + std::string(table->data_file_extension)) {
            return table;
        }
    }
    return nullptr;
}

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

std::variant<std::string, std::string_view> read_record_line(const fs::path& file, LinkUse links) {
    const int flags =
        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == LinkUse::refused ? O_NOFOLLOW : 0);
    const platform::UniqueFd fd(::open(file.c_str(), flags));
    struct stat st {};
    if (!fd.valid()) {
        if (errno == ENOENT) {
            return std::string_view("does not exist");
        }
        if (errno == ELOOP && ::lstat(file.c_str(), &st) == 0) {
            return kind_of(fs::file_type::symlink);
        }
        return std::string_view("cannot be read");
    }
    if (::fstat(fd.get(), &st) != 0) {
        return std::string_view("cannot be read");
    }
    if (!S_ISREG(st.st_mode)) {
        return kind_of(S_ISDIR(st.st_mode) ? fs::file_type::directory : fs::file_type::unknown);
    }
    std::string line(labels::record_line_limit_bytes, '\0');
    std::size_t got = 0;
    while (got < line.size()) {
        const ssize_t n = ::read(fd.get(), line.data() + got, line.size() - got);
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
    line.resize(got);
    return line;
}

}  // namespace

std::variant<SavedRecord, std::string> read_saved_record(const fs::path& file, LinkUse links) {
    const labels::FormatTable* table = format_of(file);
    if (table == nullptr) {
        return std::string("is no label data file (the name ends in none of .350, .220, .100)");
    }
    auto read = read_record_line(file, links);
    if (const auto* why = std::get_if<std::string_view>(&read)) {
        return std::string(*why);
    }
    const std::string& line = std::get<std::string>(read);
    SavedRecord saved;
    saved.table = table;
    try {
        labels::read_record_line(table->record_values, line, saved.record, saved.settings,
                                 saved.accessionSuffix, 0);
    } catch (const platform::Failure& failure) {
        return why_unreadable(*table, failure);
    }
    return saved;
}

std::variant<std::vector<std::string>, std::string> matching_data_files(
    const fs::path& folder, const std::string& pattern, const SkippedFile& skipped) {
    const auto dos_pattern = platform::DosPattern::parse(pattern);
    if (!dos_pattern) {
        return "\"" + platform::visible_text(pattern) +
               "\" is no DOS file pattern (such as *.350 or 0000*.*)";
    }
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return platform::visible_text(folder.string()) + ": " + ec.message();
    }
    std::vector<std::string> files;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const auto name = platform::DosName::parse(it->path().filename().string());
        if (!name || !dos_pattern->matches(*name) || format_of(it->path()) == nullptr) {
            continue;
        }
        const fs::file_type type = it->symlink_status(ec).type();
        if (type != fs::file_type::regular) {
            skipped(it->path(), kind_of(type));
        } else if (it->file_size(ec) > 0) {
            files.push_back(it->path().string());
        }
    }
    if (ec) {
        return platform::visible_text(folder.string()) + ": " + ec.message();
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace kadrix::tools
