// The libraries against what the programs print over them: every screen is
// there and well formed, every place a value is printed is blank and clear of
// the artwork's text, every copied rectangle holds a whole box, a box copied
// over a screen and other boxes leaves every word under it whole or hidden,
// text keeps clear of frames, and every menu shows its items.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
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

bool plain_blank(const Cell& cell) {
    return cell.ch == ' ' && platform::number(cell.colours.bg) == 0;
}

// The part of `r` that shows anything, or nothing for a blank rectangle. A
// rectangle may keep plain blanks around its box: they clear what the boxes
// shown before it left there.
std::optional<Rect> drawn_part(const ScreenImage& image, Rect r) {
    std::optional<Rect> part;
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col) {
            if (plain_blank(image.at(row, col))) {
                continue;
            }
            if (!part) {
                part = Rect{row, col, row, col};
            }
            part->top = std::min(part->top, row);
            part->bottom = std::max(part->bottom, row);
            part->left = std::min(part->left, col);
            part->right = std::max(part->right, col);
        }
    }
    return part;
}

// Letters and digits: what reads as a word. Punctuation may join a value on
// purpose (the backslash of a path, the full stop of an extension).
bool is_text(const Cell& cell) {
    return cell.ch < 0x80 && std::isalnum(cell.ch) != 0;
}

std::string at_text(int row, int col) {
    return "(" + std::to_string(row) + "," + std::to_string(col) + ")";
}

// The first cell right beside `area`, on one of its rows and inside
// `bounds`, that shows artwork text, or "".
std::string touch_fault(const ScreenImage& image, Rect area, Rect bounds) {
    for (int row = area.top; row <= area.bottom; ++row) {
        for (const int col : {area.left - 1, area.right + 1}) {
            if (contains(bounds, {row, col}) && is_text(image.at(row, col))) {
                return at_text(row, col) + " shows '" + glyph(image.at(row, col)) + "' beside it";
            }
        }
    }
    return {};
}

// The screen as a stack leaves it: each cell as shown, with the layer that
// drew it (0: the screen the boxes are copied onto, then the boxes in order).
struct StackedCell {
    Cell cell;
    int layer = 0;
};
using StackedScreen =
    std::array<std::array<StackedCell, platform::screen_cols>, platform::screen_rows>;

