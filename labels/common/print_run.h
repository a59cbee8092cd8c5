// The print engine of the label programs: the byte streams of a print run and
// of the alignment pattern, each sent to the printer as one run (one job).
#pragma once

#include <string>
#include <vector>

#include "labels/common/label_record.h"
#include "platform/printer/printer.h"

namespace kadrix::labels {

inline constexpr char condensed_on = '\x0f';   // SI, condensed print on
inline constexpr char condensed_off = '\x12';  // DC2, condensed print off
inline constexpr char accession_separator[] = " - ";

// The lines of one copy, without line ends: the labels the settings select
// (350, 220: A to D by the print option, lines by the label size; 100: the
// lines of the height choice). A setting outside its list falls through to
// the largest case. The first line is field 1, " - " and accessionSuffix;
// an empty field gives an empty line.
std::vector<std::string> copy_lines(LabelFormat format, const LabelRecord& record,
                                    const std::string& accessionSuffix,
                                    const LabelSettings& settings);

// The print run: byte 15 (350, 220), `copies` copies of copy_lines() one after
// the other, each line ended by CR LF, byte 18 (350, 220), then end_run().
// `copies` is the copies key's value, 1 to 9; below 1 prints no copy. In 100
// a completed run sets settings.print_marker to "LL"; nothing else changes.
// A printer failure propagates as Failure: the run stops at the failing
// line, byte 18 is not sent and the marker is not set.
void print_run(platform::Printer& printer, LabelFormat format, const LabelRecord& record,
               const std::string& accessionSuffix, LabelSettings& settings, int copies,
               int location);

// The alignment pattern, one run of its own. 350: byte 15, two lines of 30
// "X" and an empty line (label size "1") or three such lines (any other
// size), byte 18. 220: byte 15, two lines of 40 "X", byte 18 and CR LF. 100:
// one copy of the record's label, exactly as in print_run(), marker untouched.
// Failures propagate as in print_run().
void print_alignment_pattern(platform::Printer& printer, LabelFormat format,
                             const LabelRecord& record, const std::string& accessionSuffix,
                             const LabelSettings& settings, int location);

}  // namespace kadrix::labels
