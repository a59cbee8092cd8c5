// kadrix-lp: one print run, its standard input, sent to a CUPS queue as one
// raw job (the bytes unchanged, condensed-print bytes included), through
// libcups. Unlike lp it asks the queue's state first and refuses a queue
// that is stopped, so the label program's printer error trap tells the
// operator now instead of the labels waiting in the queue; each kind of
// trouble has its own message (one line on standard error, which the label
// program shows) and exit status; a queue's trouble is told with the CUPS
// command that puts it right, ahead of what the server says of it.
#include <cups/cups.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/private/tool_signals.h"
#include "platform/version.h"
#include "platform/visible_text.h"

namespace {

// The exit statuses, as docs/printing.md and --help list them.
enum class LpExit : int {
    job_queued = 0,
    failed = 1,  // the job refused or cut short, standard input empty or unreadable
    usage = 2,
    unknown_queue = 3,
    queue_stopped = 4,
    queue_rejecting = 5,
    server_unreachable = 6,
};

constexpr std::string_view help_text =
    R"(Usage: kadrix-lp [-h SERVER[:PORT]] QUEUE [LP-OPTION]...
Sends standard input to the CUPS queue QUEUE as one raw job: the bytes reach
the printer unchanged. A queue that is stopped, unknown or not accepting jobs
is refused with a message, so the labels never wait unseen in a queue.

