#include "platform/pdf/code_symbol.h"

#include <zint.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "platform/printer/private/print_destination.h"
#include "platform/visible_text.h"

namespace kadrix::platform {

namespace {

struct Symbology {
    LabelCode code;
    int zint;
    bool square;
    int quiet_columns;
    int quiet_rows;
};

// The quiet zones are the symbologies' own: 4 modules round a QR symbol, 1
// round a Data Matrix, 10 left and right of Code 128.
constexpr Symbology symbologies[] = {
    {LabelCode::datamatrix, BARCODE_DATAMATRIX, true, 1, 1},
    {LabelCode::qr, BARCODE_QRCODE, true, 4, 4},
    {LabelCode::code128, BARCODE_CODE128, false, 10, 0},
};

constexpr int qr_masks = 8;
constexpr int zint_default_mask = -1;

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The accession number as a message quotes it: the run's own bytes, its
// controls shown, and cut short where a run gone wrong made it long.
std::string quoted_accession(std::string_view text) {
    constexpr std::size_t longest = 40;
    return visible_text(text.substr(0, longest)) + (text.size() > longest ? "..." : "");
}

// zint's symbol of `text`; a QR symbol with `mask` (0 to 7), or the mask
// zint chooses for zint_default_mask.
ZintSymbol encoded(const Symbology& kind, std::string_view text, int mask) {
    ZintSymbol symbol(ZBarcode_Create());
    if (!symbol) {
        throw PrinterFault{FailureCode::device_fault, "no memory for a code"};
    }
    symbol->symbology = kind.zint;
    if (mask != zint_default_mask) {
        symbol->option_3 = (mask + 1) << 8;  // zint's way of naming a QR mask
    }
    // Longer than any of the codes holds (7,089 digits in QR), and not
    // handed to zint, whose length is an int.
    constexpr std::size_t longest_text = 8000;
    const int status =
        text.size() > longest_text
            ? ZINT_ERROR_TOO_LONG
            : ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<int>(text.size()));
    if (status >= ZINT_ERROR || symbol->rows <= 0 || symbol->width <= 0) {
        throw PrinterFault{FailureCode::device_fault,
                           "\"" + quoted_accession(text) + "\" cannot be drawn as a code: " +
                               (text.size() > longest_text ? "too long" : symbol->errtxt)};
    }
    return symbol;
}

CodeSymbol modules_of(const zint_symbol& symbol, const Symbology& kind) {
    CodeSymbol modules{symbol.rows,     symbol.width, kind.quiet_columns,
                       kind.quiet_rows, kind.square,  {}};
    modules.dark.resize(static_cast<std::size_t>(symbol.rows) *
                        static_cast<std::size_t>(symbol.width));
    auto dark = modules.dark.begin();
    for (int row = 0; row < symbol.rows; ++row) {
        for (int column = 0; column < symbol.width; ++column) {
            // zint packs eight modules a byte, the first in the lowest bit.
            *dark++ = (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
        }
    }
    return modules;
}

// A QR symbol's lines as words, module i of a row or column in bit i: a
// side of up to 56 modules (version 9), so that a line and four light
// modules either side fit one word.
constexpr int widest_qr = 56;

struct QrLines {
    int size = 0;
    std::array<std::uint64_t, widest_qr> rows{};
    std::array<std::uint64_t, widest_qr> columns{};

    QrLines& operator^=(const QrLines& other) {
        for (int i = 0; i < size; ++i) {
            rows[static_cast<std::size_t>(i)] ^= other.rows[static_cast<std::size_t>(i)];
            columns[static_cast<std::size_t>(i)] ^= other.columns[static_cast<std::size_t>(i)];
        }
        return *this;
    }
};

QrLines lines_of(const CodeSymbol& symbol) {
    QrLines lines;
    lines.size = symbol.rows;
    for (int row = 0; row < symbol.rows; ++row) {
        for (int column = 0; column < symbol.columns; ++column) {
            if (symbol.dark_at(row, column)) {
                lines.rows[static_cast<std::size_t>(row)] |= std::uint64_t{1} << column;
                lines.columns[static_cast<std::size_t>(column)] |= std::uint64_t{1} << row;
            }
        }
    }
    return lines;
}

// Runs of five or more modules of the colour whose modules are `ones`: 3
// and one more for each module past five, that is one for each place five
// such modules start, and two more for each run.
int run_penalty(std::uint64_t ones) {
    const std::uint64_t fives = ones & (ones >> 1) & (ones >> 2) & (ones >> 3) & (ones >> 4);
    return fives == 0 ? 0 : std::popcount(fives) + 2 * std::popcount(fives & ~(fives << 1));
}

int line_penalty(std::uint64_t line, std::uint64_t all) {
    // With four light modules before the line (and light ones after it),
    // the places where a finder-like 1011101 starts, and where four light
    // modules do: one of those four before it or just after it, and it
    // counts once.
    const std::uint64_t x = line << 4;
    const std::uint64_t finders =
        x & ~(x >> 1) & (x >> 2) & (x >> 3) & (x >> 4) & ~(x >> 5) & (x >> 6);
    int penalty = run_penalty(line) + run_penalty(~line & all);
    if (finders != 0) {
        const std::uint64_t light = ~(x | (x >> 1) | (x >> 2) | (x >> 3));
        penalty += 40 * std::popcount(finders & ((light << 4) | (light >> 7)));
    }
    return penalty;
}

int qr_penalty(const QrLines& lines) {
    const int n = lines.size;
    const std::uint64_t all = (std::uint64_t{1} << n) - 1;
    int penalty = 0;
    int dark = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        penalty += line_penalty(lines.rows[i], all) + line_penalty(lines.columns[i], all);
        dark += std::popcount(lines.rows[i]);
    }
    for (std::size_t row = 0; row + 1 < static_cast<std::size_t>(n); ++row) {
        // 2 x 2 blocks of one colour: a module as the one below it, its
        // right neighbour as the one below that, and it as its right
        // neighbour.
        const std::uint64_t top = lines.rows[row];
        const std::uint64_t same_down = ~(top ^ lines.rows[row + 1]);
        const std::uint64_t blocks =
            same_down & (same_down >> 1) & ~(top ^ (top >> 1)) & (all >> 1);
        penalty += 3 * std::popcount(blocks);
    }
    const int total = n * n;
    return penalty + 10 * (std::abs(20 * dark - 10 * total) / total);
}

// The modules each mask flips beyond mask 0, for one symbol size and error
// correction level; mask 0's own entry flips none.
struct MaskFlips {
    int size = 0;
    std::uint32_t format = 0;  // format_key() of the mask 0 symbol
    std::array<QrLines, qr_masks> flips;
};

// What tells one error correction level from another in a symbol of mask
// 0: the modules beside the top left finder pattern along row 8 and
// column 8, which hold the format (the level and the mask) and two timing
// modules, never data.
std::uint32_t format_key(const CodeSymbol& symbol) {
    std::uint32_t key = 0;
    for (int i = 0; i <= 8; ++i) {
        key = (key << 2) | (symbol.dark_at(8, i) ? 2U : 0U) | (symbol.dark_at(i, 8) ? 1U : 0U);
    }
    return key;
}

// The flips for `base` (mask 0 of `text`), learnt from `text` the first
// time its size and level come. A few are kept: a run's accession numbers
// are all of one or two.
const MaskFlips& flips_for(const CodeSymbol& base, const QrLines& lines, std::string_view text,
                           const Symbology& kind) {
    constexpr std::size_t kept = 16;
    thread_local std::deque<MaskFlips> known;
    const std::uint32_t format = format_key(base);
    for (const MaskFlips& entry : known) {
        if (entry.size == base.rows && entry.format == format) {
            return entry;
        }
    }
    if (known.size() == kept) {
        known.pop_front();
    }
    MaskFlips& entry = known.emplace_back();
    entry.size = base.rows;
    entry.format = format;
    entry.flips[0].size = base.rows;
    for (std::size_t mask = 1; mask < qr_masks; ++mask) {
        entry.flips[mask] =
            lines_of(modules_of(*encoded(kind, text, static_cast<int>(mask)), kind));
        entry.flips[mask] ^= lines;
    }
    return entry;
}

CodeSymbol qr_symbol(std::string_view text, const Symbology& kind) {
    CodeSymbol base = modules_of(*encoded(kind, text, 0), kind);
    if (base.rows > widest_qr || base.rows != base.columns) {
        return modules_of(*encoded(kind, text, zint_default_mask), kind);
    }
    const QrLines lines = lines_of(base);
    const MaskFlips& known = flips_for(base, lines, text, kind);
    int best = 0;
    int lowest = qr_penalty(lines);
    for (std::size_t mask = 1; mask < qr_masks; ++mask) {
        QrLines candidate = lines;
        candidate ^= known.flips[mask];
        const int penalty = qr_penalty(candidate);
        if (penalty < lowest) {
            lowest = penalty;
            best = static_cast<int>(mask);
        }
    }
    return best == 0 ? base : modules_of(*encoded(kind, text, best), kind);
}

}  // namespace

CodeSymbol encode_code(LabelCode code, std::string_view text) {
    const auto* kind = std::find_if(std::begin(symbologies), std::end(symbologies),
                                    [&](const Symbology& s) { return s.code == code; });
    if (kind == std::end(symbologies)) {
        throw PrinterFault{FailureCode::device_fault, "no such code"};
    }
    if (code == LabelCode::qr) {
        return qr_symbol(text, *kind);
    }
    return modules_of(*encoded(*kind, text, zint_default_mask), *kind);
}

}  // namespace kadrix::platform
