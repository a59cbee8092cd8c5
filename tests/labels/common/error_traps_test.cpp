// The error traps on the virtual PC, for each program: what each row shows
// (commands, text, place, colours), the tone, the pauses, whether files are
// closed, and where the program goes on.
#include "labels/common/error_traps.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "labels/formats/formats.h"
#include "tests/support/scenario.h"

namespace kadrix::labels {
namespace {

using kadrix::testing::Script;
using kadrix::testing::typed;
using platform::colours;
using platform::Colours;
using platform::Failure;
using platform::FailureCode;
using platform::Key;
using platform::Sound;
namespace keys = platform::keys;

const FormatTable& s350 = formats::format_350();
const FormatTable& s220 = formats::format_220();
const FormatTable& p100 = formats::format_100();
// An array cannot hold references, hence the wrapper. The tables are not copied, so the address of
// a format still tells which one it is.
const std::reference_wrapper<const FormatTable> all_formats[] = {p100, s350, s220};

// Expected from the general trap for disk, drive, printer and fallback failures. The printer, save
// and probe traps are expected to stay silent.
const Sound trap_tone = platform::tone_of(37, 50);
const Colours yellow = colours(14, 0);
const Colours before_colours = colours(7, 1);  // what the screen had before the trap

// Spelled out rather than built with copy_rect, so that a change in the builder would show here
// too. Eight rows of 51 columns land on rows 10 to 17, columns 15 to 65, clear of the form text in
// row 5.
const char* notice_003 = "~X:S=003,(1,1),(8,51),(10,15)/";
const char* notice_004 = "~X:S=004,(1,1),(8,51),(10,15)/";
// Seven rows of 40 columns, landing on rows 10 to 16, columns 20 to 59.
const char* misc = "~X:S=MISC,(10,41),(16,80),(10,20)/";

std::string load_screen(const FormatTable& format) {
    return "~X:S=LOAD" + std::string(format.program_name) + "/";
}

std::string name_of(const FormatTable& format) {
    return std::string(format.program_name);
}

// A virtual PC with a form on its screen and an output file open, as a
// failure finds it.
struct Rig : kadrix::testing::Scenario {
    // Each item is there to be checked afterwards: the colours show whether a trap restores them,
    // the text in row 5 whether it clears the screen, and the open file whether it closes files.
    Rig() {
        vpc.console.set_colours(before_colours);
        vpc.console.locate(5, 5);
        vpc.console.print("FORM TEXT");
        open_file = vpc.drives.open_output("C:OPEN.TXT", 1);
    }

    TrapOutcome trap(const FormatTable& format, ErrorTrap kind, FailureCode code,
                     int location = 100) {
        return handle_failure(pc(), format.traps, kind, Failure(code, location),
                              {"A:", "00000000"});
    }
    Colours colour_at(int row, int col) { return colours_at(row, col); }
    // An output file still open refuses a second open with 55.
    bool files_closed() {
        try {
            // A true answer comes from opening the file again, which changes the state of the
            // drive, so ask this after the other checks on files.
            vpc.drives.open_output("C:OPEN.TXT", 1);
            return true;
        } catch (const Failure& f) {
            EXPECT_EQ(f.code(), FailureCode::file_already_open);
            return false;
        }
    }

    platform::FileHandle open_file;
};

// With `install` left out, the outcome names no new trap to install. Only 350's save trap is
// expected to name one.
TrapOutcome at(Continuation next, std::optional<ErrorTrap> install = std::nullopt) {
    return TrapOutcome{next, install};
}

// --- which trap each step installs -----------------------------------------

TEST(TrapTable, EachStepInstallsItsTrapPerProgram) {
    using S = TrapStep;
    using T = ErrorTrap;
    struct Row {
        TrapStep step;
        // nullopt and T::none are different answers: nullopt means that the step installs nothing,
        // while T::none is a value the step does install, as at the program start.
        std::optional<ErrorTrap> in_100, in_350, in_220;
    };
    // The programs differ in two rows only: 220 installs the general trap at the copies prompt,
    // and 350 installs it once the save has been closed.
    const Row rows[] = {
        {S::program_start, T::none, T::none, T::none},
        {S::copies_prompt, std::nullopt, std::nullopt, T::general},
        {S::print_run, T::printer, T::printer, T::printer},
        {S::save_start, T::save, T::save, T::save},
        {S::save_line_written, std::nullopt, std::nullopt, std::nullopt},
        // The close is the commit: 350's general trap comes after it.
        {S::save_closed, std::nullopt, T::general, std::nullopt},
        {S::load_start, T::general, T::general, T::general},
        {S::load_probe, T::probe, T::probe, T::probe},
        {S::load_listing, T::general, T::general, T::general},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.step));
        EXPECT_EQ(trap_installed_at(p100.traps, r.step), r.in_100);
        EXPECT_EQ(trap_installed_at(s350.traps, r.step), r.in_350);
        EXPECT_EQ(trap_installed_at(s220.traps, r.step), r.in_220);
    }
}

