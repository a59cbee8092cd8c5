#include "menu/config_file.h"

#include <gtest/gtest.h>

namespace kadrix::menu {
namespace {

TEST(ConfigFile, ReadingRules) {
    struct Case {
        const char* name;
        std::string file;
        ConfigItems before;
        ConfigItems after;
        int read;
    };
    const ConfigItems old{"X", "S1", "S2", "OLD"};
    const Case cases[] = {
        {"the written form", "B,,,SLIDES\r\n", {}, {"B", "", "", "SLIDES"}, 4},
        {"items in double quotes", "\"B\",\"\",\"\",\"SLIDES\"\r\n", {}, {"B", "", "", "SLIDES"}, 4},
        {"only a drive", "B\r\n", old, {"B", "S1", "S2", "OLD"}, 1},
        {"drive and a spare", "B,x", old, {"B", "x", "S2", "OLD"}, 2},
        {"leading blanks skipped, trailing kept", "  B ,  a b ,,  SLIDES\r\n", {},
         {"B ", "a b ", "", "SLIDES"}, 4},
        {"no line end", "b,1,2,DIR", {}, {"b", "1", "2", "DIR"}, 4},
        {"an LF line end", "B,,,SLIDES\nC,,,OTHER\n", {}, {"B", "", "", "SLIDES"}, 4},
        {"nothing past the first line", "B\r\nX,Y,Z,W\r\n", old, {"B", "S1", "S2", "OLD"}, 1},
        {"more than four items", "A,B,C,D,E,F\r\n", {}, {"A", "B", "C", "D"}, 4},
        {"an empty file reads nothing", "", old, old, 0},
        {"an empty line reads an empty drive", "\r\n", old, {"", "S1", "S2", "OLD"}, 1},
        {"a comma inside quotes", "B,\"x,y\",,D\r\n", {}, {"B", "x,y", "", "D"}, 4},
        {"text after the closing quote dropped", "\"B\"junk,s,t,D\r\n", {}, {"B", "s", "t", "D"}, 4},
        {"an open quote runs to the line end", "B,,,\"SLI,DES\r\n", {}, {"B", "", "", "SLI,DES"}, 4},
        {"binary bytes are kept", std::string("\x01\xFF,\0,,D\r\n", 9), {},
         {"\x01\xFF", std::string("\0", 1), "", "D"}, 4},
    };
    for (const auto& c : cases) {
        ConfigItems items = c.before;
        EXPECT_EQ(read_config_items(c.file, items), c.read) << c.name;
        EXPECT_EQ(items, c.after) << c.name;
    }
}

TEST(ConfigFile, VeryLongItemsAreReadWhole) {
    ConfigItems items;
    const std::string dir(10000, 'D');
    read_config_items("B,,," + dir + "\r\n", items);
    EXPECT_EQ(items.dataDirectory, dir);
}

TEST(ConfigFile, TheWrittenLineReadsBackAsWritten) {
    const ConfigItems items{"b", " spare one", "2", "SLIDES\\1990"};
    EXPECT_EQ(config_line(items), "b, spare one,2,SLIDES\\1990\r\n");
    ConfigItems back;
    read_config_items(config_line(items), back);
    EXPECT_EQ(back.dataDrive, "b");
    EXPECT_EQ(back.spare1, "spare one");  // a leading blank does not survive a read
    EXPECT_EQ(back.dataDirectory, "SLIDES\\1990");
}

}  // namespace
}  // namespace kadrix::menu
