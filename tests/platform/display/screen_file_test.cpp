/*
 * Exercises the text format of screens in both directions. The parse tests mostly start from a
 * small valid file held as lines, change a line or the layout, join it and check either the image
 * or the line and wording of the error. The write tests turn an image into text and parse that
 * back, to show that the image survives or that a second write gives the same text. A result may
 * lack a file, so ok() is checked before the file is used.
 */
#include "platform/display/screen_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "test_data.h"

namespace kadrix::platform {
namespace {

// A valid file as lines: 1 comment, 2 [legend], 3-4 entries, 5 [text],
// 6-30 text rows, 31 [colours], 32-56 colour rows.
std::vector<std::string> valid_lines() {
    std::vector<std::string> lines = {"# a comment", "[legend]", ". 7 0", "R 15 4", "[text]"};
    lines.push_back("HELLO");
    lines.insert(lines.end(), 24, "");
    lines.push_back("[colours]");
    lines.push_back("RRRRR");
    lines.insert(lines.end(), 24, "");
    return lines;
}

// Puts the line end after the last line too, so the final empty colour row still counts as a line.
std::string joined(const std::vector<std::string>& lines, std::string_view end = "\n") {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += end;
    }
    return out;
}

std::string file_text(const std::filesystem::path& path) {
    // Binary mode keeps the line ends as stored, which the byte-for-byte comparison needs.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScreenImage parsed_image(const std::string& text) {
    auto result = parse_screen_file(text);
    // A fatal ASSERT can't be used in a function that returns a value, so a parse error is only
    // recorded here and a default image is returned. The caller then goes on and may report
    // further mismatches that follow from the first.
    EXPECT_TRUE(result.ok()) << result.error.text();
    return result.ok() ? result.file->image : ScreenImage{};
}

TEST(ScreenFile, ReadsTheFixtureBox) {
    const auto result = read_screen_file(test::fixture_libraries() / "TESTLIB" / "BOX.screen");
    ASSERT_TRUE(result.ok()) << result.error.text();
    const ScreenFile& file = *result.file;
    EXPECT_EQ(file.comments, std::vector<std::string>{" A form box for the placement tests."});
    // Fatal, because the next line indexes the legend.
    ASSERT_EQ(file.legend.size(), 3u);
    EXPECT_EQ(file.legend[1], (LegendEntry{'B', colours(15, 1)}));

    const ScreenImage& img = file.image;
    // Cells hold code page 437 bytes, not Unicode: the corner drawn in the file becomes 218. Rows
    // and columns count from 1, row first.
    EXPECT_EQ(img.at(2, 3), (Cell{218, colours(15, 1)}));   // ┌
    EXPECT_EQ(img.at(8, 30), (Cell{217, colours(15, 1)}));  // ┘
    EXPECT_EQ(img.text_at({5, 9}, 5), "NAME:");
    EXPECT_EQ(img.at(5, 9).colours, colours(14, 1));
    EXPECT_EQ(img.at(1, 1), (Cell{' ', colours(7, 0)}));
    EXPECT_EQ(img.text_at({25, 1}, 10), "BOX SCREEN");
}

TEST(ScreenFile, TextIsCodePage437AndShortLinesTakeDefaults) {
    auto lines = valid_lines();
    lines[2] = ". 14 1";  // the first entry is the default, whatever it is
    lines[5] = "\u25BA\u263A\u00E9\u2593 \u00A0\u2302";  // ►☺é▓ NBSP ⌂
    // The 25 lines after [text] are taken by count, so a line that looks like a comment or even
    // like the next section is still artwork.
    lines[6] = "# taken by count, not a comment";
    lines[7] = "[colours]";
    lines[31] = "R R";
    const ScreenImage img = parsed_image(joined(lines));

    // Seven characters were given; the eighth byte is the blank that fills the short row. The
    // characters take two or three bytes each in UTF-8, apart from the blank and the last-row
    // padding, but one cell each in the image. The explicit length fixes the comparison at eight
    // bytes.
    EXPECT_EQ(img.bytes_at({1, 1}, 8), std::string("\x10\x01\x82\xB2 \xFF\x7F ", 8));
    EXPECT_EQ(img.text_at({2, 1}, 7), "# taken");
    EXPECT_EQ(img.text_at({3, 1}, 9), "[colours]");
    EXPECT_EQ(img.at(1, 80).ch, ' ');
    EXPECT_EQ(img.at(1, 1).colours, colours(15, 4));
    EXPECT_EQ(img.at(1, 2).colours, colours(14, 1));  // a blank in the colour line
    EXPECT_EQ(img.at(1, 3).colours, colours(15, 4));
    EXPECT_EQ(img.at(1, 4).colours, colours(14, 1));  // past the end of the line
    EXPECT_EQ(img.at(25, 80).colours, colours(14, 1));
}

TEST(ScreenFile, ToleratesCrLfAByteOrderMarkAMissingLastLineEndAndTrailingBlankLines) {
    const ScreenImage expected = parsed_image(joined(valid_lines()));
    // (Without its LF, an empty last line would be no line at all.)
    auto lines = valid_lines();
    // The last colour row gets a key so that losing it would show: with the final LF gone, cell
    // (25,1) must still have the colours of R.
    lines.back() = "R";
    std::string no_last_end = joined(lines);
    no_last_end.pop_back();
    const std::vector<std::string> variants = {
        joined(valid_lines(), "\r\n"),
        "\xEF\xBB\xBF" + joined(valid_lines()),
        joined(valid_lines()) + "\n   \n\r\n",
        "\n  \n# more\n" + joined(valid_lines()),
    };
    for (const auto& text : variants) {
        // Only the images are compared, as the last variant carries one comment more than the
        // plain file.
        EXPECT_EQ(parsed_image(text), expected);
    }
    const ScreenImage last = parsed_image(no_last_end);
    EXPECT_EQ(last.at(25, 1).colours, colours(15, 4));
    EXPECT_EQ(last.at(1, 1).colours, colours(15, 4));
}

// One broken file and the error it must give. The line counts from 1, and the message is matched
// in part so that its full wording can change.
struct MalformedCase {
    const char* what;
    std::vector<std::string> lines;
    int line;             // expected error line, 0 for the file as a whole
    std::string message;  // a part of the expected message
};

std::vector<std::string> with(std::size_t index, std::string text) {
    auto lines = valid_lines();
    lines[index] = std::move(text);
    return lines;
}
std::vector<std::string> without(std::size_t first, std::size_t count = 1) {
    auto lines = valid_lines();
    lines.erase(lines.begin() + static_cast<long>(first),
                lines.begin() + static_cast<long>(first + count));
    return lines;
}
std::vector<std::string> inserted(std::size_t index, std::string text) {
    auto lines = valid_lines();
    lines.insert(lines.begin() + static_cast<long>(index), std::move(text));
    return lines;
}
std::vector<std::string> first(std::size_t count) {
    auto lines = valid_lines();
    lines.resize(count);
    return lines;
}

TEST(ScreenFile, NamesTheFirstBrokenRuleAndItsLine) {
    const std::vector<MalformedCase> cases = {
        // Before [legend].
        {"empty file", {}, 0, "ends before [legend]"},
        {"comments only", first(1), 0, "ends before [legend]"},
        {"text before the legend", inserted(1, "KADRIX"), 2, "expected a comment"},
        {"section name in another case", with(1, "[Legend]"), 2, "expected a comment"},
        {"section name with a blank", with(1, "[legend] "), 2, "expected a comment"},
        // Legend.
        {"no entry", without(2, 2), 3, "no entry"},
        {"ends in the legend", first(4), 0, "ends before [text]"},
        {"one number", with(3, "R 15"), 4, "a legend entry reads"},
        {"no blank after the key", with(3, "R15 4"), 4, "a legend entry reads"},
        {"two blanks", with(3, "R  15 4"), 4, "two numbers 0-15"},
        {"trailing blank", with(3, "R 15 4 "), 4, "two numbers 0-15"},
        {"three numbers", with(3, "R 15 4 1"), 4, "two numbers 0-15"},
        {"colour 16", with(3, "R 16 4"), 4, "two numbers 0-15"},
        {"negative colour", with(3, "R 15 -1"), 4, "two numbers 0-15"},
        {"colour name", with(3, "R white 4"), 4, "two numbers 0-15"},
        {"key of two characters", with(3, "RR 15 4"), 4, "a legend entry reads"},
        {"key '#'", with(3, "# 15 4"), 4, "printable character"},
        {"comment in the legend", inserted(3, "# red"), 4, "a legend entry reads"},
        {"blank line in the legend", inserted(3, ""), 4, "a legend entry reads"},
        {"key given twice", with(3, ". 15 4"), 4, "already given on line 3"},
        // Text.
        {"81 characters", with(5, std::string(81, 'A')), 6, "longer than 80"},
        {"81 box characters",
         with(
             29, std::string(3, 'A') +
                     [] {
                         std::string s;
                         // Together with the three letters this makes 81 characters, one over the
                         // limit.
                         for (int i = 0; i < 78; ++i) s += "\u2550";
                         return s;
                     }()),
         30, "text row 25 is longer than 80"},
        {"tab", with(5, "AB\tC"), 6, "column 3: U+0009"},
        {"carriage return inside a line", with(6, "A\rB"), 7, "column 2: U+000D"},
        {"character outside code page 437", with(5, "\u00E9\u2550 \u20AC"), 6, "column 4: U+20AC"},
        {"four-byte character", with(5, "\U0001F600"), 6, "column 1: U+1F600"},
        {"encoded surrogate", with(5, "\xED\xA0\x80"), 6, "column 1: not valid UTF-8"},
        {"truncated UTF-8", with(5, "AB\xC3"), 6, "column 3: not valid UTF-8"},
        {"stray byte", with(5, "\xFF"), 6, "column 1: not valid UTF-8"},
        {"overlong slash", with(5, "\xC0\xAF"), 6, "column 1: not valid UTF-8"},
        {"ends in the text", first(20), 0, "after 15 of the 25 text lines"},
        {"ends after the text", first(30), 0, "ends before [colours]"},
        {"24 text lines", without(6), 31, "expected [colours]"},
        {"26 text lines", inserted(6, "EXTRA"), 31, "expected [colours]"},
        {"colours with a blank", with(30, "[colours] "), 31, "expected [colours]"},
        // Colours.
        {"81 keys", with(31, std::string(81, '.')), 32, "longer than 80 keys"},
        {"unknown key", with(31, "..Z"), 32, "column 3: 'Z' is not a legend key"},
        {"tab key", with(40, "R\t"), 41, "column 2: this byte is not a legend key"},
        {"ends in the colours", first(50), 0, "after 19 of the 25 colour lines"},
        {"text after the colours", inserted(56, "X"), 57, "unexpected text"},
        {"a section after the colours", inserted(56, "[text]"), 57, "unexpected text"},
    };
    for (const auto& c : cases) {
        const auto result = parse_screen_file(joined(c.lines));
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error.line, c.line) << c.what << ": " << result.error.text();
        // Searches for the expected part anywhere in the message; both texts are printed when it
        // is missing.
        EXPECT_NE(result.error.message.find(c.message), std::string::npos)
            << c.what << ": " << result.error.text();
    }
}

