// The one fixture of the scenario tests of every program (KADRIX, the label
// programs, HELP): a virtual PC with drives B: and C:, its display service
// logging every command, keys typed as a Script, one hook that sees every
// key read and every pause before it happens (and can keep the screen of
// that moment), and read-outs of the screen, the sounds, the pauses, the
// commands, the switches and the host's files. A program's own fixture is a
// thin layer over it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual/virtual_pc.h"
#include "tests/support/counting_drives.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/recording_display.h"
#include "tests/support/script.h"

namespace kadrix::testing {

// A moment the program waits at: a key about to be read, or a pause about to
// begin.
enum class WaitKind { key_read, pause };

struct Wait {
    WaitKind kind = WaitKind::key_read;
    int seconds = 0;  // the pause's length; 0 at a key read
};

class Scenario {
public:
    // `drive_letters`: the drives that have a folder; C: is current.
    explicit Scenario(std::string_view drive_letters = "BC") : vpc(drive_letters) {
        vpc.console.attach_display(&display);
    }
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    // The PC a program runs on: the virtual one, with its waits seen by the
    // hook and its open files counted.
    platform::Pc& pc() { return m_pc; }

    // Queues `keys` after those typed before.
    void type(const Script& keys) {
        for (Key k : keys) vpc.keyboard.push(k);
    }

    // --- the waits ---------------------------------------------------------------

    // Called at every wait before it happens, the screen as it is then.
    std::function<void(const Wait&)> on_wait;

    // From now on, a copy of the screen at every wait of `kind`. Off by
    // default: a long run waits tens of thousands of times.
    void keep_screens(WaitKind kind) { m_keep[index(kind)] = true; }
    // The screens kept at the waits of `kind`, in order.
    const std::vector<platform::CellGrid>& screens(WaitKind kind) const {
        return m_screens[index(kind)];
    }
    // Text on the screen at the last pause kept, "" before any.
    std::string paused_text(int row, int col, int length) const {
        const auto& paused = screens(WaitKind::pause);
        return paused.empty() ? "" : paused.back().text_at({row, col}, length);
    }

    // --- the screen now ------------------------------------------------------------

    std::string text(int row, int col, int length) const {
        return vpc.console.grid().text_at({row, col}, length);
    }
    platform::Colours colours_at(int row, int col) const {
        return vpc.console.grid().at(row, col).colours;
    }
    std::uint8_t char_at(int row, int col) const { return vpc.console.grid().at(row, col).ch; }

    // --- sounds, pauses, commands and switches -----------------------------------------

    int sounds(platform::Sound sound) const {
        int n = 0;
        for (const auto& s : vpc.speaker.sounds()) n += (s == sound);
        return n;
    }
    int beeps() const { return sounds(platform::standard_beep()); }
    const std::vector<int>& pauses() const { return vpc.clock.pauses_s(); }
    const std::string& last_command() const { return display.log().back(); }
    bool sent(std::string_view command) const { return display.sent(command); }
    int count(std::string_view command) const { return display.count(command); }
    std::vector<platform::ProgramSwitch> switches() const { return vpc.programs.switches(); }

    // --- files on the host, by drive letter --------------------------------------------

    std::filesystem::path host(char drive, const std::string& name) const {
        return std::filesystem::path(vpc.drives.host_folder(drive)) / name;
    }
    std::string read_host(char drive, const std::string& name) const {
        return platform::testing::read_host_file(host(drive, name));
    }
    void write_host(char drive, const std::string& name, const std::string& bytes) const {
        platform::testing::write_host_file(host(drive, name), bytes);
    }

    platform::VirtualPc vpc;
    RecordingDisplay display{KADRIX_LIBRARY_ROOT};
    CountingDrives drives{vpc.drives};

private:
    class WaitingKeyboard : public platform::Keyboard {
    public:
        explicit WaitingKeyboard(Scenario& scenario) : m_scenario(scenario) {}
        Key read_key() override {
            m_scenario.waiting({WaitKind::key_read, 0});
            return m_scenario.vpc.keyboard.read_key();
        }

    private:
        Scenario& m_scenario;
    };

    class WaitingClock : public platform::Clock {
    public:
        explicit WaitingClock(Scenario& scenario) : m_scenario(scenario) {}
        void pause_s(int seconds) override {
            m_scenario.waiting({WaitKind::pause, seconds});
            m_scenario.vpc.clock.pause_s(seconds);
        }

    private:
        Scenario& m_scenario;
    };

    static std::size_t index(WaitKind kind) { return static_cast<std::size_t>(kind); }

    void waiting(const Wait& wait) {
        if (m_keep[index(wait.kind)])
            m_screens[index(wait.kind)].push_back(vpc.console.grid());
        if (on_wait)
            on_wait(wait);
    }

    WaitingKeyboard m_keyboard{*this};
    WaitingClock m_clock{*this};
    platform::Pc m_pc{vpc.console, m_keyboard,  vpc.speaker, m_clock,
                      drives,      vpc.printer, vpc.programs};
    std::array<bool, 2> m_keep{};
    std::array<std::vector<platform::CellGrid>, 2> m_screens;
};

// Runs a program until it ends or its keys run out: how it ended, nothing in
// the second case.
template <typename Run>
std::optional<platform::ProgramEnd> until_keys_run_out(Run&& run) {
    try {
        return run();
    } catch (const platform::InputEnded&) {
        return std::nullopt;
    }
}

}  // namespace kadrix::testing
