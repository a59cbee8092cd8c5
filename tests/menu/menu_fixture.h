// The fixture of KADRIX's scenario tests: the program on a virtual PC with
// drives B: and C:, its display service logging every command.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>

#include "menu/main_menu_program.h"
#include "platform/virtual/virtual_pc.h"
#include "tests/support/recording_display.h"

namespace kadrix::menu {

namespace fs = std::filesystem;
using platform::colours;
using platform::HandOverRecord;
using platform::Key;
using platform::ProgramEnd;
namespace keys = platform::keys;

// Remembers the screen at every pause, so a test can see what a message
// showed before the screen moved on.
class SnapshotClock : public platform::Clock {
public:
    SnapshotClock(platform::VirtualClock& clock, const platform::Console& console)
        : m_clock(clock), m_console(console) {}
    void pause_s(int seconds) override {
        screens.push_back(m_console.grid());
        m_clock.pause_s(seconds);
    }
    std::vector<platform::CellGrid> screens;

private:
    platform::VirtualClock& m_clock;
    const platform::Console& m_console;
};

class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest() { vpc.console.attach_display(&display); }

    fs::path host(char drive, const std::string& name) {
        return fs::path(vpc.drives.host_folder(drive)) / name;
    }
    void write_host(char drive, const std::string& name, const std::string& bytes) {
        std::ofstream(host(drive, name), std::ios::binary) << bytes;
    }
    std::string read_host(char drive, const std::string& name) {
        std::ifstream in(host(drive, name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void type(std::initializer_list<Key> ks) {
        for (Key k : ks) vpc.keyboard.push(k);
    }
    // Runs KADRIX until it ends or its keys run out.
    std::optional<ProgramEnd> run(HandOverRecord record = {}) {
        program.emplace(pc, std::move(record), "C:\\");
        try {
            return program->run();
        } catch (const platform::InputEnded&) {
            return std::nullopt;
        }
    }
    std::string text(int row, int col, int len) {
        return vpc.console.grid().text_at({row, col}, len);
    }
    platform::Colours colour_at(int row, int col) {
        return vpc.console.grid().at(row, col).colours;
    }
    const HandOverRecord& record() { return program->record(); }

    platform::VirtualPc vpc{"BC"};
    SnapshotClock paused{vpc.clock, vpc.console};
    platform::Pc pc{vpc.console, vpc.keyboard, vpc.speaker, paused,
                    vpc.drives,  vpc.printer,  vpc.programs};
    // Text on the screen at the last pause.
    std::string paused_text(int row, int col, int len) {
        return paused.screens.empty() ? "" : paused.screens.back().text_at({row, col}, len);
    }
    testing::RecordingDisplay display{KADRIX_LIBRARY_ROOT};
    std::optional<MainMenuProgram> program;
};

// From the directory maintenance's first action to the main menu, not saving.
const std::initializer_list<Key> leave_maintenance = {keys::left, keys::enter,
                                                      Key::character('n')};


}  // namespace kadrix::menu
