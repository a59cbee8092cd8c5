// The failure-code table: host errno values and the drives' own conditions.
#include "platform/files/private/host_error.h"

#include <cerrno>
#include <utility>

namespace kadrix::platform {

namespace {

using enum FailureCode;

// Several errno values share a code, so the cause cannot be told from the code afterwards. EEXIST
// and ENOTEMPTY differ here, which is why remove_host_directory turns the first into the second
// before it throws: a folder that is not empty must give access_error, not already_exists.
constexpr std::pair<int, FailureCode> errno_table[] = {
    {ENOENT, file_not_found},
    {ENOTDIR, path_not_found},
    {EEXIST, already_exists},
    {ENOTEMPTY, access_error},
    {EISDIR, access_error},
    {EBUSY, access_error},
    {ETXTBSY, access_error},
    {ELOOP, access_error},  // a symbolic link met with O_NOFOLLOW
    {EXDEV, access_error},
    {EACCES, write_protected},  // reads that are denied are
                                // entry_not_readable
    {EPERM, write_protected},
    {EROFS, write_protected},
    {ENAMETOOLONG, bad_file_name},
    {EILSEQ, bad_file_name},  // the host file system refuses the name's encoding
    {EINVAL, bad_file_name},
    {ENOSPC, disk_full},
    {EDQUOT, disk_full},
    {EFBIG, disk_full},
    {EIO, io_error},
    {ENXIO, not_ready},
    {ENODEV, not_ready},
    {ENOMEDIUM, not_ready},
    {ESTALE, not_ready},
    {ENOTCONN, not_ready},
    {EHOSTDOWN, not_ready},
    {EMEDIUMTYPE, media_error},
    {EUCLEAN, media_error},  // file system corrupted
    {EMFILE, too_many_files},
    {ENFILE, too_many_files},
    {EBADF, bad_file_number},
};

// The conditions are written with their enum's name because already_exists, file_already_open and
// input_past_end exist in both enums, and the bare names here mean the FailureCode ones. A
// condition added without a row still compiles and comes out as io_error.
constexpr std::pair<DriveCondition, FailureCode> condition_table[] = {
    {DriveCondition::drive_not_mapped, not_ready},
    {DriveCondition::drive_folder_missing, not_ready},
    {DriveCondition::name_refused, bad_file_name},
    {DriveCondition::file_missing, file_not_found},
    {DriveCondition::path_missing, path_not_found},
    {DriveCondition::already_exists, already_exists},
    {DriveCondition::entry_is_directory, access_error},
    {DriveCondition::entry_not_usable, access_error},
    {DriveCondition::entry_not_readable, access_error},
    {DriveCondition::file_read_only, access_error},
    {DriveCondition::directory_in_use, access_error},
    {DriveCondition::root_directory, access_error},
    {DriveCondition::handle_not_open, bad_file_number},
    {DriveCondition::wrong_mode, bad_file_mode},
    {DriveCondition::file_already_open, file_already_open},
    {DriveCondition::input_past_end, input_past_end},
};

}  // namespace

// Takes the first row that matches, so a second row for the same errno would have no effect. Zero
// has no row either and gives io_error.
FailureCode failure_for_errno(int error_number) {
    for (const auto& [err, code] : errno_table) {
        if (err == error_number) {
            return code;
        }
    }
    return io_error;
}

FailureCode failure_for(DriveCondition condition) {
    for (const auto& [cond, code] : condition_table) {
        if (cond == condition) {
            return code;
        }
    }
    return io_error;
}

// The errno value comes as an argument, so a caller that makes other calls first must save it, as
// remove_host_directory does.
void throw_errno(int error_number, int location) {
    throw Failure(failure_for_errno(error_number), location);
}

// Gives a condition the same kind of Failure as a host error: a missing drive folder arrives as
// not_ready, just as ENODEV does, and the caller cannot tell the two apart by code.
void throw_condition(DriveCondition condition, int location) {
    throw Failure(failure_for(condition), location);
}

}  // namespace kadrix::platform
