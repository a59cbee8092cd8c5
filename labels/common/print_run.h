// The print engine of the label programs: the byte streams of a print run and
// of the alignment pattern, each sent to the printer as one run (one job).
#pragma once

#include <string>
#include <vector>

#include "labels/common/format_table.h"
#include "labels/common/label_record.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/printer.h"

namespace kadrix::labels {

inline constexpr char condensed_on = '\x0f';   // SI, condensed print on
inline constexpr char condensed_off = '\x12';  // DC2, condensed print off
inline constexpr char accession_separator[] = " - ";

// The lines of one copy, without line ends: the table's copy lines of the
// label size, as far as the layout row of the settings reaches (the last
// field the form takes, and the blank lines that end its label). A setting
// outside its list falls through to the largest case, as on the form. The
// first line is field 1, " - " and accessionSuffix; an empty field gives an
// empty line.
std::vector<std::string> copy_lines(const FormatTable& table, const LabelRecord& record,
                                    const std::string& accessionSuffix,
                                    const LabelSettings& settings);

// The label stock a run prints on by the settings, as the table's stock
// gives it and named after the program: a label every `label_lines` printer
// lines, or every copy where the table says so.
platform::LabelStock label_stock_of(const FormatTable& table, const LabelSettings& settings);

// The print run: begin_run() with label_stock_of(), byte 15 (in a
// condensed table), `copies` copies of copy_lines() one after the other, each
// line ended by CR LF, byte 18 (condensed), then end_run(). `copies` is the
// copies key's value, 1 to 9; below 1 prints no copy. Where the table says
// so a completed run sets settings.print_marker to "LL"; nothing else
// changes. A printer failure propagates as Failure: the run stops at the
// failing line, byte 18 is not sent and the marker is not set.
void print_run(platform::Printer& printer, const FormatTable& table, const LabelRecord& record,
               const std::string& accessionSuffix, LabelSettings& settings, int copies,
               int location);

// The alignment pattern, one run of its own: the table's pattern of the
// label size, each line ended by CR LF, between bytes 15 and 18 (condensed),
// and CR LF after byte 18 where the table says so. A table without a pattern
// prints one copy of the record's label, exactly as in print_run(), marker
// untouched. Failures propagate as in print_run().
void print_alignment_pattern(platform::Printer& printer, const FormatTable& table,
                             const LabelRecord& record, const std::string& accessionSuffix,
                             const LabelSettings& settings, int location);

}  // namespace kadrix::labels
