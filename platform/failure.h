// A failed disk, file, directory or printer operation: the failure code and
// the location number of the program step that ran it. The platform throws
// it; the program loop hands it to the error trap in force.
#pragma once

#include <exception>

namespace kadrix::platform {

// The failure codes the error traps know by number. Any other value can
// occur too (an error trap then takes its fallback), so this is an open set.
enum class FailureCode : int {
    cant_continue = 17,
    device_timeout = 24,
    device_fault = 25,
    out_of_paper = 27,
    bad_file_number = 52,
    file_not_found = 53,
    bad_file_mode = 54,
    file_already_open = 55,
    io_error = 57,
    already_exists = 58,
    disk_full = 61,
    input_past_end = 62,
    bad_file_name = 64,
    too_many_files = 67,
    write_protected = 70,
    not_ready = 71,
    media_error = 72,
    access_error = 75,
    path_not_found = 76,
};

constexpr int number(FailureCode code) {
    return static_cast<int>(code);
}

class Failure : public std::exception {
public:
    Failure(FailureCode code, int location) : m_code(code), m_location(location) {}
    FailureCode code() const { return m_code; }
    int location() const { return m_location; }
    const char* what() const noexcept override { return "platform operation failed"; }

private:
    FailureCode m_code;
    int m_location = 0;
};

}  // namespace kadrix::platform
