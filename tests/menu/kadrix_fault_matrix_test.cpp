// KADRIX's fault matrix on the virtual PC: every file and directory operation
// (CONFIG.DRV read and written, the drive probe, the change to the data
// directory, make, erase and change directory, the listing) crossed with the
// failures a drive can have. Each cell checks that the program goes on where
// its handling says, leaves no file open, and that the disks hold exactly
// what they held before: nothing lost, nothing half written, no trace.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "tests/menu/menu_fixture.h"
#include "tests/support/drive_test_support.h"

namespace kadrix::menu {
namespace {

using platform::DriveStep;
using platform::FailureCode;

// Where KADRIX must be once the failure has been handled.
enum class Outcome {
    drive_prompt,       // start-up goes on without a drive: the drive prompt
    config_box,         // the configuration failure box for 4 s, the drive prompt again
    menu_not_saved,     // the save failed; the menu keeps the values in force and says so
    probe_box,          // the probe failure box, Enter, the drive prompt
    maintenance_first,  // the data directory is dropped and the maintenance opens
    directory_trap,     // the directory error trap, by the failure code
    empty_listing,      // the maintenance screen with an empty window, still usable
};

struct Operation {
    const char* name;
    DriveStep step;
    int nth;  // which step of that kind fails (the probe saves before CONFIG.DRV does)
    HandOverRecord record;
    Script keys;
    Outcome outcome;
    int action = -1;  // make 0, erase 1, change 2, for the directory trap
};

const HandOverRecord cold{};
const HandOverRecord back_with_slides{"B", "Y", "", "SLIDES"};
const HandOverRecord back_at_root{"B", "Y", "", ""};
// From the menu: the maintenance, an action, its name and a key that ends
// the drive-problem prompt (ignored anywhere else).
Script directory_action(int rights, std::string_view name) {
    return Script{keys::end} + Script(static_cast<std::size_t>(rights), keys::right) +
           Script{keys::enter} + line(name) + typed("x");
}
const Script save_with_y = Script{keys::end, keys::left, keys::enter} + typed("y");

const Operation operations[] = {
    {"CONFIG.DRV opened at a cold start",
     DriveStep::open_input,
     1,
     cold,
     {keys::space},
     Outcome::drive_prompt},
    {"CONFIG.DRV read at a cold start",
     DriveStep::read,
     1,
     cold,
     {keys::space},
     Outcome::drive_prompt},
    {"CONFIG.DRV opened at the drive prompt",
     DriveStep::open_input,
     1,
     back_with_slides,
     {keys::home, keys::enter},
     Outcome::config_box},
    {"CONFIG.DRV read at the drive prompt",
     DriveStep::read,
     1,
     back_with_slides,
     {keys::home, keys::enter},
     Outcome::config_box},
    {"CONFIG.DRV created by the save", DriveStep::open_output, 2, back_at_root, save_with_y,
     Outcome::menu_not_saved},
    {"CONFIG.DRV written by the save", DriveStep::write, 1, back_at_root, save_with_y,
     Outcome::menu_not_saved},
    {"CONFIG.DRV closed by the save", DriveStep::close_output, 2, back_at_root, save_with_y,
     Outcome::menu_not_saved},
    {"probe file created",
     DriveStep::open_output,
     1,
     back_with_slides,
     {keys::enter},
     Outcome::probe_box},
    {"probe file closed",
     DriveStep::close_output,
     1,
     back_with_slides,
     {keys::enter},
     Outcome::probe_box},
    {"change to the data directory", DriveStep::change_directory, 1, back_with_slides,
     leave_maintenance, Outcome::maintenance_first},
    {"make directory", DriveStep::make_directory, 1, back_at_root, directory_action(0, "NEW"),
     Outcome::directory_trap, 0},
    {"erase directory", DriveStep::remove_directory, 1, back_at_root, directory_action(1, "OLD"),
     Outcome::directory_trap, 1},
    // The start made the root current first: the maintenance's change is the second.
    {"change directory", DriveStep::change_directory, 2, back_at_root, directory_action(2, "OLD"),
     Outcome::directory_trap, 2},
    {"listing", DriveStep::list, 1, back_at_root, Script{keys::end} + leave_maintenance,
     Outcome::empty_listing},
    {"free space of the listing", DriveStep::free_space, 1, back_at_root,
     Script{keys::end} + leave_maintenance, Outcome::empty_listing},
};

const FailureCode faults[] = {FailureCode::not_ready, FailureCode::write_protected,
                              FailureCode::disk_full, FailureCode::io_error,
                              FailureCode::path_not_found};

// What the directory error trap shows for each failure, and whether it ends
// at the drive-problem prompt (the program then ends at a key).
struct TrapExpectation {
    std::string message;  // at (18,20)
    bool drive_problem;
};
TrapExpectation trap_for(FailureCode code, int action) {
    switch (code) {
        case FailureCode::not_ready:
            return {"B: DISK DRIVE NOT READY", true};
        case FailureCode::write_protected:
            return {" DISK WRITE PROTECTED", true};
        case FailureCode::disk_full:
            return {"ERROR  61  IN LINE " + std::to_string(401 + action) + " ", false};
        case FailureCode::io_error:
            return {" FILE FORMATION ERROR", false};
        default:
            return {" PATH NOT FOUND ", false};
    }
}
const char* const failure_boxes[] = {"~X:S=DIR02,(19,21),(23,40),(10,25)/",
                                     "~X:S=DIR02,(19,41),(23,60),(10,25)/",
                                     "~X:S=DIR02,(19,1),(23,20),(10,25)/"};

// Every file below both drive folders with its bytes, hidden ones included.
std::map<std::string, std::string> disk_contents(const fs::path& base) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
        const std::string name = fs::relative(e.path(), base).string();
        out[name] = e.is_regular_file() ? platform::testing::read_host_file(e.path()) : "<dir>";
    }
    return out;
}