TEST(TrapTable, OnlyTheSlideProgramsHavePrinterRowsInTheGeneralTrap) {
    for (FailureCode code :
         {FailureCode::device_timeout, FailureCode::device_fault, FailureCode::out_of_paper}) {
        // A null row means that the general trap has no entry for the code. For 100 this sends
        // printer failures to the fallback message, as a later test shows with codes 24 and 27.
        EXPECT_EQ(general_trap_row(p100.traps, code), nullptr);
        ASSERT_NE(general_trap_row(s350.traps, code), nullptr);
        EXPECT_EQ(general_trap_row(s220.traps, code)->display, ui::TrapDisplay::printer_notice);
    }
    EXPECT_EQ(general_trap_row(s350.traps, FailureCode::disk_full), nullptr);
    // The table of 350 is longer by exactly three rows, as many as the printer codes checked
    // above.
    EXPECT_EQ(general_trap_rows(p100.traps).size() + 3, general_trap_rows(s350.traps).size());
}

// --- the general error trap: disk messages ----------------------------------

struct DiskCase {
    FailureCode code;
    std::string message;  // from row 18, column 20
};

// These codes share everything but their text: load screen, place, tone, pause and continuation.
// Only the file-not-found message includes the drive and the file name.
const DiskCase disk_cases[] = {
    {FailureCode::bad_file_number, " BAD FILE NUMBER "},
    {FailureCode::file_not_found, "A:00000000 FILE NOT FOUND ON DISK "},
    {FailureCode::bad_file_mode, " BAD FILE MODE "},
    {FailureCode::io_error, " FILE FORMATION ERROR"},
    {FailureCode::input_past_end, " INPUT PAST END - FILE FORMATION ERROR"},
    {FailureCode::bad_file_name, " BAD FILE NAME"},
    {FailureCode::access_error, " PATH / FILE ACCESS ERROR "},
    {FailureCode::path_not_found, " PATH NOT FOUND "},
};

TEST(Traps, DiskMessagesShowOverTheLoadScreenAndReturnToTheListing) {
    for (const FormatTable& format : all_formats) {
        for (const auto& c : disk_cases) {
            SCOPED_TRACE(std::string(name_of(format)) + " code " +
                         std::to_string(platform::number(c.code)));
            Rig rig;
            // The comparison covers the trap to install as well, so this also expects that none is
            // named.
            EXPECT_EQ(rig.trap(format, ErrorTrap::general, c.code), at(Continuation::load_listing));
            EXPECT_EQ(rig.display.log(), std::vector<std::string>{load_screen(format)});
            EXPECT_EQ(rig.text(18, 20, static_cast<int>(c.message.size())), c.message);
            EXPECT_EQ(rig.colour_at(18, 20), yellow);
            EXPECT_EQ(rig.text(5, 5, 9), "         ");  // the screen was cleared
            EXPECT_EQ(rig.vpc.speaker.sounds(), std::vector<Sound>{trap_tone});
            EXPECT_EQ(rig.vpc.clock.pauses_s(), std::vector<int>{2});
            EXPECT_TRUE(rig.files_closed());
        }
    }
}

TEST(Traps, AFailureDuringTheListingLiftsTheWindowFirst) {
    Rig rig;
    // The state a failed listing leaves behind: its window over rows 3 to 18 is still set when the
    // trap is entered.
    rig.vpc.console.set_window(3, 18);
    EXPECT_EQ(rig.trap(s350, ErrorTrap::general, FailureCode::file_not_found),
              at(Continuation::load_listing));
    EXPECT_FALSE(rig.vpc.console.window_active());
    EXPECT_EQ(rig.text(18, 20, 10), "A:00000000");
}

