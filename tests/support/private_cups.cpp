/*
 * Runs a cupsd of the test's own inside a temporary folder and hands back what its queues print.
 * The constructor makes the folder, has lay_out fill it, and calls start with a fresh port until a
 * scheduler accepts connections or the tries are used up. jobs then polls for the files the
 * backend leaves. m_pid is -1 while no scheduler is held, which stop and the constructor's loop
 * rely on; m_failure holds the latest reason for not starting. The destructor stops the scheduler
 * before it removes the folder.
 */
#include "tests/support/private_cups.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/run_program.h"

namespace kadrix::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Holds for each try, so three silent starts take 45 s and the time to stop them.
constexpr auto start_limit = 15s;
constexpr auto stop_limit = 5s;
constexpr auto poll_step = 20ms;
constexpr int start_tries = 3;

// Where Debian and others keep the scheduler's helpers (filters, daemons).
const char* const server_bins[] = {"/usr/lib/cups", "/usr/libexec/cups"};
// "backend" is left out on purpose: lay_out makes that folder itself, so the system's backends are
// not in it.
const char* const helper_folders[] = {"cgi-bin", "daemon",   "filter",
                                      "monitor", "notifier", "driver"};

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it was. The port is
// free again on return, so another process can take it before cupsd does; the constructor's
// further tries cover that. Gives 0 on failure.
int free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(s);
    return port;
}

// Only connects and hangs up: an accepted connection is the sign that a scheduler listens.
bool answers(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

// A missing file reads as empty, which log_tail needs when cupsd ended before it wrote an error
// log.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

PrivateCups::PrivateCups(const std::vector<Queue>& queues) {
    // Both early returns below leave m_root empty and m_pid at -1, so the destructor has nothing
    // to stop or remove.
    const std::string cupsd = find_program("cupsd");
    if (cupsd.empty()) {
        m_failure = "cupsd is not installed (Debian package cups-daemon)";
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "kadrix-cups-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so `pattern` is the folder's path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        m_failure = "no temporary folder for cupsd";
        return;
    }
    m_root = pattern;
    // A driver's filters run as the scheduler's unprivileged user when it
    // runs as root: they must reach the spool inside.
    fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    lay_out(queues);
    // A scheduler that exited has already reset m_pid; one that merely did not answer is still
    // running, and stop must end it or the loop would not try again.
    for (int attempt = 0; attempt < start_tries && m_pid < 0; ++attempt) {
        if (!start(free_port())) {
            stop();
        }
    }
}

PrivateCups::~PrivateCups() {
    stop();
    // The error code keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    if (!m_root.empty()) {
        fs::remove_all(m_root, ec);
    }
}

std::string PrivateCups::server() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

// Called once for all tries, since nothing written here depends on the port; start writes the file
// that does.
void PrivateCups::lay_out(const std::vector<Queue>& queues) {
    for (const char* sub : {"bin/backend", "spool/temp", "log", "cache", "state", "jobs"}) {
        fs::create_directories(m_root / sub);
    }
    for (const char* bin : server_bins) {
        for (const char* helper : helper_folders) {
            std::error_code ec;
            // The first server folder that has a helper wins; a second link of the same name is
            // not attempted.
            if (fs::is_directory(fs::path(bin) / helper, ec) &&
                !fs::exists(m_root / "bin" / helper)) {
                fs::create_directory_symlink(fs::path(bin) / helper, m_root / "bin" / helper, ec);
            }
        }
    }
    // As root the scheduler runs a backend as root only when no one else may
    // read it; otherwise as the unprivileged user, who could not write here.
    const fs::path backend = m_root / "bin/backend/kadrixcapture";
    // A copy, not a link, because the mode is changed next. Its file name must equal the scheme of
    // the DeviceURI below, by which CUPS picks the backend.
    fs::copy_file(KADRIX_CAPTURE_BACKEND, backend);
    fs::permissions(backend, ::geteuid() == 0 ? fs::perms::owner_all
                                              : fs::perms::owner_all | fs::perms::group_read |
                                                    fs::perms::group_exec | fs::perms::others_read |
                                                    fs::perms::others_exec);
    const std::string root = m_root.string();
    // Paths left out here would fall back to those built into cupsd, outside the test's folder.
    write_text(m_root / "cups-files.conf",
               "ServerRoot " + root + "\nServerBin " + root + "/bin\nStateDir " + root +
                   "/state\nCacheDir " + root + "/cache\nRequestRoot " + root + "/spool\nTempDir " +
                   root + "/spool/temp\nAccessLog " + root + "/log/access_log\nErrorLog " + root +
                   "/log/error_log\nPageLog " + root + "/log/page_log\nPrintcap " + root +
                   "/printcap\nSystemGroup root\n");
    std::string printers;
    // Name and message go in as they stand, so neither may hold a line end, which would begin a
    // new directive.
    for (const auto& q : queues) {
        printers += "<Printer " + q.name + ">\nDeviceURI kadrixcapture:" + root + "/jobs\nState " +
                    (q.stopped ? "Stopped" : "Idle") + "\nAccepting " +
                    (q.accepting ? "Yes" : "No") + "\nShared No\n" +
                    (q.state_message.empty() ? "" : "StateMessage " + q.state_message + "\n") +
                    "</Printer>\n";
    }
    write_text(m_root / "printers.conf", printers);
}

