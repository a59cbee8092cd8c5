// Several workstations on one data folder, as on a file server: savers in
// threads, each with drives of its own, and a kadrix-records import, saving
// the same and different accession numbers at once while others list and
// load the folder and create probe files. Every data file (and every version kept beside one)
// reads as one whole record by one saver; listings never fail and never
// show a temporary name. And the lost update: a save over a version the
// workstation has not seen keeps that version beside it.
//
// KADRIX_SHARED_ROUNDS (default 1000) is the number of rounds per saver.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "labels/formats/formats.h"
#include "platform/files/private/folder_drives.h"
#include "platform/files/private/output_file.h"
#include "tests/support/drive_test_support.h"
#include "tools/records/record_commands.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using testing::failure_of;

constexpr int loc = 920;
constexpr int savers = 4;
// One more workstation, which saves by kadrix-records import.
constexpr int importer = savers;
const std::vector<std::string> shared_numbers = {"00000001", "00000002", "00000003"};

int rounds() {
    const char* text = std::getenv("KADRIX_SHARED_ROUNDS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 1000;
}

std::string own_number(int saver) {
    return "0000010" + std::to_string(saver);
}

// A record whose every byte follows from its number, saver and round, so a
// mix of two saves or a cut-off one reads as no record at all.
std::string record(const std::string& number, int saver, int round) {
    if (saver == importer) {
        // A record the import takes: short text values, then a print
        // option, a label size and a suffix from their lists.
        return number + ",SAVER " + std::to_string(saver) + " ROUND " + std::to_string(round) +
               ",IMPORTED,END " + std::to_string(saver) + "/" + std::to_string(round) +
               ",,,,,,,,,1,2,A\r\n";
    }
    const std::string filler(static_cast<std::size_t>((saver * 131 + round * 17) % 700), 'X');
    return number + ",SAVER " + std::to_string(saver) + " ROUND " + std::to_string(round) + "," +
           filler + ",END " + std::to_string(saver) + "/" + std::to_string(round) + "\r\n";
}

bool is_whole_record(const std::string& number, const std::string& line) {
    int saver = -1;
    int round = -1;
    const std::string head = number + ",SAVER %d ROUND %d,";
    if (std::sscanf(line.c_str(), head.c_str(), &saver, &round) != 2) {
        return false;
    }
    return line + "\r\n" == record(number, saver, round);
}

void save(Drives& drives, const std::string& name, const std::string& bytes) {
    const FileHandle h = drives.open_output(name, loc);
    drives.write(h, bytes.substr(0, bytes.size() / 3), loc);
    drives.write(h, bytes.substr(bytes.size() / 3), loc);
    drives.close(h, loc);
}

std::string load(Drives& drives, const std::string& name) {
    const FileHandle h = drives.open_input(name, loc);
    std::string line;
    try {
        line = drives.read_line(h, 4097, loc);
    } catch (...) {
        drives.close(h, loc);
        throw;
    }
    drives.close(h, loc);
    return line;
}

class SharedFolder : public ::testing::Test {
protected:
    // In memory where the host has it: the rounds test the order of the
    // calls, not the disk, and a flush there costs nothing.
    void SetUp() override {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "kadrix-shared-XXXXXX").string();
        m_folder = ::mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(m_folder); }

    FolderDrives workstation() { return FolderDrives({{'C', m_folder.string()}}, 'C'); }

    // Failures seen by any thread, with what it was doing.
    void note(const std::string& what) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_problems.push_back(what);
    }

    fs::path m_folder;
    std::mutex m_mutex;
    std::vector<std::string> m_problems;
};