TEST(Traps, TwoFailuresInARowAreHandledAlike) {
    Rig rig;
    // The first outcome is ignored; what counts is that the second failure on the same Rig goes
    // through the whole sequence again. Hence two load screens, two pauses and two tones below.
    rig.trap(p100, ErrorTrap::general, FailureCode::file_not_found);
    EXPECT_EQ(rig.trap(p100, ErrorTrap::general, FailureCode::file_not_found),
              at(Continuation::load_listing));
    EXPECT_EQ(rig.display.count("~X:S=LOAD100/"), 2);
    EXPECT_EQ(rig.vpc.clock.pauses_s(), (std::vector<int>{2, 2}));
    EXPECT_EQ(rig.vpc.speaker.sounds().size(), 2u);
}

// --- the general error trap: drive not ready and the wait --------------------

TEST(Traps, DriveRowsShowTheirMessageThenWaitForTheSpaceBar) {
    const struct {
        FailureCode code;
        std::string message;
    } cases[] = {
        {FailureCode::not_ready, "A: DISK DRIVE NOT READY"},
        {FailureCode::write_protected, " DISK WRITE PROTECTED"},
        {FailureCode::media_error, " BAD DISK"},
    };
    for (const FormatTable& format : all_formats) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name_of(format)) + " " + c.message);
            Rig rig;
            // Four keys that must not end the wait, then the space bar, then a "z" that must stay
            // unread. One key remaining therefore proves that the wait ended at the space bar,
            // neither sooner nor later.
            rig.type(typed("x") + Script{keys::enter, keys::esc, keys::f(1), keys::space} +
                     typed("z"));
            EXPECT_EQ(rig.trap(format, ErrorTrap::general, c.code), at(Continuation::load_listing));
            EXPECT_EQ(rig.vpc.keyboard.remaining(), 1u);  // the wait ended at the space bar
            EXPECT_EQ(rig.text(18, 20, static_cast<int>(c.message.size())), c.message);
            // Once the space bar is pressed, the two lines of the wait in rows 10 and 12 are
            // blanked, while the message in row 18 stays.
            EXPECT_EQ(rig.text(10, 20, 39), std::string(39, ' '));
            EXPECT_EQ(rig.text(12, 20, 38), std::string(38, ' '));
            // Even blank cells carry colours, so the colours of the wait can still be read after
            // its text has gone. 220 uses 15 on 0 where the others use yellow.
            EXPECT_EQ(rig.colour_at(10, 20), &format == &s220 ? colours(15, 0) : yellow);
            EXPECT_EQ(rig.colour_at(18, 20), yellow);
            // Waiting for the key takes the place of the timed pause that the disk messages have.
            EXPECT_TRUE(rig.vpc.clock.pauses_s().empty());
            EXPECT_EQ(rig.vpc.speaker.sounds(), std::vector<Sound>{trap_tone});
            EXPECT_TRUE(rig.files_closed());
        }
    }
}

TEST(Traps, TheWaitShowsItsLinesAndHasNoTimeLimit) {
    Rig rig;
    rig.type(typed("a") + Script{keys::enter});
    // There is no space bar among the keys, so the trap reads both and then finds the input at its
    // end. The exception stops it in the middle of the wait, with its lines still on the screen to
    // be read.
    EXPECT_THROW(rig.trap(s220, ErrorTrap::general, FailureCode::not_ready), platform::InputEnded);
    EXPECT_EQ(rig.text(10, 20, 21), "DISK DRIVE NOT READY ");
    EXPECT_EQ(rig.text(12, 20, 26), "ENTER SPACE BAR WHEN READY");
    EXPECT_EQ(rig.colour_at(12, 20), colours(15, 0));
    EXPECT_EQ(rig.text(18, 20, 23), "A: DISK DRIVE NOT READY");
    EXPECT_EQ(rig.vpc.keyboard.keys_read(), 2u);
}

// --- the general error trap: code 17, the printer rows, the fallback ---------

TEST(Traps, CantContinueDiffersBetweenThePrograms) {
    // 100 treats this code like a disk message, with 2 seconds and a return to the listing. The
    // slide programs pause for 3 and go back to the start menu.
    const struct {
        const FormatTable& format;
        int pause_s;
        Continuation next;
    } cases[] = {
        {p100, 2, Continuation::load_listing},
        {s350, 3, Continuation::start_menu},
        {s220, 3, Continuation::start_menu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name_of(c.format));
        Rig rig;
        EXPECT_EQ(rig.trap(c.format, ErrorTrap::general, FailureCode::cant_continue), at(c.next));
        EXPECT_EQ(rig.text(1, 1, 16), " CAN'T CONTINUE ");
        // The text begins with a blank, so its first visible letter is in column 2.
        EXPECT_EQ(rig.colour_at(1, 2), yellow);
        EXPECT_EQ(rig.vpc.console.cursor(), (platform::Position{2, 1}));  // after the line end
        // No screen command is sent: the message is printed straight onto whatever screen is up.
        EXPECT_TRUE(rig.display.log().empty());
        EXPECT_EQ(rig.vpc.clock.pauses_s(), std::vector<int>{c.pause_s});
        EXPECT_TRUE(rig.files_closed());
    }
}

