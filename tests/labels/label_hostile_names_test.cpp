// Hostile names in the label programs: typed as the accession number (the
// data file's name) or at the load screen, or handed over as the data drive
// and directory. None reaches outside the data drive's folder, none becomes
// a file there, and the program goes on; a directory that reads like a
// screen command is shown as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "labels/common/label_program.h"
#include "labels/formats/formats.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/scenario.h"

namespace kadrix::labels {
namespace {

namespace fs = std::filesystem;
using kadrix::testing::line;
using kadrix::testing::Script;
using kadrix::testing::typed;
using platform::HandOverRecord;
using platform::Key;
namespace keys = platform::keys;

// 350 from its start: the 7/16 size, the suffix kept, label A only, the
// accession prompt, then a record saved under `accession` and answers for
// whatever the save leads to.
Script save_as(const std::string& accession) {
    return Script{keys::enter, keys::enter, keys::enter, keys::enter} + line(accession) +
           line("MOUNTAIN LAKE") + typed("y1") + Script{keys::enter} + typed("n") +
           Script{keys::enter};
}
// 350 from its start to the load screen, then `name` to load.
Script load(const std::string& name) {
    return Script{keys::enter, keys::enter, keys::right, keys::right, keys::down, keys::enter} +
           line(name) + Script{keys::enter};
}

const HandOverRecord on_b{"B", "Y", "SET 4", ""};

struct Case {
    const char* place;
    HandOverRecord record;
    Script keys;
};

// Every entry below `base` with its bytes ("<dir>" for folders).
std::map<std::string, std::string> tree(const fs::path& base) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
        out[fs::relative(e.path(), base).string()] =
            e.is_regular_file() ? platform::testing::read_host_file(e.path()) : "<dir>";
    }
    return out;
}

struct Outcome {
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;
    std::vector<std::string> commands;
    std::string first_row;  // of the screen at the end
};

// 350 on a fresh virtual PC whose drive B holds a record, with a secret
// beside the drive folders; the trees before and after, and what was drawn.
Outcome run_350(const Case& c) {
    kadrix::testing::Scenario s;
    s.display.service().set_library_in_force("KADRIX");
    const fs::path b = s.vpc.drives.host_folder('B');
    const fs::path base = b.parent_path();
    platform::testing::write_host_file(b / "00000017.350",
                                       "00000017,MOUNTAIN LAKE,,,,,,,,,,,1,1,SET 4\r\n");
    fs::create_directories(base / "D" / "ETC");
    platform::testing::write_host_file(base / "D" / "SECRET.350",
                                       "00000001,SECRET,,,,,,,,,,,1,1,\r\n");
    Outcome run;
    run.before = tree(base);
    s.type(c.keys);
    LabelProgram program(s.pc(), c.record, formats::format_350());
    kadrix::testing::until_keys_run_out([&] { return program.run(); });
    run.after = tree(base);
    run.commands = s.display.log();
    run.first_row = s.vpc.console.grid().row_text(1);
    return run;
}

// What appeared: entries in `after` that `before` lacks or holds otherwise.
std::vector<std::string> changes(const Outcome& r) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : r.after) {
        const auto it = r.before.find(name);
        if (it == r.before.end() || it->second != bytes)
            out.push_back(name);
    }
    for (const auto& [name, bytes] : r.before) {
        if (!r.after.contains(name))
            out.push_back("gone: " + name);
    }
    return out;
}

TEST(LabelHostileNames, AValidAccessionNumberIsSavedAndAValidNameLoaded) {
    // The scripts below reach the save and the load: here with good names.
    EXPECT_EQ(changes(run_350({"save", on_b, save_as("00000042")})),
              std::vector<std::string>{"B/00000042.350"});
    const Outcome loaded = run_350({"load", on_b, load("00000017")});
    EXPECT_EQ(changes(loaded), std::vector<std::string>{"B/INTAL.350"});  // the load's probe
}

TEST(LabelHostileNames, NoneReachesOutsideTheDataDrive) {
    std::vector<Case> cases;
    for (const char* accession :
         {"..\\..\\X1", "\\ETC\\X12", "A/B12345", "*.*12345", "????????", "CON     ", "NUL.TXT1",
          "C:\\..\\D1", "........", "~X:S=H1/", "D:SECRET"}) {
        cases.push_back({"accession number", on_b, save_as(accession)});
    }
    for (const char* name : {"..\\..\\X", "\\ETC", "A/B", "*.*", "CON", "..", "C:\\..\\D",
                             "D:SECRET", "\\D\\SECRE", "~X:S=H/"}) {
        cases.push_back({"load name", on_b, load(name)});
    }
    const std::string drives[] = {"..\\",
                                  "\\",
                                  "/",
                                  "*",
                                  "CON",
                                  "B:\\..",
                                  "D",
                                  "BB",
                                  std::string("\x01"),
                                  std::string(300, 'B')};
    for (const std::string& drive : drives) {
        cases.push_back(
            {"handed-over drive, saving", {drive, "Y", "SET 4", ""}, save_as("00000042")});
        cases.push_back(
            {"handed-over drive, loading", {drive, "Y", "SET 4", ""}, load("00000017")});
    }
    for (const Case& c : cases) {
        const Outcome r = run_350(c);
        std::string keys;
        for (Key k : c.keys) keys += k.is_extended() ? '^' : static_cast<char>(k.code);
        for (const std::string& change : changes(r)) {
            // At most the load's probe file, on the data drive.
            EXPECT_EQ(change, "B/INTAL.350")
                << c.place << ": " << c.record.dataDrive.substr(0, 20) << " " << keys.substr(0, 60);
        }
    }
}

TEST(LabelHostileNames, AHandedOverDirectoryThatReadsLikeACommandIsShownAsText) {
    // To the record form, whose data-files line shows the directory.
    const Outcome r = run_350({"directory",
                               {"B", "Y", "", "~X:S=HELP1/"},
                               {keys::enter, keys::enter, keys::enter, keys::enter}});
    for (const auto& command : r.commands) {
        EXPECT_EQ(command.find("HELP1"), std::string::npos) << command;
    }
    EXPECT_NE(r.first_row.find("DATA FILES - B:\\~X:S=HELP1/"), std::string::npos) << r.first_row;
}

}  // namespace
}  // namespace kadrix::labels
