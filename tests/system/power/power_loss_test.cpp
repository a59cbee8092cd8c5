// Power cut at every operation of a save, a CONFIG.DRV save, an import of
// records by kadrix-records and an export of a table, a PDF of kadrix-labels
// and a run of the PDF printer, the directory maintenance and a probe file.
// Each operation runs through the real folder drives on a folder of
// kadrix_powercut_fs, a FUSE file system that keeps only what an fsync made
// durable. For each cut
// point the folder is read as it is after the power comes back: once with
// every pending change lost, and with random prefixes of them kept (as a
// disk may have written part of its queue). Every record must then be its
// old version or its new one, whole; what a finished step wrote must be
// there; no hidden file but the temporary file of a dead save may be left,
// and a directory that lists as empty must erase.
//
// KADRIX_POWER_LOSS_ROUNDS (default 2) is the number of random prefixes per
// cut point; a larger number makes a longer run. The file system needs
// /dev/fuse, and fusermount3 (Debian package fuse3) when not run as root;
// without them the tests fail and say so, unless KADRIX_ALLOW_SKIP names
// fuse.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/files/private/folder_drives.h"
#include "platform/files/private/output_file.h"
#include "platform/pdf/pdf_renderer_drawing.h"
#include "platform/pdf/printer_font.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
#include "tests/support/config_dialog_save.h"
#include "tests/support/counting_drives.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/facility.h"
#include "tools/records/record_commands.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;

constexpr int loc = 910;

// Drives that report each finished step (a closed output file, a directory
// made or removed) on a pipe, so the test knows what must be durable.
class StepDrives : public kadrix::testing::CountingDrives {
public:
    StepDrives(Drives& inner, int report) : CountingDrives(inner), m_report(report) {}
    FileHandle open_output(std::string_view name, int location) override {
        const FileHandle file = CountingDrives::open_output(name, location);
        m_outputs.push_back(file.number);
        return file;
    }
    void close(FileHandle file, int location) override {
        const bool output = std::erase(m_outputs, file.number) != 0;
        CountingDrives::close(file, location);
        if (output) {
            step_done();
        }
    }
    void make_directory(std::string_view path, int location) override {
        CountingDrives::make_directory(path, location);
        step_done();
    }
    void remove_directory(std::string_view path, int location) override {
        CountingDrives::remove_directory(path, location);
        step_done();
    }

private:
    void step_done() {
        const char done = 1;
        (void)!::write(m_report, &done, 1);
    }
    int m_report;
    std::vector<int> m_outputs;
};

// What a file or a directory may be after a cut: as before, or as after
// step `step`; once that step has finished, only as after.
struct Expected {
    std::string host_path;  // below the drive's root
    bool is_directory = false;
    std::optional<std::string> before;  // contents; for a directory "" if it exists
    std::optional<std::string> after;
    int step = 1;
    bool probe = false;  // a probe file: empty or absent, whatever finished
    // Where the new contents are not known to the byte (a PDF): what they
    // must be instead of `after`.
    std::function<bool(const std::string&)> after_is = {};
};

struct Scenario {
    std::string name;
    std::function<void(const fs::path&)> prepare;
    std::function<void(Drives&)> act;
    std::vector<Expected> expected;
    // Instead of `act`: what a tool does on the folder by itself, and how
    // many of its steps it finished.
    std::function<int(const fs::path& root)> tool = {};
};

std::string record(const std::string& number, const std::string& title) {
    return number + "," + title + ",BLUE HILLS,1957,KODACHROME,,,,,,,,1,2,A\r\n";
}

void save(Drives& drives, const std::string& name, const std::string& bytes) {
    const FileHandle h = drives.open_output(name, loc);
    drives.write(h, bytes.substr(0, bytes.size() / 2), loc);
    drives.write(h, bytes.substr(bytes.size() / 2), loc);
    drives.close(h, loc);
}

const std::string old_17 = record("00000017", "OLD TITLE OF SEVENTEEN");
const std::string new_17 = record("00000017", "A NEW AND LONGER TITLE OF 17");
const std::string new_18 = record("00000018", "EIGHTEEN");
const std::string new_19 = record("00000019", "NINETEEN");

