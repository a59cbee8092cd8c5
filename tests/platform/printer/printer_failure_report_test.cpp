// What a failed print run leaves behind on the real printer: the reason in
// words for the screen (the command's own first line of standard error), and
// one line of the printer log with the time, the destination, the status and
// that reason. A log that cannot be written changes nothing.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/printer/private/error_output.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/open_printer.h"
#include "platform/printer/private/printer_log.h"
#include "platform/settings/pc_settings.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/print_run_failure.h"

namespace kadrix::platform {
namespace {

using namespace std::chrono_literals;
using kadrix::testing::run_fails;
using test::TempFolder;

// Makes print runs fail in known ways and compares the accounts they leave: the failure code, the
// words from last_failure_detail and the line in the log. Such a test opens a printer with a log
// path, sends a run through run_fails and cuts the log back into fields with lines_of and
// fields_of. Others call the pieces directly: printer_log_line and PrinterLog for the log's
// format, mode and size, screen_line for the text shown, destination_name for the destination
// field. Inline shell scripts supply a chosen exit status and standard error.
constexpr auto short_timeout = 500ms;
const std::string megabyte(1 << 20, 'X');

PrinterSettings command_printer(std::vector<std::string> words) {
    return {PrinterKind::command, {}, std::move(words), short_timeout};
}

std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::istringstream text(test::read_file(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Every tab ends a field, and empty fields stay: a, tab, tab, b gives a, an empty field and b.
// This works on a log line because a tab inside the message is written as a blank.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

TEST(PrinterLog, ALineHoldsTheLocalTimeTheDestinationTheStatusAndTheMessage) {
    // Each control byte of the message becomes one blank, so a, tab, b, 0x01, c, CR comes out as
    // "a b c" with a blank at the end. The literal is broken before c because c is a hex digit
    // too. The time is matched by its shape alone, as the local zone is not fixed.
    const std::string line = printer_log_line(1'700'000'000, {"command lp -d \"A B\"", "exit 4",
                                                              "a\tb\x01"
                                                              "c\r"});
    const std::regex form(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d\tcommand lp -d "A B"\texit 4\ta b c )");
    EXPECT_TRUE(std::regex_match(line, form)) << line;
}

TEST(CommandPrinter, AFailedRunKeepsTheCommandsReasonAndLogsIt) {
    const struct {
        const char* what;
        std::vector<std::string> command;
        std::string bytes;
        // How the command ended, which is recorded even if the write fails first, as when sh quits
        // without reading the megabyte.
        std::string status;
        // The first line of standard error that is not blank, trimmed at both ends: the blank
        // lines and the tab before "paper out" go, and "more" on a second line is dropped. If the
        // command says nothing, a sentence naming the program takes its place.
        std::string detail;  // on the screen and in the log
    } cases[] = {
        {"complains and fails",
         {"sh", "-c", "cat > /dev/null; echo 'queue jammed ' >&2; echo more >&2; exit 4"},
         test::label_run(),
         "exit 4",
         "queue jammed"},
        {"complains after blank lines",
         {"sh", "-c", "cat > /dev/null; printf '\\n  \\n\\tpaper out\\n' >&2; exit 1"},
         test::label_run(),
         "exit 1",
         "paper out"},
        {"quits at once with a message",
         {"sh", "-c", "echo 'no such queue' >&2; exit 3"},
         megabyte,
         "exit 3",
         "no such queue"},
        {"says nothing",
         {"sh", "-c", "cat > /dev/null; exit 3"},
         test::label_run(),
         "exit 3",
         "sh failed with status 3"},
        {"killed by a signal",
         {"sh", "-c", "cat > /dev/null; kill -9 $$"},
         test::label_run(),
         "signal 9",
         "sh failed"},
        {"not found",
         {"kadrix-no-such-spooler"},
         test::label_run(),
         "not started",
         "cannot start kadrix-no-such-spooler: No such file or directory"},
        {"never exits", {"sleep", "30"}, test::label_run(), "timed out", "sleep does not finish"},
    };
    const TempFolder dir;
    const auto log = dir / "state" / "kadrix" / "printer.log";
    std::size_t lines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PrinterSettings settings = command_printer(c.command);
        auto printer = open_printer(settings, log);
        EXPECT_TRUE(run_fails(*printer, c.bytes).has_value());
        EXPECT_EQ(printer->last_failure_detail(), c.detail);
        const auto written = lines_of(log);
        // One log serves all cases, so each failure must add exactly one line to those before it.
        ASSERT_EQ(written.size(), ++lines);
        // The time cannot be foretold, so the first field is compared with itself; the comparison
        // still checks the other three and that there are four.
        EXPECT_EQ(fields_of(written.back()),
                  (std::vector<std::string>{fields_of(written.back())[0],
                                            destination_name(settings), c.status, c.detail}));
        EXPECT_TRUE(test::no_child_left());
    }
    // A run that goes out clears the reason and adds no line.
    auto printer = open_printer(command_printer({"sh", "-c", "cat > /dev/null"}), log);
    EXPECT_EQ(run_fails(*printer, test::label_run()), std::nullopt);
    EXPECT_EQ(printer->last_failure_detail(), "");
    EXPECT_EQ(lines_of(log).size(), lines);
}

TEST(CommandPrinter, AChattyCommandNeverBlocksOnItsErrorsAndOnlyTheirStartIsKept) {
    // Writes a million bytes of errors before it reads any input. A printer that sent the whole
    // run before reading the errors would deadlock: the command stuck on a full error pipe, the
    // printer on a full input pipe.
    const std::string chatter = "head -c 1000000 /dev/zero | tr '\\0' x >&2; cat > /dev/null";
    auto quiet_end = open_printer(command_printer({"sh", "-c", chatter}));
    EXPECT_EQ(run_fails(*quiet_end, megabyte), std::nullopt);

    auto failing_end = open_printer(command_printer({"sh", "-c", chatter + "; exit 2"}));
    EXPECT_EQ(run_fails(*failing_end, megabyte), FailureCode::device_fault);
    EXPECT_EQ(failing_end->last_failure_detail(), std::string(ErrorOutput::kept_bytes, 'x'));
    EXPECT_TRUE(test::no_child_left());
}

TEST(CommandPrinter, TheReasonIsCodePage437ForTheScreenAndUtf8InTheLog) {
    const TempFolder dir;
    const auto log = dir / "printer.log";
    auto printer = open_printer(
        command_printer(
            {"sh", "-c", "cat > /dev/null; echo 'caf\xc3\xa9 \xe2\x82\xac' >&2; exit 1"}),
        log);
    EXPECT_EQ(run_fails(*printer, test::label_run()), FailureCode::device_fault);
    // é is 0x82 in code page 437; the euro sign has no place there and becomes one question mark,
    // though it is three bytes in UTF-8.
    EXPECT_EQ(printer->last_failure_detail(), "caf\x82 ?");
    EXPECT_EQ(fields_of(lines_of(log).at(0)).at(3), "caf\xc3\xa9 \xe2\x82\xac");
}

TEST(ScreenLine, TheFirstLineInCodePage437) {
    const struct {
        std::string utf8;
        // One question mark stands for one character without a counterpart or for one stray byte,
        // and reading goes on after it. A tab becomes a blank, and the CR before the line end is
        // dropped.
        std::string cp437;
    } cases[] = {
        {"plain", "plain"},
        {"first\nsecond", "first"},
        {"tab\there\r\n", "tab here"},
        {"\xc3\xa9\xe2\x95\x90", "\x82\xcd"},  // é, ═
        {"\xe2\x82\xac \xff x", "? ? x"},      // € and a stray byte
        {"\xc3", "?"},                         // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen_line(c.utf8), c.cp437) << c.utf8;
    }
}

TEST(FilePrinter, AFailureIsLoggedWithItsKind) {
    const TempFolder dir;
    const auto blocker = dir / "plain";
    test::write_file(blocker, "");
    const auto log = dir / "printer.log";
    const PrinterSettings settings{PrinterKind::file, blocker / "printer.prn", {}, short_timeout};
    auto printer = open_printer(settings, log);
    EXPECT_EQ(run_fails(*printer, test::label_run()), FailureCode::device_fault);
    const auto fields = fields_of(lines_of(log).at(0));
    ASSERT_EQ(fields.size(), 4U);
    EXPECT_EQ(fields[1], "file " + (blocker / "printer.prn").string());
    // A file has no exit status, so the kind of failure stands in its field.
    EXPECT_EQ(fields[2], "device fault");
    EXPECT_EQ(fields[3], printer->last_failure_detail());
    EXPECT_FALSE(fields[3].empty());
}

TEST(PrinterLog, ALogThatCannotBeWrittenChangesNothing) {
    const TempFolder dir;
    const auto blocker = dir / "plain";
    test::write_file(blocker, "");
    const auto fifo = dir / "fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody reads it
    // Links planted under the log's name: to a file of someone else's, and
    // to where a file would be made.
    const auto target = dir / "not-the-log";
    test::write_file(target, "kept\n");
    std::filesystem::create_symlink(target, dir / "link.log");
    std::filesystem::create_symlink(dir / "made-by-nobody", dir / "dangling.log");
    // Each path fails in its own way: a folder that cannot be made under a plain file, a FIFO
    // whose blocking open would hang, a directory, and two links. Neither a failed run nor a good
    // one may end differently because of it.
    for (const auto& log : {blocker / "kadrix" / "printer.log", fifo, dir.path(), dir / "link.log",
                            dir / "dangling.log"}) {
        SCOPED_TRACE(log.string());
        auto failing = open_printer(command_printer({"sh", "-c", "cat > /dev/null; exit 4"}), log);
        EXPECT_EQ(run_fails(*failing, test::label_run()), FailureCode::device_fault);
        EXPECT_EQ(failing->last_failure_detail(), "sh failed with status 4");
        auto working = open_printer(command_printer({"sh", "-c", "cat > /dev/null"}), log);
        EXPECT_EQ(run_fails(*working, test::label_run()), std::nullopt);
    }
    EXPECT_EQ(test::read_file(target), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "made-by-nobody"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.log"));
}

unsigned mode_of(const std::filesystem::path& file) {
    // lstat looks at the name itself, so a link in place of the log would show its own mode and
    // not its target's.
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

const PrinterLogEntry failed_run{"command lp", "exit 1", "queue jammed"};

TEST(PrinterLog, ANewLogIsTheUsersAloneAndAnExistingOneKeepsItsMode) {
    const TempFolder dir;
    const auto log = dir / "kadrix" / "printer.log";
    PrinterLog(log).add(failed_run);
    EXPECT_EQ(mode_of(log), 0600U);
    EXPECT_EQ(lines_of(log).size(), 1U);

    const auto shared = dir / "shared.log";
    test::write_file(shared, "");
    ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);  // widened on purpose
    PrinterLog(shared).add(failed_run);
    EXPECT_EQ(mode_of(shared), 0640U);
    EXPECT_EQ(lines_of(shared).size(), 1U);
}

TEST(PrinterLog, ALogAtItsCapIsTurnedOverAndOneOlderGenerationKept) {
    const TempFolder dir;
    const auto log = dir / "printer.log";
    const auto older = dir / "printer.log.1";
    // The time text has the same length for any four-digit year, so this line is as long as the
    // one add will write.
    const std::string line = printer_log_line(0, failed_run) + '\n';
    // Full but for less than one line; the older generation a planted link,
    // which is replaced and never followed.
    const std::string full(printer_log_cap_bytes - line.size() + 1, 'x');
    test::write_file(log, full);
    ASSERT_EQ(::chmod(log.c_str(), 0640), 0);
    const auto target = dir / "not-the-log";
    test::write_file(target, "kept\n");
    std::filesystem::create_symlink(target, older);

    PrinterLog(log).add(failed_run);
    EXPECT_EQ(test::read_file(older), full);
    EXPECT_EQ(lines_of(log).size(), 1U);
    // The new log takes over the mode of the one it replaces, here 0640, and not the 0600 of a log
    // made from nothing.
    EXPECT_EQ(mode_of(log), 0640U);
    EXPECT_EQ(test::read_file(target), "kept\n");

    // Below the cap the log grows; the next turn-over replaces the older
    // generation, so no more than two caps are ever kept.
    PrinterLog(log).add(failed_run);
    EXPECT_EQ(lines_of(log).size(), 2U);
    test::write_file(log, full);
    PrinterLog(log).add(failed_run);
    EXPECT_EQ(test::read_file(older), full);
    EXPECT_LE(std::filesystem::file_size(log), printer_log_cap_bytes);
    EXPECT_EQ(lines_of(log).size(), 1U);
}

TEST(DestinationName, AsTheSettingsFileWritesIt) {
    const struct {
        PrinterSettings settings;
        // Plain words stand bare, a word with a blank goes in double quotes, and one that holds
        // double quotes goes in single quotes. An empty word is written as a pair of quotes,
        // without which it would vanish when read back.
        std::string name;
    } cases[] = {
        {{PrinterKind::file, "/tmp/x.prn", {}, 1s}, "file /tmp/x.prn"},
        {{PrinterKind::device, "/dev/usb/lp0", {}, 1s}, "device /dev/usb/lp0"},
        {{PrinterKind::pdf, "/home/ann/labels", {}, 1s}, "pdf /home/ann/labels"},
        {{PrinterKind::command, {}, {"lp", "-d", "Label Printer", "say \"hi\"", ""}, 1s},
         "command lp -d \"Label Printer\" 'say \"hi\"' \"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(destination_name(c.settings), c.name);
    }
}

// The printer log names a destination as the settings file does: each kind
// of the table, named so, reads back as the same destination.
TEST(DestinationName, ReadsBackAsTheSameDestination) {
    const SettingsPlaces places{{}, "/home/ann", "/home/ann/printer.prn"};
    for (const PrinterKindName& named : printer_kind_names) {
        SCOPED_TRACE(named.name);
        // The command has a single quote in one word and a blank in another, so both need quoting
        // to come back whole. The text sets no timeout, so the 10 s have to match what the parser
        // fills in.
        const PrinterSettings settings =
            named.kind == PrinterKind::command
                ? PrinterSettings{named.kind, {}, {"lp", "-t", "o'clock", "two words"}, 10s}
                : PrinterSettings{named.kind, "/home/ann/labels", {}, 10s};
        const auto read = parse_pc_settings(
            "[printer]\ndestination = " + destination_name(settings) + "\n", places);
        ASSERT_TRUE(std::holds_alternative<PcSettings>(read));
        EXPECT_EQ(std::get<PcSettings>(read).printer, settings);
    }
}

}  // namespace
}  // namespace kadrix::platform
