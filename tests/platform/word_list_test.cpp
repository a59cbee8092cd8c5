/*
 * Joins words into one text with a joint between them and a separate joint before the last word,
 * as in "350, 220 or 100".
 */
#include "platform/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kadrix::platform {
namespace {

TEST(WordList, JoinsTheWordsAndTheLastTwoByItsOwnJoint) {
    // Two words use the last joint alone, one word uses none, and no words give an empty text.
    const struct {
        std::vector<std::string> words;
        const char* last_joint;
        const char* joint;
        const char* listed;
    } cases[] = {
        {{"350", "220", "100"}, " or ", ", ", "350, 220 or 100"},
        {{"350", "221", "220", "100"}, " and ", ", ", "350, 221, 220 and 100"},
        {{"350", "220", "100"}, "|", "|", "350|220|100"},
        {{".350", ".220", ".100"}, ", ", ", ", ".350, .220, .100"},
        {{"350", "100"}, " and ", ", ", "350 and 100"},
        {{"350"}, " and ", ", ", "350"},
        {{}, " and ", ", ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listed(c.words, c.last_joint, c.joint), c.listed);
    }
}

}  // namespace
}  // namespace kadrix::platform