// kadrix-records import of 00000017 (replaced), 00000018 and 00000019 into
// SLIDES, from a table made by its export of those records. The table lies
// outside the power-cut file system. A finished save is a finished step: the
// import says how many it wrote before a failure stopped it.
int import_three(const fs::path& root) {
    const fs::path table_folder =
        fs::temp_directory_path() / ("kadrix-import-" + std::to_string(::getpid()));
    fs::create_directories(table_folder);
    testing::write_host_file(table_folder / "00000017.350", new_17);
    testing::write_host_file(table_folder / "00000018.350", new_18);
    testing::write_host_file(table_folder / "00000019.350", new_19);
    const auto& table = labels::formats::format_350();
    std::ostringstream csv;
    std::ostringstream out;
    std::ostringstream err;
    records::export_records({table_folder, {&table}, std::nullopt}, csv, err);
    testing::write_host_file(table_folder / "records.csv", csv.str());
    records::ImportRequest request{table_folder / "records.csv", root / "SLIDES", &table};
    request.replace = true;
    const int status = records::import_records(request, out, err);
    fs::remove_all(table_folder);
    if (status == records::exit_done) {
        return 3;
    }
    std::smatch written;
    const std::string said = err.str();
    return std::regex_search(said, written, std::regex("(\\d+) records? w[a-z]+ written before"))
               ? std::stoi(written[1])
               : 0;
}
const std::string new_20 = record("00000020", "TWENTY");