  -h SERVER[:PORT]  the CUPS server (default: the system's, or $CUPS_SERVER)
  -o NAME[=VALUE]   a job option, as lp takes it (more than one may be given)
  -n COPIES         copies of the job (1 to 9999)
  -t TITLE          the job's title (default: kadrix)
  -q PRIORITY       the job's priority (1 to 100)
  -H WHEN           when to print: hold, immediate, or a time (job-hold-until)
  -U USER           the user name the job is sent under
  -E                encrypt the connection to the server
  --help            this text
  --version         the version

Exit status:
  0  CUPS has the job
  1  the job was refused or cut short, or standard input was empty
  2  a bad command line
  3  the queue is unknown (lpstat -p lists the queues)
  4  the queue is stopped (cupsenable QUEUE starts it)
  5  the queue does not accept jobs (cupsaccept QUEUE opens it)
  6  the server cannot be reached, does not answer within the timeout, or
     does not offer the encryption -E asks for

Environment:
  KADRIX_LP_TIMEOUT  seconds to wait for the connection and for each answer of
                     the server (1 to 3600, default 30)
)";

// One line on standard error. The message quotes the print server's words
// (a queue's state message, an error's text) and the command line's: their
// control characters are shown by name, so that none reaches the terminal.
void say(const std::string& message) {
    std::fprintf(stderr, "kadrix-lp: %s\n", kadrix::platform::visible_text(message).c_str());
}

int status_of(LpExit e) {
    return static_cast<int>(e);
}

// The command line, once read.
struct Request {
    std::optional<std::string> server;
    std::string queue;
    std::string title = "kadrix";
    std::optional<std::string> user;
    bool encrypt = false;
    std::vector<std::pair<std::string, std::string>> options;  // from -n, -q, -H
    std::vector<std::string> option_texts;                     // each -o as given
};

std::optional<int> whole_number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// What an option does with its value: the message of a bad value, or
// nothing.
using OptionAction = std::optional<std::string> (*)(Request&, const std::string&);

std::optional<std::string> set_server(Request& r, const std::string& v) {
    r.server = v;
    return std::nullopt;
}
std::optional<std::string> add_option_text(Request& r, const std::string& v) {
    r.option_texts.push_back(v);
    return std::nullopt;
}
std::optional<std::string> set_copies(Request& r, const std::string& v) {
    if (!whole_number(v, 1, 9999)) {
        return "-n takes a number of copies from 1 to 9999, not \"" + v + "\"";
    }
    r.options.emplace_back("copies", v);
    return std::nullopt;
}
std::optional<std::string> set_title(Request& r, const std::string& v) {
    r.title = v;
    return std::nullopt;
}
std::optional<std::string> set_priority(Request& r, const std::string& v) {
    if (!whole_number(v, 1, 100)) {
        return "-q takes a priority from 1 to 100, not \"" + v + "\"";
    }
    r.options.emplace_back("job-priority", v);
    return std::nullopt;
}
// lp's words for the two ends of job-hold-until; a time or another keyword
// goes as it is.
std::optional<std::string> set_hold(Request& r, const std::string& v) {
    r.options.emplace_back("job-hold-until", v == "hold"        ? "indefinite"
                                             : v == "immediate" ? "no-hold"
                                                                : v);
    return std::nullopt;
}
std::optional<std::string> set_user(Request& r, const std::string& v) {
    r.user = v;
    return std::nullopt;
}
std::optional<std::string> set_encryption(Request& r, const std::string& /*v*/) {
    r.encrypt = true;
    return std::nullopt;
}

struct OptionRow {
    char letter;
    bool takes_value;
    OptionAction apply;
};

// The options lp takes that make sense for one raw job from standard input.
constexpr std::array option_table{
    OptionRow{'h', true, set_server},   OptionRow{'o', true, add_option_text},
    OptionRow{'n', true, set_copies},   OptionRow{'t', true, set_title},
    OptionRow{'q', true, set_priority}, OptionRow{'H', true, set_hold},
    OptionRow{'U', true, set_user},     OptionRow{'E', false, set_encryption},
};

const OptionRow* option_row(char letter) {
    for (const auto& row : option_table) {
        if (row.letter == letter) {
            return &row;
        }
    }
    return nullptr;
}

enum class Parsed { run, help, version, bad };

// Options may stand before and after the queue, as with lp; a value may be
// joined to its letter (-n2) or follow it.
Parsed parse(int argc, char** argv, Request& request) {
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!options_end && arg == "--help") {
            return Parsed::help;
        }
        if (!options_end && arg == "--version") {
            return Parsed::version;
        }
        if (!options_end && arg == "--") {
            options_end = true;
            continue;
        }
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            if (!request.queue.empty()) {
                say("only standard input is printed; \"" + arg +
                    "\" is not an option (kadrix-lp --help tells them)");
                return Parsed::bad;
            }
            request.queue = arg;
            continue;
        }
        const OptionRow* row = arg[1] != '-' ? option_row(arg[1]) : nullptr;
        if (row == nullptr) {
            say("unknown option " + arg + " (kadrix-lp --help tells the options)");
            return Parsed::bad;
        }
        std::string value;
        if (row->takes_value) {
            if (arg.size() > 2) {
                value = arg.substr(2);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                say(arg + " needs a value (kadrix-lp --help tells the options)");
                return Parsed::bad;
            }
        } else if (arg.size() > 2) {
            say("unknown option " + arg + " (kadrix-lp --help tells the options)");
            return Parsed::bad;
        }
        if (const auto error = row->apply(request, value)) {
            say(*error);
            return Parsed::bad;
        }
    }
    if (request.queue.empty()) {
        say("no queue named; usage: kadrix-lp [-h SERVER[:PORT]] QUEUE [LP-OPTION]...");
        return Parsed::bad;
    }
    return Parsed::run;
}

// --- the server ---------------------------------------------------------------

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// The server as a person names it: a host with its port, or a socket.
std::string server_name() {
    std::string server = cupsServer();
    if (server.starts_with("/") || server.find(':') != std::string::npos) {
        return server;
    }
    return server + ":" + std::to_string(ippPort());
}

// How long a connection, and each answer of the server, may take.
constexpr int default_timeout_s = 30;
constexpr int max_timeout_s = 3600;
constexpr const char* timeout_variable = "KADRIX_LP_TIMEOUT";

// KADRIX_LP_TIMEOUT's seconds, else the default; nothing (and said) for a
// value that is no whole number of seconds in range.
std::optional<int> answer_timeout_s() {
    const char* text = std::getenv(timeout_variable);
    if (text == nullptr || *text == '\0') {
        return default_timeout_s;
    }
    const auto seconds = whole_number(text, 1, max_timeout_s);
    if (!seconds) {
        say(std::string(timeout_variable) + " takes whole seconds from 1 to " +
            std::to_string(max_timeout_s) + ", not \"" + text + "\"");
    }
    return seconds;
}

