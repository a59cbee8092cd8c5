// The layer file's rules: what a malformed file says, which includes a small
// map of the real shape allows, how an include finds its file, the host-only
// guard of host headers, and the walk over a tree.
#include "tests/layers/layer_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/layers/include_check.h"
#include "tests/support/pc_test_support.h"

namespace kadrix::layers {
namespace {

// The shape of layers.txt, small: a core below a host side, program
// libraries on the core, two tools one above the other, a file of its own.
constexpr std::string_view shape = R"(# comment
layer platform  holds platform
layer printer   holds platform/printer      uses platform
layer settings  holds platform/settings     uses printer   # after a comment
host  host      holds platform/private      uses platform
host  host-printer holds platform/printer/private uses settings host
host  terminal  holds platform/terminal     uses host
layer screen    holds screen                uses printer
layer ui        holds ui                    uses screen
layer menu      holds menu                  uses ui
layer records   holds tools/records         uses settings
layer printing  holds tools/printing        uses records
layer mains     holds menu/kadrix_main.cpp  uses menu terminal
layer tests     holds tests                 uses *
)";

// Hands out a fresh map on each call. If the shape does not parse, the expectation prints the
// parser's message and the std::get below then throws, which ends the test.
LayerMap shape_map() {
    auto parsed = LayerMap::parse(shape);
    // The streamed std::get runs only when the expectation fails; on success the variant holds no
    // string and the call would throw.
    EXPECT_TRUE(std::holds_alternative<LayerMap>(parsed)) << std::get<std::string>(parsed);
    return std::get<LayerMap>(std::move(parsed));
}

// Gives an empty string for text that parses, so that one comparison serves both good and
// malformed input.
std::string problem_of(std::string_view text) {
    const auto parsed = LayerMap::parse(text);
    return std::holds_alternative<std::string>(parsed) ? std::get<std::string>(parsed) : "";
}

TEST(LayerFile, AMalformedFileNamesItsLineAndWhatIsWrong) {
    const struct {
        std::string_view text;
        std::string problem;
    } cases[] = {
        {"layer a holds a\nlayers b holds b",
         "line 2: starts with \"layers\", not \"layer\" or \"host\""},
        {"layer a a", "line 1: reads: layer NAME holds PATH... [uses NAME...]"},
        {"host a", "line 1: reads: layer NAME holds PATH... [uses NAME...]"},
        {"layer a holds uses", "line 1: layer a holds nothing"},
        {"layer a holds a\n\nlayer a holds b", "line 3: layer a is given twice"},
        {"layer a holds a\nlayer b holds a/b a", "line 2: a is held twice"},
        {"layer a holds a uses b\nlayer b holds b",
         "line 1: uses b, which is no layer of an earlier line"},
        {"layer a holds a uses a", "line 1: uses a, which is no layer of an earlier line"},
        {"layer a holds /etc", "line 1: \"/etc\" is no path from the top of the tree"},
        {"layer a holds a/../b", "line 1: \"a/../b\" is no path from the top of the tree"},
        {"layer a holds a/", "line 1: \"a/\" is no path from the top of the tree"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(problem_of(c.text), c.problem) << c.text;
    }
    // Also shows that a comment line, a comment after a layer and aligned columns are accepted.
    EXPECT_EQ(problem_of(shape), "");
}

// Several rows differ from a held path by what follows it: platform.h has a '.' where the '/'
// should be and so is in no layer, and menu/kadrix_main.cpp.orig falls back from mains to menu for
// the same reason. For platform/printer/private/spooler_groups.h three paths match, of lengths 8,
// 16 and 24, and the last one wins.
TEST(LayerFile, EachPathIsInTheLayerOfTheLongestPathThatHoldsIt) {
    const LayerMap map = shape_map();
    const struct {
        std::string path;
        std::string layer;  // empty: none
    } cases[] = {
        {"platform/cell_grid.h", "platform"},
        {"platform/printer/printer.h", "printer"},
        {"platform/printer/private/spooler_groups.h", "host-printer"},
        {"platform/printer/private", "host-printer"},
        {"platform/printerx/a.h", "platform"},  // a folder, not a prefix of a name
        {"menu/kadrix_main.cpp", "mains"},
        {"menu/kadrix_main.cpp.orig", "menu"},
        {"menu/main_menu.cpp", "menu"},
        {"ui/menu_bar.h", "ui"},  // a layer whose folder is not there yet
        {"tests/layers/x/y.cpp", "tests"},
        {"labels/common/x.h", ""},
        {"platform.h", ""},
    };
    for (const auto& c : cases) {
        const Layer* layer = map.layer_of(c.path);
        // No layer is turned into the empty name that the table uses for it.
        EXPECT_EQ(layer != nullptr ? layer->name : "", c.layer) << c.path;
    }
}

// The positions in the shape explain the rows. menu reaches platform, printer, screen, ui and
// itself, so platform/cell_grid.h is allowed although its line names only ui. terminal reaches
// platform, host and itself, so the private files of the printer are out of its reach even though
// both are host layers. tests comes last, so its "*" takes in all the others.
TEST(LayerFile, AnIncludeGoesDownTheLayersAFileUsesAndNowhereElse) {
    const LayerMap map = shape_map();
    const struct {
        std::string file;
        std::string included;
        bool allowed;
    } cases[] = {
        {"platform/printer/a.cpp", "platform/printer/b.h", true},  // its own layer
        {"platform/settings/a.cpp", "platform/printer/b.h", true},
        {"menu/a.cpp", "platform/cell_grid.h", true},  // through ui, screen, printer
        {"tools/printing/a.cpp", "tools/records/b.h", true},
        {"tools/printing/a.cpp", "platform/settings/b.h", true},
        {"menu/kadrix_main.cpp", "platform/terminal/b.h", true},
        {"tests/a.cpp", "menu/kadrix_main.cpp", true},
        {"tests/a.cpp", "tools/printing/b.h", true},
        // Up.
        {"platform/a.cpp", "menu/config_file.h", false},
        {"platform/printer/a.cpp", "platform/settings/b.h", false},
        {"screen/a.cpp", "ui/b.h", false},
        {"menu/a.cpp", "tests/b.h", false},
        // Sideways.
        {"tools/records/a.h", "tools/printing/b.h", false},
        {"platform/terminal/a.cpp", "platform/printer/private/b.h", false},
        {"menu/a.cpp", "menu/kadrix_main.cpp", false},
        // Into the host side from a program library, or from the core.
        {"menu/a.cpp", "platform/private/b.h", false},
        {"platform/printer/a.cpp", "platform/printer/private/b.h", false},
    };
    for (const auto& c : cases) {
        const Layer* from = map.layer_of(c.file);
        const Layer* to = map.layer_of(c.included);
        // An ASSERT and not an EXPECT, because the next line dereferences both pointers; a path
        // without a layer ends the whole test here.
        ASSERT_TRUE(from != nullptr && to != nullptr) << c.file << " " << c.included;
        // Both layers have to come from the one `map` above: may_include works out the index of
        // the second from its address.
        EXPECT_EQ(map.may_include(*from, *to), c.allowed) << c.file << " includes " << c.included;
    }
}

// Runs check_source on the small map and gives the problems as printed text. With `sources` left
// empty no file is ever found beside the includer, so includes are taken from the top of the tree.
std::vector<std::string> problems_of(const std::string& file, std::string_view text,
                                     const std::set<std::string>& sources = {}) {
    std::vector<std::string> out;
    // The map is a temporary that may be gone once the loop runs; the problems hold their own
    // strings and do not point into it.
    for (const Problem& problem : check_source(shape_map(), file, text, sources)) {
        out.push_back(problem.text());
    }
    return out;
}

using Problems = std::vector<std::string>;

TEST(IncludeCheck, ReportsTheLineAndTheLayersOfAnIncludeNotAllowed) {
    // One problem out of three includes: <vector> is in angle brackets and platform/a.h is in a
    // layer that printer uses. The reported line has blanks on both sides of the '#' and a comment
    // after the path, and is the fourth because the leading comment line counts.
    EXPECT_EQ(problems_of("platform/printer/a.cpp",
                          "// a\n#include <vector>\n#include \"platform/a.h\"\n"
                          "  #  include \"menu/config_file.h\" // up\n"),
              Problems{"platform/printer/a.cpp:4: layer printer includes menu/config_file.h of "
                       "layer menu, which it does not use"});
    // The text has no newline at its end, so this also covers the last step of the line loop in
    // includes_of.
    EXPECT_EQ(problems_of("tools/records/a.h", "#include \"tools/printing/b.h\""),
              Problems{"tools/records/a.h:1: layer records includes tools/printing/b.h of layer "
                       "printing, which it does not use"});
    // Here the message quotes the include as it was written; the message about a forbidden layer
    // gives the resolved path instead.
    EXPECT_EQ(problems_of("menu/a.cpp", "#include \"labels/common/a.h\"\n"),
              Problems{"menu/a.cpp:1: includes \"labels/common/a.h\", which no layer holds"});
    // The problem concerns the file as a whole, so its line is 0 and the text has no number after
    // the name.
    EXPECT_EQ(problems_of("labels/common/a.cpp", ""),
              Problems{"labels/common/a.cpp: is in no layer of layers.txt"});
    // A control character of the tree's text is shown by its name.
    EXPECT_EQ(problems_of("platform/a.cpp", "#include \"menu/\x1b[2J.h\"\n"),
              Problems{"platform/a.cpp:1: layer platform includes menu/U+001B[2J.h of layer menu, "
                       "which it does not use"});
}

TEST(IncludeCheck, AnIncludeNamesTheFileBesideTheIncluderFirstAsTheCompilerDoes) {
    // tests/display/test_data.h is listed so that the lookup beside the includer succeeds. From
    // the top, test_data.h would be in no layer and give a problem, so the empty result proves
    // which one was taken.
    const std::set<std::string> sources = {"tests/display/test_data.h", "menu/a.cpp", "menu/b.h"};
    // Beside it: tests/display/test_data.h, not test_data.h at the top.
    EXPECT_EQ(problems_of("tests/display/a.cpp", "#include \"test_data.h\"", sources), Problems{});
    EXPECT_EQ(problems_of("menu/a.cpp", "#include \"b.h\"", sources), Problems{});
    // Nothing beside it: from the top, as for a generated header.
    EXPECT_EQ(problems_of("screen/a.cpp", "#include \"platform/version.h\"", sources), Problems{});
    // The joined path platform/../menu/b.h has to be normalized to match menu/b.h in `sources`,
    // and the message shows the normalized name. Writing the include with ".." does not get it
    // past the layers.
    EXPECT_EQ(problems_of("platform/a.cpp", "#include \"../menu/b.h\"", sources),
              Problems{"platform/a.cpp:1: layer platform includes menu/b.h of layer menu, which it "
                       "does not use"});
}

TEST(IncludeCheck, AHostHeaderIncludesTheHostOnlyGuardFirst) {
    // Ends with a newline so that it can be put before or after other lines below.
    const std::string guard = "#include \"platform/private/host_side.h\"\n";
    EXPECT_EQ(problems_of("platform/terminal/a.h", "#pragma once\n\n" + guard), Problems{});
    // A .cpp file of a host layer is not a header, so the rule does not apply to it.
    EXPECT_EQ(problems_of("platform/terminal/a.cpp", "#include <vector>\n"), Problems{});
    // The guard lies in platform/private, which is a host layer, and passes only through its own
    // exemption.
    EXPECT_EQ(problems_of("platform/private/host_side.h", "#pragma once\n"), Problems{});
    // printer is declared with "layer" and not "host", so its headers need no guard.
    EXPECT_EQ(problems_of("platform/printer/a.h", "#pragma once\n#include <vector>\n"), Problems{});
    EXPECT_EQ(problems_of("platform/terminal/a.h", "#pragma once\n#include <vector>\n" + guard),
              Problems{"platform/terminal/a.h:2: a header of the host layer terminal whose first "
                       "include is not \"platform/private/host_side.h\""});
    // With no include at all there is no line to point to, so the text names only the file.
    EXPECT_EQ(problems_of("platform/printer/private/a.h", "#pragma once\n"),
              Problems{"platform/printer/private/a.h: a header of the host layer host-printer "
                       "whose first include is not \"platform/private/host_side.h\""});
}

// The same forbidden include is written to several places, and only the copy in a source file
// outside the skipped folders may be reported.
TEST(IncludeCheck, TheWalkReadsEverySourceButThoseOfHiddenFoldersAndBuildTrees) {
    const test::TempFolder tree;
    for (const char* folder : {"platform/printer", "menu", ".git/x", "build/debug", "docs"}) {
        std::filesystem::create_directories(tree / folder);
    }
    test::write_file(tree / "platform/printer/a.cpp", "#include \"menu/config_file.h\"\n");
    // Same text as the .cpp file above; it is passed over for its name alone.
    test::write_file(tree / "platform/printer/a.txt", "#include \"menu/config_file.h\"\n");
    // Read and found in order: menu reaches platform through ui, screen and printer. That
    // platform/a.h does not exist in this tree makes no difference, as the include is then taken
    // from the top.
    test::write_file(tree / "menu/config_file.h", "#pragma once\n#include \"platform/a.h\"\n");
    // An empty source is still reported when no layer holds it.
    test::write_file(tree / "docs/example.cpp", "");
    test::write_file(tree / ".git/x/a.cpp", "#include \"menu/config_file.h\"\n");
    // Its presence alone marks build/debug as a build tree, so it can be empty. The folder build
    // above it has no such file and is walked.
    test::write_file(tree / "build/debug/CMakeCache.txt", "");
    test::write_file(tree / "build/debug/a.cpp", "#include \"menu/config_file.h\"\n");
    std::vector<std::string> found;
    for (const Problem& problem : check_tree(shape_map(), tree.path())) {
        found.push_back(problem.text());
    }
    // docs comes before platform because the problems follow the order of file names. The
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(found, (Problems{"docs/example.cpp: is in no layer of layers.txt",
                               "platform/printer/a.cpp:1: layer printer includes "
                               "menu/config_file.h of layer menu, which it does not use"}));
}

}  // namespace
}  // namespace kadrix::layers
