// HELP on the virtual PC: paging through its pages, and the way back to
// KADRIX with the record it was given.
#include "help/help_program.h"

#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace kadrix::help {
namespace {

using kadrix::testing::Scenario;
using kadrix::testing::Script;
using kadrix::testing::typed;
namespace keys = platform::keys;

TEST(HelpProgram, PagesForwardAndBackAndReturnsToKadrixWithTheRecord) {
    Scenario s{"C"};
    // Page Down and Down go forward, Page Up goes back, and End and Home jump. Right on the last
    // page, Left on the first and the letter x each leave the page as it is, so eight keys before
    // Esc add only five pages to the opening one.
    s.type(Script{keys::page_down, keys::down, keys::page_up, keys::end, keys::right, keys::home,
                  keys::left} +
           typed("x") + Script{keys::esc});
    const platform::HandOverRecord record{"B", "Y", "SET 4", "SLIDES"};
    HelpProgram help(s.pc(), record);
    EXPECT_EQ(help.run(), platform::ProgramEnd::switched);
    std::vector<std::string> shown;
    for (const auto& c : s.display.log()) {
        // A prefix test: only the page commands are compared, so other display output cannot upset
        // the list.
        if (c.rfind("~X:S=", 0) == 0)
            shown.push_back(c);
    }
    const std::string last = "~X:S=" + std::string(help_pages.back()) + "/";
    EXPECT_EQ(shown, (std::vector<std::string>{"~X:S=PAGE1/", "~X:S=PAGE2/", "~X:S=PAGE3/",
                                               "~X:S=PAGE2/", last, "~X:S=PAGE1/"}));
    // Fatal on a mismatch, because the next lines index the first switch.
    ASSERT_EQ(s.switches().size(), 1u);
    EXPECT_EQ(s.switches()[0].name, "KADRIX");
    EXPECT_EQ(s.switches()[0].record, record);
}

TEST(HelpProgram, WithoutKadrixItEndsAtTheShell) {
    Scenario s{"C"};
    s.vpc.programs.mark_missing("KADRIX");
    s.type({keys::esc});
    EXPECT_EQ(HelpProgram(s.pc(), {}).run(), platform::ProgramEnd::shell);
}

}  // namespace
}  // namespace kadrix::help