// The connection to the print server, and whether an answer failed to come
// within the timeout: libcups then gives up the request with no reason of
// its own.
struct Server {
    Http http;
    int timeout_s = default_timeout_s;
    bool timed_out = false;
};

// libcups' call when an answer has not come within the timeout: stop
// waiting.
int stop_waiting(http_t* /*http*/, void* timed_out) {
    *static_cast<bool*>(timed_out) = true;
    return 0;
}

LpExit no_answer(const Server& server) {
    say("no answer from the print server " + server_name() + " within " +
        std::to_string(server.timeout_s) + " s");
    return LpExit::server_unreachable;
}

// What went wrong with the request that failed last: the server's status
// message, or what became of the connection when no answer came (libcups
// then leaves the words of errno 0, "Success").
std::string last_error_words(const Server& server) {
    const char* words = cupsLastErrorString();
    if (words != nullptr && *words != '\0' && std::strcmp(words, std::strerror(0)) != 0) {
        return words;
    }
    const int error = httpError(server.http.get());
    return error != 0 ? std::string("the connection failed: ") + std::strerror(error)
                      : std::string("its answer is no IPP answer");
}

// Why no connection came about: libcups keeps no reason, so the name is
// looked up once more to tell an unknown host from one that does not answer.
std::string why_unreachable() {
    const std::string server = cupsServer();
    if (server.starts_with("/")) {
        return "the scheduler does not answer on its socket (is CUPS running?)";
    }
    http_addrlist_t* addresses = httpAddrGetList(server.c_str(), AF_UNSPEC, nullptr);
    if (addresses == nullptr) {
        return "no such host";
    }
    httpAddrFreeList(addresses);
    return "it does not answer (is CUPS running there?)";
}

bool needs_tls(http_encryption_t encryption) {
    return encryption == HTTP_ENCRYPTION_REQUIRED || encryption == HTTP_ENCRYPTION_ALWAYS;
}

// Connects to the server with cupsEncryption()'s encryption (-E, or the
// CUPS client settings): first without it, so that a server that answers
// but offers no encryption is told from one that cannot be reached, then
// encrypted. On failure the exit status, its message said.
std::optional<LpExit> connect(Server& server, bool encryption_option) {
    const http_encryption_t encryption = cupsEncryption();
    server.http.reset(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                     needs_tls(encryption) ? HTTP_ENCRYPTION_IF_REQUESTED : encryption, 1,
                     server.timeout_s * 1000, nullptr));
    if (!server.http) {
        say("cannot reach the print server " + server_name() + ": " + why_unreachable());
        return LpExit::server_unreachable;
    }
    httpSetTimeout(server.http.get(), server.timeout_s, stop_waiting, &server.timed_out);
    if (needs_tls(encryption) && httpEncryption(server.http.get(), encryption) != 0) {
        if (server.timed_out) {
            return no_answer(server);
        }
        say("the print server " + server_name() + " does not offer encryption (TLS), which " +
            (encryption_option ? "-E asks for" : "the CUPS client settings ask for"));
        return LpExit::server_unreachable;
    }
    return std::nullopt;
}

// The queue's name as CUPS's own commands take it: without the instance of
// lpoptions (LABELS/condensed is LABELS).
std::string printer_of(const std::string& queue) {
    return queue.substr(0, queue.find('/'));
}

// The CUPS command that an operator runs for this server: "cupsenable
// LABELS", or "cupsenable -h printhost LABELS" when kadrix-lp was told the
// server with -h (CUPS_SERVER reaches the command by itself).
std::string cups_command(const Request& request, const std::string& command,
                         const std::string& argument) {
    std::string text = command;
    if (request.server) {
        text += " -h " + *request.server;
    }
    return text + " " + argument;
}

LpExit no_queue(const Request& request) {
    say("no queue " + request.queue + " on the print server " + server_name() + "; " +
        cups_command(request, "lpstat", "-p") + " lists its queues");
    return LpExit::unknown_queue;
}

// What the queue says of itself.
struct QueueState {
    bool stopped = false;
    bool accepting = true;
    std::string reasons;  // printer-state-reasons but "none", joined by ", "
    std::string message;  // printer-state-message
};

