// The real printer's destinations against real files, commands, FIFOs and
// pseudo-terminals: exact bytes, one job per run, and the failure codes.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/printer/private/open_printer.h"
#include "platform/settings/pc_settings.h"
#include "tests/support/pc_test_support.h"

namespace kadrix::platform {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// Drives the printers that open_printer returns for files, commands and devices, and compares what
// arrives at the other end. The tests share one path: settings go to open_printer, write hands
// over bytes and end_run closes the run, while failure_of turns a thrown Failure into its code and
// checks the location number given to the call that threw. The fixtures for FIFOs and
// pseudo-terminals hold the far end, so a test decides whether anyone reads. This timeout bounds
// the cases in which nobody does.
constexpr auto short_timeout = 500ms;
// More than a pipe holds by default on Linux (64 KiB), so a write of it cannot finish unless the
// other side reads.
const std::string megabyte(1 << 20, 'X');

PrinterSettings file_printer(const std::filesystem::path& path) {
    return {PrinterKind::file, path, {}, short_timeout};
}
PrinterSettings device_printer(const std::filesystem::path& path) {
    return {PrinterKind::device, path, {}, short_timeout};
}
PrinterSettings command_printer(std::vector<std::string> words) {
    return {PrinterKind::command, {}, std::move(words), short_timeout};
}

// The code of the Failure that `action` throws, checking its location
// (0: any).
template <typename Action>
std::optional<FailureCode> failure_of(Action action, int location) {
    // Only Failure is caught; another exception leaves through here and fails the test. A wrong
    // location does not stop the function, so the code is still compared.
    try {
        action();
    } catch (const Failure& failure) {
        if (location != 0) {
            EXPECT_EQ(failure.location(), location);
        }
        return failure.code();
    }
    return std::nullopt;
}

// Different locations for the two calls let a test tell a failed write (1) from a failed end of
// the run (2).
void print_run(Printer& printer, const std::string& bytes) {
    printer.write(bytes, 1);
    printer.end_run(2);
}

// --- file ---

TEST(FilePrinter, AppendsEveryRunWithItsBytesUnchanged) {
    const TempFolder dir;
    const auto file = dir / "printer.prn";
    test::write_file(file, "earlier output\r\n");
    auto printer = open_printer(file_printer(file));
    print_run(*printer, test::label_run());
    printer->write(test::every_byte().substr(0, 100), 1);
    printer->write(test::every_byte().substr(100), 1);
    printer->end_run(2);
    EXPECT_EQ(test::read_file(file), "earlier output\r\n" + test::label_run() + test::every_byte());
}

TEST(FilePrinter, CreatesTheMissingFoldersOfItsPath) {
    const TempFolder dir;
    const auto file = dir / "data" / "kadrix" / "printer.prn";
    auto printer = open_printer(file_printer(file));
    print_run(*printer, test::label_run());
    EXPECT_EQ(test::read_file(file), test::label_run());
}

TEST(FilePrinter, FailuresMapToPrinterCodes) {
    const TempFolder dir;
    const auto blocker = dir / "plain";
    test::write_file(blocker, "");
    const struct {
        const char* what;
        std::filesystem::path file;
        FailureCode code;
    } cases[] = {
        {"a folder", dir.path(), FailureCode::device_fault},
        {"under a plain file", blocker / "printer.prn", FailureCode::device_fault},
        {"a device", "/dev/full", FailureCode::device_fault},
    };
    for (const auto& c : cases) {
        // Opening stands outside failure_of: a bad path must not throw yet, but at the first
        // write, location 1.
        auto printer = open_printer(file_printer(c.file));
        EXPECT_EQ(failure_of([&] { print_run(*printer, megabyte); }, 1), c.code) << c.what;
    }
}

// Ends the process with the failure code of a run of a megabyte to `file`
// under a file-size limit of 4 KiB, which fails the write as a full disk
// would (EFBIG).
[[noreturn]] void print_past_the_file_size_limit(const std::filesystem::path& file) {
    // Soft and hard limit are the same. Going over it raises SIGXFSZ, whose default action ends
    // the process; ignoring the signal lets the write return its error instead.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    auto printer = open_printer(file_printer(file));
    const auto code = failure_of([&] { print_run(*printer, megabyte); }, 1);
    // The exit status carries the code to the parent, with 0 for a run that did not fail. _Exit
    // runs no destructors or exit handlers, so the child leaves without tearing down the test
    // program it was forked from.
    std::_Exit(code ? number(*code) : 0);
}

TEST(FilePrinter, AFullDiskIsOutOfPaper) {
    const TempFolder dir;
    // In a process of its own, so that the limit holds nothing else.
    EXPECT_EXIT(print_past_the_file_size_limit(dir / "printer.prn"),
                testing::ExitedWithCode(number(FailureCode::out_of_paper)), "");
}

TEST(FilePrinter, OnlyARegularFileIsAppendedToAndAnythingElseIsToldWhy) {
    const TempFolder dir;
    const auto target = dir / "elsewhere.txt";
    test::write_file(target, "not the printer's\n");
    std::filesystem::create_symlink(target, dir / "link.prn");
    // Opening a dangling link with O_CREAT would make the file it points to; the last check of the
    // test looks for that file.
    std::filesystem::create_symlink(dir / "nothing-yet", dir / "dangling.prn");
    ASSERT_EQ(::mkfifo((dir / "fifo.prn").c_str(), 0600), 0);  // nobody reads it
    const struct {
        std::filesystem::path file;
        std::string reason;
    } cases[] = {
        {dir / "link.prn", "is a symbolic link"}, {dir / "dangling.prn", "is a symbolic link"},
        {dir / "fifo.prn", "is no regular file"}, {"/dev/null", "is no regular file"},
        {dir.path(), "is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto printer = open_printer(file_printer(c.file));
        EXPECT_EQ(failure_of([&] { print_run(*printer, test::label_run()); }, 1),
                  FailureCode::device_fault);
        const std::string detail = printer->last_failure_detail();
        EXPECT_TRUE(detail.starts_with(c.file.string() + " " + c.reason)) << detail;
    }
    EXPECT_EQ(test::read_file(target), "not the printer's\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing-yet"));
}

// --- command ---

TEST(CommandPrinter, EachRunIsOneJobOnTheCommandsInput) {
    const TempFolder dir;
    auto printer = open_printer(
        command_printer({"/bin/sh", test::test_script("copy_jobs.sh"), dir.path().string()}));
    printer->write(test::label_run().substr(0, 5), 1);
    printer->write(test::label_run().substr(5), 1);
    printer->end_run(2);
    print_run(*printer, test::every_byte() + megabyte);
    // Read without waiting, so end_run must not return before the command has finished its file.
    EXPECT_EQ(test::read_file(dir / "job0"), test::label_run());
    EXPECT_EQ(test::read_file(dir / "job1"), test::every_byte() + megabyte);
    EXPECT_TRUE(test::no_child_left());
}

TEST(CommandPrinter, TheWordsOfTheSettingsReachTheCommandUninterpreted) {
    const TempFolder dir;
    // A blank, a semicolon, a command substitution and a star: a shell reading this unquoted would
    // split and expand it. As one untouched argument it names the folder in which job0 is found.
    const auto odd = dir / "a b;$(touch x)*";
    std::filesystem::create_directory(odd);
    const std::string line = "destination = command /bin/sh '" + test::test_script("copy_jobs.sh") +
                             "' '" + odd.string() + "'";
    const auto parsed = parse_pc_settings("[printer]\n" + line + "\n", SettingsPlaces{});
    ASSERT_TRUE(std::holds_alternative<PcSettings>(parsed));
    PrinterSettings settings = std::get<PcSettings>(parsed).printer;
    settings.timeout = short_timeout;
    auto printer = open_printer(settings);
    print_run(*printer, test::label_run());
    EXPECT_EQ(test::read_file(odd / "job0"), test::label_run());
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(CommandPrinter, FailuresMapToPrinterCodesAndLeaveNoChild) {
    const struct {
        const char* what;
        std::vector<std::string> command;
        // The size decides where a failure shows. A label run fits in the pipe, so a sleeping
        // command is noticed at end_run; a megabyte does not, so the write itself stalls, or gets
        // EPIPE once true has gone. A command that cannot be started already fails at the write.
        std::string bytes;
        int failing_location;  // 1: a write, 2: end_run, 0: either
        FailureCode code;
    } cases[] = {
        {"reads the job, then fails",
         {"sh", "-c", "cat > /dev/null; exit 3"},
         test::label_run(),
         2,
         FailureCode::device_fault},
        // false may be gone before the write (EPIPE) or after it (its status)
        {"exits non-zero", {"false"}, test::label_run(), 0, FailureCode::device_fault},
        {"not found", {"kadrix-no-such-spooler"}, test::label_run(), 1, FailureCode::device_fault},
        {"not executable", {"/dev/null"}, test::label_run(), 1, FailureCode::device_fault},
        {"quits without reading", {"true"}, megabyte, 1, FailureCode::device_fault},
        {"never exits", {"sleep", "30"}, test::label_run(), 2, FailureCode::device_timeout},
        {"never reads", {"sleep", "30"}, megabyte, 1, FailureCode::device_timeout},
    };
    for (const auto& c : cases) {
        auto printer = open_printer(command_printer(c.command));
        EXPECT_EQ(failure_of([&] { print_run(*printer, c.bytes); }, c.failing_location), c.code)
            << c.what;
        EXPECT_TRUE(test::no_child_left()) << c.what;
    }
}

// The first three fields of the stat file are the process number, the name in parentheses and the
// state letter. A zombie (Z) or dead process (X) counts as ended, as does one whose file is gone,
// since the reads then fail.
bool process_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_field, name, state;
    return stat >> pid_field >> name >> state && state != "Z" && state != "X";
}

// A killed process takes a moment to die; waits up to 10 s for it.
bool ends_soon(pid_t pid) {
    for (int i = 0; i < 1000 && process_running(pid); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    return !process_running(pid);
}

TEST(CommandPrinter, ATimeoutStopsEverythingTheCommandStarted) {
    const TempFolder dir;
    const auto pid_file = dir / "child.pid";
    auto printer = open_printer(
        command_printer({"/bin/sh", test::test_script("hang_with_child.sh"), pid_file.string()}));
    printer->write(test::label_run(), 1);
    pid_t grandchild = 0;
    // The script needs a moment to write the number of its child, so the file is opened afresh
    // every 10 ms for up to 10 s; until it can be read the number stays 0. It must be known before
    // end_run, which runs into the timeout and stops the script.
    for (int i = 0; i < 1000 && grandchild == 0; ++i) {
        std::ifstream(pid_file) >> grandchild;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_GT(grandchild, 0);
    EXPECT_EQ(failure_of([&] { printer->end_run(2); }, 2), FailureCode::device_timeout);
    EXPECT_TRUE(test::no_child_left());
    EXPECT_TRUE(ends_soon(grandchild));
}

// --- device ---

class FifoDevice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::mkfifo(m_fifo.c_str(), 0600), 0); }
    // Non-blocking, so that opening returns without a writer and drain stops at an empty FIFO
    // instead of waiting.
    int open_reader() { return ::open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    static std::string drain(int fd) {
        std::string got;
        char buffer[4096];
        // Ends at 0, when the writer has closed, or at -1, when the FIFO is empty with the writer
        // still there (EAGAIN).
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    TempFolder m_dir;
    // Built from m_dir, so it must be declared after it.
    std::filesystem::path m_fifo = m_dir / "lp0";
};

TEST_F(FifoDevice, TakesEachRunByteForByte) {
    // The reader comes first, since a FIFO opened for writing needs one. Nothing is drained until
    // both runs are out, so together they must fit in the pipe's buffer.
    const int reader = open_reader();
    auto printer = open_printer(device_printer(m_fifo));
    print_run(*printer, test::label_run());
    print_run(*printer, test::every_byte());
    EXPECT_EQ(drain(reader), test::label_run() + test::every_byte());
    ::close(reader);
}

TEST_F(FifoDevice, NobodyListeningIsATimeout) {
    // With no reader, a blocking open would wait without end and a non-blocking one fails with
    // ENXIO; the run must end as a timeout and not hang.
    auto printer = open_printer(device_printer(m_fifo));
    EXPECT_EQ(failure_of([&] { print_run(*printer, test::label_run()); }, 1),
              FailureCode::device_timeout);
}

TEST_F(FifoDevice, AReaderThatTakesNothingIsATimeout) {
    const int reader = open_reader();
    auto printer = open_printer(device_printer(m_fifo));
    EXPECT_EQ(failure_of([&] { print_run(*printer, megabyte); }, 1), FailureCode::device_timeout);
    ::close(reader);
}

TEST_F(FifoDevice, AReaderThatGoesAwayIsADeviceFault) {
    const int reader = open_reader();
    auto printer = open_printer(device_printer(m_fifo));
    printer->write(test::label_run(), 1);
    ::close(reader);
    // The write gets EPIPE; the SIGPIPE that comes with it must not end us.
    EXPECT_EQ(failure_of([&] { printer->write(test::label_run(), 3); }, 3),
              FailureCode::device_fault);
}

TEST(DevicePrinter, MissingOrWrongDevicesFail) {
    const TempFolder dir;
    const struct {
        const char* what;
        std::filesystem::path device;
        FailureCode code;
    } cases[] = {
        {"missing (switched off, unplugged)", dir / "lp9", FailureCode::device_timeout},
        {"a folder", dir.path(), FailureCode::device_fault},
    };
    for (const auto& c : cases) {
        auto printer = open_printer(device_printer(c.device));
        EXPECT_EQ(failure_of([&] { print_run(*printer, test::label_run()); }, 1), c.code) << c.what;
    }
}

// A pseudo-terminal stands in for a serial or USB printer port.
class PtyDevice : public ::testing::Test {
protected:
    void SetUp() override {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(::grantpt(m_master), 0);
        ASSERT_EQ(::unlockpt(m_master), 0);
        m_slave_path = ::ptsname(m_master);
        // Raw, so the line discipline passes every byte as it is.
        m_slave = ::open(m_slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_slave, 0);
        // In the default mode a terminal sends LF as CR LF, so a run would arrive longer than it
        // was sent. The mode belongs to the terminal and not to this descriptor, so it also holds
        // when the printer opens the port itself.
        termios modes{};
        ::tcgetattr(m_slave, &modes);
        ::cfmakeraw(&modes);
        ::tcsetattr(m_slave, TCSANOW, &modes);
    }
    void TearDown() override {
        if (m_master >= 0) {
            ::close(m_master);
        }
        ::close(m_slave);
    }
    // Blocks until count bytes have come, so count must not exceed what was sent. An end or error
    // before that returns the shorter string, and the comparison fails.
    std::string read_master(std::size_t count) {
        std::string got;
        char buffer[4096];
        while (got.size() < count) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    int m_master = -1;
    // Kept open during the test: on Linux, reading the master fails with EIO once no slave is
    // open, and the printer may have closed its own by then.
    int m_slave = -1;
    std::string m_slave_path;
};

TEST_F(PtyDevice, TakesTheRunByteForByte) {
    auto printer = open_printer(device_printer(m_slave_path));
    const std::string run = test::label_run() + test::every_byte();
    print_run(*printer, run);
    EXPECT_EQ(read_master(run.size()), run);
}

TEST_F(PtyDevice, APortNobodyReadsIsATimeout) {
    auto printer = open_printer(device_printer(m_slave_path));
    EXPECT_EQ(failure_of([&] { print_run(*printer, megabyte); }, 1), FailureCode::device_timeout);
}

TEST_F(PtyDevice, APortThatHangsUpIsADeviceFault) {
    auto printer = open_printer(device_printer(m_slave_path));
    printer->write("\x0F", 1);
    ::close(m_master);
    // Keeps TearDown from closing this number a second time, when it may already belong to another
    // file.
    m_master = -1;
    EXPECT_EQ(failure_of([&] { printer->write(test::label_run(), 4); }, 4),
              FailureCode::device_fault);
}

}  // namespace
}  // namespace kadrix::platform
