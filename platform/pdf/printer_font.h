// The printer's typeface on PDF pages: DejaVu Sans Mono (Debian's
// fonts-dejavu-core), found through fontconfig, with the glyph of every
// code page 437 character.
#pragma once

#include "platform/private/host_side.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>

namespace kadrix::platform {

// Where a glyph reaches from its origin on the baseline, in ems, x to the
// right and y down the page: its ink and its cell (the advance across, the
// font's ascent and descent up and down) together, so that neither passes
// it. A glyph's ink may reach a little past its cell (box drawing does).
struct GlyphBox {
    double left = 0;
    double right = 0;
    double top = 0;  // negative: above the baseline
    double bottom = 0;
};

// Loading it throws PrinterFault(device_fault) when the font is not
// installed, or fontconfig offers another family in its place.
class PrinterFont {
public:
    PrinterFont();
    ~PrinterFont();
    PrinterFont(const PrinterFont&) = delete;
    PrinterFont& operator=(const PrinterFont&) = delete;

    cairo_font_face_t* face() const { return m_face; }
    // The glyph that prints `byte` (32 to 255 but 127); 0 for one the font
    // lacks, and for the bytes that print nothing.
    unsigned long glyph(std::uint8_t byte) const { return m_glyphs[byte]; }
    // The UTF-8 text of `byte`, for the page's text layer.
    const std::string& text(std::uint8_t byte) const { return m_texts[byte]; }
    // How far every glyph advances, in ems (the font is monospaced).
    double advance_em() const { return m_advance_em; }
    // The reach of the glyph that prints `byte`; a byte without one has the
    // cell alone.
    const GlyphBox& box(std::uint8_t byte) const { return m_boxes[byte]; }
    // The font's ascent and descent, in ems, both positive.
    double ascent_em() const { return m_ascent_em; }
    double descent_em() const { return m_descent_em; }

private:
    void read_glyphs();
    void read_boxes(cairo_scaled_font_t* font);

    cairo_font_face_t* m_face = nullptr;
    std::array<unsigned long, 256> m_glyphs{};
    std::array<std::string, 256> m_texts{};
    std::array<GlyphBox, 256> m_boxes{};
    double m_advance_em = 0;
    double m_ascent_em = 0;
    double m_descent_em = 0;
};

}  // namespace kadrix::platform
