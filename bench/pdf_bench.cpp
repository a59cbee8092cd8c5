// The PDF printer's costs: reading a print run's bytes, drawing 1,000
// records into one document, a label a page or on a sheet (the command-line
// renderer's work, without its file reading), and one run as one PDF file (the PDF destination of
// the label programs). pdf_vs_glabels.sh times the whole renderer against glabels-3-batch.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/pdf/pdf_document_printer.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"

namespace {

using namespace kadrix;

// A 350 record of twelve fields, label size 2, all four labels.
struct Sample {
    labels::LabelRecord record;
    labels::LabelSettings settings{"4", "2", "", "", ""};
    // Initialised from settings, so it must stay declared after it: members are built in the order
    // of their declaration.
    platform::LabelStock stock = labels::label_stock_of(labels::formats::format_350(), settings);

    // The number makes each record's text its own: n = 7 gives field 1 "10000007" and field 2
    // "FIELD 2 OF RECORD 7".
    explicit Sample(int n) {
        record.field(1) = std::to_string(10000000 + n);
        for (int f = 2; f <= labels::max_fields; ++f) {
            record.field(f) = "FIELD " + std::to_string(f) + " OF RECORD " + std::to_string(n);
        }
    }
};

// Keeps the bytes instead of printing them. Nothing empties m_bytes, so a second run through the
// same object would be appended to the first.
class NullPrinter : public platform::Printer {
public:
    void write(std::string_view bytes, int) override { m_bytes.append(bytes); }
    void end_run(int) override {}
    std::string m_bytes;
};

// The run is printed into memory once, before the loop, so the time covers interpret_run alone,
// over the same bytes each iteration.
void BM_InterpretOneRun(benchmark::State& state) {
    Sample sample(1);
    NullPrinter bytes;
    labels::print_run(bytes, labels::formats::format_350(), sample.record, "SET 4", sample.settings,
                      1, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::interpret_run(bytes.m_bytes));
    }
}
BENCHMARK(BM_InterpretOneRun);

// An iteration is a whole document: opening the output, building the printer and each Sample,
// drawing, and finish() are all timed. Only the font is made beforehand and shared by the
// iterations.
void BM_DrawRecordsIntoOneDocument(benchmark::State& state) {
    const platform::PrinterFont font;
    const int records = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        platform::PdfDocumentPrinter printer(font, platform::PdfOptions{}, out, "bench");
        for (int n = 0; n < records; ++n) {
            Sample sample(n);
            printer.begin_run(sample.stock);
            labels::print_run(printer, labels::formats::format_350(), sample.record, "SET 4",
                              sample.settings, 1, 0);
        }
        // Comes before the close, while the descriptor handed to the printer is still open.
        printer.finish();
        ::close(out);
    }
    // Counts records, not documents, so the rate reads as records per second: 3 iterations of
    // 1,000 records count as 3,000 items.
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_DrawRecordsIntoOneDocument)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same onto the 80-up Letter sheet, with and without a QR code each.
void BM_DrawRecordsOntoASheet(benchmark::State& state) {
    const platform::PrinterFont font;
    const int records = static_cast<int>(state.range(0));
    const platform::PdfLayout layout{
        platform::SheetTemplate{"letter-80", "", 8.5, 11, 1.75, 0.5, 4, 20, 2.0625, 0.5, 0.28125,
                                0.5},
        state.range(1) != 0 ? platform::LabelCode::qr : platform::LabelCode::none, 1};
    for (auto _ : state) {
        const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        platform::PdfDocumentPrinter printer(font, platform::PdfOptions{}, out, "bench", layout);
        for (int n = 0; n < records; ++n) {
            Sample sample(n);
            printer.begin_run(sample.stock);
            labels::print_run(printer, labels::formats::format_350(), sample.record, "SET 4",
                              sample.settings, 1, 0);
        }
        printer.finish();
        ::close(out);
    }
    state.SetItemsProcessed(state.iterations() * records);
}
// Both cases draw the same 1,000 records, so the difference between their times is the cost of the
// QR codes.
BENCHMARK(BM_DrawRecordsOntoASheet)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_OneRunAsOnePdfFile(benchmark::State& state) {
    // The process id in the name keeps two benchmark processes running at once out of each other's
    // folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kadrix-pdf-bench-" + std::to_string(::getpid()));
    platform::JobPrinter printer(
        std::make_unique<platform::PdfDestination>(folder, platform::PdfOptions{}));
    Sample sample(1);
    int n = 0;
    for (auto _ : state) {
        // Gives each run a new accession number, 10000000, then 10000001 and so on; the other
        // fields and the stock stay those of Sample(1).
        sample.record.field(1) = std::to_string(10000000 + n++);
        printer.begin_run(sample.stock);
        labels::print_run(printer, labels::formats::format_350(), sample.record, "SET 4",
                          sample.settings, 1, 0);
    }
    // Runs after the timed loop, so deleting the output is not part of the figure.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OneRunAsOnePdfFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
