// Writing a whole buffer: how far it got and why it stopped, for a pipe
// that takes part of it, a reader gone and a bad descriptor; and every byte
// in order through a small pipe while signals keep interrupting the writes.
#include "platform/files/private/write_fully.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/private/unique_fd.h"

namespace kadrix::platform {
namespace {

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
    std::size_t capacity = 0;
};

// A pipe that holds one page; non-blocking on the writer's side when asked.
Pipe small_pipe(bool non_blocking) {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    Pipe pipe{UniqueFd{ends[0]}, UniqueFd{ends[1]}};
    const int size = ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    pipe.capacity = static_cast<std::size_t>(size > 0 ? size : ::fcntl(ends[1], F_GETPIPE_SZ));
    if (non_blocking) {
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    }
    return pipe;
}

std::string read_all(int fd) {
    std::string bytes;
    char chunk[1000];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            bytes.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return bytes;
        }
    }
}

// Writes to a pipe with no reader fail with EPIPE, not SIGPIPE.
class IgnoredSigpipe {
public:
    IgnoredSigpipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &m_old);
    }
    ~IgnoredSigpipe() { ::sigaction(SIGPIPE, &m_old, nullptr); }
    IgnoredSigpipe(const IgnoredSigpipe&) = delete;
    IgnoredSigpipe& operator=(const IgnoredSigpipe&) = delete;

private:
    struct sigaction m_old {};
};

TEST(WriteFully, SaysHowFarItGotAndWhyItStopped) {
    const IgnoredSigpipe ignored;
    const std::string page_and_more(10000, 'p');
    const struct {
        const char* what;
        std::string bytes;
        bool non_blocking;
        bool reader_gone;
        bool bad_descriptor;
        bool whole_page_taken;  // else nothing is taken
        int error;
    } cases[] = {
        {"all of it fits", "label run", false, false, false, false, 0},
        {"nothing to write", "", false, false, true, false, 0},
        {"a full non-blocking pipe takes a page", page_and_more, true, false, false, true, EAGAIN},
        {"the reader has gone", "label run", false, true, false, false, EPIPE},
        {"no such descriptor", "label run", false, false, true, false, EBADF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe pipe = small_pipe(c.non_blocking);
        if (c.reader_gone) {
            pipe.read_end.reset();
        }
        const int fd = c.bad_descriptor ? -1 : pipe.write_end.get();
        const WriteProgress progress = write_fully(fd, c.bytes);
        EXPECT_EQ(progress.error, c.error);
        const std::size_t taken = c.error == 0         ? c.bytes.size()
                                  : c.whole_page_taken ? pipe.capacity
                                                       : 0;
        EXPECT_EQ(progress.written, taken);
        if (pipe.read_end.valid()) {
            pipe.write_end.reset();
            EXPECT_EQ(read_all(pipe.read_end.get()), c.bytes.substr(0, taken));
        }
    }
}

std::atomic<int> g_interruptions{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void count_interruption(int /*signal*/) {
    g_interruptions.fetch_add(1);
}

// A handler without SA_RESTART: a write blocked on the full pipe is ended by
// each signal, with part of the bytes written or with EINTR.
TEST(WriteFully, SignalsDuringTheWritesLoseNoByte) {
    struct sigaction counting {};
    counting.sa_handler = count_interruption;
    sigemptyset(&counting.sa_mask);
    struct sigaction old {};
    ASSERT_EQ(::sigaction(SIGUSR1, &counting, &old), 0);
    g_interruptions = 0;

    Pipe pipe = small_pipe(false);
    std::string bytes;
    for (int i = 0; bytes.size() < std::size_t{256} * 1024; ++i) {
        bytes += std::to_string(i) + ' ';
    }
    const pthread_t writer = ::pthread_self();
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        while (!done) {
            ::pthread_kill(writer, SIGUSR1);
            std::this_thread::yield();
        }
    });
    std::string received;
    std::thread reader([&] {
        while (g_interruptions == 0) {
            std::this_thread::yield();  // the first signals find the pipe full
        }
        received = read_all(pipe.read_end.get());
    });

    const WriteProgress progress = write_fully(pipe.write_end.get(), bytes);
    done = true;
    interrupter.join();
    pipe.write_end.reset();
    reader.join();
    ::sigaction(SIGUSR1, &old, nullptr);

    EXPECT_EQ(progress.error, 0);
    EXPECT_EQ(progress.written, bytes.size());
    EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes";
    EXPECT_GT(g_interruptions.load(), 0);
}

}  // namespace
}  // namespace kadrix::platform
