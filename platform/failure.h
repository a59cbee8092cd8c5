// A failed disk, file, directory or printer operation: the failure code and
// the location number of the program step that ran it. The platform throws
// it; the program loop hands it to the error trap in force.
#pragma once

#include <exception>

namespace kadrix::platform {

class Failure : public std::exception {
public:
    Failure(int code, int location) : m_code(code), m_location(location) {}
    int code() const { return m_code; }
    int location() const { return m_location; }
    const char* what() const noexcept override { return "platform operation failed"; }

private:
    int m_code = 0;
    int m_location = 0;
};

}  // namespace kadrix::platform
