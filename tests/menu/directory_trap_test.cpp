// The directory error trap on the virtual PC, code by code: the message and
// what stands in front of it, whether the screen is cleared and DIR01 sent,
// the line end, the failure box of the operation under way, the pause and
// where KADRIX goes on.
#include "menu/directory_trap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/virtual_pc.h"
#include "tests/support/recording_display.h"

namespace kadrix::menu {
namespace {

using platform::Failure;
using platform::FailureCode;

constexpr const char* erase_box = "~X:S=DIR02,(19,41),(23,60),(10,25)/";

// A virtual PC with text on its screen and the erase action under way, as a
// failure finds it.
struct Rig {
    Rig() {
        vpc.console.attach_display(&display);
        vpc.console.locate(5, 5);
        vpc.console.print("LISTING");
        state.drive_spec = "B:";
        state.hand_over.dataDirectory = "SLIDES";
        state.remembered_name = "OLD";
        state.operation = DirectoryAction::erase;
    }
    KadrixStep trap(FailureCode code, int location = 402) {
        return DirectoryTrap(pc, state).handle(Failure(code, location));
    }
    std::string text(int row, int col, int len) {
        return vpc.console.grid().text_at({row, col}, len);
    }

    platform::VirtualPc vpc{"BC"};
    platform::Pc pc = vpc.pc();
    testing::RecordingDisplay display{KADRIX_LIBRARY_ROOT};
    KadrixState state;
};

enum class Shown { cleared, over_dir01, over_the_screen };

struct TrapCase {
    FailureCode code;
    std::string message;  // from row 18, column 20
    Shown shown;
    bool line_end;
    bool drive_problem;  // else the failure box (or for the fallback, none) and a pause
};

const TrapCase trap_cases[] = {
    {FailureCode::cant_continue, " CAN'T CONTINUE ", Shown::cleared, true, false},
    {FailureCode::bad_file_number, " BAD FILE NUMBER ", Shown::over_dir01, false, false},
    {FailureCode::file_not_found, "B:SLIDES FILE NOT FOUND ON DISK ", Shown::over_dir01, false,
     false},
    {FailureCode::bad_file_mode, " BAD FILE MODE ", Shown::over_dir01, false, false},
    {FailureCode::io_error, " FILE FORMATION ERROR", Shown::over_dir01, false, false},
    {FailureCode::already_exists, "DIRECTORY ALREADY EXISTS", Shown::over_dir01, true, false},
    {FailureCode::input_past_end, " INPUT PAST END - FILE FORMATION ERROR", Shown::over_dir01,
     false, false},
    {FailureCode::bad_file_name, " BAD FILE NAME", Shown::over_dir01, false, false},
    {FailureCode::write_protected, " DISK WRITE PROTECTED", Shown::over_dir01, false, true},
    {FailureCode::media_error, " BAD DISK", Shown::over_dir01, false, true},
    {FailureCode::access_error, " PATH / FILE ACCESS ERROR ", Shown::over_dir01, false, false},
    {FailureCode::path_not_found, " PATH NOT FOUND ", Shown::over_dir01, false, false},
    {FailureCode::not_ready, "B: DISK DRIVE NOT READY", Shown::over_dir01, false, true},
    // No row: the fallback, over the screen as it is.
    {FailureCode::disk_full, "ERROR  61  IN LINE 402 ", Shown::over_the_screen, true, false},
    {FailureCode::device_timeout, "ERROR  24  IN LINE 402 ", Shown::over_the_screen, true, false},
};

TEST(DirectoryTrap, EachCodeShowsItsMessageAndGoesOnAsItsRowSays) {
    for (const TrapCase& c : trap_cases) {
        SCOPED_TRACE(c.message);
        Rig rig;
        const KadrixStep next = rig.trap(c.code);
        EXPECT_EQ(rig.text(18, 20, static_cast<int>(c.message.size())), c.message);
        const platform::Position after_message =
            c.line_end ? platform::Position{19, 1}
                       : platform::Position{18, 20 + static_cast<int>(c.message.size())};
        EXPECT_EQ(rig.vpc.console.cursor(), after_message);
        EXPECT_EQ(rig.vpc.console.grid().at(18, 20).colours, platform::colours(14, 0));
        EXPECT_EQ(rig.vpc.speaker.sounds(), std::vector{platform::tone_of(37, 50)});
        EXPECT_EQ(rig.text(5, 5, 7), c.shown == Shown::over_the_screen ? "LISTING" : "       ");
        const bool dir01 = c.shown == Shown::over_dir01;
        const bool fallback = c.shown == Shown::over_the_screen;
        if (c.drive_problem) {
            EXPECT_EQ(next, KadrixStep::drive_problem);
            EXPECT_EQ(rig.display.log(),
                      dir01 ? std::vector<std::string>{"~X:S=DIR01/"} : std::vector<std::string>{});
            EXPECT_TRUE(rig.vpc.clock.pauses_s().empty());
            EXPECT_EQ(rig.state.remembered_name, "OLD");
            continue;
        }
        EXPECT_EQ(next, KadrixStep::maintenance);
        std::vector<std::string> commands;
        if (dir01) {
            commands.emplace_back("~X:S=DIR01/");
        }
        if (!fallback) {
            commands.emplace_back(erase_box);
        }
        EXPECT_EQ(rig.display.log(), commands);
        EXPECT_EQ(rig.vpc.clock.pauses_s(), std::vector<int>{3});
        EXPECT_EQ(rig.state.remembered_name, fallback ? "OLD" : "");
    }
}

}  // namespace
}  // namespace kadrix::menu