TEST(Traps, PrinterRowsOfTheSlideProgramsShowTheNotices) {
    const struct {
        const FormatTable& format;
        FailureCode code;
        const char* notice;
    } cases[] = {
        {s350, FailureCode::device_timeout, notice_003},
        {s350, FailureCode::device_fault, notice_004},
        {s220, FailureCode::out_of_paper, notice_004},
        {s220, FailureCode::device_timeout, notice_003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        Rig rig;
        EXPECT_EQ(rig.trap(c.format, ErrorTrap::general, c.code), at(Continuation::record_form));
        EXPECT_EQ(rig.display.log(), std::vector<std::string>{c.notice});
        EXPECT_EQ(rig.text(5, 5, 9), "FORM TEXT");  // over the current screen
        EXPECT_EQ(rig.vpc.speaker.sounds(), std::vector<Sound>{trap_tone});
        // The general trap leaves its own yellow in force, whereas the printer trap, for the same
        // notices, puts the earlier colours back.
        EXPECT_EQ(rig.vpc.console.current_colours(), yellow);
        EXPECT_EQ(rig.vpc.clock.pauses_s(), std::vector<int>{3});
        // Unlike the disk and drive rows, the printer rows leave open files alone.
        EXPECT_FALSE(rig.files_closed());
    }
}

TEST(Traps, OtherCodesTakeTheFallback) {
    const struct {
        const FormatTable& format;
        FailureCode code;
        int location;
        std::string line;
    } cases[] = {
        {s350, FailureCode::disk_full, 100, "ERROR  61  IN LINE 100 "},
        {s220, FailureCode::file_already_open, 7, "ERROR  55  IN LINE 7 "},
        {p100, FailureCode::out_of_paper, 2510, "ERROR  27  IN LINE 2510 "},  // no printer rows
        {p100, FailureCode::device_timeout, 0, "ERROR  24  IN LINE 0 "},
        {s350, FailureCode{3}, -1, "ERROR  3  IN LINE-1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Rig rig;
        EXPECT_EQ(rig.trap(c.format, ErrorTrap::general, c.code, c.location),
                  at(Continuation::start_menu));
        // Reads one cell beyond the expected line, which must be blank, so that extra text after
        // the number would be noticed.
        EXPECT_EQ(rig.text(1, 1, static_cast<int>(c.line.size()) + 1), c.line + " ");
        EXPECT_EQ(rig.text(10, 15, 30), " RETURNING TO START OF PROGRAM");
        EXPECT_EQ(rig.colour_at(10, 16), yellow);
        EXPECT_TRUE(rig.display.log().empty());
        EXPECT_EQ(rig.vpc.speaker.sounds(), std::vector<Sound>{trap_tone});
        EXPECT_EQ(rig.vpc.clock.pauses_s(), std::vector<int>{3});
        // The fallback goes to the start menu without closing files, although other rows that lead
        // there, such as code 17 in 350, do close them.
        EXPECT_FALSE(rig.files_closed());
    }
}

// --- the printer error trap --------------------------------------------------

TEST(Traps, ThePrinterTrapSendsANoticeAndReturnsToTheForm) {
    // Codes 24, 25 and 27 give the same notice in each program. For any other code 350 shows
    // notice 003, while 100 and 220 show 004.
    const struct {
        const FormatTable& format;
        ErrorTrap trap;
        FailureCode code;
        const char* notice;
    } cases[] = {
        {s350, ErrorTrap::printer, FailureCode::device_timeout, notice_003},
        {p100, ErrorTrap::printer, FailureCode::device_timeout, notice_003},
        {p100, ErrorTrap::printer, FailureCode::device_fault, notice_004},
        {s220, ErrorTrap::printer, FailureCode::out_of_paper, notice_004},
        // Codes other than 24, 25 and 27 differ between the programs.
        {s350, ErrorTrap::printer, FailureCode::disk_full, notice_003},
        {p100, ErrorTrap::printer, FailureCode::disk_full, notice_004},
        {s220, ErrorTrap::printer, FailureCode::io_error, notice_004},
        // Before any trap is installed the printer trap stands in.
        {s350, ErrorTrap::none, FailureCode::out_of_paper, notice_004},
        {s220, ErrorTrap::none, FailureCode::device_timeout, notice_003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.format)) + " " + c.notice);
        Rig rig;
        EXPECT_EQ(rig.trap(c.format, c.trap, c.code), at(Continuation::record_form));
        EXPECT_EQ(rig.display.log(), std::vector<std::string>{c.notice});
        EXPECT_TRUE(rig.vpc.speaker.sounds().empty());
        // The printer trap is meant to leave no mark on the program's state: no tone, the same
        // colours and the same open files. Only the notice remains on the screen.
        EXPECT_EQ(rig.vpc.console.current_colours(), before_colours);
        EXPECT_EQ(rig.text(5, 5, 9), "FORM TEXT");
        EXPECT_EQ(rig.vpc.clock.pauses_s(), std::vector<int>{3});
        EXPECT_FALSE(rig.files_closed());
    }
}

