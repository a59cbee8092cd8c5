// The virtual printer: captured runs and failures injected at a line.
#include <gtest/gtest.h>

#include "platform/virtual/virtual_printer.h"

namespace kadrix::platform {
namespace {

const std::string three_lines =
    "\x0F"
    "L1\r\nL2\r\n\r\n"
    "\x12";

// Writes `bytes` cut into pieces of `piece` bytes (0: one write), then ends
// the run. Returns the failure, if one came.
std::optional<Failure> print(VirtualPrinter& printer, std::string_view bytes, std::size_t piece = 0,
                             int location = 7) {
    try {
        // Empty `bytes` would leave the piece at 0, but then the loop below is not entered, so it
        // cannot run forever.
        if (piece == 0) {
            piece = bytes.size();
        }
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            printer.write(bytes.substr(at, piece), location);
        }
        // One more than the location of the writes, so a test can tell which call failed: 7 is a
        // write, 8 is end_run.
        printer.end_run(location + 1);
    } catch (const Failure& failure) {
        // The pieces after the failure are not written and end_run is not called, so the run is
        // left without its proper end.
        return failure;
    }
    return std::nullopt;
}

TEST(VirtualPrinter, CapturesEachRunAndTheWholeStream) {
    VirtualPrinter printer;
    // 12 bytes in pieces of 3 make four writes but one run; it is end_run that closes the run, and
    // the next print starts the second.
    EXPECT_FALSE(print(printer, three_lines, 3));
    EXPECT_FALSE(print(printer, "X\r\n"));
    ASSERT_EQ(printer.runs().size(), 2u);
    EXPECT_EQ(printer.runs()[0].bytes, three_lines);
    EXPECT_TRUE(printer.runs()[0].completed);
    EXPECT_EQ(printer.bytes(), three_lines + "X\r\n");
    EXPECT_FALSE(printer.run_open());
}

TEST(VirtualPrinter, AFaultAtALineKeepsTheLinesBeforeIt) {
    const struct {
        int line;
        std::size_t piece;  // how the run is cut into writes
        std::string captured;
    } cases[] = {
        {1, 0, ""},  // the first byte (15) already fails
        {2, 0,
         "\x0F"
         "L1\r\n"},
        {2, 1,
         "\x0F"
         "L1\r\n"},  // CR and LF in separate writes
        {3, 4,
         "\x0F"
         "L1\r\nL2\r\n"},
        {4, 0,
         "\x0F"
         "L1\r\nL2\r\n\r\n"},  // only the closing 18 is missing
    };
    for (const auto& c : cases) {
        VirtualPrinter printer;
        printer.inject({FailureCode::out_of_paper, 1, c.line});
        const auto failure = print(printer, three_lines, c.piece);
        ASSERT_TRUE(failure) << "line " << c.line;
        EXPECT_EQ(failure->code(), FailureCode::out_of_paper);
        // The location is that of the write, not end_run's 8.
        EXPECT_EQ(failure->location(), 7);
        ASSERT_EQ(printer.runs().size(), 1u);
        EXPECT_EQ(printer.runs()[0].bytes, c.captured) << "line " << c.line;
        EXPECT_FALSE(printer.runs()[0].completed);
        EXPECT_EQ(printer.runs()[0].failure, FailureCode::out_of_paper);
    }
}

TEST(VirtualPrinter, AFaultPastTheLastLineNeverFires) {
    VirtualPrinter printer;
    printer.inject({FailureCode::out_of_paper, 1, 9});
    EXPECT_FALSE(print(printer, three_lines));
}

TEST(VirtualPrinter, AFaultAtEndRunComesAfterEveryByte) {
    VirtualPrinter printer;
    printer.inject({FailureCode::device_timeout, 1, 0});
    const auto failure = print(printer, three_lines);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), FailureCode::device_timeout);
    EXPECT_EQ(failure->location(), 8);  // end_run's
    EXPECT_EQ(printer.runs()[0].bytes, three_lines);
    EXPECT_FALSE(printer.runs()[0].completed);
}

TEST(VirtualPrinter, FaultsPickTheirRunAndTheNextWriteStartsAfresh) {
    VirtualPrinter printer;
    printer.inject({FailureCode::device_fault, 2, 2});  // the second run, at its line 2
    EXPECT_FALSE(print(printer, three_lines));
    EXPECT_TRUE(print(printer, three_lines));
    // No end_run came after the failure in run 2, yet this write opens run 3 and does not add to
    // the broken one.
    EXPECT_FALSE(print(printer, three_lines));
    ASSERT_EQ(printer.runs().size(), 3u);
    EXPECT_EQ(printer.runs()[1].bytes,
              "\x0F"
              "L1\r\n");
    EXPECT_EQ(printer.runs()[2].bytes, three_lines);
    EXPECT_TRUE(printer.runs()[2].completed);
}

TEST(VirtualPrinter, ARunZeroFaultFailsEveryRun) {
    VirtualPrinter printer;
    printer.inject({FailureCode::device_timeout, 0, 1});
    EXPECT_TRUE(print(printer, three_lines));
    EXPECT_TRUE(print(printer, three_lines));
    EXPECT_EQ(printer.bytes(), "");
    printer.clear_faults();
    EXPECT_FALSE(print(printer, three_lines));
    EXPECT_EQ(printer.bytes(), three_lines);
}

// "Out of paper at line 2 of copy 3": copies of 3 lines each fail at line 8.
TEST(VirtualPrinter, ALineOfACopyIsCountedFromTheRunsStart) {
    const std::string copy = "A - S\r\nF2\r\n\r\n";
    VirtualPrinter printer;
    printer.inject({FailureCode::out_of_paper, 1, 2 * 3 + 2});
    printer.write("\x0F", 1);
    printer.write(copy, 1);
    printer.write(copy, 1);
    EXPECT_THROW(printer.write(copy, 1), Failure);
    EXPECT_EQ(printer.bytes(), "\x0F" + copy + copy + "A - S\r\n");
}

}  // namespace
}  // namespace kadrix::platform
