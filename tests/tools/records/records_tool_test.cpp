// The executables as a user runs them: kadrix-records' command line and exit
// statuses, a semicolon or UTF-16 table refused by name, a table on a pipe,
// tables over the bounds, controls in what messages quote, an export to a
// file (a link under its name, two at once), an import ended by a signal or
// over the file-size limit, and kadrix-labels --csv and --table (a workbook)
// drawing the same PDF as the imported records.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "labels/formats/formats.h"
#include "platform/version.h"
#include "platform/word_list.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/run_program.h"
#include "tools/records/record_columns.h"

namespace kadrix::test {
namespace {

namespace fs = std::filesystem;

// Runs the program to its end and hands back its exit status and both output streams. The vector
// is taken by value because the program's path is put in front of it. Use start_records instead
// where a test must act while the program still runs.
ProgramResult records(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), KADRIX_RECORDS);
    return run_program(arguments);
}

// A PDF less the second it was made in.
std::string without_creation_date(std::string pdf) {
    const std::string key = "/CreationDate (";
    const auto at = pdf.find(key);
    if (at != std::string::npos) {
        // The count runs from the key to the closing parenthesis, itself included: with the key at
        // 100 and the parenthesis at 131, 131 + 1 - 100 = 32 characters go. A PDF without the key
        // comes back unchanged.
        pdf.erase(at, pdf.find(')', at) + 1 - at);
    }
    return pdf;
}

// Ten columns, so a row needs nine commas, and print option is column 9, the number the messages
// quote. record_line must keep to this layout.
const std::string header_220 =
    "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,suffix\r\n";

// A table of `rows` records 00000000.220 and on, and the line of record i.
std::string record_line(int i) {
    // The accession is padded to eight digits: 17 gives 00000017. Tests rely on the fixed width,
    // taking substr(0, 8) of the line as the file's name and turning it back into i. The same
    // line, CR LF included, is also what an import is expected to write to that record's file, so
    // a change here changes both the input and the expected result.
    char accession[16];
    std::snprintf(accession, sizeof accession, "%08d", i);
    return std::string(accession) + ",RECORD " + std::to_string(i) + ",,,,,,,1,\r\n";
}
std::string table_of(int rows) {
    std::string table = header_220;
    for (int i = 0; i < rows; ++i) {
        table += record_line(i);
    }
    return table;
}

// The entries of a folder whose names begin with ".kadrix-": temporary files
// or kept versions.
std::vector<std::string> traces_in(const fs::path& folder) {
    // Looks at the folder itself and not into its subfolders. The order of the names is whatever
    // the directory gives, so compare the result with an empty list, or sort it first.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".kadrix-")) {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

// kadrix-records started with its output into files and the ending signals
// at their defaults (a test run in the background may have them ignored).
pid_t start_records(const std::vector<std::string>& arguments, const fs::path& output) {
    // The parent returns at once with the child's pid and must collect it with waitpid. Everything
    // in the branch below runs in the child, which ends in execv or _exit and never returns into
    // the test.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An ignored signal stays ignored across exec, so without this the program could survive
        // the signal a test sends it.
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            ::signal(sig, SIG_DFL);
        }
        // The signal mask is inherited through exec as well. A signal blocked there would stay
        // pending and not end the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The two copies made by dup2 do not carry O_CLOEXEC, so they stay open in the program
        // while this descriptor closes at exec. Both share one file offset, so output and errors
        // follow each other in the log and do not overwrite one another. O_TRUNC means the log
        // holds the last run under that name.
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // The array points into the strings of arguments and copies nothing. They live until execv
        // replaces the process, and execv does not modify them, which is what makes the const_cast
        // acceptable.
        std::vector<char*> argv{const_cast<char*>(KADRIX_RECORDS)};
        for (const auto& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execv finds the end of the list by this null pointer. If execv fails, _exit ends the
        // child without running the test program's exit handlers or flushing its copied output
        // buffers, and status 127 tells the waiting test that the program did not start.
        argv.push_back(nullptr);
        ::execv(KADRIX_RECORDS, argv.data());
        ::_exit(127);
    }
    return pid;
}

