#include "platform/printer/label_positions.h"

#include "platform/printer/label_safe_area.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kadrix::platform {

namespace {

constexpr double slack = 1e-6;  // rounding in whole-label counts
constexpr double mm_per_in = 25.4;
constexpr double pt_per_in = 72;

struct CodeSize {
    LabelCode code;
    std::string_view name;
    CodeBox box;
};

// Sizes at which an eight-character accession number scans from a laser
// print: modules of about 0.45 mm (Data Matrix, 14 x 14 modules and the
// quiet zone), 0.33 mm (QR, 21 x 21 and a 4-module quiet zone) and 0.3 mm
// (Code 128 with its 10-module quiet zones).
constexpr CodeSize code_sizes[] = {
    {LabelCode::none, "none", {0, 0}},
    {LabelCode::datamatrix, "datamatrix", {7, 7}},
    {LabelCode::qr, "qr", {10, 10}},
    {LabelCode::code128, "code128", {36, 7}},
};

constexpr int most_int = std::numeric_limits<int>::max();

// A count from a number that may lie outside int's range or be nan: 0 for
// nan and below, most_int from there up, so the conversion is always
// defined.
int whole_count(double value) {
    if (!(value > 0)) {
        return 0;
    }
    return value >= most_int ? most_int : static_cast<int>(value);
}

}  // namespace

CodeBox code_box(LabelCode code) {
    for (const CodeSize& size : code_sizes) {
        if (size.code == code) {
            return size.box;
        }
    }
    return {};
}

std::string_view code_name(LabelCode code) {
    for (const CodeSize& size : code_sizes) {
        if (size.code == code) {
            return size.name;
        }
    }
    return "none";
}

std::optional<LabelCode> code_named(std::string_view name) {
    for (const CodeSize& size : code_sizes) {
        if (size.name == name) {
            return size.code;
        }
    }
    return std::nullopt;
}

int labels_of_run(const PrintedRun& run, const LabelStock& stock) {
    if (!stock.has_labels()) {
        return 0;
    }
    return std::max(1, whole_count(std::ceil(run.lines * line_pitch_in / stock.pitch_in - slack)));
}

int lines_per_label(const LabelStock& stock) {
    return std::max(1, whole_count(std::round(stock.pitch_in / line_pitch_in)));
}

bool code_fits_below_lines(LabelCode code, const LabelStock& stock, double width_in,
                           double height_in) {
    const CodeBox box = code_box(code);
    const double inset_in = label_safe_margin_pt / pt_per_in;
    const double free_in = height_in - lines_per_label(stock) * line_pitch_in - 2 * inset_in;
    return code != LabelCode::none && box.height_mm / mm_per_in <= free_in + slack &&
           std::max(stock.first_column_in, inset_in) + box.width_mm / mm_per_in <=
               width_in - inset_in + slack;
}

int positions_of_run(const PrintedRun& run, const LabelStock& stock, LabelCode code,
                     double width_in, double height_in) {
    if (!stock.has_labels() || is_alignment_pattern(run)) {
        return 0;
    }
    const bool own = code != LabelCode::none && !accession_of(run).empty() &&
                     !code_fits_below_lines(code, stock, width_in, height_in);
    const int labels = labels_of_run(run, stock);
    return labels + (own && labels < most_int ? 1 : 0);
}

std::string accession_of(const PrintedRun& run) {
    if (run.texts.empty()) {
        return {};
    }
    const std::string& first = run.texts.front();
    std::string accession = first.substr(0, first.find(" - "));
    accession.erase(0, std::min(accession.find_first_not_of(' '), accession.size()));
    accession.erase(accession.find_last_not_of(' ') + 1);
    return accession;
}

}  // namespace kadrix::platform
