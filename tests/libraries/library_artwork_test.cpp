// The libraries against what the programs print over them: every screen is
// there and well formed, every place a value is printed is blank, every copied
// rectangle holds a whole box, and every menu shows its items.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "artwork_files.h"
#include "artwork_tables.h"
#include "platform/cp437.h"

namespace kadrix::test {
namespace {

using platform::Cell;
using platform::Position;
using platform::ScreenImage;

std::string name_of(std::string_view library, std::string_view screen) {
    return std::string(library) + "/" + std::string(screen);
}

std::string glyph(const Cell& cell) {
    std::string out;
    platform::append_utf8(out, platform::cp437_to_unicode(cell.ch));
    return out;
}

// The first cell of `area` that is not blank or not on `background`, or "".
std::string blank_fault(const ScreenImage& image, Rect area, int background) {
    for (int row = area.top; row <= area.bottom; ++row) {
        for (int col = area.left; col <= area.right; ++col) {
            const Cell& cell = image.at(row, col);
            std::ostringstream where;
            where << "(" << row << "," << col << ")";
            if (cell.ch != ' ') {
                return where.str() + " shows '" + glyph(cell) + "'";
            }
            if (background != any_background && platform::number(cell.colours.bg) != background) {
                where << " has background " << platform::number(cell.colours.bg) << ", not "
                      << background;
                return where.str();
            }
        }
    }
    return {};
}

// Rectangles stay within rows 1-24; printed places may use row 25 too.
bool within(Rect r, int last_row) {
    return r.top >= 1 && r.left >= 1 && r.bottom <= last_row && r.right <= 80 &&
           r.top <= r.bottom && r.left <= r.right;
}

bool contains(Rect r, Position p) {
    return p.row >= r.top && p.row <= r.bottom && p.col >= r.left && p.col <= r.right;
}

std::string pair_text(platform::Colours c) {
    return "(" + std::to_string(platform::number(c.fg)) + "," +
           std::to_string(platform::number(c.bg)) + ")";
}

// The first cell of `area` not drawn in `colours`, or "".
std::string colours_fault(const ScreenImage& image, Rect area, platform::Colours colours) {
    for (int col = area.left; col <= area.right; ++col) {
        const auto& found = image.at(area.top, col).colours;
        if (found != colours) {
            return "(" + std::to_string(area.top) + "," + std::to_string(col) + ") is " +
                   pair_text(found) + ", not " + pair_text(colours);
        }
    }
    return {};
}

bool is_one_of(const Cell& cell, std::u32string_view glyphs) {
    return glyphs.find(platform::cp437_to_unicode(cell.ch)) != std::u32string_view::npos;
}

// Corners of a single or double frame on the rectangle's edge, and side
// edges of vertical frame glyphs (junctions of inner separators included).
std::string box_fault(const ScreenImage& image, Rect r) {
    struct Corner {
        int row, col;
        std::u32string_view glyphs;
    };
    const Corner corners[] = {{r.top, r.left, U"╔┌"},
                              {r.top, r.right, U"╗┐"},
                              {r.bottom, r.left, U"╚└"},
                              {r.bottom, r.right, U"╝┘"}};
    for (const auto& c : corners) {
        if (!is_one_of(image.at(c.row, c.col), c.glyphs)) {
            return "no frame corner at (" + std::to_string(c.row) + "," + std::to_string(c.col) +
                   ")";
        }
    }
    for (int row = r.top + 1; row < r.bottom; ++row) {
        for (int col : {r.left, r.right}) {
            if (!is_one_of(image.at(row, col), U"║│╟╢├┤╠╣")) {
                return "frame broken at (" + std::to_string(row) + "," + std::to_string(col) + ")";
            }
        }
    }
    return {};
}

TEST(LibraryArtwork, EveryScreenOfTheSystemLoads) {
    for (const auto& s : all_screens) {
        const auto result = load_screen(s.library, s.screen);
        EXPECT_TRUE(result.ok()) << name_of(s.library, s.screen) << ": " << result.error.text();
    }
}

TEST(LibraryArtwork, EveryScreenFileIsOneTheSystemNames) {
    std::set<std::string> named;
    for (const auto& s : all_screens) {
        named.insert(name_of(s.library, s.screen));
    }
    for (std::string_view library : all_libraries) {
        const auto folder = library_source_root() / std::string(library);
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".screen") {
                EXPECT_TRUE(named.contains(name_of(library, entry.path().stem().string())))
                    << entry.path() << " is not a screen the system uses";
            }
        }
    }
}

