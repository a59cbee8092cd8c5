// Golden renderings of every library screen, so that an artwork change shows
// as a plain diff in review. Each screen has golden/<LIBRARY>/<SCREEN>.txt
// (its 25 rows as text, trailing blanks dropped) and <SCREEN>.colours (the
// foreground and background planes, one hex digit per cell).
// GENERATE=1 rewrites them from the libraries instead of comparing.
#include <gtest/gtest.h>

#include <string>

#include "artwork_files.h"
#include "artwork_tables.h"
#include "tests/support/golden_file.h"

namespace kadrix::test {
namespace {

using platform::Colour;
using platform::ScreenImage;

// Rows are joined top to bottom, each closed by a newline, so line N of the text file is screen
// row N.
std::string text_plane(const ScreenImage& image) {
    std::string out;
    for (int row = 1; row <= platform::screen_rows; ++row) {
        std::string line = image.row_text(row);
        // On a wholly blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the
        // erase empties the line. For "AB  " it returns 1 and the erase starts at 2, leaving "AB".
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

std::string colour_plane(const ScreenImage& image) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out;
    for (const char* plane : {"[foreground]", "[background]"}) {
        // plane[1] is the letter after the bracket, 'f' or 'b'.
        const bool fg = plane[1] == 'f';
        out += plane;
        out += "\n";
        for (int row = 1; row <= platform::screen_rows; ++row) {
            for (int col = 1; col <= platform::screen_cols; ++col) {
                const auto& c = image.at(row, col).colours;
                // The colour number indexes hex directly, so it must lie in 0 to 15.
                out.push_back(hex[static_cast<std::size_t>(platform::number(fg ? c.fg : c.bg))]);
            }
            out += "\n";
        }
    }
    return out;
}

class GoldenScreen : public ::testing::TestWithParam<ScreenName> {};

TEST_P(GoldenScreen, MatchesItsGoldenRendering) {
    const auto& s = GetParam();
    const auto image = load_image(s.library, s.screen);
    ASSERT_TRUE(image.has_value()) << screen_path(s.library, s.screen) << " does not load";
    const auto base = golden_root() / std::string(s.library) / std::string(s.screen);
    kadrix::testing::expect_golden_file(base.string() + ".txt", text_plane(*image));
    kadrix::testing::expect_golden_file(base.string() + ".colours", colour_plane(*image));
}

INSTANTIATE_TEST_SUITE_P(Libraries, GoldenScreen, ::testing::ValuesIn(all_screens),
                         [](const ::testing::TestParamInfo<ScreenName>& screen) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // hence "_" and not the "/" of PrintTo. The library prefix keeps
                             // KADRIX_005 and DRIX_005 apart.
                             return std::string(screen.param.library) + "_" +
                                    std::string(screen.param.screen);
                         });

}  // namespace
}  // namespace kadrix::test