// One cell: KADRIX on a fresh virtual PC holding a data file, a directory to
// erase or change to, the probe file and CONFIG.DRV, the screen kept at every
// wait.
class Cell : public kadrix::testing::Scenario {
public:
    Cell() {
        keep_screens(WaitKind::key_read);
        keep_screens(WaitKind::pause);
        fs::create_directories(host('B', "SLIDES"));
        fs::create_directories(host('B', "OLD"));
        platform::testing::write_host_file(host('B', "SLIDES/00000017.350"),
                                           "00000017,MOUNTAIN LAKE,,,,,,,,,,,1,1,SET 4\r\n");
        platform::testing::write_host_file(host('B', "INTAL"), "");
        platform::testing::write_host_file(host('C', "CONFIG.DRV"), "B,one,two,SLIDES\r\n");
        before = disk_contents(base());
    }

    std::optional<ProgramEnd> run(const Operation& op, FailureCode code) {
        type(op.keys);
        vpc.drives.fail_at(op.step, op.nth, code);
        program.emplace(pc(), op.record, "C:\\");
        return kadrix::testing::until_keys_run_out([&] { return program->run(); });
    }

    fs::path base() { return fs::path(vpc.drives.host_folder('B')).parent_path(); }
    // No file is left open: each can be opened for output again.
    bool all_closed() {
        for (const char* name : {"C:\\CONFIG.DRV", "B:\\INTAL", "B:\\SLIDES\\00000017.350"}) {
            try {
                vpc.drives.open_output(name, 1);
            } catch (const platform::Failure&) {
                vpc.drives.close_all();
                return false;
            }
        }
        vpc.drives.close_all();  // abandoned: the files stay as they are
        return true;
    }

    std::optional<MainMenuProgram> program;
    std::map<std::string, std::string> before;
};

const char* const drive_prompt = "~X:S=350A,(1,1),(10,48),(15,16)/";