TEST(LibraryArtwork, EveryPlaceWhereAValueIsPrintedIsBlank) {
    std::vector<Place> places = printed_places;
    for (std::string_view screen : {"LOAD350", "LOAD220", "LOAD100"}) {
        const auto more = load_screen_places(screen);
        places.insert(places.end(), more.begin(), more.end());
    }
    for (const auto& p : places) {
        SCOPED_TRACE(name_of(p.library, p.screen) + ", " + std::string(p.what));
        const auto image = load_image(p.library, p.screen);
        if (!within(p.area, 25) || !image) {
            ADD_FAILURE() << "place off the screen, or the screen does not load";
            continue;
        }
        EXPECT_EQ(blank_fault(*image, p.area, p.background), "");
    }
}

TEST(LibraryArtwork, ValuesPrintedInsideRectanglesLandOnBlanks) {
    for (const auto& p : rect_places) {
        SCOPED_TRACE(name_of(p.library, p.screen) + ", " + std::string(p.what));
        // The rectangle as it lies at its destination must hold the whole value.
        const Rect shown{p.shown_at.row, p.shown_at.col, p.shown_at.row + p.source.height() - 1,
                         p.shown_at.col + p.source.width() - 1};
        const Position source{p.source.top + p.printed_at.row - p.shown_at.row,
                              p.source.left + p.printed_at.col - p.shown_at.col};
        const auto image = load_image(p.library, p.screen);
        if (!contains(shown, p.printed_at) ||
            !contains(shown, {p.printed_at.row, p.printed_at.col + p.width - 1}) || !image) {
            ADD_FAILURE() << "value outside the rectangle, or the screen does not load";
            continue;
        }
        EXPECT_EQ(blank_fault(*image, row_span(source.row, source.col, p.width), p.background), "");
    }
}

TEST(LibraryArtwork, EveryRectangleHoldsAWholeBoxAndStaysOnTheScreen) {
    for (const auto& use : rect_uses) {
        SCOPED_TRACE(name_of(use.library, use.screen) + ", " + std::string(use.what));
        for (const Position at : use.shown_at) {
            EXPECT_TRUE(within(
                {at.row, at.col, at.row + use.source.height() - 1, at.col + use.source.width() - 1},
                24))
                << "shown at (" << at.row << "," << at.col << ")";
        }
        const auto image = load_image(use.library, use.screen);
        if (!within(use.source, 24) || !image) {
            ADD_FAILURE() << "rectangle off the screen, or the screen does not load";
            continue;
        }
        EXPECT_EQ(box_fault(*image, use.source), "");
    }
}

TEST(LibraryArtwork, MenusShowEveryItemInItsOwnTextAndColours) {
    std::vector<MenuText> texts = menu_texts;
    for (const auto& more : {print_option_items("35FORMAT", "PRINT NO LABELS          "),
                             print_option_items("36FORMAT", "PRINT NO LABELS          "),
                             print_option_items("22FORMAT", "  PRINT NO LABELS        ")}) {
        texts.insert(texts.end(), more.begin(), more.end());
    }
    for (const auto& m : texts) {
        SCOPED_TRACE(name_of(m.library, m.screen) + " at (" + std::to_string(m.row) + "," +
                     std::to_string(m.col) + ")");
        const auto image = load_image(m.library, m.screen);
        if (!image) {
            ADD_FAILURE() << "the screen does not load";
            continue;
        }
        const int width = static_cast<int>(m.text.size());
        EXPECT_EQ(image->text_at({m.row, m.col}, width), m.text);
        EXPECT_EQ(colours_fault(*image, row_span(m.row, m.col, width), m.colours), "");
    }
}

// The listing screens clear rows 3-18 and copy LOAD100's border back.
TEST(LibraryArtwork, ListingScreensShowTheBorderThatLoad100Restores) {
    const auto border = load_image("KADRIX", "LOAD100");
    ASSERT_TRUE(border.has_value());
    for (std::string_view screen : {"DIR01", "LOAD350", "LOAD220"}) {
        const auto image = load_image("KADRIX", screen);
        if (!image) {
            ADD_FAILURE() << screen << " does not load";
            continue;
        }
        for (int row = 3; row <= 18; ++row) {
            for (int col = 73; col <= 80; ++col) {
                EXPECT_EQ(image->at(row, col), border->at(row, col))
                    << screen << " (" << row << "," << col << ")";
            }
        }
    }
}

}  // namespace
}  // namespace kadrix::test
