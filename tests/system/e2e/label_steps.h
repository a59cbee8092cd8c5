// The steps of a record's road through KADRIX and 350 in a pseudo-terminal,
// shared by the end-to-end tests: keys as a terminal sends them, and each
// step waited for on the screen, bounded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/system/system_session.h"

namespace kadrix::testing {

// Keys as a terminal sends them.
inline const std::string enter = "\r";
inline const std::string up = "\x1b[A";
inline const std::string down = "\x1b[B";
inline const std::string right = "\x1b[C";
inline const std::string left = "\x1b[D";
inline const std::string ins = "\x1b[2~";

// Every step waits at most this long; pauses of the programs are 1 to 3 s.
inline constexpr auto step_timeout = 10s;

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool bar_on(const PtySession& s, int row, int col) {
    return s.colours(row, col).bg == 15 && s.colours(row, col).fg == 0;
}

// Waits until `done` holds; the step's name tells which one hung.
#define STEP(s, done, what) ASSERT_TRUE((s).wait_for([&] { return (done); }, step_timeout)) << what

// The cold start up to the main menu, drive C: kept without saving it.
inline void cold_start_to_main_menu(PtySession& s) {
    STEP(s, screen_shows(s, "SPACE BAR"), "the opening notice");
    s.send(" ");
    STEP(s, screen_shows(s, "WHICH DRIVE HOLDS"), "the drive prompt");
    s.send("C");
    STEP(s, screen_shows(s, "DIRECTORY MAINTENANCE"), "directory maintenance");
    s.send(left + enter);  // RETURN MAIN MENU
    STEP(s, screen_shows(s, "SAVE THE SETTING"), "the save question");
    s.send("n");
    STEP(s, s.text(21, 36, 2) == "C:", "the main menu");
}

inline void cold_start_to_350(PtySession& s) {
    cold_start_to_main_menu(s);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    s.send(enter);  // item 1: 2 X 2 SLIDES (35mm)
    STEP(s, bar_on(s, 12, 51) && s.text(12, 55, 4) == "7/16", "350's label size menu");
}

// From the label size menu to the print option menu: size 1, the suffix.
inline void to_print_options(PtySession& s, const std::string& suffix) {
    s.send(enter);
    STEP(s, screen_shows(s, "ACCESSION SUFFIX") && s.cursor() == std::make_pair(16, 21),
         "the suffix prompt");
    s.send(suffix + enter);
    STEP(s, bar_on(s, 19, 4) && s.text(19, 4, 18) == "PRINT LABEL A ONLY", "the print options");
}

// From the print option menu: label A only, the accession prompt, a record
// of two lines typed and confirmed, up to the copies prompt.
inline void type_record_to_copies(PtySession& s) {
    s.send(enter);  // PRINT LABEL A ONLY
    STEP(s, s.text(16, 44, 8) == "00000000", "the accession prompt");
    s.send(enter);
    STEP(s, s.text(3, 20, 8) == "********" && s.cursor() == std::make_pair(3, 20), "the form");
    s.send("00000017" + enter + "MOUNTAIN LAKE" + enter);
    STEP(s, screen_shows(s, "IS THE RECORD CORRECT?"), "the confirmation");
    s.send("y");
    STEP(s, screen_shows(s, "HOW MANY COPIES"), "the copies prompt");
}

// From the copies prompt: the labels printed and saved, N to the question.
inline void print_and_answer_n(PtySession& s, const std::string& copies) {
    STEP(s, screen_shows(s, "HOW MANY COPIES"), "the copies prompt");
    s.send(copies);
    STEP(s, screen_shows(s, "ANOTHER RECORD?"), "the another-record question");
    s.send("n");
    STEP(s, bar_on(s, 12, 51), "back at the label size menu");
}

}  // namespace kadrix::testing
