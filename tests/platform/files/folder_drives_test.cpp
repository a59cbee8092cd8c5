// Folder-backed drives: case-insensitive names, directories and their
// failure codes, per-drive current directories, reading lines, handles,
// listings and the state that travels with a program switch.
#include <gtest/gtest.h>

#include <functional>

#include "platform/virtual/virtual_drives.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/facility.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using testing::failure_of;
using testing::read_host_file;
using testing::write_host_file;

// Runs drive operations on real host folders and checks them from both sides, through the Drives
// interface and in the host files themselves. The test fixture gives each test its own drives B
// and C, with C current. The helpers open, transfer and close in one call, so no handle stays
// behind after a successful call to block the next open of the same name. Failures arrive as
// exceptions that carry a code and the location number passed to the operation.
constexpr int here = 100;  // a location number

// Returns just the first line, cut at 255 bytes. An empty file has no first line, so reading it
// throws input_past_end instead of giving an empty string.
std::string read_file(Drives& drives, std::string_view name) {
    auto file = drives.open_input(name, here);
    auto line = drives.read_line(file, 255, here);
    drives.close(file, here);
    return line;
}

// Creates the file or replaces its content. The bytes go out unchanged, so callers supply their
// own CR LF, and empty bytes still leave an empty file.
void write_file(Drives& drives, std::string_view name, std::string_view bytes) {
    auto file = drives.open_output(name, here);
    drives.write(file, bytes, here);
    drives.close(file, here);
}

