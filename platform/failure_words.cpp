// One row a failure code.
#include "platform/failure_words.h"

#include <string_view>

namespace kadrix::platform {

namespace {

// Turns a failure code into words by a linear search through a fixed table, where the first row
// with the code wins. A code without a row still gets a text, so the caller never has to handle an
// empty answer.
struct FailureWords {
    FailureCode code;
    std::string_view words;
};

constexpr FailureWords failure_texts[] = {
    {FailureCode::file_not_found, "does not exist"},
    {FailureCode::path_not_found, "lies in a folder that does not exist"},
    {FailureCode::bad_file_name, "is no DOS file name"},
    {FailureCode::access_error, "is a directory, a link, a special or a read-only file"},
    {FailureCode::already_exists, "exists already"},
    {FailureCode::write_protected, "cannot be written: the folder is write-protected"},
    {FailureCode::not_ready, "cannot be reached: the folder is missing"},
    {FailureCode::disk_full, "cannot be written: the disk is full"},
    {FailureCode::io_error, "cannot be read or written: input/output error"},
    {FailureCode::media_error, "cannot be read or written: media error"},
    {FailureCode::file_already_open, "is open already"},
    {FailureCode::too_many_files, "cannot be opened: too many files are open"},
};

}  // namespace

std::string failure_words(FailureCode code) {
    for (const auto& f : failure_texts) {
        if (f.code == code) {
            return std::string(f.words);
        }
    }
    // Reached only when the loop found no row; a code added to the enum but not to the table ends
    // here instead of failing.
    return "failed (failure " + std::to_string(number(code)) + ")";
}

}  // namespace kadrix::platform
