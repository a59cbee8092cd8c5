// Under a file-size limit (ulimit -f) a write over it fails with EFBIG, a
// full disk to the drives, and never ends the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/private/folder_drives.h"
#include "platform/terminal/private/terminal_signals.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;

// Both tests write twice this, 4096 bytes, so the first write already crosses the limit.
constexpr rlim_t limit_bytes = 2048;

// Runs `body` in a child under the limit, with the terminal's signal
// handlers in place; its exit status (0 for success), or -1 if a signal
// ended it.
template <typename Body>
int under_limit(Body body) {
    // The limit and the handlers are set in a child because they apply to a whole process and
    // would otherwise stay on for the remaining tests. The child leaves through _exit, which skips
    // the exit handlers and buffers copied from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        int events[2];
        if (::pipe(events) != 0) {
            ::_exit(90);
        }
        // Must exist before the body writes: exceeding the limit raises SIGXFSZ, whose default
        // action ends the process.
        const TerminalSignals signals(events[1]);
        const rlimit limit{limit_bytes, limit_bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(91);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileSizeLimit : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable string.
        std::string tmpl = (fs::temp_directory_path() / "kadrix-fsize-XXXXXX").string();
        m_folder = ::mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

TEST_F(FileSizeLimit, AWriteOverTheLimitFailsWithEfbig) {
    const std::string path = (m_folder / "BIG.PRN").string();
    EXPECT_EQ(under_limit([&] {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                  const std::string bytes(limit_bytes * 2, 'X');
                  // This write is cut short at 2048 of its 4096 bytes and still succeeds; only the
                  // second, starting at the limit, fails and sets errno.
                  const ssize_t first = ::write(fd, bytes.data(), bytes.size());
                  const ssize_t second = ::write(fd, bytes.data(), bytes.size());
                  return first == static_cast<ssize_t>(limit_bytes) && second < 0 && errno == EFBIG
                             ? 0
                             : 1;
              }),
              0);
}

TEST_F(FileSizeLimit, ASaveOverTheLimitIsADiskFullAndKeepsTheOldFile) {
    { std::ofstream(m_folder / "00000017.350") << "00000017,OLD\r\n"; }
    EXPECT_EQ(under_limit([&] {
                  FolderDrives drives({{'C', m_folder.string()}}, 'C');
                  try {
                      const FileHandle h = drives.open_output("00000017.350", 1);
                      drives.write(h, std::string(limit_bytes * 2, 'X'), 1);
                      drives.close(h, 1);
                  } catch (const Failure& failure) {
                      // The verdict travels as the exit status, since expectations failing in the
                      // child would not reach the parent: 0 for disk full, 2 for another failure,
                      // 1 for none.
                      return failure.code() == FailureCode::disk_full ? 0 : 2;
                  }
                  return 1;
              }),
              0);
    std::ifstream in(m_folder / "00000017.350");
    std::string line;
    std::getline(in, line);
    // getline removes only the newline, so the carriage return remains.
    EXPECT_EQ(line, "00000017,OLD\r");
}

}  // namespace
}  // namespace kadrix::platform
