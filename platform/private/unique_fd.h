// An owned file descriptor, closed when its owner goes.
#pragma once

#include "platform/private/host_side.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kadrix::platform {

// Move-only, so one object at a time answers for closing a descriptor; -1 stands for holding none,
// which is how a moved-from object is left.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.m_fd, -1));
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    explicit operator bool() const { return valid(); }
    // Drops the result of close(); a caller that must learn of a failed close uses close_checked()
    // instead.
    void reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    int release() { return std::exchange(m_fd, -1); }
    // Closes now and returns close()'s errno, 0 when it succeeded.
    int close_checked() {
        // The object is emptied before the close, so the destructor cannot close the same number
        // again, even after an error.
        const int fd = release();
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd = -1;
};

}  // namespace kadrix::platform
