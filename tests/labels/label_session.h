// The one fixture of the label program tests: a label program on the virtual
// PC with the KADRIX library in force and the data directory current (as
// KADRIX leaves them), scripted keys, and read-outs of the screen, the
// sounds, the pauses, the files, the printer and the switches.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labels/common/label_program.h"
#include "labels/common/start_menus.h"
#include "labels/formats/formats.h"
#include "platform/virtual/virtual_pc.h"
#include "tests/drives/drive_test_support.h"
#include "tests/support/recording_display.h"

namespace kadrix::labels::testing {

using platform::Key;
namespace keys = platform::keys;

using Script = std::vector<Key>;

inline Script operator+(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each byte of `s` as a character key.
inline Script typed(std::string_view s) {
    Script out;
    for (char c : s) out.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return out;
}

// `s` and Enter: one field typed.
inline Script line(std::string_view s) {
    return typed(s) + Script{keys::enter};
}

inline Script repeat(const Script& s, int times) {
    Script out;
    out.reserve(s.size() * static_cast<std::size_t>(std::max(times, 0)));
    for (int i = 0; i < times; ++i) out.insert(out.end(), s.begin(), s.end());
    return out;
}

inline const platform::HandOverRecord default_record{"B", "Y", "SET 4", "SLIDES"};

// The virtual keyboard and clock with a hook that sees every key read and
// every pause before it happens: to look at the screen at that moment.
class HookedKeyboard : public platform::Keyboard {
public:
    explicit HookedKeyboard(platform::Keyboard& inner) : m_inner(inner) {}
    platform::Key read_key() override {
        if (on_read)
            on_read();
        return m_inner.read_key();
    }
    std::function<void()> on_read;

private:
    platform::Keyboard& m_inner;
};

class HookedClock : public platform::Clock {
public:
    explicit HookedClock(platform::Clock& inner) : m_inner(inner) {}
    void pause_s(int seconds) override {
        if (on_pause)
            on_pause(seconds);
        m_inner.pause_s(seconds);
    }
    std::function<void(int)> on_pause;

private:
    platform::Clock& m_inner;
};

// The virtual drives, counting the files the program holds open and how
// often it closes them all (what an error trap does).
class CountingDrives : public platform::Drives {
public:
    explicit CountingDrives(platform::Drives& inner) : m_inner(inner) {}

    std::size_t open_files() const { return m_open.size(); }
    int close_all_calls() const { return m_close_all_calls; }

    char current_drive() const override { return m_inner.current_drive(); }
    void set_current_drive(char letter, int location) override {
        m_inner.set_current_drive(letter, location);
    }
    std::string current_directory(char letter) const override {
        return m_inner.current_directory(letter);
    }
    void change_directory(std::string_view path, int location) override {
        m_inner.change_directory(path, location);
    }
    void make_directory(std::string_view path, int location) override {
        m_inner.make_directory(path, location);
    }
    void remove_directory(std::string_view path, int location) override {
        m_inner.remove_directory(path, location);
    }
    platform::FileHandle open_output(std::string_view name, int location) override {
        return opened(m_inner.open_output(name, location));
    }
    void write(platform::FileHandle file, std::string_view bytes, int location) override {
        m_inner.write(file, bytes, location);
    }
    platform::FileHandle open_input(std::string_view name, int location) override {
        return opened(m_inner.open_input(name, location));
    }
    std::string read_line(platform::FileHandle file, std::size_t max_bytes, int location) override {
        return m_inner.read_line(file, max_bytes, location);
    }
    void close(platform::FileHandle file, int location) override {
        std::erase(m_open, file.number);  // released even when the close fails
        m_inner.close(file, location);
    }
    void close_all() override {
        m_open.clear();
        ++m_close_all_calls;
        m_inner.close_all();
    }
    std::vector<platform::DirEntry> list(std::string_view pattern, platform::EntrySizes sizes,
                                         int location) override {
        return m_inner.list(pattern, sizes, location);
    }
    std::uint64_t free_bytes(char letter, int location) override {
        return m_inner.free_bytes(letter, location);
    }
    platform::DriveState state() const override { return m_inner.state(); }
    bool restore(const platform::DriveState& state) override { return m_inner.restore(state); }

private:
    platform::FileHandle opened(platform::FileHandle file) {
        m_open.push_back(file.number);
        return file;
    }

    platform::Drives& m_inner;
    std::vector<int> m_open;
    int m_close_all_calls = 0;
};

class Session {
public:
    explicit Session(const FormatTable& table, platform::HandOverRecord record = default_record)
        : m_data_directory(record.dataDirectory), m_program(m_pc, std::move(record), table) {
        vpc.console.attach_display(&display);
        display.service().set_library_in_force("KADRIX");
        if (!m_data_directory.empty()) {
            vpc.drives.make_directory("B:\\" + m_data_directory, 0);
            vpc.drives.change_directory("B:\\" + m_data_directory, 0);
        }
    }

    // Runs from `from` until KADRIX is started or the keys run out; nothing
    // in the second case.
    std::optional<platform::ProgramEnd> run(const Script& script,
                                            LabelStep from = LabelStep::start) {
        for (Key k : script) vpc.keyboard.push(k);
        try {
            return m_program.run_from(from);
        } catch (const platform::InputEnded&) {
            return std::nullopt;
        }
    }

    LabelProgram& program() { return m_program; }
    LabelState& state() { return m_program.state(); }

    std::string text(int row, int col, int length) const {
        return vpc.console.grid().text_at({row, col}, length);
    }
    platform::Colours colours_at(int row, int col) const {
        return vpc.console.grid().at(row, col).colours;
    }
    std::uint8_t char_at(int row, int col) const { return vpc.console.grid().at(row, col).ch; }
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
    // The one item of `menu` under the bar (1-based), 0 for none or several.
    int lit_item(MenuTable menu) const {
        int lit = 0;
        for (std::size_t i = 0; i < menu.size(); ++i) {
            const MenuItem& item = menu[i];
            if (colours_at(item.at.row, item.at.col) == platform::colours(0, 15) &&
                text(item.at.row, item.at.col, static_cast<int>(item.text.size())) == item.text) {
                if (lit != 0)
                    return 0;
                lit = static_cast<int>(i) + 1;
            }
        }
        return lit;
    }
    std::vector<platform::ProgramSwitch> switches() const { return vpc.programs.switches(); }

    // The data directory on the host: drive B's folder and dataDirectory.
    std::filesystem::path data_folder() const {
        return std::filesystem::path(vpc.drives.host_folder('B')) / m_data_directory;
    }
    bool has_file(const std::string& name) const {
        return std::filesystem::exists(data_folder() / name);
    }
    std::string file(const std::string& name) const {
        return platform::testing::read_host_file(data_folder() / name);
    }
    void put_file(const std::string& name, const std::string& bytes) const {
        platform::testing::write_host_file(data_folder() / name, bytes);
    }
    // The rows 3 to 18 of the load listing, columns 5 to 72, as one text.
    std::string listing() const {
        std::string out;
        for (int row = 3; row <= 18; ++row) out += text(row, 5, 68) + "\n";
        return out;
    }

    platform::VirtualPc vpc{"BC"};
    kadrix::testing::RecordingDisplay display{KADRIX_LIBRARY_ROOT};
    HookedKeyboard keyboard{vpc.keyboard};
    HookedClock clock{vpc.clock};
    CountingDrives drives{vpc.drives};

private:
    std::string m_data_directory;
    platform::Pc m_pc{vpc.console, keyboard, vpc.speaker, clock, drives, vpc.printer, vpc.programs};
    LabelProgram m_program;
};

// --- the ways to the record form ---------------------------------------------

inline const FormatTable& table_of(std::string_view name) {
    return *formats::format_named(name);
}

// Moves on the print option menu to the item of print option "1" to "4".
inline Script print_option_moves(char option) {
    switch (option) {
        case '2':
            return {keys::down};
        case '3':
            return {keys::right};
        case '4':
            return {keys::down, keys::right};
        default:
            return {};
    }
}

// Right presses on the width or height menu to item "1" to "5".
inline Script rights(char item) {
    return Script(static_cast<std::size_t>(item - '1'), keys::right);
}

// From the start of the program to field 1 of the first record: Enter at the
// suffix prompt, the choices, Enter at the accession prompt. `size` is the
// 350 label size ("1", "2"), `choice` the print option or, in 100, the width
// and height items ("35": 3 1/2 by 15/16).
inline Script to_form(std::string_view program, std::string_view choice = "1", char size = '1') {
    if (program == "350") {
        return Script(size == '2' ? Script{keys::down} : Script{}) +
               Script{keys::enter, keys::enter} + print_option_moves(choice[0]) +
               Script{keys::enter, keys::enter};
    }
    if (program == "220") {
        return Script{keys::enter} + print_option_moves(choice[0]) +
               Script{keys::enter, keys::enter};
    }
    const char width = choice.size() > 1 ? choice[0] : '1';
    const char height = choice.size() > 1 ? choice[1] : '1';
    return Script{keys::enter, keys::enter} + rights(width) + Script{keys::enter} + rights(height) +
           Script{keys::enter} + typed("y") + Script{keys::enter};
}

// From the start of the program to the name prompt of the load screen: the
// load item of the print option menu (350 after label size `size`, 220) or
// of the entry menu (100).
inline Script to_load(std::string_view program, char size = '1') {
    const Script load_item{keys::right, keys::right, keys::down, keys::enter};
    if (program == "350") {
        return Script(size == '2' ? Script{keys::down} : Script{}) +
               Script{keys::enter, keys::enter} + load_item;
    }
    if (program == "220") {
        return Script{keys::enter} + load_item;
    }
    return Script{keys::enter, keys::right, keys::enter};
}

// The program's start menu step, where a way back to the start menu waits.
inline LabelStep start_menu_step(const FormatTable& t) { return step_of(t.start_menu); }

inline const char* const programs[] = {"350", "220", "100"};

}  // namespace kadrix::labels::testing
