// The accession number as a code on a PDF page: zint encodes it
// (code_symbol.h); cairo draws it in a space of one unit a module, as
// rectangles of dark modules (each corner on whole modules) or, for a
// symbol of many, as a 1-bit image of one pixel a module.
#pragma once

#include "platform/private/host_side.h"

#include <cairo.h>

#include <string_view>

#include "platform/printer/printer_settings.h"

namespace kadrix::platform {

// Draws `text` as `code` in the rectangle at (x_pt, y_pt), `width_pt` by
// `height_pt`, quiet zones included: a square code as large as fits,
// centred; Code 128 (no human-readable line: the label shows the number)
// filling the rectangle. Throws PrinterFault(device_fault) for a text the
// code cannot hold.
void draw_code(cairo_t* cr, LabelCode code, std::string_view text, double x_pt, double y_pt,
               double width_pt, double height_pt);

}  // namespace kadrix::platform
