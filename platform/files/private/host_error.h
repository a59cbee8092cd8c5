// The one table from host errors, and from the drives' own conditions, to the
// system's failure codes.
#pragma once

#include "platform/private/host_side.h"

#include "platform/failure.h"

namespace kadrix::platform {

// Conditions the drives find themselves, before or instead of a host call.
enum class DriveCondition {
    drive_not_mapped,      // a letter without a folder
    drive_folder_missing,  // its folder is gone or cannot be opened
    name_refused,          // breaks the DOS name rules
    file_missing,          // the last name of a file path is not there
    path_missing,          // a directory on the way is not there, or is a file
    already_exists,        // make directory over an existing entry
    entry_is_directory,    // a directory opened as a file
    entry_not_usable,      // a symbolic link or a special file
    entry_not_readable,    // a file or folder the host will not let us read
    file_read_only,        // an existing file without write permission
    directory_in_use,      // removing a drive's current directory
    root_directory,        // making or removing a drive's root
    handle_not_open,       // a handle that is not (or no longer) open
    wrong_mode,            // reading an output file or writing an input file
    file_already_open,     // opening a file that is open already
    input_past_end,        // reading at the end of a file
};

// An errno value's failure code; any errno not in the table is an I/O error.
FailureCode failure_for_errno(int error_number);
FailureCode failure_for(DriveCondition condition);

[[noreturn]] void throw_errno(int error_number, int location);
[[noreturn]] void throw_condition(DriveCondition condition, int location);

}  // namespace kadrix::platform
