// An accession number as the modules of a code, as zint encodes it: rows of
// dark and light modules and the quiet zone its symbology asks for.
//
// A QR symbol is zint's with the mask that zint itself would choose, found
// faster than zint finds it (zint scores the eight masks in about 40 us, as
// long as drawing a whole record). zint encodes the number once with mask 0;
// the modules each other mask flips beyond mask 0 are the same for every
// number of one symbol size and error correction level, so they are learnt
// once for each (from the first number of that kind, encoded with every mask)
// and each mask's symbol is mask 0's with those modules flipped. Each is
// scored by QR's rules for choosing a mask, the lowest taken (the first of
// equals, as zint takes it): along every row and column, 3 for a run of five
// modules of one colour and 1 more for each module beyond five, and 40 for
// each dark-light-dark-light-dark run of 1:1:3:1:1 modules with four light
// modules before or after it (outside the symbol counts as light); 3 for
// each 2 x 2 block of one colour; 10 for each full 5 % by which the dark
// modules' share is off one half. zint encodes the number again with that
// mask: what is drawn is always zint's own symbol. A symbol of more than 56
// modules a side (version 10 on) has zint choose its mask itself.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/printer/printer_settings.h"

namespace kadrix::platform {

struct CodeSymbol {
    int rows = 0;  // 1 for Code 128: its bars are as tall as the code
    int columns = 0;
    int quiet_columns = 0;           // light modules left and right of the symbol
    int quiet_rows = 0;              // and above and below it
    bool square = false;             // modules as tall as they are wide (QR, Data Matrix)
    std::vector<std::uint8_t> dark;  // rows * columns, row by row: 1 dark

    bool dark_at(int row, int column) const {
        return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                    static_cast<std::size_t>(column)] != 0;
    }
};

// `text` as `code` (datamatrix, qr or code128). Throws PrinterFault
// (device_fault) for a text the code cannot hold, the text quoted with its
// controls shown, and for any other code.
CodeSymbol encode_code(LabelCode code, std::string_view text);

}  // namespace kadrix::platform
