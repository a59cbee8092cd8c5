// Label layouts as tables: which line of a copy shows what, how many lines a
// setting selects, and each program's alignment pattern. The engine below
// only walks the tables.
#include "labels/common/print_run.h"

#include "labels/common/data_file.h"
#include "platform/printer/label_stock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kadrix::labels {

namespace {

enum class LineKind : std::uint8_t {
    accession,  // field 1, " - ", accessionSuffix
    field,      // one field value as stored
    pattern,    // the alignment pattern's row of X
    empty,
};

struct LabelLine {
    LineKind kind = LineKind::empty;
    int field = 0;
};

constexpr LabelLine acc{LineKind::accession};
constexpr LabelLine xs{LineKind::pattern};
constexpr LabelLine gap{LineKind::empty};
constexpr LabelLine f(int n) {
    return LabelLine{LineKind::field, n};
}

using Lines = std::span<const LabelLine>;

// Labels A to D of two text lines and an empty one (350 size "1", 220).
constexpr std::array two_line_labels{
    acc,  f(2), gap,  // A
    f(3), f(4), gap,  // B
    f(5), f(6), gap,  // C
    f(7), f(8), gap,  // D
};

// Labels A to D of three text lines (350 size "2").
constexpr std::array three_line_labels{
    acc,   f(2),  f(3),   // A
    f(4),  f(5),  f(6),   // B
    f(7),  f(8),  f(9),   // C
    f(10), f(11), f(12),  // D
};

// The one label of 100, as long as the height choice makes it.
constexpr std::array prints_label{
    acc, f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10), f(11), f(12),
};

constexpr std::array two_x_lines_and_gap{xs, xs, gap};
constexpr std::array three_x_lines{xs, xs, xs};
constexpr std::array two_x_lines{xs, xs};

// A value chosen by one setting: the first choice whose text matches, else
// `otherwise`, so a value outside the list falls through to the largest case.
template <typename T>
struct Choice {
    std::string_view setting;
    T result;
};

template <typename T>
struct Chooser {
    std::string LabelSettings::*setting = nullptr;  // nullptr: always `otherwise`
    std::span<const Choice<T>> choices;
    T otherwise{};

    T operator()(const LabelSettings& settings) const {
        if (setting != nullptr) {
            for (const auto& choice : choices) {
                if (settings.*setting == choice.setting) {
                    return choice.result;
                }
            }
        }
        return otherwise;
    }
};

// Lines per copy by the print option: labels A; A-B; A-C; anything else A-D.
constexpr std::array<Choice<int>, 3> lines_by_print_option{{{"1", 3}, {"2", 6}, {"3", 9}}};
// Lines of the 100 label by the height choice; anything else prints twelve.
constexpr std::array<Choice<int>, 4> lines_by_height{{{"1", 2}, {"2", 3}, {"3", 6}, {"4", 9}}};

constexpr std::array<Choice<Lines>, 1> labels_by_size{{{"1", two_line_labels}}};
constexpr std::array<Choice<Lines>, 1> pattern_by_size{{{"1", two_x_lines_and_gap}}};

struct FormatPrinting {
    bool condensed = false;               // bytes 15 and 18 around every run
    Chooser<Lines> layout;                // every line a copy can have
    Chooser<int> line_count;              // how many of them a copy prints
    Chooser<Lines> pattern;               // empty: the pattern is one copy
    std::string_view pattern_text;        // what an "X" line shows
    bool line_end_after_pattern = false;  // CR LF after the pattern's byte 18
    bool sets_print_marker = false;
};

constexpr std::string_view x30 = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
constexpr std::string_view x40 = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

// A chooser without a setting always gives its `otherwise`.
template <typename T>
constexpr Chooser<T> always(T result) {
    return Chooser<T>{nullptr, {}, result};
}

constexpr FormatPrinting slides_35mm_printing{
    .condensed = true,
    .layout = {&LabelSettings::label_size, labels_by_size, three_line_labels},
    .line_count = {&LabelSettings::print_option, lines_by_print_option, 12},
    .pattern = {&LabelSettings::label_size, pattern_by_size, three_x_lines},
    .pattern_text = x30,
    .line_end_after_pattern = false,
    .sets_print_marker = false,
};

