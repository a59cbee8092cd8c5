// The folders of the kadrix-records benchmark (records_vs_cat.sh):
//   records_bench make DIR N      N data files of the three formats, written
//                                 without flushes (the folder to export)
//   records_bench replace DIR N   the same N record lines saved through the
//                                 PC's drives, each by its atomic replace
//   records_bench raw DIR N       the same N files by the atomic replace
//                                 alone: a new file, its flush, the rename,
//                                 the flush of the folder, with no drives,
//                                 names or checks around it: the floor under
//                                 an import of them
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "labels/common/data_file.h"
#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/files/private/folder_drives.h"
#include "platform/files/private/host_folder.h"
#include "platform/files/private/output_file.h"

namespace {

using namespace kadrix;

struct Generated {
    const labels::FormatTable* table = nullptr;
    labels::LabelRecord record;
    labels::LabelSettings settings;
    std::string suffix;
};

// Record i: the formats in turn, a few lines of text with code page 437
// bytes above 127, the settings of each format.
Generated record_number(int i) {
    Generated g;
    g.table = labels::formats::all_formats()[static_cast<std::size_t>(i % 3)];
    char accession[16];
    std::snprintf(accession, sizeof accession, "%08d", i);
    g.record.field(1) = accession;
    g.record.field(2) = "MOUNTAIN LAKE " + std::to_string(i);
    g.record.field(3) = "SUMMER \x82t\x82";
    g.record.field(4) = "KODACHROME";
    g.settings = {"2", "1", "3", "33", "LL"};
    g.suffix = "SET \xAB";
    return g;
}

int count_of(std::string_view text) {
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

std::string file_name(const Generated& g) {
    return g.record.field(1) + "." + std::string(g.table->data_file_extension);
}

std::string line_of(const Generated& g) {
    return labels::write_record_line(g.table->record_values, g.record, g.settings, g.suffix);
}

// Each file by the one output primitive, flushed or not.
int write_files(const std::string& folder, int n, bool flush) {
    const platform::HostFd dir = platform::open_drive_folder(folder);
    if (!dir.valid()) {
        std::cerr << folder << ": cannot be opened\n";
        return 1;
    }
    platform::OutputOptions options;
    options.flush = flush;
    for (int i = 0; i < n; ++i) {
        const Generated g = record_number(i);
        platform::OutputFile file(platform::HostFd(::dup(dir.get())), file_name(g), options, 0);
        file.write(line_of(g), 0);
        file.commit(0);
    }
    return 0;
}

int make(const std::string& folder, int n) {
    return write_files(folder, n, false);
}

int raw(const std::string& folder, int n) {
    return write_files(folder, n, true);
}

int replace(const std::string& folder, int n) {
    platform::FolderDrives drives({{'C', folder}}, 'C');
    for (int i = 0; i < n; ++i) {
        const Generated g = record_number(i);
        labels::save_record(drives, *g.table, "C:", g.record, g.settings, g.suffix, 0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: records_bench make|replace|raw DIR N\n";
        return 2;
    }
    const std::string_view what = argv[1];
    const int n = count_of(argv[3]);
    if (what == "make") {
        return make(argv[2], n);
    }
    if (what == "replace") {
        return replace(argv[2], n);
    }
    return what == "raw" ? raw(argv[2], n) : 2;
}
