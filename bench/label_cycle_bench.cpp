// The record cycle of the label programs on the virtual PC: 10,000 records
// typed, printed and saved in a row (each its own data file, flushed to the
// disk as every save is), in records per second and peak memory; and the
// load screen over a folder of 100,000 data files, from the load item to the
// name prompt waiting. Prints its figures; never pass/fail.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "labels/common/label_program.h"
#include "labels/formats/formats.h"
#include "platform/display/display_service.h"
#include "platform/files/private/folder_drives.h"
#include "platform/virtual/virtual_pc.h"

namespace {

using namespace kadrix;
using platform::Key;
namespace keys = platform::keys;
using Clock = std::chrono::steady_clock;

constexpr int default_records = 10000;
constexpr int listing_files = 100000;
constexpr int listing_runs = 10;

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::vector<Key> typed(std::string_view s) {
    std::vector<Key> out;
    for (char c : s) out.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return out;
}

// From the program's start to field 1 of the first record: the first label
// size or print option, the smallest 100 label, the accession prompt's value.
std::vector<Key> to_form(std::string_view program) {
    if (program == "350")
        return {keys::enter, keys::enter, keys::enter, keys::enter};
    if (program == "220")
        return {keys::enter, keys::enter, keys::enter};
    return {keys::enter, keys::enter, keys::enter, keys::enter, Key::character('y'), keys::enter};
}

// One record: its accession number, field 2, Y, one copy, Y for the next.
std::vector<Key> record_keys(int n) {
    char accession[16];
    std::snprintf(accession, sizeof accession, "%08d\r", n);
    std::vector<Key> out = typed(accession);
    for (Key k : typed("MOUNTAIN LAKE\ry1y")) out.push_back(k);
    return out;
}

// The keys of `count` records made as they are read, so that no script of
// millions of keys sits in memory; `between` runs before each record.
class RecordKeys : public platform::Keyboard {
public:
    RecordKeys(std::vector<Key> prefix, int count, std::function<void()> between)
        : m_keys(std::move(prefix)), m_count(count), m_between(std::move(between)) {}

    Key read_key() override {
        if (m_pos == m_keys.size()) {
            if (m_next == m_count)
                throw platform::InputEnded{};
            m_between();
            if (m_next == 0)
                m_started = Clock::now();
            m_keys = record_keys(m_next++);
            m_pos = 0;
        }
        return m_keys[m_pos++];
    }
    Clock::time_point started() const { return m_started; }

private:
    std::vector<Key> m_keys;
    std::size_t m_pos = 0;
    int m_count = 0;
    int m_next = 0;
    std::function<void()> m_between;
    Clock::time_point m_started = Clock::now();
};

void record_cycle(std::string_view program, int records) {
    platform::VirtualPc vpc{"BC"};
    platform::DisplayService display{KADRIX_LIBRARY_ROOT};
    display.set_library_in_force("KADRIX");
    vpc.console.attach_display(&display);
    vpc.drives.make_directory("B:\\SLIDES", 0);
    vpc.drives.change_directory("B:\\SLIDES", 0);
    // The captured printer runs and the logged pauses are the virtual PC's
    // records for tests, not the program's memory: dropped between records.
    RecordKeys keyboard(to_form(program), records, [&] { vpc.printer.clear(); });
    platform::Pc pc{vpc.console, keyboard,    vpc.speaker, vpc.clock,
                    vpc.drives,  vpc.printer, vpc.programs};
    labels::LabelProgram label_program(pc, {"B", "Y", "SET 4", "SLIDES"},
                                       *labels::formats::format_named(program));
    try {
        label_program.run();
    } catch (const platform::InputEnded&) {
    }
    const double s = seconds_since(keyboard.started());
    const auto files =
        std::distance(std::filesystem::directory_iterator(vpc.drives.host_folder('B') + "/SLIDES"),
                      std::filesystem::directory_iterator{});
    std::printf(
        "%.*s: %d records printed and saved in %.2f s: %.0f records/s; "
        "%ld data files; peak RSS %ld KiB\n",
        static_cast<int>(program.size()), program.data(), records, s, records / s,
        static_cast<long>(files), peak_rss_kb());
}

// 00000000.350 to 00099999.350, made once and kept for later runs.
std::string listing_folder() {
    namespace fs = std::filesystem;
    const fs::path folder = "/tmp/kadrix-load-bench";
    if (!fs::exists(folder / ".complete")) {
        fs::create_directories(folder);
        for (int i = 0; i < listing_files; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%08d.350", i);
            std::ofstream(folder / name) << "00000017,A,,,,,,,,,,,1,1,\r\n";
        }
        std::ofstream(folder / ".complete") << listing_files << "\n";
    }
    return folder.string();
}

class NoKeys : public platform::Keyboard {
public:
    Key read_key() override { throw platform::InputEnded{}; }
};

void load_screen() {
    const std::string folder = listing_folder();
    std::vector<double> ms;
    for (int run = 0; run < listing_runs; ++run) {
        platform::VirtualPc vpc;
        platform::DisplayService display{KADRIX_LIBRARY_ROOT};
        display.set_library_in_force("KADRIX");
        vpc.console.attach_display(&display);
        platform::FolderDrives drives({{'B', folder}}, 'B');
        NoKeys keyboard;
        platform::Pc pc{vpc.console, keyboard,    vpc.speaker, vpc.clock,
                        drives,      vpc.printer, vpc.programs};
        labels::LabelProgram label_program(pc, {"B", "Y", "SET 4", ""},
                                           labels::formats::format_350());
        label_program.state().drive_spec = "B:";
        const auto t0 = Clock::now();
        try {
            label_program.run_from(labels::LabelStep::load);
        } catch (const platform::InputEnded&) {  // the name prompt asks for its first key
        }
        ms.push_back(seconds_since(t0) * 1000);
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "350 load screen over %d data files, load item to the name prompt: "
        "median %.1f ms, best %.1f ms over %d runs\n",
        listing_files, ms[ms.size() / 2], ms.front(), listing_runs);
}

}  // namespace

// label_cycle_bench [RECORDS]: the record cycle of each program, then the
// load screen. label_cycle_bench --load-screen: the load screen only.
int main(int argc, char** argv) {
    const bool listing_only = argc > 1 && std::string_view(argv[1]) == "--load-screen";
    const int records =
        argc > 1 && !listing_only ? std::max(1, std::atoi(argv[1])) : default_records;
    if (!listing_only) {
        for (const char* program : {"350", "220", "100"}) record_cycle(program, records);
    }
    load_screen();
    return 0;
}