void expect_outcome(Cell& c, const Operation& op, FailureCode code, std::optional<ProgramEnd> end) {
    const HandOverRecord& record = c.program->record();
    switch (op.outcome) {
        case Outcome::drive_prompt:
            EXPECT_EQ(c.display.log().back(), drive_prompt);
            EXPECT_EQ(record.dataDrive, "");
            EXPECT_TRUE(c.display.sent("~X:S=SHARE/"));  // the notice came first
            break;
        case Outcome::config_box:
            EXPECT_TRUE(c.display.sent("~X:S=003,(9,1),(17,51),(8,15)/"));
            EXPECT_EQ(c.vpc.clock.pauses_s(), std::vector<int>{4});
            EXPECT_EQ(c.display.count(drive_prompt), 2);
            EXPECT_EQ(c.display.log().back(), drive_prompt);
            break;
        case Outcome::menu_not_saved:
            EXPECT_EQ(record.dataDirectory, "");  // what the operator chose, not the old file
            EXPECT_EQ(c.text(21, 36, 2), "B:");
            EXPECT_EQ(c.text(25, 1, 31), " CONFIG.DRV CANNOT BE WRITTEN -");
            EXPECT_EQ(c.display.log().back(), "~X:S=KADRIX/");
            break;
        case Outcome::probe_box:
            EXPECT_TRUE(c.display.sent("~X:S=004,(9,1),(21,51),(11,15)/"));
            EXPECT_EQ(c.screens(WaitKind::key_read).at(0).text_at({14, 32}, 9), "B:\\SLIDES");
            EXPECT_EQ(c.display.log().back(), drive_prompt);
            EXPECT_EQ(record.dataDrive, "");
            break;
        case Outcome::maintenance_first:
            EXPECT_TRUE(c.display.sent("~X:S=DIR01/"));
            EXPECT_EQ(record.dataDirectory, "");
            EXPECT_EQ(c.vpc.drives.current_directory('B'), "");
            EXPECT_EQ(c.text(21, 36, 2), "B:");  // the menu after the maintenance
            break;
        case Outcome::directory_trap: {
            const TrapExpectation t = trap_for(code, op.action);
            const auto& sounds = c.vpc.speaker.sounds();
            EXPECT_TRUE(!sounds.empty() && sounds.back() == platform::tone_of(37, 50));
            if (t.drive_problem) {
                EXPECT_EQ(end, ProgramEnd::shell);
                EXPECT_TRUE(c.display.sent("~X:S=DIR02,(19,61),(23,80),(10,25)/"));
                EXPECT_EQ(c.text(18, 10, 42), "CORRECT DRIVE PROBLEM - RETURN TO PROCEED.");
            } else {
                EXPECT_EQ(end, std::nullopt);  // back at the maintenance, waiting
                EXPECT_EQ(c.paused_text(18, 20, static_cast<int>(t.message.size())), t.message);
                EXPECT_EQ(c.vpc.clock.pauses_s(), std::vector<int>{3});
                EXPECT_EQ(c.display.sent(failure_boxes[op.action]), code != FailureCode::disk_full);
                EXPECT_EQ(c.display.log().back(), "~X:S=LOAD100,(3,73),(18,80),(3,73)/");
            }
            EXPECT_EQ(c.vpc.drives.current_directory('B'), "");
            EXPECT_EQ(record.dataDirectory, "");
            break;
        }
        case Outcome::empty_listing:
            EXPECT_EQ(c.screens(WaitKind::key_read).at(1).text_at({3, 1}, 72),
                      std::string(72, ' '));
            EXPECT_EQ(c.screens(WaitKind::key_read).at(1).text_at({21, 4}, 14), "MAKE DIRECTORY");
            EXPECT_EQ(c.text(21, 36, 2), "B:");  // the keys went on to the menu
            break;
    }
}

TEST(KadrixFaultMatrix, EveryOperationCrossedWithEveryDriveFailure) {
    const ::testing::TestResult& result =
        *::testing::UnitTest::GetInstance()->current_test_info()->result();
    int cells = 0;
    for (const Operation& op : operations) {
        for (FailureCode code : faults) {
            SCOPED_TRACE(std::string(op.name) + ", failure " + std::to_string(number(code)));
            const int failures_before = result.total_part_count();
            Cell c;
            const std::optional<ProgramEnd> end = c.run(op, code);
            expect_outcome(c, op, code, end);
            EXPECT_TRUE(c.all_closed()) << "a file was left open";
            EXPECT_EQ(disk_contents(c.base()), c.before) << "the disks changed";
            cells += result.total_part_count() == failures_before;
        }
    }
    std::cout << cells << " of " << std::size(operations) * std::size(faults)
              << " fault matrix cells passed\n";
}

}  // namespace
}  // namespace kadrix::menu
