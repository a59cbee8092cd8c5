// Hostile names at every place KADRIX takes a name: typed as a directory
// name or a drive letter, or found in CONFIG.DRV and in the hand-over record.
// None reaches outside the drive folders: nothing there is created, removed
// or changed, and the program goes on. Text that reads like a screen command
// is shown as text and runs no command.
#include <gtest/gtest.h>

#include <map>

#include "tests/menu/menu_fixture.h"
#include "tests/support/drive_test_support.h"

namespace kadrix::menu {
namespace {

const std::string hostile_names[] = {
    "..\\..\\X",
    "..\\..\\..\\..\\TMP",
    "\\ETC",
    "\\..\\ETC",
    "C:\\..\\D",
    "A/B",
    "/etc",
    "*.*",
    "X?",
    "CON",
    "NUL.TXT",
    "..",
    std::string("A\x01Z"),
    std::string("TAB\tX"),
    std::string("ESC\x1b[2J"),
    std::string(300, 'A'),
    "~X:S=HELP1/",
};

// Where a name is taken: how KADRIX is started and what is typed.
struct Place {
    const char* name;
    std::function<HandOverRecord(const std::string&)> record;
    std::function<std::string(const std::string&)> config;  // CONFIG.DRV, "" for none
    std::function<Script(const std::string&)> keys;
};

// The maintenance's action `rights` steps right of MAKE, with `name` typed.
Script action(int rights, const std::string& name) {
    return Script{keys::end} + Script(static_cast<std::size_t>(rights), keys::right) +
           Script{keys::enter} + line(name);
}
HandOverRecord on_b(const std::string&) {
    return {"B", "Y", "", ""};
}
std::string no_config(const std::string&) {
    return "";
}
const Script leave = Script{keys::left, keys::enter} + typed("n");

const Place places[] = {
    {"typed to make a directory", on_b, no_config, [](auto& n) { return action(0, n); }},
    {"typed to erase a directory", on_b, no_config, [](auto& n) { return action(1, n); }},
    {"typed to change directory", on_b, no_config, [](auto& n) { return action(2, n); }},
    {"typed at the drive prompt", on_b, no_config,
     [](auto& n) { return Script{keys::home} + typed(n); }},
    {"CONFIG.DRV's directory", [](auto&) { return HandOverRecord{}; },
     [](auto& n) { return "B,,," + n + "\r\n"; },
     [](auto&) { return Script{keys::space} + leave; }},
    {"CONFIG.DRV's drive", [](auto&) { return HandOverRecord{}; },
     [](auto& n) { return n + ",,,SLIDES\r\n"; },
     [](auto&) {
         return Script{keys::space, keys::enter};
     }},
    {"the hand-over record's directory",
     [](auto& n) {
         return HandOverRecord{"B", "Y", "", n};
     },
     no_config, [](auto&) { return leave; }},
    {"the hand-over record's drive",
     [](auto& n) {
         return HandOverRecord{n, "Y", "", "SLIDES"};
     },
     no_config, [](auto&) { return Script{keys::enter}; }},
};

// Everything below `base` that is not inside the drive folders, with its bytes.
std::map<std::string, std::string> outside_the_drives(const fs::path& base) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = fs::relative(it->path(), base).string();
        if (name == "B" || name == "C") {
            it.disable_recursion_pending();
            continue;
        }
        out[name] = it->is_regular_file() ? platform::testing::read_host_file(it->path()) : "<dir>";
    }
    return out;
}

TEST(KadrixHostileNames, NoneReachesOutsideTheDriveFolders) {
    for (const Place& place : places) {
        for (const std::string& name : hostile_names) {
            SCOPED_TRACE(std::string(place.name) + ": " + name.substr(0, 40));
            kadrix::testing::Scenario s;
            const fs::path b = s.vpc.drives.host_folder('B');
            const fs::path base = b.parent_path();
            fs::create_directories(b / "SLIDES");
            platform::testing::write_host_file(b / "SLIDES" / "00000017.350", "record\r\n");
            fs::create_directories(base / "D" / "ETC");
            fs::create_directories(base / "TMP");
            platform::testing::write_host_file(base / "D" / "SECRET.TXT", "secret");
            if (const std::string config = place.config(name); !config.empty()) {
                s.write_host('C', "CONFIG.DRV", config);
            }
            const auto before = outside_the_drives(base);
            s.type(place.keys(name));
            MainMenuProgram program(s.pc(), place.record(name), "C:\\");
            kadrix::testing::until_keys_run_out([&] { return program.run(); });
            EXPECT_EQ(outside_the_drives(base), before);
            EXPECT_TRUE(fs::exists(b / "SLIDES" / "00000017.350"));
            EXPECT_NE(program.record().dataDirectory, name);
            EXPECT_EQ(s.vpc.drives.current_directory('B'), "");
        }
    }
}

TEST(KadrixHostileNames, ADirectoryNameThatReadsLikeAScreenCommandIsShownAsText) {
    kadrix::testing::Scenario s;
    s.keep_screens(WaitKind::key_read);
    s.type(action(0, "~X:S=HELP1/"));
    MainMenuProgram program(s.pc(), HandOverRecord{"B", "Y", "", ""}, "C:\\");
    EXPECT_THROW(program.run(), platform::InputEnded);
    // The screen as Enter was read: the name in its field, the prompt around it.
    const auto& waits = s.screens(WaitKind::key_read);
    const platform::CellGrid& at_enter = waits.at(waits.size() - 2);
    EXPECT_EQ(at_enter.text_at({21, 28}, 11), "~X:S=HELP1/");
    EXPECT_EQ(at_enter.text_at({21, 24}, 2), "B:");
    EXPECT_FALSE(s.sent("~X:S=HELP1/"));
    for (const auto& command : s.display.log()) {
        EXPECT_EQ(command.find("HELP1"), std::string::npos) << command;
    }
    EXPECT_EQ(s.display.service().library_in_force(), "KADRIX");  // no other library either
    EXPECT_TRUE(s.sent("~X:S=DIR02,(19,21),(23,40),(10,25)/"));   // the name was refused
}

}  // namespace
}  // namespace kadrix::menu
