// What a program makes sure of at start: closed standard descriptors get
// /dev/null, and handed shell modes that no shell works in are replaced.
#include "platform/real/private/start_guards.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace kadrix::platform {
namespace {

// The length is given because the modes may hold zero bytes, at which a plain C string would end.
std::string bytes_of(const termios& modes) {
    return std::string(reinterpret_cast<const char*>(&modes), sizeof modes);
}

bool same_modes(const termios& a, const termios& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// `modes` with `flags` cleared in the member `member`.
termios without(termios modes, tcflag_t termios::*member, tcflag_t flags) {
    // The pointer to member lets one helper serve the input, output and local flags. The modes are
    // a copy, so the caller's stay as they were.
    modes.*member &= ~flags;
    return modes;
}

bool is_dev_null(int fd) {
    struct stat st {};
    struct stat null {};
    // Compares the device number, not the file's name, and first asks for a character device,
    // since st_rdev has a meaning only for device files.
    return ::fstat(fd, &st) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(st.st_mode) &&
           st.st_rdev == null.st_rdev;
}

// Started with 0 to 2 closed, each set of them: afterwards they are
// /dev/null and a pipe opened next lands above them.
TEST(StartGuards, ClosedStandardDescriptorsGetDevNull) {
    // A bit set: bit 0 is descriptor 0 and so on. 5, for example, closes 0 and 2 and leaves 1
    // open.
    for (int closed = 1; closed < 8; ++closed) {
        // The closing is done in a child so that the test program keeps its own descriptors. The
        // child answers by exit status, as its output may be closed.
        const pid_t child = ::fork();
        if (child == 0) {
            for (int fd = 0; fd <= 2; ++fd) {
                if ((closed & (1 << fd)) != 0) {
                    ::close(fd);
                }
            }
            open_missing_standard_descriptors();
            int ends[2];
            // A pipe takes the lowest free numbers, so a gap left among 0 to 2 would show here.
            bool good = ::pipe(ends) == 0 && ends[0] > 2 && ends[1] > 2;
            for (int fd = 0; fd <= 2; ++fd) {
                if ((closed & (1 << fd)) != 0) {
                    good = good && is_dev_null(fd);
                }
            }
            ::_exit(good ? 0 : 1);
        }
        // This value does not read as a normal exit, so a failed wait fails the test.
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closed set " << closed;
    }
}

TEST(StartGuards, HandedShellModesAreUsedOnlyWhenAShellCanWorkInThem) {
    const termios sane = sane_shell_modes();
    termios cooked = sane;
    cooked.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);  // a shell's own choice
    cooked.c_cc[VERASE] = 8;
    termios seven_bit = sane;
    // The character size is a field of several bits, so it is cleared before CS7 is set; cleared
    // alone, as for five_bit below, it means 5 bits.
    seven_bit.c_cflag = (seven_bit.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7;
    termios no_receiver = sane;
    no_receiver.c_cflag &= ~static_cast<tcflag_t>(CREAD);
    termios five_bit = sane;
    five_bit.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    termios hang_up = sane;
    cfsetospeed(&hang_up, B0);
    // What an editor or a crashed full-screen program leaves behind.
    termios raw = sane;
    cfmakeraw(&raw);
    // Keeps the receiver on, so that this row is turned down for being raw and not for a missing
    // receiver.
    raw.c_cflag |= CREAD;
    const termios no_line_editing = without(sane, &termios::c_lflag, ICANON);
    const termios no_echo = without(sane, &termios::c_lflag, ECHO);
    const termios no_signal_keys = without(sane, &termios::c_lflag, ISIG);
    const termios no_output_processing = without(sane, &termios::c_oflag, OPOST);
    // Takes away the conveniences only; what is left is enough for a shell, so these modes are
    // kept.
    const termios no_extras =
        without(without(without(sane, &termios::c_lflag, IEXTEN | ECHOE | ECHOK | ECHOCTL | ECHOKE),
                        &termios::c_oflag, ONLCR),
                &termios::c_iflag, ICRNL | IXON | IMAXBEL | IUTF8);
    struct Case {
        const char* what;
        termios handed;
        bool kept;
    };
    const Case cases[] = {
        {"a shell's cooked modes", cooked, true},
        {"7-bit characters", seven_bit, true},
        {"only the line, echo, signal and output modes", no_extras, true},
        {"all zero", termios{}, false},
        {"no receiver", no_receiver, false},
        {"5-bit characters", five_bit, false},
        {"the hang-up speed", hang_up, false},
        {"raw", raw, false},
        {"no line editing", no_line_editing, false},
        {"no echo", no_echo, false},
        {"no signal keys", no_signal_keys, false},
        {"no output processing", no_output_processing, false},
    };
    for (const auto& c : cases) {
        const auto modes = shell_modes_from(bytes_of(c.handed));
        ASSERT_TRUE(modes) << c.what;
        // Modes of the right size that no shell can work in give the sane ones; a wrong size, as
        // in the two checks after the loop, gives nothing at all.
        EXPECT_TRUE(same_modes(*modes, c.kept ? c.handed : sane)) << c.what;
    }
    EXPECT_FALSE(shell_modes_from(""));
    EXPECT_FALSE(shell_modes_from(bytes_of(sane) + "x"));
    EXPECT_TRUE((sane.c_lflag & ICANON) != 0 && (sane.c_lflag & ECHO) != 0);
}

}  // namespace
}  // namespace kadrix::platform