// The usage lists the formats and the columns from the format tables,
// whichever they are; its text below the usage lines runs to 79 columns at
// most, however long the lists.
TEST(KadrixRecordsTool, TheUsageListsTheFormatsOfTheTables) {
    namespace formats = labels::formats;
    const auto help = records({"--help"});
    EXPECT_EQ(help.status, 0);
    // The phrases are looked for in what words_of makes of the help and not in the raw text, where
    // a line break may fall inside a phrase.
    const std::string words = test::words_of(help.out);
    for (const std::string& listed : {
             "export DIR [--format " + platform::listed(formats::program_names(), "|", "|") + "]",
             "data files of a folder (" + platform::listed(formats::data_file_names("NAME"), ", ") +
                 ") and a table",
             "-f, --format F only records of program F (" +
                 platform::listed(formats::program_names(), " or ") + "); for import",
             "Columns, named as the form shows them: " +
                 records::columns_described(formats::all_formats()) + "; and format",
         }) {
        EXPECT_NE(words.find(listed), std::string::npos) << listed << "\n" << help.out;
    }
    // The check starts at the first blank line, so the usage lines above it are exempt. Were there
    // no blank line, substr would throw and the test would fail. The size counts bytes, so a
    // character outside ASCII would count more than once.
    std::istringstream lines(help.out.substr(help.out.find("\n\n")));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
    }
}

TEST(KadrixRecordsTool, CommandLineAndExitStatus) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // Only the start of the output is compared, which keeps the help text out of this table.
        // An empty string matches whatever is printed, so the refusals below check the status and
        // the error text alone.
        std::string out_starts;
        std::string err;
    };
    // Ends the messages about a wrong command line, which go with status 2. The missing folder in
    // the last case is a failure of a well-formed command: status 1, and no pointer to the help.
    const std::string see = " (see kadrix-records --help)\n";
    const Case cases[] = {
        {{"--help"}, 0, "Usage: kadrix-records export DIR", ""},
        {{"import", "--help"}, 0, "Usage: kadrix-records export DIR", ""},
        {{"--version"}, 0, "kadrix-records " + std::string(kadrix::version) + "\n", ""},
        {{"--frobnicate"}, 2, "", "kadrix-records: unknown option '--frobnicate'" + see},
        {{"export", "--frobnicate", "x"},
         2,
         "",
         "kadrix-records: unknown option '--frobnicate'" + see},
        {{}, 2, "", "kadrix-records: no command given (export, import or find)" + see},
        {{"merge"}, 2, "", "kadrix-records: unknown command 'merge'" + see},
        {{"import", "x.csv"},
         2,
         "",
         "kadrix-records: import needs --to DIR, the folder of the data files" + see},
        {{"export", "x", "--format", "351"},
         2,
         "",
         "kadrix-records: --format 351: the formats are 350, 220 and 100" + see},
        {{"find", "x"}, 2, "", "kadrix-records: missing DIR and TEXT" + see},
        {{"export", "/nonexistent/kadrix"},
         1,
         "",
         "kadrix-records: /nonexistent/kadrix: no such folder\n"},
    };
    for (const auto& c : cases) {
        // The case with no arguments needs its own label, as element 0 of an empty vector must not
        // be read.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        const auto result = records(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.starts_with(c.out_starts)) << result.out;
        EXPECT_EQ(result.err, c.err);
    }
}

// A table that is no comma-separated UTF-8 text is refused by what it is,
// on its first line, and nothing is written.
TEST(KadrixRecordsTool, ATableOfAnotherKindIsRefusedByName) {
    struct Case {
        const char* name;
        std::string table;
        std::string told;  // after the table's name
    };
    // The byte order marks are separate literals because a following a or c would be read as part
    // of the hex escape. The UTF-16 text is given with its length, 6 bytes: two of mark and two
    // for each letter. Without the length the string would end at the first zero byte, after 3
    // bytes.
    const Case cases[] = {
        {"semicolons between the columns",
         "\xEF\xBB\xBF"
         "accession;line 2;line 3;line 4;line 5;line 6;line 7;line 8;print option;suffix\n"
         "00000017;A;;;;;;;1;\n",
         ":1: column 1: the columns are separated by semicolons (;)"},
        {"UTF-16 text",
         std::string("\xFF\xFE"
                     "a\0c\0",
                     6),
         ":1: the file is UTF-16 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the emptiness checked at the end speaks of this
        // import and not of an earlier one.
        const TempFolder dir;
        fs::create_directory(dir / "to");
        write_file(dir / "in.csv", c.table);
        const auto result =
            records({"import", (dir / "in.csv").string(), "--to", (dir / "to").string()});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find((dir / "in.csv").string() + c.told), std::string::npos)
            << result.err;
        EXPECT_TRUE(fs::is_empty(dir / "to"));
    }
}

