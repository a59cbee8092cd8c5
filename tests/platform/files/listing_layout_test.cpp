// The directory-listing layout: names in columns within a given width.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/files/listing_layout.h"

namespace kadrix::platform {
namespace {

// Names count up from 00000001.350, each 12 characters long, which the widths in the tests rely
// on.
std::vector<DirEntry> data_files(int count) {
    std::vector<DirEntry> entries;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.350", i);
        entries.push_back({name, false, 30});
    }
    return entries;
}

TEST(ListingLayout, FillsLinesLeftToRightWithinTheWindow) {
    // The load listing's window, columns 5 to 72: five names to a line.
    auto lines = listing_lines(data_files(7), 68);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "00000001.350  00000002.350  00000003.350  00000004.350  00000005.350",
                         "00000006.350  00000007.350",
                     }));
    // Five names of 12 and four gaps of 2 make 60 + 8 = 68, an exact fit. One column less leaves
    // room for four names, 48 + 6 = 54.
    EXPECT_EQ(lines[0].size(), 68u);
    EXPECT_EQ(listing_lines(data_files(7), 67).front(),
              "00000001.350  00000002.350  00000003.350  00000004.350");
}

TEST(ListingLayout, MarksDirectoriesAndAddsTheFreeSpaceLine) {
    const std::vector<DirEntry> entries = {
        {"SLIDES", true, {}}, {"old", true, {}}, {"intal", false, 0}, {"CONFIG.DRV", false, 12}};
    EXPECT_EQ(listing_lines(entries, 72, 123456789),
              (std::vector<std::string>{"SLIDES\\     OLD\\        INTAL       CONFIG.DRV",
                                        "123456789 Bytes free"}));
    // A free space of 0 still gets its line, even with no entries; only leaving the argument out
    // drops the line.
    EXPECT_EQ(listing_lines({}, 72, 0), (std::vector<std::string>{"0 Bytes free"}));
    EXPECT_TRUE(listing_lines({}, 72).empty());
}

TEST(ListingLayout, EveryNameAppearsInOrderAndNoLineIsTooLong) {
    auto entries = data_files(23);
    // With its backslash LONGNAME.TXT takes 13 columns, the longest of the 25 entries, so 13 is
    // the narrowest width at which no name is cut.
    entries.insert(entries.begin(), {{"A", true, {}}, {"LONGNAME.TXT", true, {}}});
    for (int columns = 1; columns <= 80; ++columns) {
        auto lines = listing_lines(entries, columns, 1000);
        std::vector<std::string> names;
        // Stops before the last line, which holds the free space and no names.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            ASSERT_LE(lines[i].size(), static_cast<std::size_t>(columns)) << columns;
            ASSERT_TRUE(lines[i].empty() || lines[i].back() != ' ') << columns;
            // No entry name contains a blank, so splitting at blanks gives the names back in
            // reading order.
            std::istringstream words(lines[i]);
            for (std::string word; words >> word;) {
                names.push_back(word);
            }
        }
        ASSERT_LE(lines.back().size(), static_cast<std::size_t>(columns));
        if (columns < 13) {
            EXPECT_EQ(lines.size(), entries.size() + 1) << columns;  // one cut name a line
            continue;
        }
        // Stops the test on a wrong count, as the loop below indexes names by the position of the
        // entry.
        ASSERT_EQ(names.size(), entries.size()) << columns;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(names[i], entries[i].name + (entries[i].is_directory ? "\\" : "")) << columns;
        }
    }
}

}  // namespace
}  // namespace kadrix::platform