constexpr FormatPrinting slides_2_1_4_printing{
    .condensed = true,
    .layout = always<Lines>(two_line_labels),
    .line_count = {&LabelSettings::print_option, lines_by_print_option, 12},
    .pattern = always<Lines>(two_x_lines),
    .pattern_text = x40,
    .line_end_after_pattern = true,
    .sets_print_marker = false,
};

constexpr FormatPrinting prints_flats_printing{
    .condensed = false,
    .layout = always<Lines>(prints_label),
    .line_count = {&LabelSettings::height_choice, lines_by_height, 12},
    .pattern = always<Lines>({}),
    .pattern_text = {},
    .line_end_after_pattern = false,
    .sets_print_marker = true,
};

const FormatPrinting& printing_of(LabelFormat format) {
    switch (format) {
        case LabelFormat::slides_35mm:
            return slides_35mm_printing;
        case LabelFormat::slides_2_1_4:
            return slides_2_1_4_printing;
        case LabelFormat::prints_flats:
            return prints_flats_printing;
    }
    return slides_35mm_printing;
}

std::string line_text(const LabelLine& line, const LabelRecord& record,
                      const std::string& accessionSuffix, std::string_view pattern_text) {
    switch (line.kind) {
        case LineKind::accession:
            return record.field(1) + accession_separator + accessionSuffix;
        case LineKind::field:
            return record.field(line.field);
        case LineKind::pattern:
            return std::string(pattern_text);
        case LineKind::empty:
            return {};
    }
    return {};
}

std::vector<std::string> texts_of(Lines lines, const LabelRecord& record,
                                  const std::string& accessionSuffix,
                                  std::string_view pattern_text) {
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const auto& line : lines) {
        texts.push_back(line_text(line, record, accessionSuffix, pattern_text));
    }
    return texts;
}

void send_lines(platform::Printer& printer, const std::vector<std::string>& lines, int location) {
    for (const auto& line : lines) {
        printer.write(line + "\r\n", location);
    }
}

}  // namespace

std::vector<std::string> copy_lines(LabelFormat format, const LabelRecord& record,
                                    const std::string& accessionSuffix,
                                    const LabelSettings& settings) {
    const FormatPrinting& printing = printing_of(format);
    const Lines layout = printing.layout(settings);
    const auto count = static_cast<std::size_t>(printing.line_count(settings));
    return texts_of(layout.first(std::min(count, layout.size())), record, accessionSuffix, {});
}

// Tells the printer which label stock the run is for; a character printer
// ignores it, the PDF printer sizes its page by it.
void announce_stock(platform::Printer& printer, LabelFormat format, const LabelSettings& settings) {
    printer.begin_run(platform::label_stock_of(data_file_extension(format), settings.label_size,
                                               settings.height_choice, settings.line_width));
}

void print_run(platform::Printer& printer, LabelFormat format, const LabelRecord& record,
               const std::string& accessionSuffix, LabelSettings& settings, int copies,
               int location) {
    const FormatPrinting& printing = printing_of(format);
    announce_stock(printer, format, settings);
    const auto lines = copy_lines(format, record, accessionSuffix, settings);
    if (printing.condensed) {
        printer.write(std::string_view(&condensed_on, 1), location);
    }
    for (int copy = 0; copy < copies; ++copy) {
        send_lines(printer, lines, location);
    }
    if (printing.condensed) {
        printer.write(std::string_view(&condensed_off, 1), location);
    }
    printer.end_run(location);
    if (printing.sets_print_marker) {
        settings.print_marker = "LL";
    }
}

void print_alignment_pattern(platform::Printer& printer, LabelFormat format,
                             const LabelRecord& record, const std::string& accessionSuffix,
                             const LabelSettings& settings, int location) {
    const FormatPrinting& printing = printing_of(format);
    announce_stock(printer, format, settings);
    const Lines pattern = printing.pattern(settings);
    if (pattern.empty()) {
        send_lines(printer, copy_lines(format, record, accessionSuffix, settings), location);
        printer.end_run(location);
        return;
    }
    if (printing.condensed) {
        printer.write(std::string_view(&condensed_on, 1), location);
    }
    send_lines(printer, texts_of(pattern, record, accessionSuffix, printing.pattern_text),
               location);
    if (printing.condensed) {
        printer.write(printing.line_end_after_pattern ? std::string{condensed_off, '\r', '\n'}
                                                      : std::string{condensed_off},
                      location);
    }
    printer.end_run(location);
}

}  // namespace kadrix::labels
