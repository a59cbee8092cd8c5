// Golden renderings of every library screen, so that an artwork change shows
// as a plain diff in review. Each screen has golden/<LIBRARY>/<SCREEN>.txt
// (its 25 rows as text, trailing blanks dropped) and <SCREEN>.colours (the
// foreground and background planes, one hex digit per cell).
// GENERATE=1 rewrites them from the libraries instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "artwork_files.h"
#include "artwork_tables.h"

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

bool regenerating() {
    const char* value = std::getenv("GENERATE");
    return value != nullptr && std::string_view(value) == "1";
}

// An unopenable file gives nullopt, which the caller can tell from an empty file.
std::optional<std::string> read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// getline drops the newlines, and a final one adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines that differ, as "line N" with both versions; "" when equal.
std::string difference(const std::string& golden, const std::string& now) {
    const auto a = lines_of(golden);
    const auto b = lines_of(now);
    std::string out;
    int shown = 0;
    // Lines are paired by index up to the longer text, and the report stops after 12 differing
    // lines.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) && shown < 12; ++i) {
        const std::string was = i < a.size() ? a[i] : "<none>";
        const std::string is = i < b.size() ? b[i] : "<none>";
        if (was != is) {
            out.append("line ").append(std::to_string(i + 1));
            out.append("\n  golden: ").append(was).append("\n  now:    ").append(is).append("\n");
            ++shown;
        }
    }
    return out;
}

// Returns void because ASSERT_TRUE needs that; a failure leaves only this function, so the test
// still goes on to the screen's other file.
void check_or_write(const std::filesystem::path& path, const std::string& now) {
    if (regenerating()) {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream replaces the old contents and is closed at the end of this
        // statement.
        std::ofstream(path, std::ios::binary) << now;
        return;
    }
    const auto golden = read_text(path);
    ASSERT_TRUE(golden.has_value()) << path << " is missing; run the test with GENERATE=1";
    const std::string diff = difference(*golden, now);
    if (!diff.empty()) {
        ADD_FAILURE() << path.string()
                      << " differs (GENERATE=1 rewrites it if the change is meant)\n"
                      << diff;
    }
}

class GoldenScreen : public ::testing::TestWithParam<ScreenName> {};

TEST_P(GoldenScreen, MatchesItsGoldenRendering) {
    const auto& s = GetParam();
    const auto image = load_image(s.library, s.screen);
    // Stops the test here, since the image is dereferenced below.
    ASSERT_TRUE(image.has_value()) << screen_path(s.library, s.screen) << " does not load";
    const auto base = golden_root() / std::string(s.library) / std::string(s.screen);
    check_or_write(base.string() + ".txt", text_plane(*image));
    check_or_write(base.string() + ".colours", colour_plane(*image));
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
