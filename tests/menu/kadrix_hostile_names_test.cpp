// Hostile names at every place KADRIX takes a name: typed as a directory
// name or a drive letter, or found in CONFIG.DRV and in the hand-over record.
// None reaches outside the drive folders: nothing there is created, removed
// or changed, and the program goes on. Text that reads like a screen command
// is shown as text and runs no command.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/snapshot_keyboard.h"
#include "tests/drives/drive_test_support.h"
#include "tests/menu/menu_fixture.h"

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
    std::function<std::vector<Key>(const std::string&)> keys;
};

std::vector<Key> typed(std::string_view s) {
    std::vector<Key> out;
    for (char c : s) out.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return out;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The maintenance's action `rights` steps right of MAKE, with `name` typed.
std::vector<Key> action(int rights, const std::string& name) {
    return std::vector<Key>{keys::end} +
           std::vector<Key>(static_cast<std::size_t>(rights), keys::right) +
           std::vector<Key>{keys::enter} + typed(name) + std::vector<Key>{keys::enter};
}
HandOverRecord on_b(const std::string&) {
    return {"B", "Y", "", ""};
}
std::string no_config(const std::string&) {
    return "";
}
const std::vector<Key> leave = {keys::left, keys::enter, Key::character('n')};

const Place places[] = {
    {"typed to make a directory", on_b, no_config, [](auto& n) { return action(0, n); }},
    {"typed to erase a directory", on_b, no_config, [](auto& n) { return action(1, n); }},
    {"typed to change directory", on_b, no_config, [](auto& n) { return action(2, n); }},
    {"typed at the drive prompt", on_b, no_config,
     [](auto& n) { return std::vector<Key>{keys::home} + typed(n); }},
    {"CONFIG.DRV's directory", [](auto&) { return HandOverRecord{}; },
     [](auto& n) { return "B,,," + n + "\r\n"; },
     [](auto&) { return std::vector<Key>{keys::space} + leave; }},
    {"CONFIG.DRV's drive", [](auto&) { return HandOverRecord{}; },
     [](auto& n) { return n + ",,,SLIDES\r\n"; },
     [](auto&) {
         return std::vector<Key>{keys::space, keys::enter};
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
     no_config, [](auto&) { return std::vector<Key>{keys::enter}; }},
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
            platform::VirtualPc vpc{"BC"};
            platform::Pc pc = vpc.pc();
            const fs::path b = vpc.drives.host_folder('B');
            const fs::path base = b.parent_path();
            fs::create_directories(b / "SLIDES");
            platform::testing::write_host_file(b / "SLIDES" / "00000017.350", "record\r\n");
            fs::create_directories(base / "D" / "ETC");
            fs::create_directories(base / "TMP");
            platform::testing::write_host_file(base / "D" / "SECRET.TXT", "secret");
            if (const std::string config = place.config(name); !config.empty()) {
                platform::testing::write_host_file(
                    fs::path(vpc.drives.host_folder('C')) / "CONFIG.DRV", config);
            }
            const auto before = outside_the_drives(base);
            for (Key k : place.keys(name)) vpc.keyboard.push(k);
            MainMenuProgram program(pc, place.record(name), "C:\\");
            try {
                program.run();
            } catch (const platform::InputEnded&) {
            }
            EXPECT_EQ(outside_the_drives(base), before);
            EXPECT_TRUE(fs::exists(b / "SLIDES" / "00000017.350"));
            EXPECT_NE(program.record().dataDirectory, name);
            EXPECT_EQ(vpc.drives.current_directory('B'), "");
        }
    }
}

using kadrix::testing::SnapshotKeyboard;

TEST(KadrixHostileNames, ADirectoryNameThatReadsLikeAScreenCommandIsShownAsText) {
    platform::VirtualPc vpc{"BC"};
    SnapshotKeyboard snap(vpc.keyboard, vpc.console);
    platform::Pc pc{vpc.console, snap,        vpc.speaker, vpc.clock,
                    vpc.drives,  vpc.printer, vpc.programs};
    testing::RecordingDisplay display{KADRIX_LIBRARY_ROOT};
    vpc.console.attach_display(&display);
    for (Key k : action(0, "~X:S=HELP1/")) vpc.keyboard.push(k);
    MainMenuProgram program(pc, HandOverRecord{"B", "Y", "", ""}, "C:\\");
    EXPECT_THROW(program.run(), platform::InputEnded);
    // The screen as Enter was read: the name in its field, the prompt around it.
    const platform::CellGrid& at_enter = snap.waits.at(snap.waits.size() - 2);
    EXPECT_EQ(at_enter.text_at({21, 28}, 11), "~X:S=HELP1/");
    EXPECT_EQ(at_enter.text_at({21, 24}, 2), "B:");
    EXPECT_FALSE(display.sent("~X:S=HELP1/"));
    for (const auto& command : display.log()) {
        EXPECT_EQ(command.find("HELP1"), std::string::npos) << command;
    }
    EXPECT_EQ(display.service().library_in_force(), "KADRIX");         // no other library either
    EXPECT_TRUE(display.sent("~X:S=DIR02,(19,21),(23,40),(10,25)/"));  // the name was refused
}

}  // namespace
}  // namespace kadrix::menu
