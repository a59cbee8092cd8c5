// kadrix-web: the server, or with --add-user the users file's one writer.
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/files/private/read_host_file.h"
#include "platform/files/private/tool_signals.h"
#include "platform/install_layout.h"
#include "platform/version.h"
#include "platform/visible_text.h"
#include "web/web_hub.h"
#include "web/web_server.h"
#include "web/web_settings.h"
#include "web/web_users.h"

namespace {

using namespace kadrix;
using namespace kadrix::web;

// Parses the command line and then does one of two jobs: sets a user's password in the users file,
// or runs the server until a signal stops it. The server is a single io_context loop that takes
// connections, exits of child processes and stop signals in turn, with the hub and the web server
// living on serve()'s stack for as long as the loop runs. The exit status is 0 for success, 1 for
// a failure while working and 2 for bad arguments or a bad user name.
constexpr std::size_t max_config_bytes = 1 << 20;
constexpr std::size_t max_password_bytes = 1024;

// An empty result may be an empty file or a refusal; only `error` tells them apart, and it is left
// untouched on success. A file that is not there gives exactly the word "missing", other refusals
// their own words.
std::string read_config(const std::filesystem::path& path, std::string& error) {
    auto read = platform::read_host_file(path, max_config_bytes);
    if (auto* refusal = std::get_if<platform::HostReadRefusal>(&read)) {
        error = refusal->kind == platform::HostReadRefusal::Kind::missing ? "missing"
                                                                          : refusal->words();
        return {};
    }
    return std::move(std::get<std::string>(read));
}

// One line of standard input, at most the bound; false at its end or past it.
bool read_line(std::string& line) {
    line.clear();
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n') {
        // Tested before the byte is added, so a line of 1024 bytes passes and the next byte fails
        // it. The rest of such a line stays unread in the input.
        if (line.size() == max_password_bytes) {
            return false;
        }
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // A last line without a newline still counts if it holds something. An empty line that ends in
    // a newline is true as well, so add_user() tests for an empty password itself.
    return c == '\n' || !line.empty();
}

// The password asked for on the terminal without echo, twice.
bool ask_password(const std::string& user, std::string& password) {
    termios modes{};
    // Fails when standard input is no terminal; a password that is piped in is then read once,
    // without prompts or a repetition.
    if (::tcgetattr(STDIN_FILENO, &modes) != 0) {
        return read_line(password);
    }
    termios quiet = modes;
    // Only the echo goes off, so the terminal still collects whole lines and backspace works. The
    // user's Enter is not shown either, which is why the prompts below print the newlines.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string again;
    std::fprintf(stderr, "Password for %s: ", user.c_str());
    // The results are kept and not acted on until the old modes are back; an early return here
    // would leave the user's terminal without echo.
    const bool first = read_line(password);
    std::fprintf(stderr, "\nThe same again: ");
    const bool second = read_line(again);
    std::fprintf(stderr, "\n");
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &modes);
    if (first && second && password != again) {
        std::fprintf(stderr, "kadrix-web: the two passwords differ; nothing changed\n");
        return false;
    }
    return first && second;
}

// The name is checked before the password is asked for, so a bad one costs no typing. The umask
// leaves group and others no access to files created from here on.
int add_user(const WebCommand& command) {
    platform::install_tool_signals();
    ::umask(077);
    if (!valid_user_name(command.user)) {
        std::fprintf(stderr,
                     "kadrix-web: the user name %s is not a-z, 0-9, - and _ with a letter first "
                     "(at most 32)\n",
                     platform::visible_text(command.user).c_str());
        return 2;
    }
    std::string password;
    if (!ask_password(command.user, password) || password.empty()) {
        std::fprintf(stderr, "kadrix-web: no password (a line of at most %zu bytes)\n",
                     max_password_bytes);
        return 1;
    }
    try {
        set_user_password(command.settings.users, command.user, password);
    } catch (const std::exception& failed) {
        std::fprintf(stderr, "kadrix-web: %s\n", failed.what());
        return 1;
    }
    std::fprintf(stderr, "kadrix-web: the password of %s is set in %s\n", command.user.c_str(),
                 platform::visible_text(command.settings.users.string()).c_str());
    return 0;
}

