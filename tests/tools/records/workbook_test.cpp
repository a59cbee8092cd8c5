// The cells of a workbook as a table's rows: the text a number is taken as,
// rows as wide as the sheet, refused cells in their place, and the bounds
// of a cell and of the columns.
#include <gtest/gtest.h>

#include "tools/records/workbook.h"

namespace kadrix::records {
namespace {

TEST(Workbook, ANumberIsTheShortestTextThatReadsBackExactly) {
    const std::pair<double, const char*> numbers[] = {
        {101, "101"},     {12345678, "12345678"}, {1.5, "1.5"},
        {-0.25, "-0.25"}, {0.1, "0.1"},           {100000000, "100000000"},
        {-0.0, "0"},      {1999, "1999"},         {123456789012345, "123456789012345"},
    };
    for (const auto& [value, text] : numbers) {
        EXPECT_EQ(number_text(value), std::optional<std::string>(text)) << value;
    }
    for (const double too_long : {1e15, 1e20, -3e16}) {
        EXPECT_FALSE(number_text(too_long)) << too_long;
    }
}

TEST(Workbook, RowsAreAsWideAsTheSheetWithRefusedCellsInTheirPlace) {
    Workbook workbook;
    workbook.begin_sheet("350");
    workbook.add_text(0, 0, "accession");
    workbook.add_text(4, 2, "LAKE");  // rows may come in any order
    workbook.add_text(2, 0, "00000017");
    workbook.add_refused(2, 1, "the formula =A1");
    workbook.add_text(2, 3, "");  // no cell
    workbook.finish();
    SheetRows rows(workbook, workbook.sheets()[0]);
    CsvRow row;
    ASSERT_TRUE(rows.next(row));
    EXPECT_EQ(row.line, 1);
    EXPECT_EQ(row.fields, (std::vector<std::string>{"accession", "", ""}));
    ASSERT_TRUE(rows.next(row));
    EXPECT_EQ(row.line, 3);
    EXPECT_EQ(row.fields, (std::vector<std::string>{"00000017", "", ""}));
    ASSERT_EQ(row.refused.size(), 1u);
    EXPECT_EQ(row.refused[0].field, 1u);
    EXPECT_EQ(row.refused[0].why, "the formula =A1");
    ASSERT_TRUE(rows.next(row));
    EXPECT_EQ(row.line, 5);
    EXPECT_EQ(row.fields[2], "LAKE");
    EXPECT_FALSE(rows.next(row));
}

TEST(Workbook, ACellOverItsBoundsIsRefusedWhereItIs) {
    Workbook workbook;
    workbook.begin_sheet("S");
    workbook.add_text(0, 0, std::string(cell_text_limit + 1, 'A'));
    workbook.add_text(0, 200, "FAR RIGHT");
    workbook.finish();
    SheetRows rows(workbook, workbook.sheets()[0]);
    CsvRow row;
    ASSERT_TRUE(rows.next(row));
    EXPECT_EQ(row.fields.size(), sheet_columns_limit);
    ASSERT_EQ(row.refused.size(), 2u);
    EXPECT_EQ(row.refused[0].why, "the value is longer than 64 KiB");
    EXPECT_EQ(row.refused[1].field, sheet_columns_limit - 1);
    EXPECT_NE(row.refused[1].why.find("beyond column 64"), std::string::npos);
}

}  // namespace
}  // namespace kadrix::records
