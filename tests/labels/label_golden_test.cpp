// Golden screens: each program's record form after a typical record, at the
// confirmation, as 25 lines of text. GENERATE=1 in the environment rewrites
// the files under golden/ instead of comparing (after the artwork changes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/labels/label_session.h"

namespace kadrix::labels::testing {
namespace {

namespace fs = std::filesystem;

// The root comes from KADRIX_TEST_DATA; when that is unset, the path is taken from the current
// directory, so "350_form" becomes ./golden/350_form.txt.
fs::path golden_path(const std::string& name) {
    const char* root = std::getenv("KADRIX_TEST_DATA");
    return fs::path(root ? root : ".") / "golden" / (name + ".txt");
}

// Only the exact value "1" turns on rewriting. Unset, empty, "0" or "true" all leave the test
// comparing.
bool generating() {
    const char* g = std::getenv("GENERATE");
    return g != nullptr && std::string_view(g) == "1";
}

// Binary mode here and in the write keeps line ends untouched, so the comparison is byte for byte
// on every platform.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A newline at the very end adds no extra row, so two screens that differ only in that newline
// have the same rows.
std::vector<std::string> rows_of(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
}

// The rows that differ, for the failure message.
std::string row_diff(const std::string& expected, const std::string& actual) {
    const auto want = rows_of(expected);
    const auto got = rows_of(actual);
    std::string out;
    // Runs to the longer of the two screens. A row past the end of the shorter one counts as
    // empty, and rows are numbered from 1 as on the screen.
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "";
        const std::string g = i < got.size() ? got[i] : "";
        if (w != g) {
            out += "row " + std::to_string(i + 1) + "\n  want |" + w + "|\n  got  |" + g + "|\n";
        }
    }
    return out;
}

void expect_golden(const std::string& name, const std::string& screen) {
    const fs::path path = golden_path(name);
    // When rewriting, nothing is compared: the screen becomes the new expectation and the function
    // returns.
    if (generating()) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << screen;
        return;
    }
    // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next
    // program.
    ASSERT_TRUE(fs::exists(path)) << path << " is missing: run the test with GENERATE=1";
    const std::string expected = read_file(path);
    EXPECT_EQ(expected, screen) << name << " differs from " << path << " (GENERATE=1 rewrites it)\n"
                                << row_diff(expected, screen);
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
        // Checked before the screen is used, so a script that stopped at the wrong field ends the
        // test and cannot be written out as a golden file. For 350_form, six lines must leave the
        // form at field 6.
        ASSERT_EQ(s.state().field_number, static_cast<int>(c.fields.size())) << c.name;
        expect_golden(c.name, s.vpc.console.grid().screen_text());
    }
}

}  // namespace
}  // namespace kadrix::labels::testing