bool PrivateCups::start(int port) {
    m_port = port;
    const std::string root = m_root.string();
    write_text(m_root / "cupsd.conf",
               "Listen 127.0.0.1:" + std::to_string(port) +
                   "\nBrowsing No\nWebInterface No\nLogLevel info\nMaxLogSize 0\n"
                   "DefaultAuthType None\n"
                   "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                   "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
                   "</Policy>\n");
    const std::string cupsd = find_program("cupsd");
    const std::string conf = root + "/cupsd.conf";
    const std::string files = root + "/cups-files.conf";
    const std::string out = root + "/log/cupsd.out";
    // Taken before the fork: if the parent dies before the child has asked for its death signal,
    // that signal never comes, and only the changed parent pid tells the child to quit.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    // The child leads a process group of its own, which stop signals as -m_pid. The -f option
    // keeps cupsd in the foreground, so the forked pid stays the scheduler's.
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
        if (::getppid() != parent) {
            ::_exit(1);
        }
        ::setpgid(0, 0);
        const int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
        ::_exit(127);
    }
    const auto deadline = Clock::now() + start_limit;
    while (Clock::now() < deadline) {
        int status = 0;
        // Checked before the port, so a cupsd that could not start ends the wait at once. It is
        // reaped here, and m_pid is reset so that stop does not signal a pid that may be in use
        // again.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_failure = "cupsd stopped at once: " + log_tail();
            return false;
        }
        if (answers(port)) {
            m_failure.clear();
            return true;
        }
        std::this_thread::sleep_for(poll_step);
    }
    m_failure = "cupsd did not answer within 15 s: " + log_tail();
    return false;
}

void PrivateCups::stop() {
    // Needed, as kill with pid -1 addresses every process this one may signal. After it SIGCONT is
    // sent first, because a paused scheduler would not act on SIGTERM.
    if (m_pid < 0) {
        return;
    }
    ::kill(m_pid, SIGCONT);
    ::kill(m_pid, SIGTERM);
    const auto deadline = Clock::now() + stop_limit;
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(-m_pid, SIGKILL);
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(poll_step);
    }
    ::kill(-m_pid, SIGKILL);  // backends it may have left
    m_pid = -1;
}

std::vector<std::string> PrivateCups::jobs(std::size_t count,
                                           std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    std::vector<std::pair<int, fs::path>> found;
    while (true) {
        // Each round lists the folder afresh, or files seen before would count twice.
        found.clear();
        for (const auto& entry : fs::directory_iterator(m_root / "jobs")) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("job-") && name.ends_with(".prn")) {
                // atoi stops at the dot: "job-12.prn" gives 12. Sorting by number puts job 9
                // before job 10, which sorting by name would not.
                found.emplace_back(std::atoi(name.c_str() + 4), entry.path());
            }
        }
        // The result can hold fewer jobs than asked after the limit, or more if they are there; a
        // limit of 0 looks once.
        if (found.size() >= count || Clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(poll_step);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> texts;
    for (const auto& [number, file] : found) {
        texts.push_back(read_text(file));
    }
    return texts;
}

// Needs a running scheduler. A test may end while it is paused, since stop continues it.
void PrivateCups::pause() {
    ::kill(m_pid, SIGSTOP);
}

void PrivateCups::resume() {
    ::kill(m_pid, SIGCONT);
}

std::string PrivateCups::log_tail() const {
    // The error log comes last, so its end is what survives the cut to 600 bytes.
    std::string text = read_text(m_root / "log/cupsd.out") + read_text(m_root / "log/error_log");
    constexpr std::size_t keep = 600;
    return text.size() > keep ? text.substr(text.size() - keep) : text;
}

}  // namespace kadrix::test
