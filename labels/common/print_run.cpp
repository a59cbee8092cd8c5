// The print engine walks the format table's label lines: how far a copy goes
// comes from the layout row the form shows, what each line shows from the
// line's kind.
#include "labels/common/print_run.h"

#include "platform/printer/printed_run.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kadrix::labels {

namespace {

// How many of a copy's lines print: through the line of the last field the
// record reaches, and the blank lines that end that label. A field the lines
// lack prints them all.
std::size_t printed_line_count(LabelLines lines, int last_field) {
    // The accession line carries field 1 under a kind of its own, so a layout that ends at field 1
    // has to be matched by kind as well as by number.
    const auto holds_last = [&](const LabelLine& line) {
        return (line.kind == LineKind::field && line.field == last_field) ||
               (line.kind == LineKind::accession && last_field == 1);
    };
    // The first match counts: if the table repeats the last field further down, the copy still
    // ends at its first line.
    const auto last = std::find_if(lines.begin(), lines.end(), holds_last);
    if (last == lines.end()) {
        return lines.size();
    }
    // Looks for the first line after the last field that is not blank. With the lines accession,
    // field 2, field 3, blank, blank, field 4 and last_field 3, the search stops at field 4 and
    // the count is 5. If only blanks or nothing follow, it stops at the end of the table and all
    // lines print.
    const auto end = std::find_if(
        last + 1, lines.end(), [](const LabelLine& line) { return line.kind != LineKind::empty; });
    return static_cast<std::size_t>(end - lines.begin());
}

LabelLines by_size(const std::array<LabelLines, 2>& lines, const FormatTable& table,
                   const LabelSettings& settings) {
    // There is no range check here: size_index() has to give 0 or 1, the two places of the array.
    return lines[static_cast<std::size_t>(size_index(table, settings))];
}

std::string line_text(const LabelLine& line, const LabelRecord& record,
                      const std::string& accessionSuffix, std::string_view pattern_text) {
    // A pattern line among the copy lines comes out blank, because copy_lines() passes an empty
    // pattern text.
    switch (line.kind) {
        case LineKind::accession:
            // The separator is added even when field 1 or the suffix is empty. Field 1 "00001234"
            // with suffix "B" gives "00001234 - B".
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

// Gives exactly one text per table line. Blank lines stay in as empty strings, since dropping one
// would move everything below it up the label.
std::vector<std::string> texts_of(LabelLines lines, const LabelRecord& record,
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
        // The line end goes out for an empty text too; that is what feeds the paper past a blank
        // line. The location travels with each write, so a failure at any line carries the number
        // of the caller's step.
        printer.write(line + "\r\n", location);
    }
}

// The lines a copy prints with the settings.
LabelLines printed_copy_lines(const FormatTable& table, const LabelSettings& settings) {
    const LabelLines lines = by_size(table.printing.copy_lines, table, settings);
    // Only narrows the view of the table's lines and copies nothing. The count cannot exceed the
    // size of the list, as first() requires.
    return lines.first(printed_line_count(lines, layout_of(table, settings).last_field));
}

}  // namespace

std::vector<std::string> copy_lines(const FormatTable& table, const LabelRecord& record,
                                    const std::string& accessionSuffix,
                                    const LabelSettings& settings) {
    return texts_of(printed_copy_lines(table, settings), record, accessionSuffix, {});
}

platform::LabelStock label_stock_of(const FormatTable& table, const LabelSettings& settings) {
    const LabelStockTable& stock = table.printing.stock;
    // A positive label_lines fixes the distance from label to label. Otherwise it is the number of
    // lines a copy prints, so it changes with the last field of the layout: a copy cut at 5 lines
    // makes the distance 5 line pitches.
    const int lines = stock.label_lines > 0
                          ? stock.label_lines
                          : static_cast<int>(printed_copy_lines(table, settings).size());
    return {std::string(table.program_name), label_width_in(table, settings),
            label_height_in(table, settings), lines * platform::line_pitch_in,
            stock.first_column_in};
}

// Tells the printer which label stock the run is for; a character printer
// ignores it, the PDF printer sizes its page by it.
void announce_stock(platform::Printer& printer, const FormatTable& table,
                    const LabelSettings& settings) {
    printer.begin_run(label_stock_of(table, settings));
}

void print_run(platform::Printer& printer, const FormatTable& table, const LabelRecord& record,
               const std::string& accessionSuffix, LabelSettings& settings, int copies,
               int location) {
    const LabelPrinting& printing = table.printing;
    // The stock is announced before the first byte, because the printer needs the page size before
    // it has anything to place on the page.
    announce_stock(printer, table, settings);
    // The texts are made once, ahead of the loop, so all copies are alike and the record is read
    // only once per run.
    const auto lines = copy_lines(table, record, accessionSuffix, settings);
    if (printing.condensed) {
        // A single char has no terminating null, so the view is given its length of 1 explicitly.
        printer.write(std::string_view(&condensed_on, 1), location);
    }
    for (int copy = 0; copy < copies; ++copy) {
        send_lines(printer, lines, location);
    }
    if (printing.condensed) {
        printer.write(std::string_view(&condensed_off, 1), location);
    }
    printer.end_run(location);
    // Set only after end_run() has returned: a failure while the run is being closed leaves the
    // old marker standing, just as a failing line does.
    if (printing.sets_print_marker) {
        settings.print_marker = printed_marker;
    }
}

void print_alignment_pattern(platform::Printer& printer, const FormatTable& table,
                             const LabelRecord& record, const std::string& accessionSuffix,
                             const LabelSettings& settings, int location) {
    const LabelPrinting& printing = table.printing;
    announce_stock(printer, table, settings);
    const LabelLines pattern = by_size(printing.alignment_pattern, table, settings);
    if (pattern.empty()) {
        send_lines(printer, copy_lines(table, record, accessionSuffix, settings), location);
        printer.end_run(location);
        return;
    }
    if (printing.condensed) {
        printer.write(std::string_view(&condensed_on, 1), location);
    }
    // The pattern is sent with all its lines. Unlike a copy it is not cut at the last field of the
    // layout, and its field lines show the values of the current record.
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
