// What a code costs on the 80-up Letter sheet: the same records drawn into
// one PDF document plain and with a QR, Data Matrix or Code 128 code each,
// in one interleaved run (each round draws every kind once, the order turned
// from round to round, so that a slower moment of the machine falls on all
// of them), at 1,000, 10,000 and 100,000 records. Prints for each size and
// kind the microseconds a record (min / median / max over the rounds), its
// ratio to the plain record of the same round (min / median / max) and the
// PDF bytes a record. The records are pdf_bench's: a 350 record of twelve
// fields, label size 2, all four labels, the code on a position of its own.
//
// Usage: taskset -c 2 pdf_codes_bench [ROUNDS [RECORDS...]]   (default 11
//        rounds, of 1,000, 10,000 and 100,000 records; more than 10,000
//        records a third as many rounds, at least 3)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/pdf/pdf_document_printer.h"

namespace {

using namespace kadrix;
using platform::LabelCode;

struct Kind {
    const char* name;
    LabelCode code;
};

constexpr std::array<Kind, 4> kinds{{
    {"plain", LabelCode::none},
    {"qr", LabelCode::qr},
    {"datamatrix", LabelCode::datamatrix},
    {"code128", LabelCode::code128},
}};

labels::LabelRecord record_of(int n) {
    labels::LabelRecord record;
    record.field(1) = std::to_string(10000000 + n);
    for (int f = 2; f <= labels::max_fields; ++f) {
        record.field(f) = "FIELD " + std::to_string(f) + " OF RECORD " + std::to_string(n);
    }
    return record;
}

const platform::SheetTemplate letter_80{"letter-80", "", 8.5,    11,  1.75,    0.5,
                                        4,           20, 2.0625, 0.5, 0.28125, 0.5};

// Draws `records` records as `code` into `fd`; the seconds it took.
double draw(const platform::PrinterFont& font, LabelCode code, int records, int fd) {
    const auto start = std::chrono::steady_clock::now();
    platform::PdfDocumentPrinter printer(font, platform::PdfOptions{}, fd, "bench",
                                         platform::PdfLayout{letter_80, code, 1});
    labels::LabelSettings settings{"4", "2", "", "", ""};
    const auto& table = labels::formats::format_350();
    const platform::LabelStock stock = labels::label_stock_of(table, settings);
    for (int n = 0; n < records; ++n) {
        printer.begin_run(stock);
        labels::print_run(printer, table, record_of(n), "SET 4", settings, 1, 0);
    }
    printer.finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The size of the document drawn into memory.
double bytes_a_record(const platform::PrinterFont& font, LabelCode code, int records) {
    const int fd = ::memfd_create("pdf_codes_bench", MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::exit(1);
    }
    draw(font, code, records, fd);
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    return static_cast<double>(st.st_size) / records;
}

struct Spread {
    double min, median, max;
};

Spread spread_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

void measure(const platform::PrinterFont& font, int records, int rounds) {
    std::array<std::vector<double>, kinds.size()> us;     // a record, each round
    std::array<std::vector<double>, kinds.size()> ratio;  // to plain, each round
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    draw(font, LabelCode::qr, std::min(records, 1000), null);  // warm caches and fonts
    for (int round = 0; round < rounds; ++round) {
        std::array<double, kinds.size()> seconds{};
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const std::size_t k = (i + static_cast<std::size_t>(round)) % kinds.size();
            seconds[k] = draw(font, kinds[k].code, records, null);
        }
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            us[k].push_back(seconds[k] * 1e6 / records);
            ratio[k].push_back(seconds[k] / seconds[0]);
        }
    }
    ::close(null);
    std::printf("%d records, %d rounds\n", records, rounds);
    std::printf("  %-10s  %-26s  %-20s  %s\n", "", "us a record min/med/max", "x plain min/med/max",
                "bytes a record");
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const Spread t = spread_of(us[k]);
        const Spread r = spread_of(ratio[k]);
        std::printf("  %-10s  %7.1f %7.1f %7.1f      %5.2f %5.2f %5.2f      %7.1f\n", kinds[k].name,
                    t.min, t.median, t.max, r.min, r.median, r.max,
                    bytes_a_record(font, kinds[k].code, records));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (sizes.empty()) {
        sizes = {1000, 10000, 100000};
    }
    const platform::PrinterFont font;
    for (const int records : sizes) {
        measure(font, records, records > 10000 ? std::max(3, rounds / 3) : rounds);
    }
}
