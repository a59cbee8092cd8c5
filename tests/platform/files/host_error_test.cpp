// The failure-code table for host errors.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files/private/host_error.h"

namespace kadrix::platform {
namespace {

// Checks the mapping from host errno values to DOS failure codes row by row, without causing any
// real host error.
TEST(HostError, EachHostErrorHasTheCodeItsMessageDescribes) {
    struct Case {
        int error_number;
        FailureCode code;
    };
    // Several errors may share a code: a full disk, an exhausted quota and a file grown too large
    // all count as disk_full. Zero and EPROTO show the fallback, io_error, so a caller gets a
    // usable code even for an error the table does not list.
    const Case cases[] = {
        {ENOENT, FailureCode::file_not_found},
        {ENOTDIR, FailureCode::path_not_found},
        {EEXIST, FailureCode::already_exists},
        {EACCES, FailureCode::write_protected},
        {EPERM, FailureCode::write_protected},
        {EROFS, FailureCode::write_protected},
        {ENOSPC, FailureCode::disk_full},
        {EDQUOT, FailureCode::disk_full},
        {EFBIG, FailureCode::disk_full},
        {EIO, FailureCode::io_error},
        {ENAMETOOLONG, FailureCode::bad_file_name},
        {EILSEQ, FailureCode::bad_file_name},
        {EISDIR, FailureCode::access_error},
        {ENOTEMPTY, FailureCode::access_error},
        {EBUSY, FailureCode::access_error},
        {ELOOP, FailureCode::access_error},
        {ENXIO, FailureCode::not_ready},
        {ENODEV, FailureCode::not_ready},
        {ENOMEDIUM, FailureCode::not_ready},
        {ESTALE, FailureCode::not_ready},
        {EMEDIUMTYPE, FailureCode::media_error},
        {EMFILE, FailureCode::too_many_files},
        {EBADF, FailureCode::bad_file_number},
        {0, FailureCode::io_error},
        {EPROTO, FailureCode::io_error},  // not in the table
    };
    for (const auto& c : cases) {
        // The errno value is added to the message because the loop would otherwise not show which
        // row failed.
        EXPECT_EQ(failure_for_errno(c.error_number), c.code) << c.error_number;
    }
}

}  // namespace
}  // namespace kadrix::platform