// Keeps the order of the listing, so comparing the result with a vector checks the sorting as well
// as the names.
std::vector<std::string> names_of(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const auto& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

class FolderDrivesTest : public ::testing::Test {
protected:
    // The relative part is a host path with forward slashes and the exact host spelling, not a DOS
    // name. This lets a test place or find a file without going through the name lookup it checks.
    fs::path host(char letter, const std::string& relative = {}) {
        auto base = fs::path(drives.host_folder(letter));
        return relative.empty() ? base : base / relative;
    }

    VirtualDrives drives{"BC", 'C'};
};

TEST_F(FolderDrivesTest, FindsAnExistingHostFileWhateverItsCase) {
    write_host_file(host('C', "config.drv"), "B,,,SLIDES\r\n");
    fs::create_directory(host('C', "Slides"));
    write_host_file(host('C', "Slides/Old.350"), "OLD\r\n");
    EXPECT_EQ(read_file(drives, "CONFIG.DRV"), "B,,,SLIDES");
    EXPECT_EQ(read_file(drives, "Config.Drv"), "B,,,SLIDES");
    EXPECT_EQ(read_file(drives, "C:\\SLIDES\\OLD.350"), "OLD");
    drives.change_directory("C:\\slides", here);
    // The current directory is reported in its DOS spelling, although the host folder is called
    // "Slides" and the change asked for "slides".
    EXPECT_EQ(drives.current_directory('C'), "SLIDES");
    EXPECT_EQ(read_file(drives, "old.350"), "OLD");
}

// A name is looked for under its upper-case spelling first, and in the
// folder's other names only when another spelling could read as it.
TEST_F(FolderDrivesTest, FindsEveryOtherSpellingThatReadsAsTheName) {
    struct Spelling {
        const char* host_name;
        const char* dos_name;
    };
    // Each host name here differs from the upper-case UTF-8 spelling that is tried first, so it is
    // found only by going through the folder's names. In the last row the UTF-8 bytes C3 A9 are é,
    // which is byte 82 in CP437.
    const Spelling spellings[] = {
        {"0017abc.350", "0017ABC.350"},        // a letter's case
        {"00000018.35a", "00000018.35A"},      // in the extension too
        {"00000019.", "00000019"},             // a trailing dot, without an extension
        {"00000022.350.", "00000022.350"},     // and with one
        {"0000\xc3\xa9.350", "0000\x82.350"},  // a byte from 128 up, in UTF-8
    };
    for (const auto& s : spellings) {
        write_host_file(host('C', s.host_name), "X\r\n");
        EXPECT_EQ(read_file(drives, s.dos_name), "X") << s.host_name;
    }
    // With the other spellings still in the folder, a name already in upper case is found and a
    // name that matches nothing there is created.
    write_host_file(host('C', "00000020.350"), "Y\r\n");
    EXPECT_EQ(read_file(drives, "00000020.350"), "Y");
    write_file(drives, "00000021.350", "NEW\r\n");
    EXPECT_EQ(read_host_file(host('C', "00000021.350")), "NEW\r\n");
}

TEST_F(FolderDrivesTest, CreatesNewNamesInUpperCaseAndReplacesKeepingTheHostName) {
    write_file(drives, "b:intal", "");
    drives.make_directory("B:\\slides", here);
    write_file(drives, "B:\\Slides\\x.350", "X\r\n");
    // The host file is lower case, so writing B:DATA.350 must find it and replace its content. The
    // tree below would show a second entry, DATA.350, if the write had created a new file.
    write_host_file(host('B', "data.350"), "OLD\r\n");
    write_file(drives, "B:DATA.350", "NEW\r\n");
    EXPECT_EQ(testing::host_tree(host('B')),
              (std::set<std::string>{"INTAL", "SLIDES", "SLIDES/X.350", "data.350"}));
    EXPECT_EQ(read_host_file(host('B', "data.350")), "NEW\r\n");
}

TEST_F(FolderDrivesTest, ExactUpperCaseHostNameWinsOverCaseVariants) {
    // Four host files share two DOS names, which needs a host file system that tells case apart;
    // otherwise the later writes would replace the earlier ones.
    write_host_file(host('C', "a.txt"), "lower-case\r\n");
    write_host_file(host('C', "A.TXT"), "upper\r\n");
    write_host_file(host('C', "b.TXT"), "mixed-case\r\n");
    write_host_file(host('C', "B.txt"), "other\r\n");
    // The asked name is folded to upper case before the lookup, so A.TXT wins even though a host
    // file is spelled exactly as asked.
    EXPECT_EQ(read_file(drives, "a.txt"), "upper");
    EXPECT_EQ(read_file(drives, "B.TXT"), "other");  // the smallest host name: "B.txt" < "b.TXT"
    auto entries = drives.list("*.*", EntrySizes::read, here);
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    // The sizes tell which host file each entry stands for: "upper" and "other" with CR LF are 7
    // bytes, while the two files passed over are 12.
    EXPECT_EQ(entries[0].size_bytes, 7u);  // the entries a lookup finds
    EXPECT_EQ(entries[1].size_bytes, 7u);
    EXPECT_EQ(drives.list("*.*", EntrySizes::skip, here)[0].size_bytes, std::nullopt);
}

TEST_F(FolderDrivesTest, DirectoryAndFileOperationsFailWithTheirCodes) {
    fs::create_directory(host('C', "SLIDES"));
    write_host_file(host('C', "SLIDES/X.350"), "X\r\n");
    write_host_file(host('C', "FILE.TXT"), "F\r\n");
    fs::create_directory(host('C', "EMPTY"));
    struct Case {
        const char* what;
        std::function<void()> operation;
        std::optional<int> code;  // nothing: succeeds
    };
    Drives& d = drives;
    // The rows run in order on the same drives and build on each other: NEW is made, refused a
    // second time and later removed, and EMPTY cannot be removed until the current directory has
    // moved back to the root. For opening, a missing file in an existing folder gives 53, but a
    // missing folder on the way gives 76.
    const Case cases[] = {
        {"make new", [&] { d.make_directory("C:\\NEW", here); }, std::nullopt},
        {"make existing", [&] { d.make_directory("C:\\NEW", here); }, 58},
        {"make over a file", [&] { d.make_directory("C:\\FILE.TXT", here); }, 58},
        {"make below a missing one", [&] { d.make_directory("C:\\MISSING\\SUB", here); }, 76},
        {"make the root", [&] { d.make_directory("C:\\", here); }, 75},
        {"change to missing", [&] { d.change_directory("C:\\MISSING", here); }, 76},
        {"change to a file", [&] { d.change_directory("C:\\FILE.TXT", here); }, 76},
        {"remove missing", [&] { d.remove_directory("C:\\MISSING", here); }, 76},
        {"remove a file", [&] { d.remove_directory("C:\\FILE.TXT", here); }, 76},
        {"remove not empty", [&] { d.remove_directory("C:\\SLIDES", here); }, 75},
        {"remove the root", [&] { d.remove_directory("C:\\", here); }, 75},
        {"remove new", [&] { d.remove_directory("C:\\NEW", here); }, std::nullopt},
        {"change into empty", [&] { d.change_directory("C:\\EMPTY", here); }, std::nullopt},
        {"remove the current one", [&] { d.remove_directory("C:\\EMPTY", here); }, 75},
        {"back to the root", [&] { d.change_directory("C:..", here); }, std::nullopt},
        {"remove empty", [&] { d.remove_directory("C:EMPTY", here); }, std::nullopt},
        {"open missing", [&] { d.open_input("C:\\MISSING.TXT", here); }, 53},
        {"open in a missing folder", [&] { d.open_input("C:\\NODIR\\X.TXT", here); }, 76},
        {"open through a file", [&] { d.open_input("C:\\FILE.TXT\\X", here); }, 76},
        {"open a directory", [&] { d.open_input("C:\\SLIDES", here); }, 75},
        {"create over a directory", [&] { d.open_output("C:\\SLIDES", here); }, 75},
        {"create in a missing folder", [&] { d.open_output("C:\\NODIR\\X.TXT", here); }, 76},
        {"create with a bad name", [&] { d.open_output("C:0000*017.350", here); }, 64},
    };
    for (const auto& c : cases) {
        try {
            c.operation();
            // Getting here means that nothing was thrown, which is right only for a row without a
            // code.
            EXPECT_FALSE(c.code.has_value()) << c.what << " succeeded";
        } catch (const Failure& failure) {
            // An unexpected failure ends the test here, before the empty code would be
            // dereferenced.
            ASSERT_TRUE(c.code.has_value()) << c.what << " failed with " << number(failure.code());
            EXPECT_EQ(number(failure.code()), *c.code) << c.what;
            EXPECT_EQ(failure.location(), here) << c.what;
        }
    }
    // NEW and EMPTY are gone again, and the refused operations have left nothing behind, such as a
    // file from a create that failed.
    EXPECT_EQ(testing::host_tree(host('C')),
              (std::set<std::string>{"SLIDES", "SLIDES/X.350", "FILE.TXT"}));
}

TEST_F(FolderDrivesTest, EachDriveKeepsItsOwnCurrentDirectory) {
    // The parent comes first, because making a directory below a missing one fails with
    // path_not_found.
    drives.make_directory("B:\\SLIDES", here);
    drives.make_directory("B:\\SLIDES\\SUB", here);
    drives.change_directory("B:\\SLIDES", here);
    EXPECT_EQ(drives.current_drive(), 'C');
    EXPECT_EQ(drives.current_directory('b'), "SLIDES");
    EXPECT_EQ(drives.current_directory('C'), "");

    write_file(drives, "B:00000017.350", "R\r\n");       // lands in B:\SLIDES
    write_file(drives, "CONFIG.DRV", "B,,,SLIDES\r\n");  // the current drive's root
    EXPECT_TRUE(fs::exists(host('B', "SLIDES/00000017.350")));
    EXPECT_TRUE(fs::exists(host('C', "CONFIG.DRV")));

    drives.change_directory("B:SUB", here);
    EXPECT_EQ(drives.current_directory('B'), "SLIDES\\SUB");
    EXPECT_EQ(failure_of([&] { drives.change_directory("B:NOWHERE", here); }),
              FailureCode::path_not_found);
    EXPECT_EQ(drives.current_directory('B'), "SLIDES\\SUB");  // a failed change moves nothing
    drives.change_directory("B:..", here);
    EXPECT_EQ(drives.current_directory('B'), "SLIDES");

    // Changing the current drive leaves the directories alone: the same text CONFIG.DRV that went
    // to the root of C now lands in B:\SLIDES.
    drives.set_current_drive('b', here);
    EXPECT_EQ(drives.current_drive(), 'B');
    write_file(drives, "CONFIG.DRV", "X\r\n");
    EXPECT_TRUE(fs::exists(host('B', "SLIDES/CONFIG.DRV")));
    // A path without a letter belongs to the current drive, so this moves B to its root.
    drives.change_directory("\\", here);
    EXPECT_EQ(drives.current_directory('B'), "");
}

TEST_F(FolderDrivesTest, DriveWithoutAFolderOrWhoseFolderIsGoneIsNotReady) {
    // The fixture has folders for B and C alone, so D is not ready for any of these operations,
    // whether they read, write or just select it.
    const std::function<void()> operations[] = {
        [&] { drives.open_output("D:X", here); },
        [&] { drives.open_input("D:X", here); },
        [&] { drives.list("D:*.*", EntrySizes::skip, here); },
        [&] { drives.change_directory("D:\\", here); },
        [&] { drives.make_directory("D:\\X", here); },
        [&] { drives.free_bytes('D', here); },
        [&] { drives.set_current_drive('D', here); },
    };
    for (const auto& operation : operations) {
        EXPECT_EQ(failure_of(operation), FailureCode::not_ready);
    }

    const auto folder = host('B');
    // Moving the host folder away while the drives object lives shows that readiness is judged at
    // the time of the operation: B fails now and works again after the folder is moved back.
    fs::rename(folder, folder.string() + ".away");
    EXPECT_EQ(failure_of([&] { write_file(drives, "B:X", "X"); }), FailureCode::not_ready);
    EXPECT_EQ(failure_of([&] { drives.list("B:*.*", EntrySizes::skip, here); }),
              FailureCode::not_ready);
    fs::rename(folder.string() + ".away", folder);
    write_file(drives, "B:X", "X");  // ready again
    EXPECT_TRUE(fs::exists(host('B', "X")));
}

TEST_F(FolderDrivesTest, ReadsLinesUpToLfWithoutTheCr) {
    struct Case {
        std::string bytes;
        std::size_t max_bytes;
        std::vector<std::string> lines;
    };
    // The bound counts data bytes: with 4, ABCDEFGHIJ gives ABCD, and the next read starts at K. A
    // line that exactly fills its bound leaves no empty line behind, as ABC with 3 shows. The
    // literal with Ctrl-Z is split because a hex escape would take the following B as another
    // digit.
    const Case cases[] = {
        {"A\r\nB\r\n", 255, {"A", "B"}},
        {"A\nB", 255, {"A", "B"}},  // a last line without a line end
        {"", 255, {}},
        {"\r\n", 255, {""}},
        {"\r\n\r\n", 255, {"", ""}},
        {"A\r", 255, {"A"}},
        {"AB\rCD\r\n", 255, {"AB\rCD"}},  // a CR inside a line is data
        {"A\x1a"
         "B\r\n",
         255,
         {"A"}},                                // Ctrl-Z ends the file
        {"ABCDEFGHIJ\r\nK", 4, {"ABCD", "K"}},  // the rest of a long line skipped
        {"ABC\r\nD", 3, {"ABC", "D"}},
        {"AB\rXYZ\r\n", 3, {"AB\r"}},
        {"\x80\xc9\xff,\"Q\"\r\n", 255, {"\x80\xc9\xff,\"Q\""}},  // CP437 bytes as they are
    };
    for (const auto& c : cases) {
        write_host_file(host('C', "LINES.TXT"), c.bytes);
        auto file = drives.open_input("LINES.TXT", here);
        std::vector<std::string> lines;
        // The end of the file is signalled by a failure, not by an empty line, which is valid
        // data. Leaving the loop on any failure keeps a wrong code from repeating for ever.
        while (true) {
            try {
                lines.push_back(drives.read_line(file, c.max_bytes, here));
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.code(), FailureCode::input_past_end);
                break;
            }
        }
        drives.close(file, here);
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
}

// A line is read no further than its bound: a sparse file of a terabyte
// without a line end (a data file or a CONFIG.DRV) gives its first bytes at
// once instead of being read to its end, which would take the better part
// of an hour.
TEST_F(FolderDrivesTest, StopsReadingALineAtItsBound) {
    constexpr std::size_t bound = 4097;
    for (const char* name : {"HUGE.350", "CONFIG.DRV"}) {
        write_host_file(host('C', name), "00000017,");
        std::error_code error;
        // Growing the file to 2^40 bytes adds a hole that reads as zeros and takes almost no disk
        // space. The error is returned instead of thrown, so the facility check below can deal
        // with it.
        fs::resize_file(host('C', name), std::uintmax_t{1} << 40, error);
        KADRIX_NEED_FACILITY(
            "sparse-files", !error,
            "the temporary folder holds no sparse file of a terabyte: " + error.message());
        auto file = drives.open_input(name, here);
        const std::string line = drives.read_line(file, bound, here);
        drives.close(file, here);
        // The prefix is 9 bytes, so 4088 zero bytes fill the line to its bound of 4097. Zeros are
        // data and do not end the line.
        EXPECT_EQ(line, "00000017," + std::string(bound - 9, '\0')) << name;
        fs::remove(host('C', name));
    }
}

TEST_F(FolderDrivesTest, WritesBytesAsTheyAreAndNamesAsUtf8) {
    std::string all;
    // The counter is an int because a char could never reach 256 and the loop would not end. The
    // bytes include CR, LF and Ctrl-Z, which writing must pass through untouched.
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    write_file(drives, "C:\x80\x9a.TXT", all);  // Ç and Ü in CP437
    EXPECT_EQ(read_host_file(host('C', "\u00c7\u00dc.TXT")), all);
    // The listing turns the UTF-8 host name back into the CP437 bytes it was created from.
    EXPECT_EQ(names_of(drives.list("*.TXT", EntrySizes::skip, here)),
              (std::vector<std::string>{"\x80\x9a.TXT"}));
}

TEST_F(FolderDrivesTest, HandlesAreCheckedAndNeverReused) {
    write_host_file(host('C', "IN.TXT"), "A\r\n");
    auto in = drives.open_input("IN.TXT", here);
    auto out = drives.open_output("OUT.TXT", here);
    EXPECT_EQ(failure_of([&] { drives.write(in, "X", here); }), FailureCode::bad_file_mode);
    EXPECT_EQ(failure_of([&] { drives.read_line(out, 10, here); }), FailureCode::bad_file_mode);
    // Open files are compared by the file they resolve to, not by the text given: "out.txt" and
    // "C:\OUT.TXT" both mean the file held open for output, which refuses reading as well as
    // writing.
    EXPECT_EQ(failure_of([&] { drives.open_output("out.txt", here); }),
              FailureCode::file_already_open);
    EXPECT_EQ(failure_of([&] { drives.open_input("C:\\OUT.TXT", here); }),
              FailureCode::file_already_open);
    drives.close(in, here);
    drives.close(in, here);  // closing again does nothing
    // A closed handle gives bad_file_number, whereas an open one used the wrong way gives
    // bad_file_mode.
    EXPECT_EQ(failure_of([&] { drives.read_line(in, 10, here); }), FailureCode::bad_file_number);
    auto again = drives.open_input("IN.TXT", here);
    // A fresh handle for the same file keeps the old value invalid, so a stale copy cannot reach
    // the newly opened file.
    EXPECT_NE(again, in);
    drives.close_all();
    EXPECT_EQ(failure_of([&] { drives.write(out, "X", here); }), FailureCode::bad_file_number);
}

TEST_F(FolderDrivesTest, ListsMatchingDosNamesDirectoriesFirstThenByName) {
    // The last four names have no DOS form: an extension of four letters, one of eight, an empty
    // base name and a space. They are left out of the listings without causing a failure.
    for (const char* name : {"00000017.350", "00000002.350", "intal.350", "INTAL", "X.3500",
                             "readme.markdown", ".hidden.350", "a b.350"}) {
        write_host_file(host('C', name), "12345");
    }
    fs::create_directory(host('C', "SLIDES"));
    fs::create_directory(host('C', "OLD.350"));
    write_host_file(host('C', "SLIDES/IN.350"), "");
    // The link has a valid DOS name and an existing target, yet no listing below shows it.
    fs::create_symlink(host('C', "INTAL"), host('C', "LINK.350"));

    EXPECT_EQ(names_of(drives.list("C:*.350", EntrySizes::skip, here)),
              (std::vector<std::string>{"OLD.350", "00000002.350", "00000017.350", "INTAL.350"}));
    auto all = drives.list("*.*", EntrySizes::read, here);
    EXPECT_EQ(names_of(all), (std::vector<std::string>{"OLD.350", "SLIDES", "00000002.350",
                                                       "00000017.350", "INTAL", "INTAL.350"}));
    // A directory has no size even when sizes are asked for; the file two places on has the 5
    // bytes written above.
    EXPECT_EQ(all[0], (DirEntry{"OLD.350", true, std::nullopt}));
    EXPECT_EQ(all[2], (DirEntry{"00000002.350", false, 5}));
    EXPECT_EQ(names_of(drives.list("C:\\SLIDES\\*.*", EntrySizes::skip, here)),
              (std::vector<std::string>{"IN.350"}));
    drives.change_directory("SLIDES", here);
    EXPECT_EQ(names_of(drives.list("C:*.*", EntrySizes::skip, here)),
              (std::vector<std::string>{"IN.350"}));
    EXPECT_TRUE(drives.list("*.220", EntrySizes::skip, here).empty());  // no match is no failure
    EXPECT_EQ(failure_of([&] { drives.list("*.*.*", EntrySizes::skip, here); }),
              FailureCode::bad_file_name);
    EXPECT_EQ(failure_of([&] { drives.list("C:\\NONE\\*.*", EntrySizes::skip, here); }),
              FailureCode::path_not_found);
    EXPECT_GT(drives.free_bytes('c', here), 0u);
}

TEST_F(FolderDrivesTest, StateTravelsToAnotherDrivesObject) {
    drives.make_directory("B:\\SLIDES", here);
    drives.change_directory("B:\\SLIDES", here);
    drives.set_current_drive('B', here);
    const auto state = drives.state();
    EXPECT_EQ(state, (DriveState{'B', {{'B', "SLIDES"}, {'C', ""}}}));

    // The second object is built on the same host folders, so the directory named in the state
    // exists there too.
    FolderDrives next({{'B', drives.host_folder('B')}, {'C', drives.host_folder('C')}});
    EXPECT_TRUE(next.restore(state));
    EXPECT_EQ(next.current_drive(), 'B');
    EXPECT_EQ(next.current_directory('B'), "SLIDES");

    FolderDrives other({{'B', drives.host_folder('B')}, {'C', drives.host_folder('C')}});
    // Restoring takes the usable parts and returns false for the rest. Q and Z have no folder and
    // "..\X" is no valid directory, so the drive stays C and B stays at its root, but C takes
    // "OK", a directory this test never creates.
    EXPECT_FALSE(other.restore(DriveState{'Q', {{'B', "..\\X"}, {'C', "OK"}, {'Z', "Y"}}}));
    EXPECT_EQ(other.current_drive(), 'C');
    EXPECT_EQ(other.current_directory('B'), "");
    EXPECT_EQ(other.current_directory('C'), "OK");
}

}  // namespace
}  // namespace kadrix::platform
