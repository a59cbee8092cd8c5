// KADRIX's layer over the scenario fixture: the program started on the
// virtual PC with C:\ as its start directory, run until it ends or its keys
// run out, the screen kept at every pause.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "menu/main_menu_program.h"
#include "tests/support/scenario.h"

namespace kadrix::menu {

namespace fs = std::filesystem;
using kadrix::testing::line;
using kadrix::testing::repeat;
using kadrix::testing::Script;
using kadrix::testing::typed;
using kadrix::testing::WaitKind;
using platform::colours;
using platform::HandOverRecord;
using platform::Key;
using platform::ProgramEnd;
namespace keys = platform::keys;

class MainMenuTest : public ::testing::Test, public kadrix::testing::Scenario {
protected:
    MainMenuTest() { keep_screens(WaitKind::pause); }

    // Runs KADRIX until it ends or its keys run out.
    std::optional<ProgramEnd> run(HandOverRecord record = {}) {
        program.emplace(pc(), std::move(record), "C:\\");
        return kadrix::testing::until_keys_run_out([&] { return program->run(); });
    }
    const HandOverRecord& record() { return program->record(); }

    std::optional<MainMenuProgram> program;
};

// From the directory maintenance's first action to the main menu, not saving.
inline const Script leave_maintenance = Script{keys::left, keys::enter} + typed("n");

}  // namespace kadrix::menu