TEST(ScreenFile, ErrorTextCarriesTheLine) {
    EXPECT_EQ((ScreenFileError{12, "bad"}).text(), "line 12: bad");
    EXPECT_EQ((ScreenFileError{0, "bad"}).text(), "bad");
}

TEST(ScreenFile, FilesThatCannotBeReadAreErrorsAtLineZero) {
    const test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "DIR.screen");
    // On Linux a folder can often be opened for reading and fails only at the read, so it is tried
    // beside the missing file.
    for (const auto& path : {dir.path() / "MISSING.screen", dir.path() / "DIR.screen"}) {
        const auto result = read_screen_file(path);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error.line, 0);
        EXPECT_NE(result.error.message.find("cannot read"), std::string::npos);
    }
}

TEST(ScreenFile, FixtureFilesRoundTripToTheSameText) {
    for (const char* name : {"FULL", "BOX", "003"}) {
        const std::string text =
            file_text(test::fixture_libraries() / "TESTLIB" / (std::string(name) + ".screen"));
        const auto parsed = parse_screen_file(text);
        ASSERT_TRUE(parsed.ok()) << name << ": " << parsed.error.text();
        // Demands identical text, so the fixtures must stay in the layout the writer produces;
        // another layout the parser accepts would fail here.
        EXPECT_EQ(write_screen_file(*parsed.file), text) << name;
    }
}