std::string reasons_of(ipp_t* response) {
    std::string reasons;
    ipp_attribute_t* attr = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i) {
        const char* reason = ippGetString(attr, i, nullptr);
        if (reason != nullptr && std::strcmp(reason, "none") != 0) {
            reasons += (reasons.empty() ? "" : ", ") + std::string(reason);
        }
    }
    return reasons;
}

// Get-Printer-Attributes of the queue. On failure the exit status and its
// message are said and returned.
std::optional<QueueState> queue_state(Server& server, const Request& request, LpExit& failure) {
    const std::string& queue = request.queue;
    ipp_t* ipp_request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::array<char, HTTP_MAX_URI> uri{};
    // A queue's instance of lpoptions has the queue's state.
    const std::string printer = printer_of(queue);
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                     "localhost", ippPort(), "/printers/%s", printer.c_str());
    ippAddString(ipp_request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.data());
    ippAddString(ipp_request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                         "printer-state-reasons", "printer-state-message"};
    ippAddStrings(ipp_request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const Ipp response{cupsDoRequest(server.http.get(), ipp_request, "/")};
    const ipp_status_t status = cupsLastError();
    if (server.timed_out) {
        failure = no_answer(server);
        return std::nullopt;
    }
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        failure = no_queue(request);
        return std::nullopt;
    }
    if (response == nullptr || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        failure = response == nullptr ? LpExit::server_unreachable : LpExit::failed;
        say("the print server " + server_name() + " does not tell the state of " + queue + ": " +
            last_error_words(server));
        return std::nullopt;
    }
    QueueState state;
    ipp_attribute_t* printer_state =
        ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    state.stopped =
        printer_state != nullptr && ippGetInteger(printer_state, 0) == IPP_PSTATE_STOPPED;
    ipp_attribute_t* accepting =
        ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    state.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
    state.reasons = reasons_of(response.get());
    if (ipp_attribute_t* message =
            ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT)) {
        const char* text = ippGetString(message, 0, nullptr);
        state.message = text != nullptr ? text : "";
    }
    return state;
}

// The first words of a message tell the operator what to do; the server's
// words come after them, where a bottom row that cuts the line loses them
// first. "the queue LABELS is stopped; cupsenable LABELS starts it. CUPS
// says: Printer jammed (paused)"
std::string queue_problem(const std::string& problem, const std::string& fix,
                          const QueueState& state) {
    std::string text = problem + "; " + fix + ".";
    if (state.message.empty() && state.reasons.empty()) {
        return text;
    }
    text += " CUPS says: " + (state.message.empty() ? state.reasons : state.message);
    if (!state.message.empty() && !state.reasons.empty()) {
        text += " (" + state.reasons + ")";
    }
    return text;
}

std::string stopped_problem(const Request& request, const QueueState& state) {
    return queue_problem(
        "the queue " + request.queue + " is stopped",
        cups_command(request, "cupsenable", printer_of(request.queue)) + " starts it", state);
}

std::string rejecting_problem(const Request& request, const QueueState& state) {
    return queue_problem(
        "the queue " + request.queue + " does not accept jobs",
        cups_command(request, "cupsaccept", printer_of(request.queue)) + " opens it", state);
}

// --- the job -------------------------------------------------------------------

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// Reads standard input; -1 on an error (errno says which).
ssize_t read_input(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, size);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

