// CONFIG.DRV across program switches: KADRIX, the label programs and HELP run
// one after another on one virtual PC, each started with the record the last
// one switched with, as the real PC does with exec. Whatever the road to the
// save dialog, the file keeps its spare items and the directory shown on the
// menu is the one the label programs write into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "help/help_program.h"
#include "labels/common/label_program.h"
#include "labels/formats/formats.h"
#include "menu/main_menu_program.h"
#include "platform/virtual/virtual_pc.h"
#include "tests/drives/drive_test_support.h"
#include "tests/support/recording_display.h"

namespace kadrix::menu {
namespace {

namespace fs = std::filesystem;
using platform::HandOverRecord;
using platform::Key;
using platform::ProgramEnd;
using platform::testing::read_host_file;
using platform::testing::write_host_file;
namespace keys = platform::keys;

// The system on one virtual PC: runs the programs as they switch to each
// other until one ends at the shell or the keys run out.
class VirtualSystem {
public:
    VirtualSystem() { m_vpc.console.attach_display(&m_display); }

    fs::path host(char drive, const std::string& name) {
        return fs::path(m_vpc.drives.host_folder(drive)) / name;
    }
    void type(const std::vector<Key>& ks) {
        for (Key k : ks) m_vpc.keyboard.push(k);
    }
    std::string text(int row, int col, int len) {
        return m_vpc.console.grid().text_at({row, col}, len);
    }

    // Runs from a cold start of KADRIX; returns the programs run, in order.
    std::vector<std::string> run() {
        std::vector<std::string> ran;
        std::string name = "KADRIX";
        HandOverRecord record;
        platform::Pc pc = m_vpc.pc();
        try {
            while (true) {
                ran.push_back(name);
                if (run_one(pc, name, record) == ProgramEnd::shell) {
                    break;
                }
                const auto& last = m_vpc.programs.switches().back();
                name = last.name;
                record = last.record;
            }
        } catch (const platform::InputEnded&) {
        }
        return ran;
    }

    platform::VirtualPc m_vpc{"BC"};

private:
    ProgramEnd run_one(platform::Pc& pc, const std::string& name, const HandOverRecord& record) {
        if (name == "KADRIX") {
            return MainMenuProgram(pc, record, "C:\\").run();
        }
        if (name == "HELP") {
            return help::HelpProgram(pc, record).run();
        }
        labels::LabelProgram program(pc, record, *labels::formats::format_named(name));
        return program.run();
    }

    testing::RecordingDisplay m_display{KADRIX_LIBRARY_ROOT};
};

const std::vector<Key> save_with_y = {keys::end, keys::left, keys::enter, Key::character('y')};

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ConfigAcrossSwitches, TheSpareItemsAreWrittenBackAsReadWhateverTheRoad) {
    struct Case {
        const char* road;
        std::vector<Key> keys;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"cold start", std::vector<Key>{keys::space} + save_with_y, {"KADRIX"}},
        {"back from 350",
         std::vector<Key>{keys::space, keys::enter, keys::down, keys::down, keys::enter} +
             save_with_y,
         {"KADRIX", "350", "KADRIX"}},
        {"back from HELP",
         std::vector<Key>{Key::character('h'), keys::esc} + save_with_y,
         {"KADRIX", "HELP", "KADRIX"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        VirtualSystem s;
        write_host_file(s.host('C', "CONFIG.DRV"), "C,k1,k2,OTHER\r\n");
        fs::create_directory(s.host('C', "OTHER"));
        s.type(c.keys);
        EXPECT_EQ(s.run(), c.ran);
        EXPECT_EQ(read_host_file(s.host('C', "CONFIG.DRV")), "C,k1,k2,OTHER\r\n");
        EXPECT_EQ(s.text(21, 36, 9), "C:\\OTHER ") << "the menu after the save";
    }
}

// A new drive letter, a new directory made and changed to, and the save
// dialog: the directory kept is the one saved; one not saved is left, on the
// menu and on the drive alike.
TEST(ConfigAcrossSwitches, ADirectoryChosenAfterANewLetterIsKeptWhenSaved) {
    struct Case {
        const char* answer;
        const char* shown;   // on the menu's drive line
        const char* config;  // CONFIG.DRV afterwards
    };
    const Case cases[] = {
        {"Y", "C:\\SLIDES ", "C,,,SLIDES\r\n"},
        {"n", "C:\\       ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        VirtualSystem s;
        const std::vector<Key> make_and_change = {keys::space, Key::character('C'),
                                                  keys::enter};  // notice, drive prompt, MAKE
        std::vector<Key> ks = make_and_change;
        for (char ch : std::string("SLIDES\r"))
            ks.push_back(Key::character(static_cast<std::uint8_t>(ch)));
        ks = ks + std::vector<Key>{keys::right, keys::right, keys::enter};  // CHANGE
        for (char ch : std::string("SLIDES\r"))
            ks.push_back(Key::character(static_cast<std::uint8_t>(ch)));
        ks = ks + std::vector<Key>{keys::left, keys::enter,
                                   Key::character(static_cast<std::uint8_t>(c.answer[0]))};
        s.type(ks);
        s.run();
        EXPECT_EQ(s.text(21, 36, 10), c.shown);
        EXPECT_EQ(read_host_file(s.host('C', "CONFIG.DRV")), c.config);
        const std::string shown_directory = std::string(c.shown).substr(3);
        EXPECT_EQ(s.m_vpc.drives.current_directory('C'),
                  shown_directory.substr(0, shown_directory.find(' ')))
            << "the drive is where the menu says";
    }
}

}  // namespace
}  // namespace kadrix::menu