// An image of random glyphs (bytes 1-255) in `pairs` distinct colour pairs.
ScreenImage random_image(int pairs) {
    // The fixed seed gives the same image on each run. Byte 0 is left out because it is written as
    // a blank and would not come back.
    std::mt19937 random(20240);
    ScreenImage img;
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_cols; ++col) {
            // Neighbouring cells step through the pairs, so each pair is used while there are
            // fewer pairs than cells. With 93 pairs, cell (1,1) gives 81, which splits into
            // colours(5, 1).
            const int pair = (row * screen_cols + col) % pairs;
            img.at(row, col) =
                Cell{static_cast<std::uint8_t>(1 + random() % 255), colours(pair / 16, pair % 16)};
        }
    }
    // Trailing blanks, as artwork has them.
    for (int col = 60; col <= screen_cols; ++col) {
        img.at(4, col).ch = ' ';
    }
    return img;
}

TEST(ScreenFile, AnyImageWritesAndParsesBackWhileKeysLast) {
    // Each distinct pair needs a key of its own. Printable ASCII without the blank has 94
    // characters, and '#' is refused as a key, which leaves 93. The legend passed is empty, so the
    // writer picks the keys itself.
    const ScreenImage img = random_image(93);
    const auto text = write_screen_file(ScreenFile{{" generated"}, {}, img});
    ASSERT_TRUE(text.has_value());
    const auto back = parse_screen_file(*text);
    ASSERT_TRUE(back.ok()) << back.error.text();
    EXPECT_EQ(back.file->image, img);
    EXPECT_EQ(back.file->comments, std::vector<std::string>{" generated"});

    // One pair more than there are keys: the writer returns nothing instead of a text that loses
    // colours.
    EXPECT_FALSE(write_screen_file(ScreenFile{{}, {}, random_image(94)}).has_value());
}

