// What CUPS's label printer driver (rastertolabel) sends a DYMO LabelWriter
// or a Zebra ZPL printer, read back label by label: the length the printer
// is told to feed, the width of its dot lines, and where the dots are.
//
// DYMO: ESC commands and dot lines. ESC @ resets (a run of ESC bytes comes
// before it), ESC L n1 n2 sets the label length in dots (high byte first),
// ESC D n the bytes of a dot line, ESC q n the roll, ESC e, ESC h, ESC i, ESC
// c and ESC g the density and mode; SYN (22) and n bytes is one dot line,
// ESC f 1 n feeds n blank lines, ESC E ends the label (the printer feeds to
// the next one). Bits are dots, the highest bit of a byte the first.
//
// ZPL: ~DG NAME,BYTES,ROW_BYTES, stores a graphic in ZPL's compressed hex
// (G to Y repeat the next digit 1 to 19 times, g to z 20 to 400 times, and
// the counts add up; ',' fills the rest of the row with 0, '!' with F; ':'
// repeats the row before); a format ^XA ... ^XZ that recalls it with ^XG is
// a label, ^PW its width in dots and ^LL, where given, its length, else the
// graphic's rows. Formats without ^XG (^XA ^ID... ^XZ deletes the graphic)
// are no label.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kadrix::test {

// Dot lines are rows from the label's leading edge; columns across the
// print head from its first dot. Both 0-based, the last ones included.
struct InkBox {
    int first_row = 0;
    int last_row = 0;
    int first_col = 0;
    int last_col = 0;
    int rows() const { return last_row - first_row + 1; }
    int cols() const { return last_col - first_col + 1; }
};

struct PrintedLabel {
    int length_dots = 0;        // the length the printer feeds for the label
    int width_dots = 0;         // the dots of a line
    int lines = 0;              // dot lines sent, blank ones fed included
    std::optional<InkBox> ink;  // nothing on a blank label
};

// The labels of a job, in order; or what cannot be read, with its offset.
using PrinterOutput = std::variant<std::vector<PrintedLabel>, std::string>;

PrinterOutput read_dymo_output(std::string_view bytes);
PrinterOutput read_zpl_output(std::string_view text);

}  // namespace kadrix::test
