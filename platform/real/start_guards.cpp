// The standard descriptors and the handed shell modes, checked at start.
#include "platform/real/private/start_guards.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kadrix::platform {

namespace {

constexpr char control(char letter) {
    return static_cast<char>(letter & 0x1f);
}

// A shell reads whole lines it echoes, takes Ctrl-C and prints its line ends:
// a terminal left raw or without echo after the system ends is unusable.
constexpr tcflag_t shell_line_modes = ICANON | ECHO | ISIG;

bool plausible(const termios& modes) {
    const tcflag_t size = modes.c_cflag & CSIZE;
    return (modes.c_cflag & CREAD) != 0 && (size == CS7 || size == CS8) &&
           cfgetospeed(&modes) != B0 && (modes.c_lflag & shell_line_modes) == shell_line_modes &&
           (modes.c_oflag & OPOST) != 0;
}

}  // namespace

void open_missing_standard_descriptors() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor: this one, as those below it are open.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

termios sane_shell_modes() {
    termios modes{};
    modes.c_iflag = BRKINT | ICRNL | IXON | IMAXBEL | IUTF8;
    modes.c_oflag = OPOST | ONLCR;
    modes.c_cflag = CS8 | CREAD | HUPCL;
    modes.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
    modes.c_cc[VINTR] = control('C');
    modes.c_cc[VQUIT] = control('\\');
    modes.c_cc[VERASE] = 127;
    modes.c_cc[VKILL] = control('U');
    modes.c_cc[VEOF] = control('D');
    modes.c_cc[VSTART] = control('Q');
    modes.c_cc[VSTOP] = control('S');
    modes.c_cc[VSUSP] = control('Z');
    modes.c_cc[VREPRINT] = control('R');
    modes.c_cc[VWERASE] = control('W');
    modes.c_cc[VLNEXT] = control('V');
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    cfsetispeed(&modes, B38400);
    cfsetospeed(&modes, B38400);
    return modes;
}

std::optional<termios> shell_modes_from(std::string_view bytes) {
    if (bytes.size() != sizeof(termios)) {
        return std::nullopt;
    }
    termios modes{};
    std::memcpy(&modes, bytes.data(), sizeof modes);
    return plausible(modes) ? modes : sane_shell_modes();
}

}  // namespace kadrix::platform
