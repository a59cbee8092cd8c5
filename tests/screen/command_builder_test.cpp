/*
 * Checks the builders of screen commands against the parser that reads them: the text built must
 * match a string written out in full, and parse_screen_command must turn it back into the expected
 * value. A second table holds arguments the builders must refuse with std::invalid_argument. The
 * last test follows send() through a Console to an attached handler, with the cursor and the grid
 * left as they were.
 */
#include "screen/command.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/screen_command.h"

namespace kadrix::screen {
namespace {

using platform::CopyRectangle;
using platform::LoadLibrary;
using platform::Position;
using platform::RestoreBuffer;
using platform::SaveBuffer;
using platform::ScreenCommand;
using platform::ShowScreen;

struct BuilderCase {
    Command command;
    std::string text;
    ScreenCommand parsed;  // what the display service reads from it
};

TEST(CommandBuilder, BuildsTheStringsTheDisplayServiceReads) {
    const std::vector<BuilderCase> cases = {
        {load_library("KADRIX"), "~X:L=KADRIX/", LoadLibrary{"KADRIX"}},
        {show_screen("10FORMAT"), "~X:S=10FORMAT/", ShowScreen{"10FORMAT"}},
        {show_screen("003"), "~X:S=003/", ShowScreen{"003"}},
        {copy_rect("DIR02", Rect{{2, 5}, {9, 40}}, {15, 25}), "~X:S=DIR02,(2,5),(9,40),(15,25)/",
         CopyRectangle{"DIR02", {2, 5}, {9, 40}, {15, 25}}},
        {copy_rect("005", Rect{{1, 1}, {24, 80}}, {1, 1}), "~X:S=005,(1,1),(24,80),(1,1)/",
         CopyRectangle{"005", {1, 1}, {24, 80}, {1, 1}}},
        {copy_rect("MISC", Rect{{3, 3}, {3, 3}}, {24, 80}), "~X:S=MISC,(3,3),(3,3),(24,80)/",
         CopyRectangle{"MISC", {3, 3}, {3, 3}, {24, 80}}},
        {save_buffer(), "~X:B=#1/", SaveBuffer{}},
        {restore_buffer(), "~X:S=#1/", RestoreBuffer{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.command.text(), c.text);
        const auto parsed = platform::parse_screen_command(c.command.text());
        // Checked first because the next line dereferences the optional; a failure here ends the
        // whole test.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.parsed) << c.text;
    }
}

TEST(CommandBuilder, RefusesWhatTheDisplayServiceWouldNotTake) {
    // Held as functions so that the builder runs, and throws, inside EXPECT_THROW and not while
    // the table is made. The name "#1" is refused because it would give "~X:S=#1/", the text of
    // restore_buffer(); a '/' would end the command early.
    const std::vector<std::function<Command()>> cases = {
        [] { return load_library(""); },
        [] { return load_library("kadrix"); },
        [] { return load_library("../HELP"); },
        [] { return show_screen("#1"); },
        [] { return show_screen("HELP 1"); },
        [] { return show_screen("HELP1/"); },
        [] {
            return copy_rect("m", Rect{{1, 1}, {2, 2}}, {3, 3});
        },
        [] {
            return copy_rect("M", Rect{{2, 2}, {1, 1}}, {3, 3});
        },  // corners out of order
        [] {
            return copy_rect("M", Rect{{1, 1}, {25, 2}}, {1, 1});
        },  // row 25
        [] {
            // Rows and columns count from 1, so row 0 is off the screen.
            return copy_rect("M", Rect{{0, 1}, {2, 2}}, {1, 1});
        },
        [] {
            return copy_rect("M", Rect{{1, 1}, {2, 81}}, {1, 1});
        },
        [] {
            // Ten rows from row 16 end on 16 + 10 - 1 = 25.
            return copy_rect("M", Rect{{1, 1}, {10, 10}}, {16, 1});
        },  // lands on row 25
        [] {
            // Ten columns from column 72 end on 72 + 10 - 1 = 81.
            return copy_rect("M", Rect{{1, 1}, {1, 10}}, {1, 72});
        },  // lands past column 80
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_THROW(cases[i](), std::invalid_argument) << "case " << i;
    }
}

class Recorder : public platform::ScreenCommandHandler {
public:
    void execute(std::string_view command, platform::CellGrid&) override {
        // Makes a string of its own from the view, so the record outlasts the call. The grid is
        // left alone, so a change in it could not come from here.
        received.emplace_back(command);
    }
    std::vector<std::string> received;
};

TEST(CommandBuilder, SendUsesTheCommandChannelAndLeavesTheCursor) {
    Recorder recorder;
    platform::Console console;
    console.attach_display(&recorder);
    console.locate(12, 34);
    // A copy taken before sending, to hold against the grid afterwards.
    const platform::CellGrid before = console.grid();

    send(console, show_screen("KADRIX"));
    send(console, copy_rect("CHECK", Rect{{1, 1}, {3, 20}}, {20, 30}));

    EXPECT_EQ(recorder.received,
              (std::vector<std::string>{"~X:S=KADRIX/", "~X:S=CHECK,(1,1),(3,20),(20,30)/"}));
    EXPECT_EQ(console.cursor(), (Position{12, 34}));
    EXPECT_EQ(console.grid(), before);  // never printed as text
}

}  // namespace
}  // namespace kadrix::screen
