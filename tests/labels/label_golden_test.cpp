// Golden screens: each program's record form after a typical record, at the
// confirmation, as 25 lines of text. GENERATE=1 in the environment rewrites
// the files under golden/ instead of comparing (after the artwork changes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/labels/label_session.h"
#include "tests/support/golden_file.h"

namespace kadrix::labels::testing {
namespace {

namespace fs = std::filesystem;

// The root comes from KADRIX_TEST_DATA; when that is unset, the path is taken from the current
// directory, so "350_form" becomes ./golden/350_form.txt.
fs::path golden_path(const std::string& name) {
    const char* root = std::getenv("KADRIX_TEST_DATA");
    return fs::path(root ? root : ".") / "golden" / (name + ".txt");
}

struct GoldenCase {
    const char* name;
    const char* program;
    const char* choice;
    char size;
    std::vector<const char*> fields;  // field 1 on, through the last of the layout
};

TEST(LabelGolden, TheFormAfterATypicalRecord) {
    const GoldenCase cases[] = {
        {"350_form",
         "350",
         "3",
         '1',
         {"00000017", "MOUNTAIN LAKE", "SUMMER 1987", "KODACHROME 64", "J. MILLER", "SET 4 OF 12"}},
        {"220_form",
         "220",
         "2",
         '1',
         {"00000018", "HARBOUR AT DAWN", "6 X 6 TRANSPARENCY", "GIFT OF THE ARTIST"}},
        {"100_form",
         "100",
         "33",
         '1',
         {"00000019", "STREET MARKET", "SILVER PRINT", "1954", "16 X 20 INCH", "MOUNTED"}},
    };
    for (const auto& c : cases) {
        Session s(table_of(c.program), {"B", "Y", "SET 4", "SLIDES"});
        Script keys = to_form(c.program, c.choice, c.size);
        for (const char* f : c.fields) keys = keys + line(f);
        s.run(keys);
        ASSERT_EQ(s.state().field_number, static_cast<int>(c.fields.size())) << c.name;
        kadrix::testing::expect_golden_file(golden_path(c.name),
                                            s.vpc.console.grid().screen_text());
    }
}

}  // namespace
}  // namespace kadrix::labels::testing