// The printer's own words on the bottom row while its notice stands, in the
// notice's colours, cut at a word to the row; the row as it was afterwards.
TEST(Traps, APrinterNoticeShowsThePrintersReasonOnTheBottomRow) {
    const std::string stopped =
        "kadrix-lp: the queue LABELS is stopped; cupsenable LABELS starts it.";
    // Too long for the row. A leading blank, the 68 characters of `stopped` and " CUPS..." take 77
    // columns; keeping "says:" as well would take 83, so the cut falls before that word.
    const std::string long_reason = stopped + " CUPS says: Printer not connected (paused)";
    const Colours notice_colours = colours(15, 4);
    const struct {
        const FormatTable& format;
        ErrorTrap trap;
        FailureCode code;
        std::string detail;
        std::string bottom_row;  // while the notice stands
    } cases[] = {
        {s350, ErrorTrap::printer, FailureCode::device_fault, stopped,
         " " + stopped + std::string(79 - stopped.size(), ' ')},
        {s220, ErrorTrap::general, FailureCode::out_of_paper, stopped,
         " " + stopped + std::string(79 - stopped.size(), ' ')},
        {p100, ErrorTrap::printer, FailureCode::device_timeout, long_reason,
         " " + stopped + " CUPS..." + std::string(79 - stopped.size() - 8, ' ')},
        // A printer that says nothing more leaves the row alone.
        {s350, ErrorTrap::printer, FailureCode::device_fault, "",
         "BOTTOM ROW" + std::string(70, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name_of(c.format) + " " + c.detail);
        Rig rig;
        // The bottom row gets colours that neither the notice nor the form uses, so a row restored
        // with the right text but the wrong colours would still fail.
        rig.vpc.console.set_colours(colours(0, 7));
        rig.vpc.console.locate(25, 1);
        rig.vpc.console.print("BOTTOM ROW");
        rig.vpc.console.set_colours(before_colours);
        rig.vpc.console.locate(5, 14);
        rig.vpc.printer.set_failure_detail(c.detail);
        rig.vpc.printer.inject({c.code, 1, 1});
        // Makes the virtual printer really fail, so that it has a reason to give. The Failure
        // handed to the trap below holds only a code and a location, so the reason has to come
        // from the printer.
        EXPECT_THROW(rig.pc().printer.write("LABEL\r\n", 1), Failure);
        const platform::CellGrid before = rig.vpc.console.grid();
        // Must come before the trap runs: the reason is on the row only during the pause and is
        // gone again by the time the trap returns.
        rig.keep_screens(kadrix::testing::WaitKind::pause);

        EXPECT_EQ(rig.trap(c.format, c.trap, c.code), at(Continuation::record_form));
        EXPECT_EQ(rig.paused_text(25, 1, 80), c.bottom_row);
        const auto& paused = rig.screens(kadrix::testing::WaitKind::pause).back();
        for (int col = 1; col <= 80; ++col) {
            // During the pause the whole row is in the notice's colours, the blanks after the text
            // included. With no reason to show, the cells keep the colours they had.
            EXPECT_EQ(paused.at(25, col).colours,
                      c.detail.empty() ? before.at(25, col).colours : notice_colours)
                << col;
            // Compares whole cells of the final screen, characters and colours, with the snapshot
            // taken just before the trap.
            EXPECT_EQ(rig.vpc.console.grid().at(25, col), before.at(25, col)) << col;
        }
        // Left out for the general trap, which is expected to leave yellow in force rather than
        // the earlier colours.
        if (c.trap == ErrorTrap::printer) {
            EXPECT_EQ(rig.vpc.console.cursor(), (platform::Position{5, 14}));
            EXPECT_EQ(rig.vpc.console.current_colours(), before_colours);
        }
    }
}

// --- the save error trap -----------------------------------------------------

TEST(Traps, TheSaveTrapDiffersBetweenThePrograms) {
    // All three show the same notice. 350 also leaves 15 on 0 in force and has the general trap
    // installed; 220 also redraws its form and goes on at the form's entry instead of the form
    // itself.
    const struct {
        const FormatTable& format;
        int pause_s;
        std::vector<std::string> commands;
        Colours colours_after;
        TrapOutcome outcome;
    } cases[] = {
        {p100, 2, {misc}, before_colours, at(Continuation::record_form)},
        {s350, 3, {misc}, colours(15, 0), at(Continuation::record_form, ErrorTrap::general)},
        {s220, 3, {misc, "~X:S=220/"}, before_colours, at(Continuation::record_form_entry)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name_of(c.format));
        // Codes of quite different kinds, even a printer's, must give the same result: the save
        // trap goes by the program and not by the code.
        for (auto code : {FailureCode::disk_full, FailureCode::write_protected,
                          FailureCode::bad_file_name, FailureCode::out_of_paper}) {
            Rig rig;
            EXPECT_EQ(rig.trap(c.format, ErrorTrap::save, code), c.outcome);
            EXPECT_EQ(rig.display.log(), c.commands);
            EXPECT_EQ(rig.vpc.console.current_colours(), c.colours_after);
            EXPECT_TRUE(rig.vpc.speaker.sounds().empty());
            EXPECT_EQ(rig.vpc.clock.pauses_s(), std::vector<int>{c.pause_s});
            EXPECT_TRUE(rig.files_closed());
        }
    }
}

TEST(Traps, AFailedSaveKeepsTheOldFileWhenTheTrapClosesIt) {
    Rig rig;
    // The Rig already holds this file open for output, and a second open would be refused with 55.
    rig.vpc.drives.close(rig.open_file, 1);
    auto old_file = rig.vpc.drives.open_output("C:OPEN.TXT", 1);
    rig.vpc.drives.write(old_file, "OLD", 1);
    // This close makes "OLD" the contents on the disk. The second file below is written but never
    // closed by the test, just as a failed save leaves it.
    rig.vpc.drives.close(old_file, 1);
    auto file = rig.vpc.drives.open_output("C:OPEN.TXT", 1);
    rig.vpc.drives.write(file, "NEW BUT UNFINISHED", 1);
    // The trap has to close the unfinished file by giving it up. An ordinary close would commit it
    // and replace "OLD" with the partial text.
    rig.trap(s350, ErrorTrap::save, FailureCode::disk_full);
    auto in = rig.vpc.drives.open_input("C:OPEN.TXT", 1);
    EXPECT_EQ(rig.vpc.drives.read_line(in, 100, 1), "OLD");
}

// --- the probe trap ----------------------------------------------------------

TEST(Traps, TheProbeTrapShowsItsLineAndReturnsToTheStartMenu) {
    for (const FormatTable& format : all_formats) {
        for (auto code :
             {FailureCode::not_ready, FailureCode::write_protected, FailureCode::disk_full}) {
            SCOPED_TRACE(name_of(format));
            Rig rig;
            // Replaces the Rig's 7 on 1, so the yellow expected of the message below is the colour
            // already in force when the trap is entered.
            rig.vpc.console.set_colours(yellow);  // as the load has set them
            EXPECT_EQ(rig.trap(format, ErrorTrap::probe, code), at(Continuation::start_menu));
            EXPECT_EQ(rig.text(18, 10, 50), "DISK OR DRIVE NOT READY, RITE PROTECT? FORMATTING?");
            EXPECT_EQ(rig.colour_at(18, 10), yellow);
            // The message ends its line, so the cursor goes to the start of row 19. As with code
            // 17, nothing is sent to the display service.
            EXPECT_EQ(rig.vpc.console.cursor(), (platform::Position{19, 1}));
            EXPECT_TRUE(rig.display.log().empty());
            EXPECT_TRUE(rig.vpc.speaker.sounds().empty());
            EXPECT_EQ(rig.vpc.clock.pauses_s(), std::vector<int>{3});
        }
    }
}

}  // namespace
}  // namespace kadrix::labels
