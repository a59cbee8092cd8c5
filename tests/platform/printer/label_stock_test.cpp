// The label stock of each program and setting, as its format table gives it
// and the PDF pages take it.
#include <gtest/gtest.h>

#include <cmath>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/printed_run.h"
#include "tests/support/program_stock.h"

namespace kadrix::platform {
namespace {

TEST(LabelStock, EachProgramPrintsOnItsOwnStock) {
    const struct {
        const char* program;
        const char* label_size;
        const char* height_choice;
        const char* line_width;
        double width_in;
        double height_in;
        double pitch_in;
    } cases[] = {
        // 350: 1 7/8 inch, 7/16 or 1/2 inch tall, three lines apart
        {"350", "1", "", "", 1.875, 0.4375, 0.5},
        {"350", "2", "", "", 1.875, 0.5, 0.5},
        {"350", "7", "", "", 1.875, 0.5, 0.5},  // from elsewhere: the larger
        // 220: one size
        {"220", "", "", "", 2.5, 0.4375, 0.5},
        // 100: the chosen width by the chosen height, as many lines apart as it has
        {"100", "", "1", "23", 2.5, 5.0 / 16, 2.0 / 6},
        {"100", "", "2", "28", 3, 7.0 / 16, 3.0 / 6},
        {"100", "", "3", "33", 3.5, 15.0 / 16, 1},
        {"100", "", "4", "38", 4, 23.0 / 16, 1.5},
        {"100", "", "5", "48", 5, 31.0 / 16, 2},
        {"100", "", "", "", 5, 31.0 / 16, 2},  // none chosen: the largest
    };
    for (const auto& c : cases) {
        const LabelStock stock =
            test::program_stock(c.program, c.label_size, c.height_choice, c.line_width);
        const std::string what =
            std::string(c.program) + " " + c.label_size + c.height_choice + " " + c.line_width;
        EXPECT_EQ(stock.program, c.program) << what;
        EXPECT_DOUBLE_EQ(stock.width_in, c.width_in) << what;
        EXPECT_DOUBLE_EQ(stock.height_in, c.height_in) << what;
        EXPECT_DOUBLE_EQ(stock.pitch_in, c.pitch_in) << what;
        EXPECT_TRUE(stock.has_labels()) << what;
    }
}

TEST(LabelStock, TheLongestLineOfEachProgramFitsItsLabel) {
    // 350: 30 condensed characters; 220: 41; 100: the line width at 10 an inch.
    const struct {
        LabelStock stock;
        double line_in;
    } cases[] = {
        {test::program_stock("350", "1", "", ""), 30 / 17.1},
        {test::program_stock("220", "", "", ""), 41 / 17.1},
        {test::program_stock("100", "", "1", "23"), 2.3},
        {test::program_stock("100", "", "1", "48"), 4.8},
    };
    for (const auto& c : cases) {
        EXPECT_LE(c.stock.first_column_in + c.line_in, c.stock.width_in) << c.stock.program;
    }
}

// Only the label programs have a format table, and so a stock; a printer
// told of none prints on plain paper.
TEST(LabelStock, AnyOtherProgramPrintsOnPlainPaper) {
    EXPECT_EQ(labels::formats::format_named("KADRIX"), nullptr);
    EXPECT_FALSE(LabelStock{}.has_labels());
}

// A copy covers whole labels, so the next copy starts at the top of a label.
TEST(LabelStock, EveryCopyEndsAtTheEndOfALabel) {
    const struct {
        const char* program;
        labels::LabelSettings settings;  // print option, label size, height choice, line width
    } cases[] = {
        {"350", {"1", "1", "", "", ""}},  {"350", {"2", "1", "", "", ""}},
        {"350", {"3", "2", "", "", ""}},  {"350", {"4", "2", "", "", ""}},
        {"220", {"1", "", "", "", ""}},   {"220", {"4", "", "", "", ""}},
        {"100", {"", "", "1", "23", ""}}, {"100", {"", "", "3", "38", ""}},
        {"100", {"", "", "5", "48", ""}},
    };
    for (const auto& c : cases) {
        const labels::FormatTable& table = *labels::formats::format_named(c.program);
        const LabelStock stock = labels::label_stock_of(table, c.settings);
        const auto lines = labels::copy_lines(table, labels::LabelRecord{}, "", c.settings);
        const double count = static_cast<double>(lines.size()) * line_pitch_in / stock.pitch_in;
        const std::string what = std::string(c.program) + " " + c.settings.print_option +
                                 c.settings.label_size + c.settings.height_choice;
        EXPECT_GE(count, 1) << what;
        EXPECT_NEAR(count, std::round(count), 1e-9) << what;
    }
}

}  // namespace
}  // namespace kadrix::platform