TEST(ScreenFile, WrittenTextIsStableWhenACommentEndsInCarriageReturns) {
    const auto text = write_screen_file(ScreenFile{{" note\r\r", "\r"}, {}, random_image(5)});
    ASSERT_TRUE(text.has_value());
    const auto back = parse_screen_file(*text);
    ASSERT_TRUE(back.ok()) << back.error.text();
    // A CR before the LF reads as part of the line end, so it cannot survive in a comment. The
    // first write must already drop it, or the second text would differ from the first.
    EXPECT_EQ(back.file->comments, (std::vector<std::string>{" note", ""}));
    EXPECT_EQ(write_screen_file(*back.file), text);
}

TEST(ScreenFile, WriterKeepsTheGivenLegendAndItsDefault) {
    ScreenImage img;
    for (int col = 1; col <= screen_cols; ++col) {
        img.at(3, col).colours = colours(1, 2);
    }
    img.at(3, 5) = Cell{'A', colours(7, 0)};
    img.at(9, 9).ch = 0;  // byte 0 shows as a blank and is written as one
    // The first legend entry is the default, here x. The second is used by no cell but must be
    // kept, and the pair (7,0) that the image needs is missing, so the writer has to add a key for
    // it.
    const auto text =
        write_screen_file(ScreenFile{{}, {{'x', colours(1, 2)}, {'y', colours(3, 3)}}, img});
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("[legend]\nx 1 2\ny 3 3\n. 7 0\n[text]\n\n\n    A\n")) << *text;
    const std::string dots(80, '.');
    // Only trailing cells in the default colours may be left off. Row 3 ends after its fifth key
    // because the other 75 cells are x, while the rows around it are not in the default and need
    // all 80 keys.
    EXPECT_NE(text->find("[colours]\n" + dots + "\n" + dots + "\nxxxx.\n" + dots + "\n"),
              std::string::npos)
        << *text;

    const ScreenImage back = parsed_image(*text);
    EXPECT_EQ(back.at(3, 5), img.at(3, 5));
    EXPECT_EQ(back.at(9, 9).ch, ' ');

    // A legend the parser would refuse, with '#' or with a key given twice, yields no text at all.
    EXPECT_FALSE(write_screen_file(ScreenFile{{}, {{'#', colours(1, 2)}}, img}).has_value());
    EXPECT_FALSE(
        write_screen_file(ScreenFile{{}, {{'x', colours(1, 2)}, {'x', colours(1, 3)}}, img})
            .has_value());
}

}  // namespace
}  // namespace kadrix::platform