TEST(KadrixRecordsTool, ATableOnAPipeIsReadWhole) {
    const TempFolder dir;
    // More than a pipe holds at once.
    std::string table = header_220;
    char line[80];
    // A row is 55 bytes, so 1500 of them make 82500, more than the 65536 a Linux pipe holds by
    // default. The writer must then wait for the reader, and the table cannot arrive in one piece.
    for (int i = 0; i < 1500; ++i) {
        std::snprintf(line, sizeof line, "%08d,TITLE NUMBER %04d OF THE PIPE TABLE,,,,,,,1,\r\n", i,
                      i);
        table += line;
    }
    struct Case {
        std::string name;
        std::string head;  // what a reader that seeks back to look at it loses on a pipe
    };
    // Both names stand for the standard input. With the mark in front, the program has to
    // recognise and drop it without seeking. Without the mark, the first bytes belong to the
    // header, and a reader that used them up in looking for a mark would spoil the name of the
    // first column.
    const Case cases[] = {{"-", "\xEF\xBB\xBF"}, {"/dev/stdin", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "in.csv", c.head + table);
        // The length of the name tells the folders apart, to1 and to10, since the name itself may
        // hold slashes.
        const fs::path to = dir / ("to" + std::to_string(c.name.size()));
        fs::create_directory(to);
        // In the script $0 is the program, $1 the table, $2 the name under test and $3 the target
        // folder; the quotes keep paths with spaces whole. A pipeline's status is that of its last
        // command, so the status checked is the import's and not cat's.
        const auto result =
            run_program({"/bin/sh", "-c", "cat \"$1\" | \"$0\" import \"$2\" --to \"$3\"",
                         KADRIX_RECORDS, (dir / "in.csv").string(), c.name, to.string()});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "1500 records written to " + to.string() + "\n");
        // The last record shows that the end of the table arrived, not just the part that fitted
        // into the pipe at first.
        EXPECT_EQ(read_file(to / "00001499.220"),
                  "00001499,TITLE NUMBER 1499 OF THE PIPE TABLE,,,,,,,1,\r\n");
    }
}