TEST_F(SharedFolder, SaversAtOnceLeaveOnlyWholeRecordsAndListingsNeverFail) {
    const int n_rounds = rounds();
    std::atomic<int> savers_left{savers + 1};
    std::atomic<long> listings{0};
    std::atomic<long> loads{0};

    // Each round a table of the shared record and its own, imported over
    // whatever is there. A record line with no comma or quote in its values
    // is a row of the table in the data file's column order.
    auto import_rounds = [&] {
        const fs::path table = m_folder.string() + "-table.csv";
        const auto& format = labels::formats::format_350();
        for (int round = 0; round < n_rounds; ++round) {
            const std::string& shared = shared_numbers[static_cast<std::size_t>(round + 1) % 3];
            std::ofstream(table, std::ios::binary | std::ios::trunc)
                << "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,line 9,line 10,line "
                   "11,"
                   "line 12,print option,label size,suffix\r\n"
                << record(shared, importer, round) << record(own_number(importer), importer, round);
            records::ImportRequest request{table, m_folder, &format};
            request.replace = true;
            std::ostringstream out;
            std::ostringstream err;
            if (records::import_records(request, out, err) != records::exit_done) {
                note("import, round " + std::to_string(round) + ": " + err.str());
            }
        }
        fs::remove(table);
        --savers_left;
    };

    auto saver = [&](int id) {
        FolderDrives drives = workstation();
        for (int round = 0; round < n_rounds; ++round) {
            const std::string& shared = shared_numbers[static_cast<std::size_t>(round) % 3];
            for (const std::string& number : {shared, own_number(id)}) {
                if (auto f = failure_of(
                        [&] { save(drives, "C:" + number + ".350", record(number, id, round)); })) {
                    note("saver " + std::to_string(id) + " saving " + number + ": code " +
                         std::to_string(static_cast<int>(*f)));
                }
            }
            // The load screen's probe file, by every saver at once.
            if (auto f = failure_of([&] { drives.create_empty("C:INTAL.350", loc); })) {
                note("saver " + std::to_string(id) + " probe: code " +
                     std::to_string(static_cast<int>(*f)));
            }
        }
        --savers_left;
    };

    // Lists and loads while the savers run; a file that appears and vanishes
    // (a churn file, removed by hand on the host) may be gone by its load.
    auto reader = [&] {
        FolderDrives drives = workstation();
        while (savers_left.load() > 0) {
            std::vector<DirEntry> entries;
            if (auto f =
                    failure_of([&] { entries = drives.list("C:*.*", EntrySizes::read, loc); })) {
                note("listing: code " + std::to_string(static_cast<int>(*f)));
                continue;
            }
            ++listings;
            for (const auto& e : entries) {
                if (e.name.starts_with(".") || e.name.find("KADRIX") != std::string::npos) {
                    note("listed " + e.name);
                }
                if (!e.name.ends_with(".350") || e.name == "INTAL.350") {
                    continue;
                }
                const std::string number = e.name.substr(0, 8);
                std::string line;
                const auto f = failure_of([&] { line = load(drives, "C:" + e.name); });
                const bool churn = number.starts_with("000009");
                if (f && !(churn && *f == FailureCode::file_not_found)) {
                    note("loading " + e.name + ": code " + std::to_string(static_cast<int>(*f)));
                } else if (!f && !churn && !is_whole_record(number, line)) {
                    note(e.name + " is no whole record: " + line.substr(0, 60));
                }
                ++loads;
            }
        }
    };

    auto churn = [&] {
        FolderDrives drives = workstation();
        for (int i = 0; savers_left.load() > 0; ++i) {
            const std::string number = "000009" + std::to_string(10 + i % 80);
            if (failure_of([&] { save(drives, "C:" + number + ".350", number + "\r\n"); })) {
                note("churn save of " + number);
            }
            fs::remove(m_folder / (number + ".350"));
        }
    };

    std::vector<std::thread> threads;
    for (int id = 0; id < savers; ++id) {
        threads.emplace_back(saver, id);
    }
    threads.emplace_back(import_rounds);
    threads.emplace_back(reader);
    threads.emplace_back(churn);
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_TRUE(m_problems.empty())
        << m_problems.size()
        << " problems, the first: " << (m_problems.empty() ? "" : m_problems.front());

    // Afterwards: each file a whole record, each kept version too, and
    // nothing else but the probe file.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = testing::read_host_file(entry.path());
        if (name == "INTAL.350") {
            EXPECT_EQ(bytes, "");
            continue;
        }
        std::string data_name = name;
        if (is_kept_version(name)) {
            ++kept;
            data_name = name.substr(std::string(".kadrix-kept-").size());
        }
        ASSERT_TRUE(data_name.size() >= 12 && data_name.substr(8, 4) == ".350") << name;
        const std::string line = bytes.substr(0, bytes.size() - 2);
        EXPECT_TRUE(bytes.ends_with("\r\n") && is_whole_record(data_name.substr(0, 8), line))
            << name << ": " << bytes.substr(0, 60);
    }
    std::cout << savers << " savers and an import x " << n_rounds << " rounds: " << listings.load()
              << " listings, " << loads.load() << " loads, " << kept
              << " versions kept beside a save that had not seen them\n";
    EXPECT_GT(listings.load(), 0);
}

// Workstation A loads a record, B loads it, changes and saves it; then A
// saves its own change. A's save goes on, and B's version is kept beside it
// under a hidden name that no listing shows.
TEST_F(SharedFolder, ASaveOverAVersionNotSeenKeepsThatVersionBesideIt) {
    testing::write_host_file(m_folder / "00000017.350", "00000017,FIRST\r\n");
    FolderDrives a = workstation();
    FolderDrives b = workstation();
    EXPECT_EQ(load(a, "C:00000017.350"), "00000017,FIRST");
    EXPECT_EQ(load(b, "C:00000017.350"), "00000017,FIRST");
    save(b, "C:00000017.350", "00000017,CHANGED ON B\r\n");
    save(a, "C:00000017.350", "00000017,CHANGED ON A\r\n");

    auto kept_versions = [&] {
        std::map<std::string, std::string> kept;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            if (is_kept_version(name)) {
                kept[name] = testing::read_host_file(entry.path());
            }
        }
        return kept;
    };
    EXPECT_EQ(testing::read_host_file(m_folder / "00000017.350"), "00000017,CHANGED ON A\r\n");
    auto kept = kept_versions();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept.begin()->first.starts_with(".kadrix-kept-00000017.350-"));
    EXPECT_EQ(kept.begin()->second, "00000017,CHANGED ON B\r\n");
    const auto listed = a.list("C:*.*", EntrySizes::skip, loc);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "00000017.350");

    // A again, with nothing saved between: nothing more is kept. B, whose
    // last version A has replaced, keeps A's.
    save(a, "C:00000017.350", "00000017,AGAIN ON A\r\n");
    EXPECT_EQ(kept_versions().size(), 1u);
    save(b, "C:00000017.350", "00000017,AGAIN ON B\r\n");
    kept = kept_versions();
    EXPECT_EQ(kept.size(), 2u);
    bool a_kept = false;
    for (const auto& [name, bytes] : kept) {
        a_kept = a_kept || bytes == "00000017,AGAIN ON A\r\n";
    }
    EXPECT_TRUE(a_kept);

    // A workstation that never read the file replaces it as a single PC does.
    FolderDrives c = workstation();
    save(c, "C:00000017.350", "00000017,NEW ON C\r\n");
    EXPECT_EQ(kept_versions().size(), 2u);
    EXPECT_EQ(testing::read_host_file(m_folder / "00000017.350"), "00000017,NEW ON C\r\n");
}

}  // namespace
}  // namespace kadrix::platform
