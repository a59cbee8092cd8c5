// The label programs' layer over the scenario fixture: a label program on
// the virtual PC with the KADRIX library in force and the data directory
// current (as KADRIX leaves them), run from any step, with read-outs of its
// state, its menus and its data files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "labels/common/label_program.h"
#include "labels/common/start_menus.h"
#include "labels/formats/formats.h"
#include "tests/support/scenario.h"

namespace kadrix::labels::testing {

using kadrix::testing::line;
using kadrix::testing::repeat;
using kadrix::testing::Script;
using kadrix::testing::typed;
using kadrix::testing::Wait;
using kadrix::testing::WaitKind;
using platform::Key;
namespace keys = platform::keys;

inline const platform::HandOverRecord default_record{"B", "Y", "SET 4", "SLIDES"};

class Session : public kadrix::testing::Scenario {
public:
    explicit Session(const FormatTable& table, platform::HandOverRecord record = default_record)
        : m_data_directory(record.dataDirectory), m_program(pc(), std::move(record), table) {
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
        type(script);
        return kadrix::testing::until_keys_run_out([&] { return m_program.run_from(from); });
    }

    LabelProgram& program() { return m_program; }
    LabelState& state() { return m_program.state(); }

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

    // The data directory on the host: drive B's folder and dataDirectory.
    std::filesystem::path data_folder() const { return host('B', m_data_directory); }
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

private:
    std::string m_data_directory;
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
inline LabelStep start_menu_step(const FormatTable& t) {
    return step_of(t.start_menu);
}

inline const char* const programs[] = {"350", "220", "100"};

}  // namespace kadrix::labels::testing
