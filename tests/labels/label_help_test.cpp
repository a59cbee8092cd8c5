// The label programs' command lines, made from their format tables: the
// whole of each --help, the version, what a reading gives; and the help of
// a format with a longer description, filled to the help's width.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "labels/formats/formats.h"
#include "labels/formats/program_about.h"
#include "labels/label_usage.h"
#include "platform/filled_text.h"
#include "platform/real/private/command_line.h"
#include "platform/version.h"

namespace kadrix::labels {
namespace {

using platform::CommandLine;
using Action = CommandLine::Action;
using Words = std::vector<std::string>;

// The description is made from the table first and then handed on with the same table, so a change
// to one table entry reaches both the usage line and the sentence below it.
std::string help_of(const FormatTable& table) {
    const std::string about = formats::program_about(table);
    return platform::help_text(label_program_usage(table, about));
}

// All of the help after the usage line, spelled out so that any change of wording fails the
// comparison. `about` must end with its own newline: the one added after it then makes the blank
// line before the next paragraph.
std::string help_ending(const std::string& about) {
    return "\n" + about +
           "\n"
           "It is a program of the KADRIX system and is started by KADRIX, which\n"
           "hands it the data drive and directory; start the system with KADRIX.\n"
           "\n"
           "Options:\n"
           "  --help     show this help, then end\n"
           "  --version  show the version, then end\n";
}

TEST(LabelHelp, EachProgramTellsWhatItLabelsAndWhereItsRecordsGo) {
    const struct {
        const char* program;
        const char* about;
    } cases[] = {
        {"350",
         "350 prints the labels of 35mm (2 x 2) slides and saves each record in a\n"
         "file named after its accession number, with the extension .350.\n"},
        {"220",
         "220 prints the labels of 2 1/4 x 2 1/4 slides and saves each record in a\n"
         "file named after its accession number, with the extension .220.\n"},
        {"100",
         "100 prints the labels of prints and flat art and saves each record in a\n"
         "file named after its accession number, with the extension .100.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // The result is dereferenced without a check, so a program added to the cases must be one
        // that format_named knows.
        const FormatTable& table = *formats::format_named(c.program);
        EXPECT_EQ(help_of(table), "Usage: " + std::string(c.program) + " [--help | --version]\n" +
                                      help_ending(c.about));
        const std::string about = formats::program_about(table);
        // Unlike the help, the version text is expected without a newline at its end.
        EXPECT_EQ(platform::version_text(label_program_usage(table, about)),
                  std::string(c.program) + " (KADRIX) " + std::string(version));
    }
}

// A new format's table gives its help with nothing else written: a longer
// description goes on as many lines as it needs, none wider than the others.
TEST(LabelHelp, ALongerDescriptionIsFilledToTheHelpsWidth) {
    // A copy, so the changes below stay within this test.
    FormatTable table = formats::format_220();
    // The name and the extension are separate entries: the first opens the usage line and the
    // description, the second gives the ".221" at its end.
    table.program_name = "221";
    table.data_file_extension = "221";
    table.labels_of = "2 1/4 x 2 3/4 transparencies, glass mounted, of the second collection";
    const std::string about = formats::program_about(table);
    std::istringstream lines(about);
    int count = 0;
    // getline drops the newline, so size() is the width of the text alone, and the newline at the
    // end adds no line to the count.
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(line.size(), formats::help_width) << line;
    }
    // The width check would also pass for an empty text; the count shows that the description is
    // there and was broken twice.
    EXPECT_EQ(count, 3);
    // Filling again at 1000, far wider than the text, joins the lines into one, so the words are
    // compared wherever the breaks fell.
    EXPECT_EQ(platform::filled_text(about, 1000),
              "221 prints the labels of 2 1/4 x 2 3/4 transparencies, glass mounted, of the "
              "second collection and saves each record in a file named after its accession "
              "number, with the extension .221.\n")
        << "every word kept, in order";
    EXPECT_TRUE(help_of(table).starts_with("Usage: 221 [--help | --version]\n\n221 prints"));
}

TEST(LabelHelp, AProgramTakesNoOperandsAndRefusesUnknownOptions) {
    const struct {
        const char* program;
        Words words;
        Action action;
        const char* refusal;
    } cases[] = {
        // a run: what a program switch gives (nothing after the name)
        {"350", {}, Action::run, ""},
        // the options, the first deciding
        {"220", {"--version", "--help"}, Action::version, ""},
        {"100", {"--help", "--bogus"}, Action::help, ""},
        // refused, with one line
        {"350", {"-h"}, Action::refuse, "350: unknown option \"-h\" (350 --help shows the usage)"},
        {"350",
         {"--bogus", "--help"},
         Action::refuse,
         "350: unknown option \"--bogus\" (350 --help shows the usage)"},
        {"100",
         {"C:"},
         Action::refuse,
         "100: unexpected argument \"C:\" (100 --help shows the usage)"},
    };
    for (const auto& c : cases) {
        std::string seen = c.program;
        // A copy because the cases are const and the reader takes char*. The pointers lead into
        // these strings, so `words` must stay unchanged until the reading is done.
        Words words = c.words;
        std::vector<char*> arguments;
        // By reference: pointers into a loop copy would dangle after each turn.
        for (std::string& w : words) {
            seen += " " + w;
            arguments.push_back(w.data());
        }
        SCOPED_TRACE(seen);
        const FormatTable& table = *formats::format_named(c.program);
        const std::string about = formats::program_about(table);
        const CommandLine got =
            platform::read_command_line(label_program_usage(table, about), arguments);
        EXPECT_EQ(got.action, c.action);
        // Holds for refused words too: "C:" appears in the refusal but is not kept as an operand.
        EXPECT_EQ(got.operands, Words{});
        EXPECT_EQ(got.refusal, c.refusal);
    }
}

}  // namespace
}  // namespace kadrix::labels