// kadrix-records export of SLIDES to table.csv beside it, over an old table.
int export_table(const fs::path& root) {
    const auto& table = labels::formats::format_350();
    std::ostringstream out;
    std::ostringstream err;
    return records::export_records({root / "SLIDES", {&table}, root / "table.csv"}, out, err) ==
                   records::exit_done
               ? 1
               : 0;
}
const std::string old_table = "accession,line1\r\nOLD,TABLE\r\n";
std::string exported_table() {
    std::ostringstream csv;
    std::ostringstream err;
    const fs::path folder =
        fs::temp_directory_path() / ("kadrix-export-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    testing::write_host_file(folder / "00000017.350", new_17);
    testing::write_host_file(folder / "00000018.350", new_18);
    const auto& table = labels::formats::format_350();
    records::export_records({folder, {&table}, std::nullopt}, csv, err);
    fs::remove_all(folder);
    return csv.str();
}

// A whole PDF, as far as a look at its two ends tells.
bool is_whole_pdf(const std::string& bytes) {
    return bytes.starts_with("%PDF-") && bytes.find("%%EOF", bytes.size() - 8) != std::string::npos;
}
const std::string old_pdf = "%PDF-1.5 THE LABELS PRINTED BEFORE %%EOF\n";

// kadrix-labels -o labels.pdf of a record of SLIDES, over an old PDF.
int labels_pdf(const fs::path& root) {
    const std::string record = (root / "SLIDES" / "00000017.350").string();
    const std::string output = (root / "labels.pdf").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(KADRIX_LABELS, KADRIX_LABELS, "--quiet", "-o", output.c_str(), record.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

// One print run of 350 through the PDF printer into pdf-labels/, a folder it
// makes (and, as no DOS name, none of the drives').
int pdf_printer_run(const fs::path& root) {
    const PrinterFont font;
    JobPrinter printer(std::make_unique<PdfDestination>(
        root / "pdf-labels", PdfOptions{}, std::make_unique<PdfRendererDrawing>(font), [] {
            std::tm t{};
            t.tm_year = 2024 - 1900;
            t.tm_mon = 0;
            t.tm_mday = 2;
            t.tm_hour = 3;
            t.tm_min = 4;
            t.tm_sec = 5;
            t.tm_isdst = -1;
            return std::chrono::system_clock::from_time_t(std::mktime(&t));
        }));
    const auto& table = labels::formats::format_350();
    labels::LabelRecord record;
    record.field(1) = "00000017";
    record.field(2) = "BLUE HILLS";
    labels::LabelSettings settings;
    settings.print_option = "1";
    settings.label_size = "1";
    printer.begin_run(labels::label_stock_of(table, settings));
    labels::print_run(printer, table, record, "A", settings, 1, loc);
    return 1;
}

std::vector<Scenario> scenarios() {
    const auto slides = [](const fs::path& root) { fs::create_directory(root / "SLIDES"); };
    const auto slides_with_17 = [](const fs::path& root) {
        fs::create_directory(root / "SLIDES");
        testing::write_host_file(root / "SLIDES" / "00000017.350", old_17);
    };
    const Expected slides_kept{"SLIDES", true, "", "", 1, false};
    return {
        {"first save",
         slides,
         [](Drives& d) { save(d, "C:\\SLIDES\\00000017.350", new_17); },
         {slides_kept, {"SLIDES/00000017.350", false, std::nullopt, new_17, 1, false}}},
        {"save replacing a record",
         slides_with_17,
         [](Drives& d) { save(d, "C:\\SLIDES\\00000017.350", new_17); },
         {slides_kept, {"SLIDES/00000017.350", false, old_17, new_17, 1, false}}},
        {"CONFIG.DRV save",
         [](const fs::path& root) {
             testing::write_host_file(root / "CONFIG.DRV", "C,,,OLD\\SLIDES\r\n");
         },
         [](Drives& d) { kadrix::testing::save_config_by_dialog(d, "NEW\\SLIDES"); },
         {{"CONFIG.DRV", false, "C,,,OLD\\SLIDES\r\n", "C,,,NEW\\SLIDES\r\n", 1, false}}},
        {"import of three records",
         slides_with_17,
         {},
         {slides_kept,
          {"SLIDES/00000017.350", false, old_17, new_17, 1, false},
          {"SLIDES/00000018.350", false, std::nullopt, new_18, 2, false},
          {"SLIDES/00000019.350", false, std::nullopt, new_19, 3, false}},
         import_three},
        {"make a directory and save into it",
         [](const fs::path&) {},
         [](Drives& d) {
             d.make_directory("C:\\NEW", loc);
             save(d, "C:\\NEW\\00000020.350", new_20);
         },
         {{"NEW", true, std::nullopt, "", 1, false},
          {"NEW/00000020.350", false, std::nullopt, new_20, 2, false}}},
        {"erase a directory",
         [](const fs::path& root) {
             fs::create_directory(root / "SLIDES");
             // The temporary file of a save whose process is long gone.
             testing::write_host_file(root / "SLIDES" / ".kadrix-999999999-1.tmp", "00000");
         },
         [](Drives& d) { d.remove_directory("C:\\SLIDES", loc); },
         {{"SLIDES", true, "", std::nullopt, 1, false}}},
        {"kadrix-labels PDF",
         [](const fs::path& root) {
             fs::create_directory(root / "SLIDES");
             testing::write_host_file(root / "SLIDES" / "00000017.350", new_17);
             testing::write_host_file(root / "labels.pdf", old_pdf);
         },
         {},
         {slides_kept,
          {"SLIDES/00000017.350", false, new_17, new_17, 1, false},
          {"labels.pdf", false, old_pdf, std::nullopt, 1, false, is_whole_pdf}},
         labels_pdf},
        {"a run of the PDF printer",
         [](const fs::path&) {},
         {},
         {{"pdf-labels", true, std::nullopt, "", 1, false},
          {"pdf-labels/20240102-030405-350-00000017.pdf", false, std::nullopt, std::nullopt, 1,
           false, is_whole_pdf}},
         pdf_printer_run},
        {"export of a table",
         [](const fs::path& root) {
             fs::create_directory(root / "SLIDES");
             testing::write_host_file(root / "SLIDES" / "00000017.350", new_17);
             testing::write_host_file(root / "SLIDES" / "00000018.350", new_18);
             testing::write_host_file(root / "table.csv", old_table);
         },
         {},
         {slides_kept,
          {"SLIDES/00000017.350", false, new_17, new_17, 1, false},
          {"SLIDES/00000018.350", false, new_18, new_18, 1, false},
          {"table.csv", false, old_table, exported_table(), 1, false}},
         export_table},
        {"probe file",
         slides,
         [](Drives& d) { d.create_empty("C:\\SLIDES\\INTAL.350", loc); },
         {slides_kept, {"SLIDES/INTAL.350", false, std::nullopt, "", 1, true}}},
    };
}

// One mount of the file system with the power cut at one operation.
struct CutRun {
    long operations = 0;
    int steps_done = 0;
};

class PowerLoss : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kadrix-power-XXXXXX").string();
        m_base = ::mkdtemp(tmpl.data());
        m_backing = m_base / "backing";
        m_mount = m_base / "mount";
        fs::create_directory(m_backing);
        fs::create_directory(m_mount);
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse >= 0) {
            ::close(fuse);
        }
        KADRIX_NEED_FACILITY("fuse", fuse >= 0,
                             "no /dev/fuse to mount the power-cut file system on");
        KADRIX_NEED_FACILITY("fuse", ::geteuid() == 0 || fs::exists("/usr/bin/fusermount3"),
                             "not root and no fusermount3 (Debian package fuse3): the power-cut "
                             "file system cannot mount");
    }
    void TearDown() override {
        ::umount2(m_mount.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }

    // Mounts, runs the scenario's steps in a child process (which then
    // exits, as a machine that loses power does), unmounts. Nothing if the
    // file system did not mount.
    std::optional<CutRun> run(const Scenario& scenario, long cut_at, const char* mode,
                              unsigned seed) {
        for (const auto& entry : fs::directory_iterator(m_backing)) {
            fs::remove_all(entry.path());
        }
        scenario.prepare(m_backing);
        const fs::path report = m_base / "report";
        int ready[2];
        if (::pipe(ready) != 0) {
            return std::nullopt;
        }
        const pid_t fs_pid = ::fork();
        if (fs_pid == 0) {
            ::close(ready[0]);
            const std::string cut = std::to_string(cut_at);
            const std::string seed_text = std::to_string(seed);
            const std::string fd_text = std::to_string(ready[1]);
            ::execl(KADRIX_POWERCUT_FS, KADRIX_POWERCUT_FS, m_backing.c_str(), m_mount.c_str(),
                    cut.c_str(), mode, seed_text.c_str(), fd_text.c_str(), report.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool mounted = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!mounted) {
            ::waitpid(fs_pid, nullptr, 0);
            return std::nullopt;
        }
        CutRun result;
        result.steps_done = run_steps(scenario);
        unmount();
        int status = 0;
        ::waitpid(fs_pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the power-cut file system ended with status " << status;
        std::ifstream in(report);
        std::string word;
        in >> word >> result.operations;
        return result;
    }

    int run_steps(const Scenario& scenario) {
        int steps[2];
        EXPECT_EQ(::pipe(steps), 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(steps[0]);
            try {
                if (scenario.tool) {
                    const std::string done(static_cast<std::size_t>(scenario.tool(m_mount)), 1);
                    (void)!::write(steps[1], done.data(), done.size());
                } else {
                    FolderDrives folder({{'C', m_mount.string()}}, 'C');
                    StepDrives drives(folder, steps[1]);
                    scenario.act(drives);
                }
            } catch (const Failure&) {
                // the power went off
            }
            ::_exit(0);
        }
        ::close(steps[1]);
        int done = 0;
        char byte = 0;
        while (::read(steps[0], &byte, 1) == 1) {
            ++done;
        }
        ::close(steps[0]);
        ::waitpid(writer, nullptr, 0);
        return done;
    }

    void unmount() {
        if (::umount2(m_mount.c_str(), 0) == 0) {
            return;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execlp("fusermount3", "fusermount3", "-u", m_mount.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::waitpid(pid, nullptr, 0);
    }

    // Checks the folder as the power cut left it; the number of failures found.
    void check(const Scenario& scenario, const CutRun& run, const std::string& where) {
        const std::string context = scenario.name + ", " + where;
        std::set<std::string> known;
        for (const auto& e : scenario.expected) {
            known.insert(e.host_path);
            check_one(e, run.steps_done, context);
        }
        for (const auto& entry : fs::recursive_directory_iterator(m_backing)) {
            const std::string path = fs::relative(entry.path(), m_backing).string();
            const std::string name = entry.path().filename().string();
            if (known.count(path) != 0) {
                continue;
            }
            if (name.starts_with(".")) {
                EXPECT_TRUE(entry.is_regular_file() && is_abandoned_temporary(name))
                    << context << ": a hidden file that no erase would remove: " << path;
            } else {
                ADD_FAILURE() << context << ": an entry nobody wrote: " << path;
            }
        }
        check_listings_and_erase(context);
    }

    void check_one(const Expected& e, int steps_done, const std::string& context) {
        const fs::path path = m_backing / e.host_path;
        std::optional<std::string> now;
        if (fs::exists(path)) {
            if (e.is_directory) {
                EXPECT_TRUE(fs::is_directory(path)) << context << ": " << e.host_path;
                now = "";
            } else {
                now = testing::read_host_file(path);
            }
        }
        if (e.probe) {
            EXPECT_TRUE(!now || now->empty()) << context << ": the probe file holds " << *now;
            return;
        }
        const bool finished = steps_done >= e.step;
        const bool as_after = e.after_is ? now && e.after_is(*now) : now == e.after;
        const bool as_before = now == e.before;
        EXPECT_TRUE(as_after || (!finished && as_before))
            << context << ": " << e.host_path << " is "
            << (now ? "\"" + now->substr(0, 60) + "\"" : std::string("absent"))
            << (finished ? " after its step finished" : ", neither as before nor as after");
    }

    void check_listings_and_erase(const std::string& context) {
        FolderDrives drives({{'C', m_backing.string()}}, 'C');
        std::vector<std::string> folders{"C:\\"};
        for (const auto& entry : fs::directory_iterator(m_backing)) {
            if (entry.is_directory() && dos_name_of_host(entry.path().filename().string())) {
                folders.push_back("C:\\" + entry.path().filename().string());
            }
        }
        for (const auto& folder : folders) {
            std::vector<DirEntry> entries;
            const auto failure = testing::failure_of(
                [&] { entries = drives.list(folder + "\\*.*", EntrySizes::read, loc); });
            EXPECT_EQ(failure, std::nullopt) << context << ": listing " << folder;
            for (const auto& e : entries) {
                EXPECT_FALSE(e.name.starts_with(".")) << context << ": listed " << e.name;
            }
            if (folder != "C:\\" && entries.empty() && !failure) {
                EXPECT_EQ(testing::failure_of([&] { drives.remove_directory(folder, loc); }),
                          std::nullopt)
                    << context << ": " << folder << " lists as empty but cannot be erased";
            }
        }
    }

    static int rounds() {
        const char* text = std::getenv("KADRIX_POWER_LOSS_ROUNDS");
        const int n = text != nullptr ? std::atoi(text) : 0;
        return n > 0 ? n : 2;
    }

    fs::path m_base;
    fs::path m_backing;
    fs::path m_mount;
};

TEST_F(PowerLoss, EveryCutLeavesEachFileOldOrNewAndNoTraceOfTheSave) {
    int cut_points = 0;
    int states = 0;
    for (const Scenario& scenario : scenarios()) {
        const auto whole = run(scenario, 0, "keep", 0);
        KADRIX_NEED_FACILITY("fuse", whole.has_value(), "the power-cut file system did not mount");
        ASSERT_GT(whole->operations, 0) << scenario.name;
        check(scenario, *whole, "no cut");
        ++states;
        // One more cut point than operations: after the last one, before the
        // queue reaches the disk.
        for (long cut = 1; cut <= whole->operations + 1; ++cut) {
            ++cut_points;
            const std::string at = "cut at operation " + std::to_string(cut);
            if (auto r = run(scenario, cut, "drop", 0)) {
                check(scenario, *r, at + ", pending lost");
                ++states;
            }
            for (int round = 1; round <= rounds(); ++round) {
                const auto seed = static_cast<unsigned>(cut * 1000 + round);
                if (auto r = run(scenario, cut, "prefix", seed)) {
                    check(scenario, *r, at + ", a prefix kept (seed " + std::to_string(seed) + ")");
                    ++states;
                }
            }
        }
        if (HasFailure()) {
            break;
        }
    }
    std::cout << "power loss: " << cut_points << " cut points, " << states << " states checked\n";
    RecordProperty("cut_points", cut_points);
    RecordProperty("states_checked", states);
}

// The flush of the folder after the rename fails (the file system's last
// operation of the save is cut): the save is reported failed, as it may not
// be on the disk, yet the data file the programs read from then on holds the
// new record whole; after the power cut it holds the old one or the new.
TEST_F(PowerLoss, AFailedFlushOfTheFolderIsReportedAndLeavesTheNewRecordInPlace) {
    const fs::path seen_file = m_base / "seen";
    Scenario scenario{
        "save whose folder flush fails",
        [](const fs::path& root) {
            fs::create_directory(root / "SLIDES");
            testing::write_host_file(root / "SLIDES" / "00000017.350", old_17);
        },
        {},
        {{"SLIDES", true, "", "", 1, false},
         {"SLIDES/00000017.350", false, old_17, new_17, 1, false}},
        [&](const fs::path& root) {
            FolderDrives drives({{'C', root.string()}}, 'C');
            std::string said = "no failure";
            try {
                save(drives, "C:\\SLIDES\\00000017.350", new_17);
            } catch (const FolderNotFlushed& failure) {
                said = "folder not flushed, failure " + std::to_string(number(failure.code()));
            }
            testing::write_host_file(
                seen_file, said + "\n" + testing::read_host_file(root / "SLIDES" / "00000017.350"));
            return 0;
        }};
    const auto whole = run(scenario, 0, "keep", 0);
    KADRIX_NEED_FACILITY("fuse", whole.has_value(), "the power-cut file system did not mount");
    // The last operation of the save is the flush of its folder.
    const auto cut = run(scenario, whole->operations, "drop", 0);
    ASSERT_TRUE(cut);
    EXPECT_EQ(testing::read_host_file(seen_file), "folder not flushed, failure 57\n" + new_17);
    check(scenario, *cut, "cut at the flush of the folder");
}

}  // namespace
}  // namespace kadrix::platform
