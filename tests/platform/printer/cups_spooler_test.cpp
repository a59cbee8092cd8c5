// The spooler command destination against a real CUPS scheduler that the
// test starts itself: raw jobs arrive byte for byte, and queue problems and
// a hanging scheduler become the printer failure codes that the printer
// error trap turns into its notices (24: 003, 25: 004).
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/printer/private/open_printer.h"
#include "platform/version.h"
#include "platform/virtual/virtual_printer.h"
#include "tests/support/facility.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/print_run_failure.h"
#include "tests/support/private_cups.h"
#include "tests/support/run_program.h"

namespace kadrix::platform {
namespace {

using namespace std::chrono_literals;
using kadrix::testing::run_fails;
using test::PrivateCups;

// The wait given to cups.jobs() where jobs are expected to arrive. Tests that expect no job pass
// 0ms instead.
constexpr auto job_limit = 20s;

// A stopped queue whose state message would retitle the terminal's window
// and start a control sequence, were it printed as it is.
const std::string hostile_state_message =
    "Jam \x1b]0;owned\x07 \xc2\x9b"
    "2J";

// Each entry gives the queue's name, whether it is stopped, whether it accepts jobs, and its state
// message. Stopped and not accepting are separate faults with their own exit statuses in
// kadrix-lp, so each has a queue to itself.
const std::vector<PrivateCups::Queue> queues = {
    {"labels", false, true, {}},
    {"paused", true, true, {}},
    {"closed", false, false, {}},
    {"jammed", true, true, hostile_state_message},
};

// A macro, not a function, because it declares the scheduler in the test's own scope, where it
// lives until the test ends. An empty failure() means that it started; otherwise its text becomes
// the reason given.
#define START_CUPS(cups)                                 \
    PrivateCups cups(queues);                            \
    KADRIX_NEED_FACILITY("cups", cups.failure().empty(), \
                         "a private CUPS scheduler does not start: " + cups.failure())

// -h points lp at the private scheduler instead of the machine's own, and -o raw has CUPS pass the
// bytes on without filtering them.
std::vector<std::string> lp(const PrivateCups& cups, const std::string& queue) {
    return {"lp", "-h", cups.server(), "-d", queue, "-o", "raw"};
}

// The queue is a plain argument here, and no raw option is given: the byte for byte test expects
// the same result from this command as from lp with -o raw.
std::vector<std::string> kadrix_lp(const PrivateCups& cups, const std::string& queue) {
    return {KADRIX_LP, "-h", cups.server(), queue};
}

// The timeout covers a healthy scheduler by default; the test with a paused one passes 1s, so that
// it need not wait as long.
std::unique_ptr<Printer> spooler(std::vector<std::string> words,
                                 std::chrono::milliseconds timeout = 10s) {
    return open_printer(PrinterSettings{PrinterKind::command, {}, std::move(words), timeout});
}

// The bytes of a 350 print run of two copies, with code page 437 letters.
std::string label_run_bytes() {
    // The run is printed into memory first, so the same string serves as what is sent and as what
    // must arrive.
    VirtualPrinter capture;
    labels::LabelRecord record;
    record.field(1) = "00000017";
    // The bytes above 0x7F do not form valid UTF-8, so a conversion of the text on its way would
    // show up as a difference.
    record.field(2) = "MOUNTAIN LAKE \x82\x9a\xe1";
    record.field(3) = "SUMMER \xc9\xcd\xbb";
    labels::LabelSettings settings{"2", "1", "", "", ""};
    labels::print_run(capture, labels::formats::format_350(), record, "SET 4", settings, 2, 1);
    return capture.bytes();
}

// The process ids of this process's children.
std::set<pid_t> children() {
    std::set<pid_t> pids;
    // Linux lists children by the thread that started them, so the list of every thread is read.
    // One thread's list alone would miss a command started from another.
    DIR* tasks = ::opendir("/proc/self/task");
    while (const dirent* task = tasks != nullptr ? ::readdir(tasks) : nullptr) {
        // The entries . and .. have no children file; the stream then fails to open and the inner
        // loop adds nothing.
        std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
        for (pid_t pid = 0; list >> pid;) {
            pids.insert(pid);
        }
    }
    // The folder may have failed to open, and closedir must not be given null.
    if (tasks != nullptr) {
        ::closedir(tasks);
    }
    return pids;
}

TEST(CupsSpooler, EachRunIsOneRawJobByteForByte) {
    START_CUPS(cups);
    const std::string labels = label_run_bytes();
    const std::string every_byte = test::every_byte();
    auto by_lp = spooler(lp(cups, "labels"));
    auto by_kadrix_lp = spooler(kadrix_lp(cups, "labels"));
    EXPECT_EQ(run_fails(*by_lp, labels), std::nullopt);
    EXPECT_EQ(run_fails(*by_kadrix_lp, labels), std::nullopt);
    EXPECT_EQ(run_fails(*by_kadrix_lp, every_byte), std::nullopt);
    // One comparison checks the number of jobs, their order and their bytes: a run split into two
    // jobs, or two runs joined into one, would fail it as well.
    EXPECT_EQ(cups.jobs(3, job_limit), (std::vector<std::string>{labels, labels, every_byte}));
}

TEST(CupsSpooler, QueueProblemsAreDeviceFaults) {
    START_CUPS(cups);
    const struct {
        const char* what;
        std::vector<std::string> words;
    } cases[] = {
        {"unknown queue, lp", lp(cups, "nosuch")},
        {"unknown queue, kadrix-lp", kadrix_lp(cups, "nosuch")},
        {"stopped queue, kadrix-lp", kadrix_lp(cups, "paused")},
        {"queue not accepting jobs, lp", lp(cups, "closed")},
        {"queue not accepting jobs, kadrix-lp", kadrix_lp(cups, "closed")},
    };
    // Taken once the scheduler is up, so that a process belonging to it is in both sets and only
    // what the printers started can make a difference.
    const std::set<pid_t> before = children();
    for (const auto& c : cases) {
        auto printer = spooler(c.words);
        // The failure must be device_fault whichever command reports it, although lp and kadrix-lp
        // word their errors differently.
        EXPECT_EQ(run_fails(*printer, label_run_bytes()), FailureCode::device_fault) << c.what;
    }
    // lp alone takes the labels into the stopped queue, where they wait
    // unprinted: kadrix-lp is there to refuse it.
    EXPECT_EQ(run_fails(*spooler(lp(cups, "paused")), label_run_bytes()), std::nullopt);
    // Every command started above, failed or not, must be gone by now.
    EXPECT_EQ(children(), before);
    // The run that lp has just left in the stopped queue must not be listed either: waiting in a
    // queue does not count as arriving.
    EXPECT_EQ(cups.jobs(0, 0ms), std::vector<std::string>{});
}

TEST(CupsSpooler, AHangingSchedulerIsADeviceTimeoutAndLeavesNothingRunning) {
    START_CUPS(cups);
    // Taken before the pause, while the scheduler still runs normally, and compared after both
    // commands have timed out.
    const std::set<pid_t> before = children();
    cups.pause();
    for (const auto& words : {lp(cups, "labels"), kadrix_lp(cups, "labels")}) {
        // Each pass has to sit out the whole timeout before the failure comes, so it is kept to a
        // second.
        auto printer = spooler(words, 1s);
        EXPECT_EQ(run_fails(*printer, label_run_bytes()), FailureCode::device_timeout)
            << words.front();
    }
    // Giving up on a command must also end it: one still waiting for the scheduler would show here
    // as an extra process id.
    EXPECT_EQ(children(), before);
    cups.resume();
    auto printer = spooler(kadrix_lp(cups, "labels"));
    EXPECT_EQ(run_fails(*printer, label_run_bytes()), std::nullopt);
    // Only the run sent after resume() may be listed. A run already reported as timed out must not
    // arrive late, or the operator who prints it again would get its labels twice.
    EXPECT_EQ(cups.jobs(1, job_limit), std::vector<std::string>{label_run_bytes()});
}

// --- kadrix-lp on its own ---

// A port of 127.0.0.1 held while this lives: bound, so nobody else takes
// it. Dead, nothing listens on it; silent, it listens but never accepts, so
// a connection is made (by the kernel) and what is sent waits unanswered.
class LoopbackPort {
public:
    enum class Kind { dead, silent };
    // Close-on-exec keeps the programs the tests start from inheriting the socket, which would
    // hold the port beyond this object's life.
    explicit LoopbackPort(Kind kind) : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address still has port 0, so bind lets the kernel pick a free port, and getsockname
        // then writes the picked one back into it. Listening comes last and only for silent: a
        // dead port stops after the name is read, and connections to it are refused. If a step
        // fails, m_port stays 0.
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            (kind == Kind::dead || ::listen(m_socket, 8) == 0)) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~LoopbackPort() { ::close(m_socket); }
    // A copy would close the same descriptor a second time.
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    std::string server() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The descriptor stays owned by this object; OneAnswerServer polls it and accepts from it, but
    // must not close it.
    int socket() const { return m_socket; }

private:
    int m_socket;
    int m_port = 0;
};

// A server on 127.0.0.1 that gives every request the same answer and closes
// the connection; an empty answer closes it at once. It speaks no TLS. Its
// thread serves until it goes.
class OneAnswerServer {
public:
    explicit OneAnswerServer(std::string answer)
        : m_answer(std::move(answer)), m_thread([this] { serve(); }) {}
    // The flag goes up before the join, or the join would wait forever. The thread sees it once
    // its current poll or answer is over, and the join keeps the members it uses alive until then.
    ~OneAnswerServer() {
        m_stop = true;
        m_thread.join();
    }
    OneAnswerServer(const OneAnswerServer&) = delete;
    OneAnswerServer& operator=(const OneAnswerServer&) = delete;
    std::string server() const { return m_port.server(); }

private:
    void serve() {
        while (!m_stop) {
            pollfd waiting{m_port.socket(), POLLIN, 0};
            // Waiting in poll for at most 50 ms, instead of blocking in accept, lets the loop look
            // at m_stop again when no client comes.
            if (::poll(&waiting, 1, 50) == 1) {
                answer(::accept4(m_port.socket(), nullptr, nullptr, SOCK_CLOEXEC));
            }
        }
    }
    // Reads the request's head (what came within a second) and answers.
    void answer(int connection) {
        std::string head;
        std::array<char, 4096> block{};
        pollfd readable{connection, POLLIN, 0};
        // An empty answer skips the reading altogether. Otherwise reading ends at the blank line
        // that closes an HTTP head, at 64 KiB, or when nothing more comes for a second; each wait
        // has a second of its own.
        while (!m_answer.empty() && head.find("\r\n\r\n") == std::string::npos &&
               head.size() < 65536 && ::poll(&readable, 1, 1000) == 1) {
            const ssize_t n = ::read(connection, block.data(), block.size());
            // Zero means that the client has closed its side, a negative number an error. The
            // answer is still tried in both cases.
            if (n <= 0) {
                break;
            }
            head.append(block.data(), static_cast<std::size_t>(n));
        }
        // MSG_NOSIGNAL makes sending to a client that has already gone an error instead of a
        // SIGPIPE, which would end the whole test program. The result is not checked, as the tests
        // judge by what the client reports.
        [[maybe_unused]] const ssize_t sent =
            ::send(connection, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        ::close(connection);
    }

    // Silent is the kind that listens, which accept needs; the answering is done by serve().
    LoopbackPort m_port{LoopbackPort::Kind::silent};
    std::string m_answer;
    std::atomic<bool> m_stop{false};
    // Declared last because members are initialised in this order: the thread starts running
    // serve() at once and needs the port, the answer and the flag to be ready.
    std::thread m_thread;
};

TEST(KadrixLp, TellsEachProblemApartByItsMessageAndExitStatus) {
    START_CUPS(cups);
    const LoopbackPort dead(LoopbackPort::Kind::dead);
    const std::string lp_path = KADRIX_LP;
    const std::string server = cups.server();
    const std::vector<std::string> from_environment = {"CUPS_SERVER=" + server};
    const struct {
        const char* what;
        std::vector<std::string> argv;
        // In this table 2 stands for wrong arguments, 3 to 5 for the three troubles of a queue, 6
        // for the server and 1 for an empty job.
        int status;
        // A text that ends in a newline fixes the whole line, since just one newline is allowed
        // below; one without leaves the rest of the line open.
        std::string message;  // how the one line on standard error starts
        std::vector<std::string> environment = {};
    } cases[] = {
        // A queue's trouble starts with the command that puts it right, for
        // the server kadrix-lp was told of and the queue's own name.
        {"an unknown queue",
         {lp_path, "-h", server, "nosuch"},
         3,
         "kadrix-lp: no queue nosuch on the print server " + server + "; lpstat -h " + server +
             " -p lists its queues\n"},
        {"a stopped queue",
         {lp_path, "-h", server, "paused"},
         4,
         "kadrix-lp: the queue paused is stopped; cupsenable -h " + server +
             " paused starts it. CUPS says: paused\n"},
        {"a queue not accepting jobs",
         {lp_path, "-h", server, "closed"},
         5,
         "kadrix-lp: the queue closed does not accept jobs; cupsaccept -h " + server +
             " closed opens it."},
        {"a state message with control characters",
         {lp_path, "-h", server, "jammed"},
         4,
         "kadrix-lp: the queue jammed is stopped; cupsenable -h " + server +
             " jammed starts it. CUPS says: Jam U+001B]0;ownedU+0007 U+009B2J (paused)\n"},
        {"an instance of a stopped queue",
         {lp_path, "-h", server, "paused/condensed"},
         4,
         "kadrix-lp: the queue paused/condensed is stopped; cupsenable -h " + server +
             " paused starts it."},
        {"a server from the environment: the commands find it there too",
         {lp_path, "paused"},
         4,
         "kadrix-lp: the queue paused is stopped; cupsenable paused starts it.",
         from_environment},
        {"an unknown queue of the server from the environment",
         {lp_path, "nosuch"},
         3,
         "kadrix-lp: no queue nosuch on the print server " + server +
             "; lpstat -p lists its queues\n",
         from_environment},
        {"an unreachable server",
         {lp_path, "-h", dead.server(), "labels"},
         6,
         "kadrix-lp: cannot reach the print server " + dead.server() + ": it does not answer"},
        {"nothing to print", {lp_path, "-h", server, "labels"}, 1, "kadrix-lp: nothing to print"},
        {"an unknown option", {lp_path, "-x", "labels"}, 2, "kadrix-lp: unknown option -x"},
        {"no queue", {lp_path}, 2, "kadrix-lp: no queue named"},
        {"a value missing", {lp_path, "labels", "-o"}, 2, "kadrix-lp: -o needs a value"},
        {"bad copies", {lp_path, "labels", "-n", "0"}, 2, "kadrix-lp: -n takes a number"},
        {"a file to print",
         {lp_path, "labels", "labels.txt"},
         2,
         "kadrix-lp: only standard input is printed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ProgramResult r = test::run_program(c.argv, c.environment);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
        // A single line, even for the queue whose state message holds control characters: those
        // must come out spelled as U+ codes.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // No case may have printed anything, not even those that name the working queue labels.
    EXPECT_EQ(cups.jobs(0, 0ms), std::vector<std::string>{});
}

TEST(KadrixLp, AServerThatDoesNotAnswerAsAPrintServerIsToldApart) {
    const LoopbackPort silent(LoopbackPort::Kind::silent);
    // Proper HTTP, but without any move to TLS, which is what the case with -E needs.
    const OneAnswerServer plain_http("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    const OneAnswerServer closing("");
    const OneAnswerServer babbling("\x1b]0;owned\x07 no HTTP at all\r\n\r\n");
    const std::string lp_path = KADRIX_LP;
    // Cases with the silent port last as long as this timeout, and its value appears in their
    // message as "within 1 s".
    const std::vector<std::string> one_second = {"KADRIX_LP_TIMEOUT=1"};
    const struct {
        const char* what;
        std::vector<std::string> argv;
        std::vector<std::string> environment;
        int status;
        std::string message;  // how the one line on standard error starts
    } cases[] = {
        {"it takes the connection and never answers",
         {lp_path, "-h", silent.server(), "labels"},
         one_second,
         6,
         "kadrix-lp: no answer from the print server " + silent.server() + " within 1 s\n"},
        {"it never answers the encryption either",
         {lp_path, "-E", "-h", silent.server(), "labels"},
         one_second,
         6,
         "kadrix-lp: no answer from the print server " + silent.server() + " within 1 s\n"},
        {"it answers without encryption to -E",
         {lp_path, "-E", "-h", plain_http.server(), "labels"},
         one_second,
         6,
         "kadrix-lp: the print server " + plain_http.server() +
             " does not offer encryption (TLS), which -E asks for\n"},
        {"it closes the connection without a word",
         {lp_path, "-h", closing.server(), "labels"},
         one_second,
         6,
         "kadrix-lp: the print server " + closing.server() +
             " does not tell the state of labels: the connection failed: "},
        {"it answers with no HTTP at all",
         {lp_path, "-h", babbling.server(), "labels"},
         one_second,
         6,
         "kadrix-lp: the print server " + babbling.server() +
             " does not tell the state of labels: its answer is no IPP answer\n"},
        {"a timeout of no seconds",
         {lp_path, "-h", silent.server(), "labels"},
         {"KADRIX_LP_TIMEOUT=0"},
         2,
         "kadrix-lp: KADRIX_LP_TIMEOUT takes whole seconds from 1 to 3600, not \"0\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The 10s is far above the single second the program is given, so its own timeout comes
        // first.
        const test::ProgramResult r = test::run_program(c.argv, c.environment, 10s);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // "Success" is the system's text for error number 0. In a failure message it would mean
        // that the reason was taken from an error number nobody had set.
        EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
    }
}

TEST(KadrixLp, HelpAndVersionGoToStandardOutput) {
    const test::ProgramResult help = test::run_program({KADRIX_LP, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: kadrix-lp [-h SERVER[:PORT]] QUEUE [LP-OPTION]..."));
    // The same number that the stopped queues give as their exit status in the table above.
    EXPECT_NE(help.out.find("4  the queue is stopped"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const test::ProgramResult version = test::run_program({KADRIX_LP, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kadrix-lp " + std::string(kadrix::version) + "\n");
}

TEST(KadrixLp, TakesTheLpOptionsOfAJob) {
    START_CUPS(cups);
    // Options may follow the queue, each with its value. The run must still arrive as one job with
    // its bytes unchanged.
    auto printer =
        spooler({KADRIX_LP, "-h", cups.server(), "labels", "-n", "1", "-t", "Set 4 labels", "-q",
                 "60", "-o", "job-sheets=none", "-H", "immediate"});
    EXPECT_EQ(run_fails(*printer, label_run_bytes()), std::nullopt);
    EXPECT_EQ(cups.jobs(1, job_limit), std::vector<std::string>{label_run_bytes()});
}

// What the label program shows on its bottom row and writes in the printer
// log when the queue is stopped.
TEST(CupsSpooler, AStoppedQueueIsReportedAsStoppedWithItsReasonAndLogged) {
    START_CUPS(cups);
    // Declared before the printer, so the folder outlives it and the log can be written for as
    // long as the printer exists.
    const test::TempFolder dir;
    const auto log = dir / "printer.log";
    const PrinterSettings settings{PrinterKind::command, {}, kadrix_lp(cups, "paused"), 10s};
    auto printer = open_printer(settings, log);
    EXPECT_EQ(run_fails(*printer, label_run_bytes()), FailureCode::device_fault);
    // The detail is the command's own message from standard error, so the operator reads the
    // cupsenable command that starts the queue again.
    const std::string detail = printer->last_failure_detail();
    EXPECT_TRUE(detail.starts_with("kadrix-lp: the queue paused is stopped; cupsenable")) << detail;
    const std::string line = test::read_file(log);
    // The destination, the exit status and the detail must stand next to each other, separated by
    // tabs, at the end of a line. What comes before them on the line is left open.
    EXPECT_NE(line.find("\t" + destination_name(settings) + "\texit 4\t" + detail + "\n"),
              std::string::npos)
        << line;
}

}  // namespace
}  // namespace kadrix::platform