// The installation's KADRIX and page, unless named.
void complete(WebSettings& settings) {
    std::error_code ec;
    // An error leaves `self` empty and is not reported, so the defaults below then rest on what
    // prefix_of() makes of an empty path.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto prefix = platform::layout::prefix_of(self);
    if (settings.kadrix.empty()) {
        settings.kadrix = prefix / platform::layout::bin_dir() / "KADRIX";
    }
    if (settings.assets.empty()) {
        settings.assets = prefix / platform::layout::web_dir();
    }
}

// SIGPIPE and SIGXFSZ are ignored so that writing to a closed connection or past the file size
// limit fails with an error code where it happens and does not kill the server.
int serve(WebSettings settings) {
    ::umask(077);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    // Must come before the hub is built, which is given the KADRIX path that this fills in.
    complete(settings);
    // Declared first so that it is destroyed last: the signal sets, the hub and the server all
    // refer to it.
    boost::asio::io_context io;
    // Signals are taken by the loop between its steps, so a file being
    // written is finished or abandoned as usual before the server stops.
    boost::asio::signal_set children(io, SIGCHLD);
    boost::asio::signal_set stops(io, SIGTERM, SIGINT, SIGHUP);
    try {
        Hub hub(io, settings, settings.kadrix);
        WebServer server(hub);
        // async_wait() reports one signal, so the function arms itself again after each. It
        // captures itself by reference and must therefore outlive io.run(). An error means the
        // wait was cancelled and ends the chain.
        std::function<void()> wait_children = [&] {
            children.async_wait([&](const boost::system::error_code& ec, int) {
                if (!ec) {
                    hub.reap();
                    wait_children();
                }
            });
        };
        wait_children();
        // Waits once: a second stop signal during the shutdown is still caught by the set but
        // starts nothing, so it neither kills the server nor stops the hub twice.
        stops.async_wait([&](const boost::system::error_code& ec, int sig) {
            if (ec) {
                return;
            }
            hub.log("signal " + std::to_string(sig) + ": stopping");
            server.stop();
            // The loop must be stopped explicitly, since the child wait is always pending and
            // would keep io.run() from returning. The hub calls back to do so.
            hub.stop([&] { io.stop(); });
        });
        server.start();
        // The port is asked of the server once it has started, so the log shows the one in use.
        hub.log("listening on " + settings.listen + ":" + std::to_string(server.port()) +
                " (KADRIX " + platform::visible_text(settings.kadrix.string()) + ", users " +
                platform::visible_text(settings.users.string()) + ", state " +
                platform::visible_text(settings.state.string()) + ")");
        // An exception thrown by any callback comes out of here too, and ends the server with
        // status 1.
        io.run();
    } catch (const std::exception& failed) {
        std::fprintf(stderr, "kadrix-web: %s\n", failed.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    WebCommand command = parse_web_command(args, read_config);
    switch (command.kind) {
        case WebCommand::Kind::help:
            std::fputs(web_help_text, stdout);
            // Output is buffered, so a full disk or a closed pipe may show only at the flush; its
            // result decides the exit status.
            return std::fflush(stdout) == 0 ? 0 : 1;
        case WebCommand::Kind::version:
            std::printf("kadrix-web (KADRIX) %.*s\n", static_cast<int>(kadrix::version.size()),
                        kadrix::version.data());
            return std::fflush(stdout) == 0 ? 0 : 1;
        case WebCommand::Kind::bad:
            std::fprintf(stderr, "kadrix-web: %s\n", platform::visible_text(command.error).c_str());
            return 2;
        case WebCommand::Kind::add_user:
            return add_user(command);
        case WebCommand::Kind::serve:
            break;
    }
    return serve(std::move(command.settings));
}
