/*
 * Looks up one monospaced face through fontconfig and measures it once, at construction, for the
 * printable bytes of code page 437. The measuring is done with cairo at a large size and divided
 * back, so the advance, ascent, descent and boxes are fractions of an em that scale to whatever
 * size is drawn. Glyph indices and cell metrics have to be read before the boxes, which are built
 * from both. A font that is absent or unusable ends construction with a PrinterFault.
 */
#include "platform/pdf/printer_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/cp437.h"
#include "platform/printer/private/print_destination.h"

// Fontconfig 2.14 loses a few hundred bytes while it parses its own
// configuration, once a process; the leak checker is told not to count it
// (gcc says AddressSanitizer is on one way, clang another).
#if defined(__SANITIZE_ADDRESS__)
#define KADRIX_FONT_LEAK_SUPPRESSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KADRIX_FONT_LEAK_SUPPRESSED 1
#endif
#endif
#if defined(KADRIX_FONT_LEAK_SUPPRESSED)
// The leak checker finds this function by its exact name, hence the C linkage. The pattern covers
// every leak allocated through fontconfig, so a pattern leaked by the code below would go
// unreported too.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace kadrix::platform {

namespace {

constexpr std::string_view family = "DejaVu Sans Mono";
constexpr double probe_size = 1000;  // large, so that the advance is exact

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

struct ScaledFontFree {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
using ScaledFont = std::unique_ptr<cairo_scaled_font_t, ScaledFontFree>;

PrinterFault missing_font(const std::string& why) {
    return PrinterFault{FailureCode::device_fault, "the printer font " + std::string(family) + " " +
                                                       why + " (Debian package fonts-dejavu-core)"};
}

// Fontconfig answers with the nearest font it has, even when the wanted family is absent, so a
// match alone proves nothing: the family name of the result is compared as well. The style is not
// compared. Both substitutions have to come before FcFontMatch.
Pattern matching_font() {
    Pattern wanted{FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono:style=Book"))};
    if (!wanted) {
        throw missing_font("cannot be looked up");
    }
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    Pattern match{FcFontMatch(nullptr, wanted.get(), &result)};
    // Points into the match's own storage, so it is valid only while the match lives.
    FcChar8* found = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &found) != FcResultMatch ||
        family != reinterpret_cast<const char*>(found)) {
        throw missing_font("is not installed");
    }
    return match;
}

ScaledFont probe_font(cairo_font_face_t* face) {
    cairo_matrix_t size;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&size, probe_size, probe_size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics would be rounded to whole device units and hinted outlines shifted to the
    // grid; without either, the measures scale linearly to other sizes.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    ScaledFont font{cairo_scaled_font_create(face, &size, &identity, options)};
    cairo_font_options_destroy(options);
    // Cairo reports failure through the status of the returned object, not by a null pointer.
    if (cairo_scaled_font_status(font.get()) != CAIRO_STATUS_SUCCESS) {
        throw missing_font("cannot be opened");
    }
    return font;
}

// The one glyph of `text`, or 0.
unsigned long glyph_of(cairo_scaled_font_t* font, const std::string& text) {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const cairo_status_t status =
        cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(), static_cast<int>(text.size()),
                                         &glyphs, &count, nullptr, nullptr, nullptr);
    // Text that becomes several glyphs counts as having none, the same as index 0, the font's
    // missing glyph. The index is copied out before the array is freed.
    const unsigned long index = status == CAIRO_STATUS_SUCCESS && count == 1 ? glyphs[0].index : 0;
    cairo_glyph_free(glyphs);
    return index;
}

}  // namespace

PrinterFont::PrinterFont() {
    Pattern match = matching_font();
    m_face = cairo_ft_font_face_create_for_pattern(match.get());
    if (cairo_font_face_status(m_face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(m_face);
        throw missing_font("cannot be opened");
    }
    // The destructor does not run when a constructor throws, so the face has to be released here.
    try {
        read_glyphs();
    } catch (...) {
        cairo_font_face_destroy(m_face);
        throw;
    }
}

PrinterFont::~PrinterFont() {
    cairo_font_face_destroy(m_face);
}

void PrinterFont::read_glyphs() {
    const ScaledFont font = probe_font(m_face);
    // Control bytes and 0x7f get no text or glyph here; their entries stay as initialised.
    for (int byte = 0x20; byte <= 0xff; ++byte) {
        if (byte == 0x7f) {
            continue;
        }
        std::string& text = m_texts[static_cast<std::size_t>(byte)];
        append_utf8(text, cp437_to_unicode(static_cast<std::uint8_t>(byte)));
        m_glyphs[static_cast<std::size_t>(byte)] = glyph_of(font.get(), text);
    }
    // In a monospaced font one letter's advance gives the cell width for all. An advance of 602 at
    // size 1000 would be stored as 0.602.
    cairo_glyph_t m{m_glyphs['M'], 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font.get(), &m, 1, &extents);
    m_advance_em = extents.x_advance / probe_size;
    if (m_glyphs['M'] == 0 || m_advance_em <= 0) {
        throw missing_font("has no usable glyphs");
    }
    cairo_font_extents_t font_extents;
    cairo_scaled_font_extents(font.get(), &font_extents);
    m_ascent_em = font_extents.ascent / probe_size;
    m_descent_em = font_extents.descent / probe_size;
    read_boxes(font.get());
}

void PrinterFont::read_boxes(cairo_scaled_font_t* font) {
    // Y runs down from the baseline, so the ascent is negated to give the top.
    const GlyphBox cell{0, m_advance_em, -m_ascent_em, m_descent_em};
    for (std::size_t byte = 0; byte < m_boxes.size(); ++byte) {
        // Bytes without a glyph, and blanks, keep this plain cell, so they still take up their
        // full width and height.
        m_boxes[byte] = cell;
        if (m_glyphs[byte] == 0) {
            continue;
        }
        cairo_glyph_t glyph{m_glyphs[byte], 0, 0};
        cairo_text_extents_t ink;
        cairo_scaled_font_glyph_extents(font, &glyph, 1, &ink);
        if (ink.width <= 0 || ink.height <= 0) {
            continue;  // a blank
        }
        GlyphBox& box = m_boxes[byte];
        // The box only ever grows from the cell. Ink starting at -20 moves the left edge to -0.02,
        // while ink starting at 50 leaves it at 0.
        box.left = std::min(box.left, ink.x_bearing / probe_size);
        box.right = std::max(box.right, (ink.x_bearing + ink.width) / probe_size);
        box.top = std::min(box.top, ink.y_bearing / probe_size);
        box.bottom = std::max(box.bottom, (ink.y_bearing + ink.height) / probe_size);
    }
}

}  // namespace kadrix::platform
