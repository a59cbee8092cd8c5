/*
 * Checks how one line of four comma-separated items is read into a ConfigItems and written back
 * out. The tests work on strings alone, so no drive or file is involved. read_config_items changes
 * the items it is given and returns how many it read, and config_line makes the line from the
 * items. Two tables fix the exact results, and the last test also feeds config_line's output back
 * to read_config_items, so a change to the quoting on one side must be matched on the other.
 */
#include "menu/config_file.h"

#include <gtest/gtest.h>

namespace kadrix::menu {
namespace {

// Reading overlays the items passed in: an item the line doesn't reach keeps its old value, while
// one it reaches is replaced even when empty. "B,x" over X, S1, S2, OLD gives B, x, S2, OLD and
// returns 2.
TEST(ConfigFile, ReadingRules) {
    struct Case {
        const char* name;
        std::string file;
        ConfigItems before;
        ConfigItems after;
        // Empty items count too, so ",,," between two texts still makes 4, and items past the
        // fourth are neither stored nor counted.
        int read;
    };
    // No item is empty here, so one left alone can be told from one read as empty: "\r\n" clears X
    // and keeps the other three.
    const ConfigItems old{"X", "S1", "S2", "OLD"};
    // The byte order mark stands in a literal of its own because a following B is a hex digit and
    // would join the \xBF escape. The binary case passes its length, 9, since a plain literal
    // would end at the \0.
    const Case cases[] = {
        {"the written form", "B,,,SLIDES\r\n", {}, {"B", "", "", "SLIDES"}, 4},
        {"items in double quotes",
         "\"B\",\"\",\"\",\"SLIDES\"\r\n",
         {},
         {"B", "", "", "SLIDES"},
         4},
        {"only a drive", "B\r\n", old, {"B", "S1", "S2", "OLD"}, 1},
        {"drive and a spare", "B,x", old, {"B", "x", "S2", "OLD"}, 2},
        {"leading blanks skipped, trailing kept",
         "  B ,  a b ,,  SLIDES\r\n",
         {},
         {"B ", "a b ", "", "SLIDES"},
         4},
        {"no line end", "b,1,2,DIR", {}, {"b", "1", "2", "DIR"}, 4},
        {"an LF line end", "B,,,SLIDES\nC,,,OTHER\n", {}, {"B", "", "", "SLIDES"}, 4},
        {"nothing past the first line", "B\r\nX,Y,Z,W\r\n", old, {"B", "S1", "S2", "OLD"}, 1},
        {"more than four items", "A,B,C,D,E,F\r\n", {}, {"A", "B", "C", "D"}, 4},
        {"an empty file reads nothing", "", old, old, 0},
        {"an empty line reads an empty drive", "\r\n", old, {"", "S1", "S2", "OLD"}, 1},
        {"a comma inside quotes", "B,\"x,y\",,D\r\n", {}, {"B", "x,y", "", "D"}, 4},
        {"a comma inside quotes, blanks after them",
         "H,\"a,b\"  ,c,SLIDES\r\n",
         {},
         {"H", "a,b", "c", "SLIDES"},
         4},
        {"the issue's quoted items",
         "\"H\",\"a,b\",\"c\",SLIDES\r\n",
         {},
         {"H", "a,b", "c", "SLIDES"},
         4},
        {"text after the closing quote keeps the quotes",
         "\"B\"junk,s,t,D\r\n",
         {},
         {"\"B\"junk", "s", "t", "D"},
         4},
        {"a comma inside a literal quoted stretch",
         "B,\"x,y\" z,,D\r\n",
         {},
         {"B", "\"x,y\" z", "", "D"},
         4},
        {"inch marks", "B,8\" x 10\",,D\r\n", {}, {"B", "8\" x 10\"", "", "D"}, 4},
        {"an unclosed quote is text up to the comma",
         "B,,,\"SLI,DES\r\n",
         {},
         {"B", "", "", "\"SLI"},
         4},
        {"blanks inside quotes are kept", "B,\"  x\",\" \",D\r\n", {}, {"B", "  x", " ", "D"}, 4},
        {"a byte order mark is skipped",
         "\xEF\xBB\xBF"
         "B,,,SLIDES\r\n",
         {},
         {"B", "", "", "SLIDES"},
         4},
        {"before quotes too",
         "\xEF\xBB\xBF"
         "\"B\",x,,D\r\n",
         {},
         {"B", "x", "", "D"},
         4},
        {"only a byte order mark reads nothing", "\xEF\xBB\xBF", old, old, 0},
        {"a byte order mark and an empty line",
         "\xEF\xBB\xBF\r\n",
         old,
         {"", "S1", "S2", "OLD"},
         1},
        {"a byte order mark later is text",
         "B,\xEF\xBB\xBF,,D\r\n",
         {},
         {"B", "\xEF\xBB\xBF", "", "D"},
         4},
        {"binary bytes are kept",
         std::string("\x01\xFF,\0,,D\r\n", 9),
         {},
         {"\x01\xFF", std::string("\0", 1), "", "D"},
         4},
    };
    for (const auto& c : cases) {
        // A copy for each case, as the read changes it in place and several cases share the same
        // starting items.
        ConfigItems items = c.before;
        EXPECT_EQ(read_config_items(c.file, items), c.read) << c.name;
        EXPECT_EQ(items, c.after) << c.name;
    }
}

TEST(ConfigFile, VeryLongItemsAreReadWhole) {
    ConfigItems items;
    const std::string dir(10000, 'D');
    // The fourth item alone is 10000 characters, so a fixed-size line or item buffer would cut it
    // and fail the comparison.
    read_config_items("B,,," + dir + "\r\n", items);
    EXPECT_EQ(items.dataDirectory, dir);
}

// Items -> the line KADRIX writes -> the items read back from it.
TEST(ConfigFile, TheWrittenLineReadsBackAsWritten) {
    struct Case {
        const char* name;
        ConfigItems items;
        std::string line;
    };
    // Quotes are written only where reading would otherwise lose something: around a bare comma or
    // a leading blank. Items with their own quote marks stay plain, as they read back literally. A
    // drive that begins with the byte order mark gets a blank before it: the mark is then no
    // longer first in the file, and the reader skips the blank.
    const Case cases[] = {
        {"plain items", {"B", "", "", "SLIDES"}, "B,,,SLIDES\r\n"},
        {"a spare item holding a comma", {"H", "a,b", "c", "SLIDES"}, "H,\"a,b\",c,SLIDES\r\n"},
        {"a leading blank is kept by quotes",
         {"b", " spare one", "2", "SLIDES\\1990"},
         "b,\" spare one\",2,SLIDES\\1990\r\n"},
        {"an item of blanks", {"B", "  ", "", "D"}, "B,\"  \",,D\r\n"},
        {"trailing blanks stay plain", {"B ", "x  ", "", "D"}, "B ,x  ,,D\r\n"},
        {"quotes inside an item stay plain",
         {"B", "8\" x 10\"", "\"a\"b", "D"},
         "B,8\" x 10\",\"a\"b,D\r\n"},
        {"a comma inside a literal quoted stretch",
         {"B", "\"x,y\" z", "", "D"},
         "B,\"x,y\" z,,D\r\n"},
        {"an unclosed quote", {"B", "\"x", "", "D"}, "B,\"x,,D\r\n"},
        {"a drive beginning with the byte order mark",
         {"\xEF\xBB\xBF"
          "B",
          "", "", "D"},
         " \xEF\xBB\xBF"
         "B,,,D\r\n"},
        {"binary bytes",
         {"\x01\xFF", std::string("\0", 1), "", "D"},
         std::string("\x01\xFF,\0,,D\r\n", 9)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config_line(c.items), c.line) << c.name;
        // Filled with x so that an item the read failed to set, above all an empty one, shows up
        // as a difference.
        ConfigItems back{"x", "x", "x", "x"};
        EXPECT_EQ(read_config_items(config_line(c.items), back), 4) << c.name;
        EXPECT_EQ(back, c.items) << c.name;
    }
}

}  // namespace
}  // namespace kadrix::menu