TEST(KadrixRecordsTool, TablesOverTheBoundsAreRefusedAndNothingIsWritten) {
    const TempFolder dir;
    fs::create_directory(dir / "to");
    const std::string in = (dir / "in.csv").string();
    struct Case {
        const char* name;
        // The table is made when the case's turn comes and not when the list is built, because all
        // the cases write to the same in.csv.
        std::function<void()> make;
        std::string told;
    };
    // Each case is to meet one bound. Ten megabytes of commas also pass the 64 KiB of a row, but
    // the 65th value comes after only 64 commas, so the number of values is what gets reported.
    // The single long value never reaches that count and meets the row's length instead. The comma
    // case ends with a good row, which must not be written either.
    const Case cases[] = {
        {"a table longer than 256 MiB",
         [&] {
             write_file(in, table_of(1));
             // One byte over the bound: 256 * 2^20 + 1 = 268435457. The message names no line, as
             // it is the whole file that is refused.
             fs::resize_file(in, (std::uintmax_t{256} << 20) + 1);  // sparse: quick to make
         },
         in + ": the table is longer than 256 MiB; split it into smaller tables\n"},
        {"a row of ten megabytes of commas",
         [&] { write_file(in, header_220 + std::string(10 << 20, ',') + "\r\n" + record_line(1)); },
         in + ":2: the row has more than 64 values\n"},
        {"a value of ten megabytes",
         [&] { write_file(in, header_220 + "00000001," + std::string(10 << 20, 'A') + "\r\n"); },
         in + ":2: the row is longer than 64 KiB\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto result = records({"import", in, "--to", (dir / "to").string()});
        EXPECT_EQ(result.status, 1);
        // The whole error text is compared, so a second complaint about the same table would fail
        // the test.
        EXPECT_EQ(result.err, "kadrix-records: " + c.told + "kadrix-records: " + in +
                                  ": 1 problem; nothing was written\n");
        EXPECT_TRUE(fs::is_empty(dir / "to"));
    }
}

TEST(KadrixRecordsTool, ControlsInWhatAMessageQuotesAreShownByName) {
    const TempFolder dir;
    fs::create_directory(dir / "to");
    // Three control characters, ESC twice and BEL once, among printable ones. In the shown form
    // each control becomes its U+ name and the printable characters stay as they are, so the two
    // strings must be changed together.
    const std::string controls = "\x1b]0;x\x07\x1b[2J";
    const std::string shown = "U+001B]0;xU+0007U+001B[2J";
    // The controls stand in the file's name too, so each message has to clean both the path and
    // the value it quotes.
    const fs::path in = dir / ("in" + controls + ".csv");
    struct Case {
        const char* name;
        std::string table;
        std::string told;
    };
    const Case cases[] = {
        {"a column's name", "accession," + controls + "\r\n",
         ":1: column 2 (" + shown + "): no such column"},
        {"a format",
         "format,accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,"
         "suffix\r\n" +
             controls + ",00000001,A,,,,,,,1,\r\n",
         ":2: column 1 (format): \"" + shown + "\" is none of 350, 220 or 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(in, c.table);
        const auto result = records({"import", in.string(), "--to", (dir / "to").string()});
        EXPECT_EQ(result.status, 1);
        // Searches the whole error text for the raw bytes, since a message could show the name
        // properly in one place and still let it through in another.
        EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\x07'), std::string::npos) << result.err;
        const std::string in_shown = (dir / ("in" + shown + ".csv")).string();
        EXPECT_NE(result.err.find("kadrix-records: " + in_shown + c.told), std::string::npos)
            << result.err;
    }
    // No folder of this name was made, so the export fails and must quote the path it was given.
    const auto missing = records({"export", (dir / controls).string()});
    EXPECT_EQ(missing.err, "kadrix-records: " + (dir / shown).string() + ": no such folder\n");
    const auto unknown = records({"import", "--" + controls});
    EXPECT_EQ(unknown.err.find('\x1b'), std::string::npos) << unknown.err;
}

TEST(KadrixRecordsTool, AnExportToAFileReplacesItWholeAndFollowsNoLink) {
    const TempFolder dir;
    for (const char* folder : {"a", "b"}) {
        fs::create_directory(dir / folder);
    }
    for (int i = 0; i < 2000; ++i) {
        const std::string line = record_line(i);
        write_file(dir / "a" / (line.substr(0, 8) + ".220"), line);
        // Puts OTHER after the accession and its comma, nine characters: 00000005,RECORD 5 becomes
        // 00000005,OTHERRECORD 5. Both folders hold the same accessions, but each record differs,
        // so a mixture of the two exports would equal neither table.
        write_file(dir / "b" / (line.substr(0, 8) + ".220"),
                   line.substr(0, 9) + "OTHER" + line.substr(9));
    }
    fs::create_directory(dir / "out");
    const fs::path out = dir / "out" / "table.csv";
    // These two exports run one after the other and give the reference tables for the concurrent
    // rounds below. The second also shows that an existing file is replaced.
    ASSERT_EQ(records({"export", (dir / "a").string(), "-o", out.string()}).status, 0);
    const std::string table_a = read_file(out);
    ASSERT_EQ(records({"export", (dir / "b").string(), "-o", out.string()}).status, 0);
    const std::string table_b = read_file(out);
    // Were the tables equal, the either-or comparison in the rounds below would prove nothing.
    EXPECT_NE(table_a, table_b);
    EXPECT_TRUE(traces_in(dir / "out").empty());
    // traces_in sees only names with its prefix; counting the entries catches leftovers under
    // other names as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);

    // Two at once: the file is one of the two tables, whole.
    for (int round = 0; round < 3; ++round) {
        // The second export is started before the first is waited for, so that they can overlap.
        // Their logs go beside the out folder, not into it, and leave its contents to the exports.
        const pid_t first =
            start_records({"export", (dir / "a").string(), "-o", out.string()}, dir / "first.log");
        const pid_t second =
            start_records({"export", (dir / "b").string(), "-o", out.string()}, dir / "second.log");
        // Both must have ended before the file is read, or a late replacement could fall into the
        // comparison.
        for (const pid_t pid : {first, second}) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string now = read_file(out);
        // On failure the size is printed and not the table, which has 2000 rows.
        EXPECT_TRUE(now == table_a || now == table_b) << now.size();
        EXPECT_TRUE(traces_in(dir / "out").empty());
    }

    // A link put under the name is refused, and what it points to is kept.
    write_file(dir / "victim", "KEEP");
    const fs::path link = dir / "out" / "link.csv";
    fs::create_symlink(dir / "victim", link);
    const auto linked = records({"export", (dir / "a").string(), "-o", link.string()});
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.err, "kadrix-records: " + link.string() +
                              ": is a symbolic link; it is not followed: name the file itself\n");
    EXPECT_EQ(read_file(dir / "victim"), "KEEP");
    // An export that replaced the link by a regular file would also leave the victim intact, so
    // the link itself is checked too.
    EXPECT_TRUE(fs::is_symlink(link));
    const auto directory = records({"export", (dir / "a").string(), "-o", (dir / "b").string()});
    EXPECT_EQ(directory.err, "kadrix-records: " + (dir / "b").string() + ": is a directory\n");
}

TEST(KadrixRecordsTool, AnImportEndedBySignalLeavesNoTemporaryFile) {
    const TempFolder dir;
    constexpr int rows = 4000;
    write_file(dir / "in.csv", table_of(rows));
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // Counts the attempts in which the signal really ended the import. Timing decides that, so
        // a single attempt may miss, but at least one of the four for each signal must hit.
        int cut_off = 0;
        for (int attempt = 0; attempt < 4; ++attempt) {
            SCOPED_TRACE("signal " + std::to_string(sig) + ", attempt " + std::to_string(attempt));
            const fs::path to = dir / ("to-" + std::to_string(sig) + "-" + std::to_string(attempt));
            fs::create_directory(to);
            const pid_t pid = start_records(
                {"import", (dir / "in.csv").string(), "--to", to.string()}, dir / "import.log");
            // Once the import has written a few records, more every attempt.
            const fs::path written = to / record_line(1 + 13 * attempt).substr(0, 8).append(".220");
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // The poll below may itself collect an import that has ended. The later waitpid then
            // finds no child and leaves status as the poll stored it, so the checks after it hold
            // in both cases.
            int status = 0;
            // Waits for one of three things: the chosen record is there, the minute is over, or
            // the import has ended. WNOHANG makes waitpid return 0 while the child still runs.
            while (!fs::exists(written) && std::chrono::steady_clock::now() < give_up &&
                   ::waitpid(pid, &status, WNOHANG) == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            ::kill(pid, sig);
            ::waitpid(pid, &status, 0);
            if (WIFEXITED(status)) {
                continue;  // the import was done before the signal came
            }
            ++cut_off;
            // The import must die of the signal itself. Cleaning up and then exiting with a status
            // of its own would not pass, as whoever started it could not tell that it was
            // interrupted.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            EXPECT_EQ(traces_in(to), std::vector<std::string>{});
            for (const auto& entry : fs::directory_iterator(to)) {
                const std::string name = entry.path().filename().string();
                // Each record left behind must be whole. Its name gives the number, 00000014
                // giving 14 as stoi reads decimal despite the zeros, and the number gives the
                // expected line.
                EXPECT_EQ(read_file(entry.path()), record_line(std::stoi(name.substr(0, 8))));
            }
        }
        EXPECT_GT(cut_off, 0) << "every import was done before its signal";
    }
}

TEST(KadrixRecordsTool, OverTheFileSizeLimitAnImportFailsAsAFullDisk) {
    const TempFolder dir;
    fs::create_directory(dir / "to");
    write_file(dir / "in.csv", table_of(3));
    // With a limit of 0 blocks, the first byte written to a regular file is refused. The system
    // also sends SIGXFSZ, which by default ends a process, so status 1 with a message shows that
    // the program outlives it. exec puts the program in the shell's place, under the same limit,
    // with $0 as its path and the rest as its arguments.
    const auto result =
        run_program({"/bin/sh", "-c", "ulimit -f 0 && exec \"$0\" \"$@\"", KADRIX_RECORDS, "import",
                     (dir / "in.csv").string(), "--to", (dir / "to").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kadrix-records: " + (dir / "to" / "00000000.220").string() +
                              ": cannot be written: the disk is full; 0 records were written "
                              "before it\n");
    EXPECT_TRUE(fs::is_empty(dir / "to"));
    // The folder is still empty after the failed import, so even an export without records has
    // something to write and must report the failure.
    const auto exported =
        run_program({"/bin/sh", "-c", "ulimit -f 0 && exec \"$0\" \"$@\"", KADRIX_RECORDS, "export",
                     (dir / "to").string(), "-o", (dir / "out.csv").string()});
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.err, "kadrix-records: " + (dir / "out.csv").string() +
                                ": cannot be written: the disk is full\n");
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
    EXPECT_TRUE(traces_in(dir.path()).empty());
}

TEST(KadrixRecordsTool, LabelsFromATableAreThePdfOfTheImportedRecords) {
    const TempFolder dir;
    fs::create_directory(dir / "to");
    // One table with the columns of all three formats; a row leaves the cells it does not use
    // empty. The leading spaces inside quotes and the characters outside ASCII would show up as a
    // difference between the PDFs if one of the paths lost them.
    write_file(
        dir / "in.csv",
        "format,accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,line 9,line 10,line 11,"
        "line 12,print option,label size,print marker,height,line width,suffix\r\n"
        "350,00000001,\"  RIVER \xC3\xA9t\xC3\xA9\",DAWN,,,,,,,,,,4,2,,,,SET \xC2\xBD\r\n"
        "220,00000003,MOUNTAIN LAKE,SUMMER,,,,,,,,,,2,,,,,SLIDE SET 4\r\n"
        "100,00000004,PRINT,ARTIST,1999,,,,,,,,,,,LL,3,33,\r\n");
    const auto imported =
        records({"import", (dir / "in.csv").string(), "--to", (dir / "to").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Points the home and configuration folders into the test's own, so that settings of the user
    // who runs the tests cannot change the drawing. The three runs must share it to be comparable.
    const std::vector<std::string> environment = {"HOME=" + dir.path().string(),
                                                  "XDG_CONFIG_HOME=" + (dir / "config").string()};
    const auto from_csv = run_program(
        {KADRIX_LABELS, "--csv", (dir / "in.csv").string(), "-o", (dir / "csv.pdf").string()},
        environment);
    const auto from_files = run_program(
        {KADRIX_LABELS, "--from", (dir / "to").string(), "-o", (dir / "files.pdf").string()},
        environment);
    // A workbook of the same records, its sheets 350, 220, 100: here the
    // folder's order too.
    const auto exported =
        records({"export", (dir / "to").string(), "-o", (dir / "book.xlsx").string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The workbook was exported from the imported files, so this PDF has passed through the CSV,
    // the data files and the workbook before it is compared.
    const auto from_xlsx = run_program(
        {KADRIX_LABELS, "--table", (dir / "book.xlsx").string(), "-o", (dir / "xlsx.pdf").string()},
        environment);
    ASSERT_EQ(from_csv.status, 0) << from_csv.err;
    ASSERT_EQ(from_files.status, 0) << from_files.err;
    ASSERT_EQ(from_xlsx.status, 0) << from_xlsx.err;
    // The records come in the same order: the table's is the folder's. The
    // documents may be made in different seconds.
    EXPECT_EQ(without_creation_date(read_file(dir / "csv.pdf")),
              without_creation_date(read_file(dir / "files.pdf")));
    EXPECT_EQ(without_creation_date(read_file(dir / "xlsx.pdf")),
              without_creation_date(read_file(dir / "files.pdf")));
}

TEST(KadrixRecordsTool, LabelsFromATableTellBadRowsAndDrawTheOthers) {
    const TempFolder dir;
    write_file(dir / "in.csv",
               "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,suffix\r\n"
               "00000017,A,,,,,,,1,\r\n"
               "00000018,B,,,,,,,7,\r\n");
    // Row 3 has print option 7, outside 1 to 4. An import would write nothing for such a table,
    // but here the good row is still drawn and the status is 1 all the same, so a PDF may exist
    // after a failure status.
    const auto result = run_program(
        {KADRIX_LABELS, "--csv", (dir / "in.csv").string(), "-o", (dir / "out.pdf").string()},
        {"HOME=" + dir.path().string(), "XDG_CONFIG_HOME=" + (dir / "config").string()});
    EXPECT_EQ(result.status, 1);
    // The line, first on the standard error (a sanitizer's summary may follow).
    const std::string told = "kadrix-labels: " + (dir / "in.csv").string() +
                             ":3: column 9 (print option): \"7\" is none of 1, 2, 3 or 4\n";
    EXPECT_TRUE(result.err.starts_with(told)) << result.err;
    EXPECT_EQ(result.out, "1 record drawn into " + (dir / "out.pdf").string() + "\n");
}

}  // namespace
}  // namespace kadrix::test
