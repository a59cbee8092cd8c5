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
#include "tests/support/scenario.h"

namespace kadrix::menu {
namespace {

namespace fs = std::filesystem;
using kadrix::testing::line;
using kadrix::testing::Script;
using kadrix::testing::typed;
using platform::HandOverRecord;
using platform::ProgramEnd;
namespace keys = platform::keys;

// The system on the scenario fixture's one virtual PC: runs the programs as
// they switch to each other until one ends at the shell or the keys run out.
class VirtualSystem : public kadrix::testing::Scenario {
public:
    // Runs from a cold start of KADRIX; returns the programs run, in order.
    std::vector<std::string> run() {
        std::vector<std::string> ran;
        std::string name = "KADRIX";
        HandOverRecord record;
        try {
            while (true) {
                ran.push_back(name);
                if (run_one(pc(), name, record) == ProgramEnd::shell) {
                    break;
                }
                const auto& last = vpc.programs.switches().back();
                name = last.name;
                record = last.record;
            }
        } catch (const platform::InputEnded&) {
        }
        return ran;
    }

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
};

const Script save_with_y = Script{keys::end, keys::left, keys::enter} + typed("y");

TEST(ConfigAcrossSwitches, TheSpareItemsAreWrittenBackAsReadWhateverTheRoad) {
    struct Case {
        const char* road;
        Script keys;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"cold start", Script{keys::space} + save_with_y, {"KADRIX"}},
        {"back from 350",
         Script{keys::space, keys::enter, keys::down, keys::down, keys::enter} + save_with_y,
         {"KADRIX", "350", "KADRIX"}},
        {"back from HELP",
         typed("h") + Script{keys::esc} + save_with_y,
         {"KADRIX", "HELP", "KADRIX"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        VirtualSystem s;
        s.write_host('C', "CONFIG.DRV", "C,k1,k2,OTHER\r\n");
        fs::create_directory(s.host('C', "OTHER"));
        s.type(c.keys);
        EXPECT_EQ(s.run(), c.ran);
        EXPECT_EQ(s.read_host('C', "CONFIG.DRV"), "C,k1,k2,OTHER\r\n");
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
        s.type(Script{keys::space} + typed("C") + Script{keys::enter});  // notice, drive, MAKE
        s.type(line("SLIDES"));
        s.type(Script{keys::right, keys::right, keys::enter} + line("SLIDES"));  // CHANGE
        s.type(Script{keys::left, keys::enter} + typed(std::string(1, c.answer[0])));
        s.run();
        EXPECT_EQ(s.text(21, 36, 10), c.shown);
        EXPECT_EQ(s.read_host('C', "CONFIG.DRV"), c.config);
        const std::string shown_directory = std::string(c.shown).substr(3);
        EXPECT_EQ(s.vpc.drives.current_directory('C'),
                  shown_directory.substr(0, shown_directory.find(' ')))
            << "the drive is where the menu says";
    }
}

}  // namespace
}  // namespace kadrix::menu
