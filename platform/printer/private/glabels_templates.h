// The rectangular label templates of glabels' template files (Debian's
// glabels-data, /usr/share/libglabels-3.0/templates/*.xml), as sheet
// templates. Read with expat; only what a sheet needs is taken.
#pragma once

#include "platform/private/host_side.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer/sheet_template.h"

namespace kadrix::platform {

// Paper sizes by their id ("A4", "US-Letter"), in inches across and down.
using PaperSizes = std::map<std::string, std::pair<double, double>>;

// The ids of paper-sizes.xml; A4 and US-Letter are known without it.
PaperSizes read_glabels_paper_sizes(std::string_view xml);

// The templates of one file whose label is a rectangle laid out in one
// grid (<Template size=...> holding <Label-rectangle width height round>
// and one <Layout nx ny x0 y0 dx dy>), named "brand-part" in lower case,
// anything but letters, digits, "." and "_" as "-" (so that a settings file
// can name it); `round`, the corners' radius, is taken up to half the
// label's shorter side. A template "equiv" to another of the same brand in
// the same file takes its label. Lengths without a unit are points.
// Templates of other shapes are left out: the label programs print lines
// from a label's top left corner across its width, which round, elliptic
// and CD labels do not have. So are templates of several layouts, of an
// unknown paper or whose labels do not lie on the page, and all of a file
// that is not well-formed XML.
std::vector<SheetTemplate> read_glabels_templates(std::string_view xml, const PaperSizes& papers);

}  // namespace kadrix::platform
