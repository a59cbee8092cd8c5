// The print engine's byte streams, byte for byte, for every layout and
// setting of the three programs, the alignment patterns, and printer failures
// at a given line of a given copy.
#include "labels/common/print_run.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "labels/formats/formats.h"
#include "platform/virtual/virtual_printer.h"

namespace kadrix::labels {
namespace {

using platform::Failure;
using platform::FailureCode;
using platform::VirtualPrinter;

// The cases further down hold references bound to these same objects, which is what lets a test
// recognise a format by comparing addresses with &p100.
const FormatTable& s350 = formats::format_350();
const FormatTable& s220 = formats::format_220();
const FormatTable& p100 = formats::format_100();

// Bytes 15 and 18 frame the 350 and 220 streams. Both strings, like the X strings and the layouts
// below, must stay above the case tables, because namespace-scope objects in one file are
// initialised from top to bottom and the tables join them at start-up.
const std::string si = "\x0f";
const std::string dc2 = "\x12";
const std::string x30(30, 'X');
const std::string x40(40, 'X');

// Lines, each ended by CR LF.
std::string lines(std::initializer_list<std::string> texts) {
    std::string out;
    // An empty text still gets its line end, so "" in a list stands for a printed blank line:
    // lines({"A", ""}) is "A\r\n\r\n".
    for (const auto& t : texts) out += t + "\r\n";
    return out;
}

std::string times(int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Fields F2 to F12 after the accession number 00000017.
LabelRecord full_record() {
    LabelRecord r;
    r.field(1) = "00000017";
    // Fields count from 1. Since a value names its own field, a swapped or skipped field shows in
    // the bytes at once.
    for (int n = 2; n <= max_fields; ++n) r.field(n) = "F" + std::to_string(n);
    return r;
}

// The size matters to 350 alone; the 220 cases pass "" or "2" and expect the same layout.
LabelSettings slides(std::string option, std::string size = "1") {
    LabelSettings s;
    s.print_option = std::move(option);
    s.label_size = std::move(size);
    return s;
}

// The print marker keeps its default here, so the "LL" that a completed run of 100 sets can be
// seen as a change.
LabelSettings prints(std::string height) {
    LabelSettings s;
    s.height_choice = std::move(height);
    s.line_width = "23";
    return s;
}

// The first printed line joins field 1, " - " and the suffix, here "SET 4".
const std::string acc = "00000017 - SET 4";

// One copy of every four-label layout, to build the cases from.
const std::string labels_2line =
    lines({acc, "F2", "", "F3", "F4", "", "F5", "F6", "", "F7", "F8", ""});
// Twelve lines make four labels of three, so label 2 is F4 to F6. The two-line layout above has
// the same twelve lines but reaches F8 only, as the third line of its labels is empty.
const std::string labels_3line =
    lines({acc, "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"});

std::string first_lines(const std::string& text, int count) {
    std::size_t pos = 0;
    // The search resumes behind the CR LF just found. The count must not exceed the line ends in
    // the text: a failed find returns npos, and npos + 2 wraps round to 1. With count 3,
    // labels_2line gives the accession line, F2 and the empty line, which is one label.
    for (int i = 0; i < count; ++i) pos = text.find("\r\n", pos) + 2;
    return text.substr(0, pos);
}

struct Case {
    const char* name;
    const FormatTable& format;
    LabelSettings settings;
    int copies;
    std::string bytes;
};

// Slide option n takes n labels of three lines, so option 3 is the first 9 lines of the layout.
// For 100, heights 1 to 5 take 2, 3, 6, 9 and 12 lines.
const Case print_cases[] = {
    // 350, label size "1": two text lines and an empty one per label.
    {"350 size 1 option 1", s350, slides("1"), 1, si + first_lines(labels_2line, 3) + dc2},
    {"350 size 1 option 2", s350, slides("2"), 1, si + first_lines(labels_2line, 6) + dc2},
    {"350 size 1 option 3", s350, slides("3"), 1, si + first_lines(labels_2line, 9) + dc2},
    {"350 size 1 option 4", s350, slides("4"), 1, si + labels_2line + dc2},
    // 350, label size "2": three text lines per label, fields 1 to 12.
    {"350 size 2 option 1", s350, slides("1", "2"), 1, si + first_lines(labels_3line, 3) + dc2},
    {"350 size 2 option 3", s350, slides("3", "2"), 1, si + first_lines(labels_3line, 9) + dc2},
    {"350 size 2 option 4", s350, slides("4", "2"), 1, si + labels_3line + dc2},
    // Copies follow each other with nothing between; 15 and 18 once a run.
    {"350 size 2 option 2, 3 copies", s350, slides("2", "2"), 3,
     si + times(3, first_lines(labels_3line, 6)) + dc2},
    {"350 size 1 option 4, 9 copies", s350, slides("4"), 9, si + times(9, labels_2line) + dc2},
    // Settings outside the lists fall through to the largest case.
    {"350 option empty", s350, slides("", "1"), 1, si + labels_2line + dc2},
    {"350 option 5", s350, slides("5", "1"), 1, si + labels_2line + dc2},
    {"350 option 01", s350, slides("01", "1"), 1, si + labels_2line + dc2},
    {"350 size empty", s350, slides("1", ""), 1, si + first_lines(labels_3line, 3) + dc2},
    {"350 size 3", s350, slides("4", "3"), 1, si + labels_3line + dc2},
    // 220: one size, two text lines and an empty one per label.
    {"220 option 1, 3 copies", s220, slides("1", ""), 3,
     si + times(3, lines({acc, "F2", ""})) + dc2},
    {"220 option 2", s220, slides("2", ""), 1, si + first_lines(labels_2line, 6) + dc2},
    {"220 option 4", s220, slides("4", "2"), 1, si + labels_2line + dc2},
    {"220 option X", s220, slides("X", ""), 1, si + labels_2line + dc2},
    // 100: one label per copy, its height by the height choice; no control bytes.
    {"100 height 1", p100, prints("1"), 1, lines({acc, "F2"})},
    {"100 height 2", p100, prints("2"), 1, lines({acc, "F2", "F3"})},
    {"100 height 3", p100, prints("3"), 1, first_lines(labels_3line, 6)},
    {"100 height 4", p100, prints("4"), 1, first_lines(labels_3line, 9)},
    {"100 height 5", p100, prints("5"), 1, labels_3line},
    {"100 height empty", p100, prints(""), 1, labels_3line},
    {"100 height 6", p100, prints("6"), 1, labels_3line},
    {"100 height 1, 2 copies", p100, prints("1"), 2, lines({acc, "F2", acc, "F2"})},
};

TEST(PrintRun, SendsTheLayoutOfEverySettingAsOneRun) {
    for (const auto& c : print_cases) {
        SCOPED_TRACE(c.name);
        VirtualPrinter printer;
        // The run gets a copy because it may write to the settings it is given, while the table is
        // const and serves again below for the comparison.
        LabelSettings settings = c.settings;
        print_run(printer, c.format, full_record(), "SET 4", settings, c.copies, 500);
        // This has to be an ASSERT, as the next lines index runs()[0]. If it fails, the test ends
        // and the remaining cases are not tried.
        ASSERT_EQ(printer.runs().size(), 1u);
        EXPECT_TRUE(printer.runs()[0].completed);
        EXPECT_EQ(printer.runs()[0].bytes, c.bytes);
        // Only 100's print marker changes.
        LabelSettings expected = c.settings;
        if (&c.format == &p100)
            expected.print_marker = "LL";
        // Whole settings are compared, so a change to any other setting would fail here too.
        EXPECT_EQ(settings, expected);
    }
}

TEST(PrintRun, EmptyValuesGiveEmptyLinesAndBytesPassAsTheyAre) {
    struct ValueCase {
        const char* name;
        const FormatTable& format;
        LabelSettings settings;
        std::string suffix;
        std::string bytes;
    };
    // Field 3 and the fields from 5 on stay unset. With option 2 and size 2 the copy has six
    // lines, so fields 3, 5 and 6 each print as an empty line and the text of field 4 keeps its
    // place and its leading blanks.
    LabelRecord r;
    r.field(1) = "00000099";
    r.field(2) = "\x8e\x99\x81 \xe1";  // CP437 letters and a sharp s
    r.field(4) = "  LEADING";
    const ValueCase cases[] = {
        {"empty suffix ends the line in a blank", s220, slides("1"), "",
         si + lines({"00000099 - ", r.field(2), ""}) + dc2},
        {"empty fields keep their lines", s350, slides("2", "2"), "A",
         si + lines({"00000099 - A", r.field(2), "", "  LEADING", "", ""}) + dc2},
        {"longest accession line is printed whole", p100, prints("1"), "123456789012345",
         lines({"00000099 - 123456789012345", r.field(2)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualPrinter printer;
        LabelSettings settings = c.settings;
        print_run(printer, c.format, r, c.suffix, settings, 1, 1);
        EXPECT_EQ(printer.bytes(), c.bytes);
    }
}

TEST(PrintRun, CopyLinesAreTheLinesOfOneCopy) {
    // The lines come without line ends and without bytes 15 and 18. One label of size 1 is three
    // entries, the last one empty, and the empty suffix leaves the blank after the dash.
    const auto got = copy_lines(s350, full_record(), "", slides("1"));
    EXPECT_EQ(got, (std::vector<std::string>{"00000017 - ", "F2", ""}));
}

TEST(AlignmentPattern, IsOneRunOfTheProgramsPattern) {
    struct PatternCase {
        const char* name;
        const FormatTable& format;
        LabelSettings settings;
        std::string bytes;
    };
    // The slide patterns are one label of X lines whatever the print option says, and neither
    // record nor suffix shows in them. 100 prints the real label at the chosen height instead,
    // which is why its cases expect the accession line.
    const PatternCase cases[] = {
        {"350 size 1", s350, slides("4", "1"), si + lines({x30, x30, ""}) + dc2},
        {"350 size 2", s350, slides("1", "2"), si + lines({x30, x30, x30}) + dc2},
        {"350 size outside the list", s350, slides("1", "7"), si + lines({x30, x30, x30}) + dc2},
        {"220 ends with 18 and a line end", s220, slides("4"),
         si + lines({x40, x40}) + dc2 + "\r\n"},
        {"100 is one copy of the label", p100, prints("2"), lines({acc, "F2", "F3"})},
        {"100 height outside the list", p100, prints("0"), labels_3line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualPrinter printer;
        print_alignment_pattern(printer, c.format, full_record(), "SET 4", c.settings, 7);
        ASSERT_EQ(printer.runs().size(), 1u);
        EXPECT_TRUE(printer.runs()[0].completed);
        EXPECT_EQ(printer.runs()[0].bytes, c.bytes);
    }
}

// --- printer failures ------------------------------------------------------

struct FaultCase {
    const char* name;
    const FormatTable& format;
    LabelSettings settings;
    int copies;
    VirtualPrinter::Fault fault;
    std::string captured;  // what reached the paper
};

// clang-format off
const FaultCase fault_cases[] = {
    {"350 out of paper at line 2 of copy 2", s350, slides("1"), 2,
     {FailureCode::out_of_paper, 1, 5}, si + lines({acc, "F2", "", acc})},
    {"350 timeout at the first line", s350, slides("4"), 1,
     {FailureCode::device_timeout, 1, 1}, ""},
    {"220 fault at byte 18: no byte 18", s220, slides("1"), 1,
     {FailureCode::device_fault, 1, 4}, si + lines({acc, "F2", ""})},
    {"220 spooler fails at the end of the run", s220, slides("1"), 1,
     {FailureCode::device_fault, 1, 0}, si + lines({acc, "F2", ""}) + dc2},
    {"100 out of paper at line 3 of copy 1", p100, prints("5"), 3,
     {FailureCode::out_of_paper, 1, 3}, lines({acc, "F2"})},
    {"100 spooler fails at the end of the run", p100, prints("1"), 1,
     {FailureCode::device_fault, 1, 0}, lines({acc, "F2"})},
};
// clang-format on

TEST(PrintRun, AFailureStopsTheRunAtTheFailingLine) {
    for (const auto& c : fault_cases) {
        SCOPED_TRACE(c.name);
        VirtualPrinter printer;
        printer.inject(c.fault);
        LabelSettings settings = c.settings;
        // The exception is caught by hand because EXPECT_THROW checks its type but not the code
        // and the location it carries.
        try {
            print_run(printer, c.format, full_record(), "SET 4", settings, c.copies, 321);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& f) {
            EXPECT_EQ(f.code(), c.fault.code);
            // The location is the last argument handed to print_run, passed through unchanged.
            EXPECT_EQ(f.location(), 321);
        }
        ASSERT_EQ(printer.runs().size(), 1u);
        // A failed run is still recorded, with the bytes sent before the failure, but is not
        // marked completed.
        EXPECT_FALSE(printer.runs()[0].completed);
        EXPECT_EQ(printer.runs()[0].bytes, c.captured);
        EXPECT_EQ(settings, c.settings);  // 100's marker is not set by a failed run
    }
}

TEST(PrintRun, TheRunAfterAFailureStartsWithCondensedPrintAgain) {
    VirtualPrinter printer;
    printer.inject({FailureCode::out_of_paper, 1, 2});
    LabelSettings settings = slides("1");
    EXPECT_THROW(print_run(printer, s350, full_record(), "SET 4", settings, 1, 1), Failure);
    print_alignment_pattern(printer, s350, full_record(), "SET 4", settings, 2);
    ASSERT_EQ(printer.runs().size(), 2u);
    // The pattern opens with its own byte 15 and does not rely on what the broken run had already
    // sent.
    EXPECT_EQ(printer.runs()[1].bytes, si + lines({x30, x30, ""}) + dc2);
}

TEST(AlignmentPattern, AFailurePropagatesAndLeavesByte18Unsent) {
    VirtualPrinter printer;
    printer.inject({FailureCode::device_timeout, 1, 2});
    EXPECT_THROW(print_alignment_pattern(printer, s220, full_record(), "", slides("1"), 1),
                 Failure);
    // One X line is out when the second fails. Neither byte 18 nor the line end that closes a full
    // 220 pattern follows.
    EXPECT_EQ(printer.bytes(), si + lines({x40}));
}

}  // namespace
}  // namespace kadrix::labels
