// A sheet of labels as a laser or inkjet printer takes it: a page with a
// grid of equal labels. A template is a plain text file a person can write
// (share/kadrix/sheets/NAME.sheet), read here without touching the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kadrix::platform {

// All lengths in inches. Positions are numbered from 1, row by row, left to
// right: position 1 is the top left label.
struct SheetTemplate {
    std::string name;         // as the file name or the template set gives it
    std::string description;  // one line, may be empty
    double page_width_in = 0;
    double page_height_in = 0;
    double label_width_in = 0;
    double label_height_in = 0;
    int columns = 0;
    int rows = 0;
    double across_in = 0;  // from one column's left edge to the next one's
    double down_in = 0;    // from one row's top edge to the next one's
    double left_in = 0;    // page edge to the first column
    double top_in = 0;     // page edge to the first row
    // The die-cut's corners are arcs of this radius (0: square corners); at
    // most half the label's shorter side, where the ends are half circles.
    double corner_radius_in = 0;

    int positions() const { return columns * rows; }
    // The top left corner of a position (1 to positions()), from the page's.
    double label_left_in(int position) const;
    double label_top_in(int position) const;
    friend bool operator==(const SheetTemplate&, const SheetTemplate&) = default;
};

// What is wrong with a template, in words that name the value; nothing when
// its labels lie on the page without overlapping one another. The page and
// the label are each side from smallest_page_in to largest_page_in
// (page_bounds.h), the pitches and margins lengths from 0 to the largest
// page, the grid 1 to 1000 columns and rows, the corner radius from 0 to
// half the label's shorter side. Every route to a sheet (its
// file, glabels' templates, the numbers on the PDF filter's command line)
// holds to it; numbers that are not finite lie in no bound.
std::optional<std::string> sheet_problem(const SheetTemplate& sheet);

// A template file's text, `name` the file's name less ".sheet":
//
//     # comment
//     description = 80 labels of 1/2 x 1 3/4 inch, 4 x 20
//     page = 8.5in 11in          width and height
//     label = 1.75in 0.5in       width and height
//     grid = 4 20                columns and rows
//     pitch = 2.0625in 0.5in     across and down
//     margins = 0.28125in 0.5in  left and top
//     radius = 1.5mm             the corners' radius (optional, 0 square)
//
// Lengths carry their unit: in, mm, cm or pt. Every key but description and
// radius is needed, once. Or the first problem, as "line N: ..." for a line that does
// not read, and sheet_problem()'s words for a sheet out of bounds.
std::variant<SheetTemplate, std::string> parse_sheet_template(std::string_view text,
                                                              std::string_view name);

// A length with its unit ("0.5in", "38.1mm", "2cm", "36pt"; `bare_unit_pt`
// takes a bare number as points) in inches; nothing for anything else.
std::optional<double> length_in(std::string_view text, bool bare_unit_pt = false);

// The eleven numbers of a template in the order of the struct (inches, and
// the columns and rows), blank-separated, then its name if it has one, and
// back (without the description): how the PDF destination hands a sheet to
// the PDF filter. The ten numbers of a sheet with square corners (no
// radius), with or without a name, read too. read_sheet_numbers() tells
// what is wrong with numbers it does not take (sheet_problem()'s words for
// a sheet out of bounds).
std::string sheet_numbers(const SheetTemplate& sheet);
std::variant<SheetTemplate, std::string> read_sheet_numbers(std::string_view text);
std::optional<SheetTemplate> sheet_from_numbers(std::string_view text);

}  // namespace kadrix::platform
