// Listing a folder of 100,000 data files into the load listing's window, and
// looking a name up in it. The folder is made once in /tmp and kept for later
// runs (and for listing_vs_ls.sh, which times ls on the same folder).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/files/listing_layout.h"
#include "platform/files/private/folder_drives.h"

namespace {

namespace fs = std::filesystem;
using kadrix::platform::EntrySizes;
using kadrix::platform::FolderDrives;
using kadrix::platform::listing_lines;

constexpr int file_count = 100000;
constexpr int window_columns = 68;  // the load listing, columns 5 to 72

// The folder holds 00000000.350 to 00099999.350; ".complete" marks a folder
// that was filled to the end.
std::string bench_folder() {
    const fs::path folder = "/tmp/kadrix-listing-bench";
    if (fs::exists(folder / ".complete")) {
        return folder.string();
    }
    fs::create_directories(folder);
    for (int i = 0; i < file_count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.350", i);
        std::ofstream(folder / name) << "00000017,A,,,,,,,,,,,1,1,\r\n";
    }
    std::ofstream(folder / ".complete") << file_count << "\n";
    return folder.string();
}

void list_into_window(benchmark::State& state, const char* pattern) {
    FolderDrives drives({{'C', bench_folder()}});
    std::size_t lines = 0;
    for (auto _ : state) {
        auto entries = drives.list(pattern, EntrySizes::skip, 1);
        auto text = listing_lines(entries, window_columns, drives.free_bytes('C', 1));
        lines = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * file_count);
}

void BM_ListAllDataFilesIntoWindow(benchmark::State& state) {
    list_into_window(state, "C:*.350");
}
BENCHMARK(BM_ListAllDataFilesIntoWindow)->Unit(benchmark::kMillisecond);

void BM_ListNoMatchIntoWindow(benchmark::State& state) {
    list_into_window(state, "C:*.220");
}
BENCHMARK(BM_ListNoMatchIntoWindow)->Unit(benchmark::kMillisecond);

// An exact upper-case host name is found without a scan; any other name
// (a lower-case host name, or one that is missing) costs a scan of the folder.
void BM_OpenExactNameInLargeFolder(benchmark::State& state) {
    FolderDrives drives({{'C', bench_folder()}});
    for (auto _ : state) {
        auto exact = drives.open_input("C:00050000.350", 1);
        drives.close(exact, 1);
    }
}
BENCHMARK(BM_OpenExactNameInLargeFolder)->Unit(benchmark::kMicrosecond);

void BM_OpenMissingNameInLargeFolder(benchmark::State& state) {
    FolderDrives drives({{'C', bench_folder()}});
    for (auto _ : state) {
        try {
            drives.open_input("C:MISSING.350", 1);
        } catch (const kadrix::platform::Failure&) {
        }
    }
}
BENCHMARK(BM_OpenMissingNameInLargeFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