StackedCell& cell_at(StackedScreen& screen, int row, int col) {
    return screen[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
}

const StackedCell& cell_at(const StackedScreen& screen, int row, int col) {
    return screen[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
}

// The screen the boxes are copied onto, as layer 0.
StackedScreen stacked_under(const ScreenImage& image) {
    StackedScreen screen{};
    for (int row = 1; row <= platform::screen_rows; ++row) {
        for (int col = 1; col <= platform::screen_cols; ++col) {
            cell_at(screen, row, col) = {image.at(row, col), 0};
        }
    }
    return screen;
}

// Where a rectangle lands when its top-left corner is shown at `at`.
Rect placed_area(const RectUse& use, Position at) {
    return {at.row, at.col, at.row + use.source.height() - 1, at.col + use.source.width() - 1};
}

// The rectangle a stack names, if the programs copy it to that place and it
// lies on the screen there.
const RectUse* placed_use(const Shown& shown) {
    const auto it = std::find_if(rect_uses.begin(), rect_uses.end(),
                                 [&](const RectUse& use) { return use.what == shown.what; });
    if (it == rect_uses.end() ||
        std::find(it->shown_at.begin(), it->shown_at.end(), shown.at) == it->shown_at.end()) {
        return nullptr;
    }
    return within(it->source, 24) && within(placed_area(*it, shown.at), 24) ? &*it : nullptr;
}

// A run of two or more letters or digits that one layer drew on one row.
struct Word {
    int layer = 0;
    int row = 1;
    int left = 1;
    int length = 0;
    std::string text;
    bool must_vanish = false;  // under the next box
    bool reported = false;     // once, when a box first leaves it in sight
};

// Every word that `area` of the screen shows, but for the words of `skipped`.
std::vector<Word> words_of(const StackedScreen& screen, int layer, Rect area, bool must_vanish,
                           const std::vector<Rect>& skipped = {}) {
    std::vector<Word> words;
    for (int row = area.top; row <= area.bottom; ++row) {
        int col = area.left;
        while (col <= area.right) {
            Word word{layer, row, col, 0, {}, must_vanish};
            for (; col <= area.right && is_text(cell_at(screen, row, col).cell); ++col) {
                word.text += glyph(cell_at(screen, row, col).cell);
                ++word.length;
            }
            const bool is_skipped = std::any_of(skipped.begin(), skipped.end(), [&](Rect r) {
                return contains(r, {row, word.left});
            });
            if (word.length >= 2 && !is_skipped) {
                words.push_back(word);
            }
            ++col;
        }
    }
    return words;
}

std::vector<MenuText> every_menu_text() {
    std::vector<MenuText> texts = menu_texts;
    for (const auto& more : {print_option_items("35FORMAT", "PRINT NO LABELS          "),
                             print_option_items("36FORMAT", "PRINT NO LABELS          "),
                             print_option_items("22FORMAT", "  PRINT NO LABELS        ")}) {
        texts.insert(texts.end(), more.begin(), more.end());
    }
    return texts;
}

// Where the programs print menu items on a screen. Each stands at a fixed
// place, and so does every box the programs copy over it: where one cuts an
// item, no artwork can help, so the check leaves the items out.
std::vector<Rect> menu_item_places(const ScreenName& screen) {
    std::vector<Rect> places;
    for (const auto& m : every_menu_text()) {
        if (m.library == screen.library && m.screen == screen.screen) {
            places.push_back(row_span(m.row, m.col, static_cast<int>(m.text.size())));
        }
    }
    return places;
}

void draw_box(StackedScreen& screen, const ScreenImage& image, Rect source, Position at,
              int layer) {
    for (int row = source.top; row <= source.bottom; ++row) {
        for (int col = source.left; col <= source.right; ++col) {
            cell_at(screen, at.row + row - source.top, at.col + col - source.left) = {
                image.at(row, col), layer};
        }
    }
}

std::string layer_name(const BoxStack& stack, int layer) {
    if (layer == 0) {
        return name_of(stack.drawn_over.library, stack.drawn_over.screen);
    }
    return "the " + std::string(stack.boxes[static_cast<std::size_t>(layer - 1)].what);
}

// Every word under the latest box that it leaves partly in sight, or in sight
// at all when its box should have vanished, as what a person reads of it, or "".
std::string fragment_fault(const StackedScreen& screen, std::vector<Word>& words,
                           const BoxStack& stack) {
    std::string faults;
    for (Word& word : words) {
        std::string seen;
        int shown = 0;
        for (int col = word.left; col < word.left + word.length; ++col) {
            const StackedCell& s = cell_at(screen, word.row, col);
            seen += s.layer == word.layer ? glyph(s.cell) : "_";
            shown += s.layer == word.layer ? 1 : 0;
        }
        const bool whole = shown == word.length && !word.must_vanish;
        if (word.reported || shown == 0 || whole) {
            continue;
        }
        word.reported = true;
        faults += (faults.empty() ? "'" : "; '") + seen + "' of '" + word.text + "' of " +
                  layer_name(stack, word.layer) + " at " + at_text(word.row, word.left);
    }
    return faults;
}

std::string screen_text(const StackedScreen& screen) {
    std::string text;
    for (int row = 1; row <= platform::screen_rows; ++row) {
        text += "\n|";
        for (int col = 1; col <= platform::screen_cols; ++col) {
            text += glyph(cell_at(screen, row, col).cell);
        }
        text += "|";
    }
    return text;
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
        const auto box = drawn_part(*image, use.source);
        if (!box) {
            ADD_FAILURE() << "the rectangle shows nothing";
            continue;
        }
        EXPECT_EQ(box_fault(*image, *box), "");
    }
}

// A title that runs into a value reads as one with it ("7/16 INCH DATA FILES").
TEST(LibraryArtwork, ArtworkTextNeverTouchesAPrintedValue) {
    constexpr Rect whole_screen{1, 1, platform::screen_rows, platform::screen_cols};
    std::vector<Place> places = printed_places;
    for (std::string_view screen : {"LOAD350", "LOAD220", "LOAD100"}) {
        const auto more = load_screen_places(screen);
        places.insert(places.end(), more.begin(), more.end());
    }
    for (const auto& p : places) {
        const auto image = load_image(p.library, p.screen);
        if (p.printed == Printed::value && image) {
            EXPECT_EQ(touch_fault(*image, p.area, whole_screen), "")
                << name_of(p.library, p.screen) << ", " << p.what;
        }
    }
    for (const auto& p : rect_places) {
        const auto image = load_image(p.library, p.screen);
        const Position source{p.source.top + p.printed_at.row - p.shown_at.row,
                              p.source.left + p.printed_at.col - p.shown_at.col};
        if (image) {
            EXPECT_EQ(touch_fault(*image, row_span(source.row, source.col, p.width), p.source), "")
                << name_of(p.library, p.screen) << ", " << p.what;
        }
    }
}

// Checked after every box, as each stays in sight for a while (the copies
// prompt waits for a key, the notices for the printer or the disk). A word cut
// by a box reads as a word of its own beside it ("HO" of "HOW A LABEL PRINTS").
TEST(LibraryArtwork, ABoxLeavesEveryWordUnderItWholeOrHidden) {
    for (const auto& stack : box_stacks()) {
        SCOPED_TRACE(std::string(stack.program) + ": " + std::string(stack.when) + ", over " +
                     name_of(stack.drawn_over.library, stack.drawn_over.screen));
        const auto under = load_image(stack.drawn_over.library, stack.drawn_over.screen);
        if (!under) {
            ADD_FAILURE() << "the screen under the boxes does not load";
            continue;
        }
        StackedScreen screen = stacked_under(*under);
        std::vector<Word> words =
            words_of(screen, 0, {1, 1, platform::screen_rows, platform::screen_cols}, false,
                     menu_item_places(stack.drawn_over));
        for (std::size_t i = 0; i < stack.boxes.size(); ++i) {
            const Shown& shown = stack.boxes[i];
            const RectUse* use = placed_use(shown);
            const auto image = use ? load_image(use->library, use->screen) : std::nullopt;
            if (!image) {
                ADD_FAILURE() << shown.what << " at (" << shown.at.row << "," << shown.at.col
                              << ") is not a rectangle the programs copy there, or its screen "
                                 "does not load";
                break;
            }
            const int layer = static_cast<int>(i) + 1;
            draw_box(screen, *image, use->source, shown.at, layer);
            const std::string faults = fragment_fault(screen, words, stack);
            EXPECT_EQ(faults, "") << "with the " << shown.what << " shown:" << screen_text(screen);
            const auto more = words_of(screen, layer, placed_area(*use, shown.at),
                                       shown.afterwards == Afterwards::vanishes);
            words.insert(words.end(), more.begin(), more.end());
        }
    }
}

TEST(LibraryArtwork, MenusShowEveryItemInItsOwnTextAndColours) {
    for (const auto& m : every_menu_text()) {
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

// Text right beside a frame's side reads as if the frame cut it ("║ON THE║").
TEST(LibraryArtwork, TextKeepsABlankBesideAFrameSide) {
    for (const auto& s : all_screens) {
        const auto image = load_image(s.library, s.screen);
        if (!image) {
            continue;  // EveryScreenOfTheSystemLoads reports it
        }
        for (int row = 1; row <= platform::screen_rows; ++row) {
            for (int col = 1; col <= platform::screen_cols; ++col) {
                if (!is_one_of(image->at(row, col), U"║│")) {
                    continue;
                }
                for (const int beside : {col - 1, col + 1}) {
                    if (beside >= 1 && beside <= platform::screen_cols) {
                        EXPECT_FALSE(is_text(image->at(row, beside)))
                            << name_of(s.library, s.screen) << " " << at_text(row, beside)
                            << " shows '" << glyph(image->at(row, beside)) << "' beside a frame";
                    }
                }
            }
        }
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
