// A CUPS scheduler of the test's own: configuration, spool and logs in a
// temporary folder, listening on a free port of 127.0.0.1, with raw queues
// whose backend (capture_backend.sh, which the build names in
// KADRIX_CAPTURE_BACKEND) writes each job to a file; lpadmin -m gives a queue
// a driver, whose filters then run before the backend. It never touches the
// system's CUPS, runs as root and as a normal user, and is stopped when it
// goes, also when the test fails (and with the test process if that dies).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kadrix::test {

class PrivateCups {
public:
    struct Queue {
        std::string name;
        bool stopped = false;       // printing paused (cupsdisable)
        bool accepting = true;      // false: jobs refused (cupsreject)
        std::string state_message;  // printer-state-message, as cupsdisable -r sets it
    };

    explicit PrivateCups(const std::vector<Queue>& queues);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Empty once the scheduler answers; else why it could not start.
    const std::string& failure() const { return m_failure; }
    // SERVER:PORT for lp -h.
    std::string server() const;
    pid_t pid() const { return m_pid; }

    // The jobs the backend has written, oldest first, once there are
    // `count` of them or `limit` has passed.
    std::vector<std::string> jobs(std::size_t count, std::chrono::milliseconds limit) const;

    // Stops and continues the scheduler (SIGSTOP, SIGCONT): a spooler that
    // hangs.
    void pause();
    void resume();

    // The end of the scheduler's output and error log, to tell why a job
    // did not come out.
    std::string log_tail() const;

private:
    void lay_out(const std::vector<Queue>& queues);
    bool start(int port);
    void stop();

    std::filesystem::path m_root;
    int m_port = 0;
    pid_t m_pid = -1;
    std::string m_failure;
};

}  // namespace kadrix::test