class Options {
public:
    explicit Options(const Request& request) {
        for (const auto& text : request.option_texts) {
            m_count = cupsParseOptions(text.c_str(), m_count, &m_options);
        }
        for (const auto& [name, value] : request.options) {
            m_count = cupsAddOption(name.c_str(), value.c_str(), m_count, &m_options);
        }
    }
    ~Options() { cupsFreeOptions(m_count, m_options); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

// The queue's job on its way: the destination, its information and the
// job's id once it is created.
struct Job {
    std::unique_ptr<cups_dest_t, DestFree> dest;
    std::unique_ptr<cups_dinfo_t, InfoFree> info;
    int id = 0;
};

// The job's failure, said: what the server's words tell, or that it stopped
// answering. A job the server created and still answers for is cancelled.
LpExit job_failed(Server& server, const Job& job, const std::string& what) {
    if (server.timed_out) {
        return no_answer(server);
    }
    say(what + ": " + last_error_words(server));
    if (job.id != 0) {
        cupsCancelDestJob(server.http.get(), job.dest.get(), job.id);
    }
    return LpExit::failed;
}

// Streams standard input, from its first block on, into the job's one
// document and closes it.
LpExit send_document(Server& server, Job& job, const Request& request, std::vector<char>& buffer,
                     ssize_t first) {
    http_t* http = server.http.get();
    if (cupsStartDestDocument(http, job.dest.get(), job.info.get(), job.id, "labels",
                              CUPS_FORMAT_RAW, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
        return job_failed(server, job, "the job cannot be sent to " + request.queue);
    }
    for (ssize_t n = first; n != 0; n = read_input(buffer.data(), buffer.size())) {
        if (n < 0) {
            const int error = errno;
            cupsFinishDestDocument(http, job.dest.get(), job.info.get());
            say(std::string("cannot read standard input: ") + std::strerror(error));
            cupsCancelDestJob(http, job.dest.get(), job.id);
            return LpExit::failed;
        }
        if (cupsWriteRequestData(http, buffer.data(), static_cast<std::size_t>(n)) !=
            HTTP_STATUS_CONTINUE) {
            cupsFinishDestDocument(http, job.dest.get(), job.info.get());
            return job_failed(server, job, "the job to " + request.queue + " was cut short");
        }
    }
    if (cupsFinishDestDocument(http, job.dest.get(), job.info.get()) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
        job.id = 0;  // nothing left to cancel
        return job_failed(server, job, "the queue " + request.queue + " did not take the job");
    }
    return LpExit::job_queued;
}

// Creates the job, streams standard input into it unchanged and closes it.
LpExit send_job(Server& server, const Request& request) {
    std::vector<char> buffer(std::size_t{64} * 1024);
    const ssize_t first = read_input(buffer.data(), buffer.size());
    if (first <= 0) {
        say(first == 0 ? "nothing to print: standard input is empty"
                       : std::string("cannot read standard input: ") + std::strerror(errno));
        return LpExit::failed;
    }
    http_t* http = server.http.get();
    Job job;
    job.dest.reset(cupsGetNamedDest(http, request.queue.c_str(), nullptr));
    if (server.timed_out) {
        return no_answer(server);
    }
    if (!job.dest) {
        return no_queue(request);
    }
    job.info.reset(cupsCopyDestInfo(http, job.dest.get()));
    const Options options(request);
    if (server.timed_out ||
        cupsCreateDestJob(http, job.dest.get(), job.info.get(), &job.id, request.title.c_str(),
                          options.count(), options.options()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        job.id = 0;
        return job_failed(server, job, "the queue " + request.queue + " refused the job");
    }
    return send_document(server, job, request, buffer, first);
}

LpExit run(const Request& request) {
    if (request.server) {
        cupsSetServer(request.server->c_str());
    }
    if (request.user) {
        cupsSetUser(request.user->c_str());
    }
    if (request.encrypt) {
        cupsSetEncryption(HTTP_ENCRYPTION_REQUIRED);
    }
    Server server;
    if (const auto timeout_s = answer_timeout_s()) {
        server.timeout_s = *timeout_s;
    } else {
        return LpExit::usage;
    }
    if (const auto failure = connect(server, request.encrypt)) {
        return *failure;
    }
    LpExit failure = LpExit::failed;
    const auto state = queue_state(server, request, failure);
    if (!state) {
        return failure;
    }
    if (state->stopped) {
        say(stopped_problem(request, *state));
        return LpExit::queue_stopped;
    }
    if (!state->accepting) {
        say(rejecting_problem(request, *state));
        return LpExit::queue_rejecting;
    }
    return send_job(server, request);
}

}  // namespace

int main(int argc, char** argv) {
    kadrix::platform::install_tool_signals();
    Request request;
    switch (parse(argc, argv, request)) {
        case Parsed::help:
            std::fwrite(help_text.data(), 1, help_text.size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case Parsed::version:
            std::printf("kadrix-lp %.*s\n", static_cast<int>(kadrix::version.size()),
                        kadrix::version.data());
            return std::fflush(stdout) == 0 ? 0 : 1;
        case Parsed::bad:
            return status_of(LpExit::usage);
        case Parsed::run:
            break;
    }
    return status_of(run(request));
}
