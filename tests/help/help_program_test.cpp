#include "help/help_program.h"

#include <gtest/gtest.h>

#include "platform/virtual/virtual_pc.h"
#include "tests/support/recording_display.h"

namespace kadrix::help {
namespace {

namespace keys = platform::keys;

TEST(HelpProgram, PagesForwardAndBackAndReturnsToKadrixWithTheRecord) {
    platform::VirtualPc vpc;
    testing::RecordingDisplay display{KADRIX_LIBRARY_ROOT};
    vpc.console.attach_display(&display);
    for (platform::Key k : {keys::page_down, keys::down, keys::page_up, keys::end, keys::right,
                            keys::home, keys::left, platform::Key::character('x'), keys::esc}) {
        vpc.keyboard.push(k);
    }
    platform::Pc pc = vpc.pc();
    const platform::HandOverRecord record{"B", "Y", "SET 4", "SLIDES"};
    HelpProgram help(pc, record);
    EXPECT_EQ(help.run(), platform::ProgramEnd::switched);
    std::vector<std::string> shown;
    for (const auto& c : display.log()) {
        if (c.rfind("~X:S=", 0) == 0) shown.push_back(c);
    }
    const std::string last = "~X:S=" + std::string(help_pages.back()) + "/";
    EXPECT_EQ(shown, (std::vector<std::string>{"~X:S=PAGE1/", "~X:S=PAGE2/", "~X:S=PAGE3/",
                                               "~X:S=PAGE2/", last, "~X:S=PAGE1/"}));
    ASSERT_EQ(vpc.programs.switches().size(), 1u);
    EXPECT_EQ(vpc.programs.switches()[0].name, "KADRIX");
    EXPECT_EQ(vpc.programs.switches()[0].record, record);
}

TEST(HelpProgram, WithoutKadrixItEndsAtTheShell) {
    platform::VirtualPc vpc;
    vpc.programs.mark_missing("KADRIX");
    vpc.keyboard.push(keys::esc);
    platform::Pc pc = vpc.pc();
    EXPECT_EQ(HelpProgram(pc, {}).run(), platform::ProgramEnd::shell);
}

}  // namespace
}  // namespace kadrix::help
