// A hook through which a test backend makes the folder drives fail at chosen
// steps, exactly as if the host had failed there.
#pragma once

#include "platform/private/host_side.h"

#include <optional>

#include "platform/failure.h"

namespace kadrix::platform {

// The steps at which FolderDrives asks the hook before it touches the host.
enum class DriveStep {
    change_directory,
    make_directory,
    remove_directory,
    open_input,
    open_output,
    write,
    read,
    close_output,  // just before an output file replaces the old one
    list,
    free_space,
};

class FaultHook {
public:
    virtual ~FaultHook() = default;
    // A failure code makes the step fail with it, through the same path as a
    // host error (an output file is abandoned, its old file kept); nothing
    // lets the step run. `drive` is the upper-case letter the step acts on.
    virtual std::optional<FailureCode> fault(DriveStep step, char drive) = 0;
};

}  // namespace kadrix::platform
