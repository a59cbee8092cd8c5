// Sheet templates: the built-in files add up on their page, a template file
// is read or its fault named, glabels' template XML gives its rectangles
// (a small fixture of each case), the catalogue puts a user's own files
// first, and the positions a print run takes on a sheet.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/printer/label_positions.h"
#include "platform/printer/private/glabels_templates.h"
#include "platform/printer/private/sheet_catalogue.h"
#include "platform/printer/sheet_fit.h"
#include "platform/printer/sheet_template.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/program_stock.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr double mm = 1 / 25.4;  // inches

// Looks in the built-in folder alone, with no glabels folder given, so a glabels installation on
// the machine can't change the outcome. find_sheet gives either the sheet or a message. A helper
// that returns a value can't use ASSERT, so a message is recorded as a failure and an empty sheet
// handed back; the caller goes on, and its comparisons fail too.
SheetTemplate built_in(const std::string& name) {
    auto sheet = find_sheet(SheetFolders{{KADRIX_SHEET_DIR}, {}}, name);
    if (auto* error = std::get_if<std::string>(&sheet)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return std::get<SheetTemplate>(sheet);
}

TEST(SheetTemplates, TheBuiltInSheetsAreTheSheetMakersDimensionsAndAddUpOnThePage) {
    // Each row holds name, description, page width and height, label width and height, columns,
    // rows, pitch across and down, then left and top margin. The radius is left out, which means
    // square corners. The description is left empty because the loop only asks that the file has
    // one.
    const SheetTemplate expected[] = {
        {"letter-80", "", 8.5, 11, 1.75, 0.5, 4, 20, 2.0625, 0.5, 0.28125, 0.5},
        {"a4-80", "", 210 * mm, 297 * mm, 44.45 * mm, 12.7 * mm, 4, 20, 50.8 * mm, 12.7 * mm,
         6.575 * mm, 21.5 * mm},
        {"a4-65", "", 210 * mm, 297 * mm, 38.1 * mm, 21.2 * mm, 5, 13, 40.6 * mm, 21.2 * mm,
         4.7 * mm, 10.7 * mm},
        {"letter-30", "", 8.5, 11, 2.625, 1, 3, 10, 2.75, 1, 0.1875, 0.5},
        {"letter-10", "", 8.5, 11, 4, 2, 2, 5, 4.1875, 2, 0.15625, 0.5},
        {"letter-2", "", 8.5, 11, 8.5, 5.5, 1, 2, 8.5, 5.5, 0, 0},
        {"a4-21", "", 210 * mm, 297 * mm, 63.5 * mm, 38.1 * mm, 3, 7, 66 * mm, 38.1 * mm, 7.25 * mm,
         15.15 * mm},
        {"a4-14", "", 210 * mm, 297 * mm, 99.1 * mm, 38.1 * mm, 2, 7, 101.6 * mm, 38.1 * mm,
         4.65 * mm, 15.15 * mm},
        {"a4-2", "", 210 * mm, 297 * mm, 199.6 * mm, 143.5 * mm, 1, 2, 199.6 * mm, 143.5 * mm,
         5.2 * mm, 5 * mm},
    };
    for (const SheetTemplate& e : expected) {
        SheetTemplate sheet = built_in(e.name);
        EXPECT_FALSE(sheet.description.empty()) << e.name;
        sheet.description.clear();
        EXPECT_EQ(sheet.name, e.name);
        // The nine lengths are compared within 1e-9 in, since a length read from a file in mm need
        // not have the same last bits as the product here. Columns and rows are whole numbers and
        // must match exactly.
        for (const auto& [found, wanted] : {std::pair{sheet.page_width_in, e.page_width_in},
                                            {sheet.page_height_in, e.page_height_in},
                                            {sheet.label_width_in, e.label_width_in},
                                            {sheet.label_height_in, e.label_height_in},
                                            {sheet.across_in, e.across_in},
                                            {sheet.down_in, e.down_in},
                                            {sheet.left_in, e.left_in},
                                            {sheet.top_in, e.top_in},
                                            {sheet.corner_radius_in, e.corner_radius_in}}) {
            EXPECT_NEAR(found, wanted, 1e-9) << e.name;
        }
        EXPECT_EQ(sheet.columns, e.columns);
        EXPECT_EQ(sheet.rows, e.rows);
        // The margins left over at the right and at the bottom are the
        // published ones: as wide as the left and the top, within 0.1 mm (4.7
        // and 4.8 mm on the 65-up sheet).
        const double right =
            sheet.page_width_in - sheet.label_left_in(sheet.columns) - sheet.label_width_in;
        // label_left_in and label_top_in take a position counted from 1. Position "columns" is the
        // last of the first row and so gives the right margin, while positions() is the last of
        // the sheet and gives the bottom one. For a4-65 the right margin is 210 - 4.7 - 4 * 40.6 -
        // 38.1 = 4.8 mm.
        const double bottom =
            sheet.page_height_in - sheet.label_top_in(sheet.positions()) - sheet.label_height_in;
        // The tolerance is a little over 0.1 mm because a4-65 differs from its left margin by just
        // that much, and rounding could otherwise tip the comparison.
        EXPECT_NEAR(right, sheet.left_in, 0.101 * mm) << e.name;
        EXPECT_NEAR(bottom, sheet.top_in, 0.1 * mm) << e.name;
    }
    const SheetTemplate letter = built_in("letter-80");
    EXPECT_EQ(letter.positions(), 80);
    // Positions run along a row, then down. With 4 columns, position 80 is column 4 of row 20,
    // hence 3 pitches across and 19 down, and position 6 is one pitch from the first label both
    // ways. A column-first count would put position 6 in the first column.
    EXPECT_DOUBLE_EQ(letter.label_left_in(80), 0.28125 + 3 * 2.0625);
    EXPECT_DOUBLE_EQ(letter.label_top_in(80), 0.5 + 19 * 0.5);
    EXPECT_DOUBLE_EQ(letter.label_left_in(6), 0.28125 + 2.0625);  // row 2, column 2
    EXPECT_DOUBLE_EQ(letter.label_top_in(6), 1.0);
}

TEST(SheetTemplates, ATemplateFileIsReadOrItsFaultNamed) {
    // A small sheet that passes with some room: the columns end at 5 + 45 + 40 = 90 of 100 mm and
    // the row at 10 + 30 = 40 of 50 mm. The label line ends in CR LF to show that either line end
    // is accepted. The order of the lines matters, because the faults below name their line
    // number.
    const std::string good =
        "# a comment\n"
        "description = two labels\n"
        "page = 100mm 50mm\n"
        "label = 40mm 30mm\r\n"
        "grid = 2 1\n"
        "pitch = 45mm 30mm\n"
        "margins = 5mm 10mm\n";
    const auto sheet = parse_sheet_template(good, "two");
    // The text streamed after ASSERT_TRUE is evaluated only when the assertion fails, so
    // std::get<std::string> is reached only when the result does hold a message.
    ASSERT_TRUE(std::holds_alternative<SheetTemplate>(sheet)) << std::get<std::string>(sheet);
    EXPECT_EQ(std::get<SheetTemplate>(sheet).description, "two labels");
    EXPECT_EQ(std::get<SheetTemplate>(sheet).positions(), 2);
    EXPECT_NEAR(std::get<SheetTemplate>(sheet).across_in, 45 * mm, 1e-12);
    EXPECT_EQ(std::get<SheetTemplate>(sheet).corner_radius_in, 0);  // square without a radius
    // Up to half the shorter side: the ends of the label half circles.
    for (const double radius_mm : {1.5, 15.0}) {
        // The radius goes in as an eighth line. 15 mm is exactly half of the 30 mm label height,
        // so the limit itself is allowed; 16 mm is refused further down.
        const auto rounded =
            parse_sheet_template(good + "radius = " + std::to_string(radius_mm) + "mm\n", "two");
        ASSERT_TRUE(std::holds_alternative<SheetTemplate>(rounded))
            << std::get<std::string>(rounded);
        EXPECT_NEAR(std::get<SheetTemplate>(rounded).corner_radius_in, radius_mm * mm, 1e-12);
    }

    // Swaps one piece of the good text for another, so each case differs from a readable file in
    // one place. The piece must occur in it word for word: otherwise find gives npos and replace
    // throws std::out_of_range.
    const auto replaced = [&](const std::string& line, const std::string& by) {
        std::string text = good;
        text.replace(text.find(line), line.size(), by);
        return text;
    };
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {replaced("page = 100mm 50mm", "page = 100 50"),
         "line 3: page is two lengths with their units, in, mm, cm or pt (\"1.75in 0.5in\")"},
        {replaced("grid = 2 1", "grid = 2"),
         "line 5: grid is the columns and the rows, two whole numbers (\"4 20\")"},
        {replaced("grid = 2 1", "grid = 0 1"),
         "line 5: grid is the columns and the rows, two whole numbers (\"4 20\")"},
        {replaced("# a comment", "colour = red"),
         "line 1: unknown key \"colour\" (the keys are description, page, label, grid, pitch, "
         "margins and radius)"},
        {replaced("# a comment", "radius = 2"),
         "line 1: radius is one length with its unit, in, mm, cm or pt (\"1.5mm\")"},
        {replaced("# a comment", "radius = 1mm 2mm"),
         "line 1: radius is one length with its unit, in, mm, cm or pt (\"1.5mm\")"},
        {replaced("# a comment", "radius = 16mm"),
         "the corner radius 0.629921 in is more than half the label's shorter side, 0.590551 in"},
        {replaced("# a comment", "radius = -1mm"), "the corner radius -0.0393701 in is negative"},
        {replaced("# a comment", "nonsense"), "line 1: expected \"key = value\""},
        {replaced("# a comment", "grid = 1 1"), "line 5: grid is set twice"},
        {replaced("margins = 5mm 10mm\n", ""), "margins is missing"},
        {replaced("pitch = 45mm 30mm", "pitch = 35mm 30mm"),
         "the labels overlap: the pitch across 1.37795 in is less than the label's width 1.5748 "
         "in"},
        {replaced("margins = 5mm 10mm", "margins = 20mm 10mm"),
         "the labels reach past the page's edge: the last column ends 4.13386 in from the left of "
         "a page 3.93701 in wide"},
    };
    for (const auto& c : cases) {
        const auto result = parse_sheet_template(c.text, "two");
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.message;
        // The whole message is compared, so a change of wording, or of the digits a length is told
        // with, must be made here as well.
        EXPECT_EQ(std::get<std::string>(result), c.message);
    }
}

TEST(SheetTemplates, TheNumbersTheFilterGetsReadBackAsTheSheet) {
    SheetTemplate sheet = built_in("a4-65");
    // The numbers carry the sheet's name but no description, so it is cleared first; otherwise the
    // sheet read back could not equal this one.
    sheet.description.clear();
    // No tolerance here: the text must carry enough digits for a length such as 21.2 mm, which has
    // no short form in inches, to come back as the same value.
    EXPECT_EQ(sheet_from_numbers(sheet_numbers(sheet)), sheet);
    sheet.corner_radius_in = 1.5 * mm;
    EXPECT_EQ(sheet_from_numbers(sheet_numbers(sheet)), sheet);
    // The name is optional at the end of the text, so a sheet without one must still come back
    // with its radius as the last number.
    sheet.name.clear();
    EXPECT_EQ(sheet_from_numbers(sheet_numbers(sheet)), sheet);
    // Ten numbers, as a command line written before the radius: square.
    const SheetTemplate letter{"letter-80", "", 8.5,    11,  1.75,    0.5,
                               4,           20, 2.0625, 0.5, 0.28125, 0.5};
    // The eleventh word decides: a number is the radius and may be followed by a name, anything
    // else is the name itself and the radius stays 0.
    EXPECT_EQ(sheet_from_numbers("8.5 11 1.75 0.5 4 20 2.0625 0.5 0.28125 0.5 letter-80"), letter);
    EXPECT_EQ(sheet_from_numbers("8.5 11 1.75 0.5 4 20 2.0625 0.5 0.28125 0.5 0 letter-80"),
              letter);
    // Reading the numbers checks the sheet as well. With a left margin of 5 the last column would
    // end at 5 + 3 * 2.0625 + 1.75 = 12.9375 in on a page 8.5 in wide, and a radius of 0.3 is over
    // half the 0.5 in height. The rest have too few numbers, no columns, or a second word after
    // the name.
    for (const char* bad : {"", "1 2 3", "8.5 11 1.75 0.5 4 20 2.0625 0.5 0.28125 x",
                            "8.5 11 1.75 0.5 4 20 2.0625 0.5 5 0.5",  // past the page
                            "8.5 11 1.75 0.5 0 20 2.0625 0.5 0.28125 0.5",
                            "8.5 11 1.75 0.5 4 20 2.0625 0.5 0.28125 0.5 0.3",  // past a half
                            "8.5 11 1.75 0.5 4 20 2.0625 0.5 0.28125 0.5 0 a b"}) {
        EXPECT_EQ(sheet_from_numbers(bad), std::nullopt) << bad;
    }
}

// Lists A5 alone. The templates also use US-Letter and A4, which must be known without this file,
// and B99, which is in neither place.
constexpr std::string_view papers_xml = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A5" _name="A5" width="148mm" height="210mm"/>
</Glabels-paper-sizes>
)";

// Five templates are kept: 5167, 5267 as its equivalent, the one in points, the roll and the
// capsule. The others each have one reason to be left out: an equivalent that doesn't exist, round
// labels, two layouts, labels past the page (5 + 101 + 100 = 206 mm on 148 mm of A5) and an
// unknown paper size.
constexpr std::string_view templates_xml = R"(<?xml version="1.0"?>
<Glabels-templates>
  <!-- a comment, and a template of each kind -->
  <Template brand="Acme" part="5167" size="US-Letter" _description="Return Address Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="1.75in" height="0.5in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="4" ny="20" x0="0.28125in" y0="0.5in" dx="2.0625in" dy="0.5in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="5267" equiv="5167"/>
  <Template brand="Acme" part="9999" equiv="nothing"/>
  <Template brand="Acme Two" part="L 1" size="A5" description="in points">
    <Label-rectangle id="0" width="108" height="60.09">
      <Layout nx="3" ny="2" x0="13.32" y0="30.90" dx="115.09" dy="60.09"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="roll" size="Other" width="2in" height="1in">
    <Label-rectangle id="0" width="2in" height="1in">
      <Layout nx="1" ny="1" x0="0in" y0="0in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="capsule" size="A4">
    <Label-rectangle id="0" width="40mm" height="10mm" round="8mm">
      <Layout nx="1" ny="1" x0="5mm" y0="5mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="round" size="A4">
    <Label-round id="0" radius="20mm"><Layout nx="2" ny="2" x0="5mm" y0="5mm" dx="45mm" dy="45mm"/></Label-round>
  </Template>
  <Template brand="Acme" part="two-layouts" size="A4">
    <Label-rectangle id="0" width="20mm" height="20mm">
      <Layout nx="2" ny="1" x0="5mm" y0="5mm" dx="25mm" dy="25mm"/>
      <Layout nx="2" ny="1" x0="5mm" y0="50mm" dx="25mm" dy="25mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="off-page" size="A5">
    <Label-rectangle id="0" width="100mm" height="20mm">
      <Layout nx="2" ny="1" x0="5mm" y0="5mm" dx="101mm" dy="20mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="no-paper" size="B99">
    <Label-rectangle id="0" width="20mm" height="20mm"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template>
</Glabels-templates>
)";

TEST(GlabelsTemplates, TheRectanglesOfOneGridAreReadAndTheRestLeftOut) {
    const PaperSizes papers = read_glabels_paper_sizes(papers_xml);
    ASSERT_EQ(papers.count("A5"), 1u);
    EXPECT_EQ(papers.count("A4"), 1u);  // known without the file
    const auto sheets = read_glabels_templates(templates_xml, papers);
    std::vector<std::string> names;
    for (const auto& s : sheets) {
        // A name is made from brand and part in lower case with hyphens for blanks, so "Acme Two"
        // and "L 1" give acme-two-l-1. The sheets keep the order of the XML.
        names.push_back(s.name);
    }
    // The round labels are left out: the lines of a label need its corners.
    EXPECT_EQ(names, (std::vector<std::string>{"acme-5167", "acme-5267", "acme-two-l-1",
                                               "acme-roll", "acme-capsule"}));
    // The comparison of the names doesn't end the test when it fails, so the count is asserted
    // before the sheets are indexed.
    ASSERT_EQ(sheets.size(), 5u);
    // The description is put together from brand, part and the template's own text. Its lengths
    // are in inches already, so the whole sheet can be compared without a tolerance.
    const SheetTemplate letter{"acme-5167", "Acme 5167, Return Address Labels",
                               8.5,         11,
                               1.75,        0.5,
                               4,           20,
                               2.0625,      0.5,
                               0.28125,     0.5,
                               0.0625};
    EXPECT_EQ(sheets[0], letter);
    EXPECT_EQ(sheets[2].corner_radius_in, 0);                // square without round
    EXPECT_NEAR(sheets[4].corner_radius_in, 5 * mm, 1e-12);  // no more than half of 10 mm
    EXPECT_EQ(sheets[1].description, "Acme 5267, Return Address Labels");  // as its equivalent
    EXPECT_NEAR(sheets[2].label_width_in, 108.0 / 72, 1e-12);  // bare numbers are points
    EXPECT_NEAR(sheets[2].page_width_in, 148 * mm, 1e-12);
    // Size "Other" names no paper: the page is the template's own width and height. This layout
    // has no dx or dy either, which one column and one row don't need.
    EXPECT_NEAR(sheets[3].page_height_in, 1, 1e-12);
    EXPECT_EQ(sheets[3].positions(), 1);

    // XML that breaks off, or text that is no XML, gives an empty list and no exception.
    EXPECT_TRUE(read_glabels_templates("<Glabels-templates><Template", papers).empty());
    EXPECT_TRUE(read_glabels_templates("not xml at all", papers).empty());
}

TEST(SheetCatalogue, OwnFilesComeFirstAndFaultyOnesAreNamed) {
    const TempFolder dir;
    fs::create_directories(dir / "own");
    fs::create_directories(dir / "glabels");
    test::write_file(dir / "glabels" / "acme-templates.xml", std::string(templates_xml));
    test::write_file(dir / "glabels" / "paper-sizes.xml", std::string(papers_xml));
    // Has the same name as a template of the glabels fixture but other dimensions, so the
    // description tells which of the two was taken.
    test::write_file(dir / "own" / "acme-5167.sheet",
                     "description = mine\npage = 100mm 50mm\nlabel = 40mm 30mm\ngrid = 2 1\n"
                     "pitch = 45mm 30mm\nmargins = 5mm 10mm\n");
    test::write_file(dir / "own" / "broken.sheet", "page = 1in\n");
    // The first list holds folders of .sheet files, the second those of glabels. The folder
    // "missing" is never made: it must count as empty and not as a problem.
    const SheetFolders folders{{dir / "own", dir / "missing"}, {dir / "glabels"}};

    const SheetList list = list_sheets(folders);
    // One readable file of the user's and five glabels templates, less the acme-5167 they share,
    // make five. The user's comes first, and the template it hides isn't listed a second time.
    ASSERT_EQ(list.sheets.size(), 5u);
    EXPECT_EQ(list.sheets[0].name, "acme-5167");
    EXPECT_EQ(list.sheets[0].description, "mine");
    // Only broken.sheet is reported; the glabels templates that can't be used are passed over in
    // silence.
    ASSERT_EQ(list.problems.size(), 1u);
    EXPECT_NE(list.problems[0].find("broken.sheet: line 1: page is two lengths"), std::string::npos)
        << list.problems[0];

    const auto mine = find_sheet(folders, "acme-5167");
    ASSERT_TRUE(std::holds_alternative<SheetTemplate>(mine));
    EXPECT_EQ(std::get<SheetTemplate>(mine).description, "mine");
    const auto theirs = find_sheet(folders, "acme-roll");
    ASSERT_TRUE(std::holds_alternative<SheetTemplate>(theirs));
    // A file that exists but can't be read as a sheet is answered with its own fault, not as
    // unknown. "../own/broken" would lead to that same file if it were used as a path; the answer
    // "no sheet named" shows that it isn't.
    const struct {
        const char* name;
        const char* told;
    } faults[] = {
        {"nothing-like-it",
         "no sheet named \"nothing-like-it\" (kadrix-labels --list-sheets lists them)"},
        {"broken", "broken.sheet: line 1: page is two lengths"},
        {"../own/broken", "no sheet named"},
    };
    for (const auto& f : faults) {
        const auto found = find_sheet(folders, f.name);
        ASSERT_TRUE(std::holds_alternative<std::string>(found)) << f.name;
        EXPECT_NE(std::get<std::string>(found).find(f.told), std::string::npos)
            << std::get<std::string>(found);
    }
}

TEST(SheetFit, ASheetHoldsALabelAtFullSizeAndRefusesOneOfMoreThanATenthMore) {
    const LabelStock slides = test::program_stock("350", "2", "", "");         // 1 7/8 x 1/2 in
    const LabelStock slides_220 = test::program_stock("220", "", "", "");      // 2 1/2 x 7/16 in
    const LabelStock largest_100 = test::program_stock("100", "", "5", "48");  // 5 x 1 15/16
    // Three outcomes: the label fits at full size (holds), it is drawn smaller (neither flag), or
    // it would shrink below 90 % (refused). On letter-80 the 350 label gets 1.75 / 1.875 = 93 %
    // and is drawn, the 220 label 1.75 / 2.5 = 70 % and is refused. An empty LabelStock stands for
    // plain paper, which is neither held nor refused.
    const struct {
        const char* what;
        LabelStock stock;
        const char* sheet;
        bool holds;
        bool refused;
    } cases[] = {
        {"350 on 1 3/4 inch labels: 93 %, drawn", slides, "letter-80", false, false},
        {"350 on 38.1 mm labels: 80 %", slides, "a4-65", false, true},
        {"350 on 2 5/8 x 1 inch labels", slides, "letter-30", true, false},
        {"220 on 1 3/4 inch labels: 70 %", slides_220, "letter-80", false, true},
        {"220 on 63.5 mm, 2 1/2 inches exactly", slides_220, "a4-21", true, false},
        {"the largest 100 on 4 x 2 inch labels: 80 %", largest_100, "letter-10", false, true},
        {"the largest 100 on half sheets", largest_100, "letter-2", true, false},
        {"plain paper takes no position", LabelStock{}, "a4-65", false, false},
    };
    for (const auto& c : cases) {
        const SheetTemplate sheet = built_in(c.sheet);
        EXPECT_EQ(sheet_holds(c.stock, sheet), c.holds) << c.what;
        EXPECT_EQ(sheet_too_small(c.stock, sheet).has_value(), c.refused) << c.what;
    }
    // Published rounding: a label 0.005 inch short still holds, 0.006 not.
    SheetTemplate exact = built_in("letter-30");
    // At 2.625 in wide, letter-30 has ample width for the 1.875 in label, so from here on the
    // height alone decides.
    exact.label_height_in = 0.5 - 0.005;
    EXPECT_TRUE(sheet_holds(slides, exact));
    exact.label_height_in = 0.5 - 0.006;
    EXPECT_FALSE(sheet_holds(slides, exact));
    // The least share drawn is 90 % across or down.
    exact.label_height_in = 0.45;
    EXPECT_FALSE(sheet_too_small(slides, exact).has_value());
    // 0.449 / 0.5 is 89.8 %, just under the least share, where 0.45 was exactly 90 %. The message
    // gives sizes in mm to four digits, 0.449 in being 11.4 mm, and takes the program number for
    // its --fits advice from the stock.
    exact.label_height_in = 0.449;
    EXPECT_EQ(sheet_too_small(slides, exact),
              "the sheet letter-30 is too small for the label: its labels are 66.67 x 11.4 mm, "
              "the label 47.62 x 12.7 mm (kadrix-labels --list-sheets --fits 350 names those "
              "that hold it)");
}

TEST(LabelPositions, EachLabelOfARunTakesAPositionAndTheCodeOneMoreWithoutRoom) {
    // The first escape stands in a literal of its own because a hex escape takes in every hex
    // digit after it: joined to "00000017" it would be one number too large for a char. Each of
    // the two labels is three lines, the last of them blank.
    const std::string run_350_2 =  // labels A and B of 350, label size 1
        "\x0f"
        "00000017 - SET\r\nF2\r\n\r\nF3\r\nF4\r\n\r\n\x12";
    const LabelStock stock = test::program_stock("350", "1", "", "");
    const auto run = interpret_run(run_350_2);
    // The two labels take two positions in every case. A third means the code found no room below
    // the lines and got a label to itself, one for the run and not one for each label. The pairs
    // of 22 and 21.2 mm height, and of 38.6 and 38.5 mm width, sit on either side of a limit, so a
    // small change to the code's size or its margins shows here.
    const struct {
        const char* what;
        LabelCode code;
        double width_in;
        double height_in;
        int positions;
    } cases[] = {
        {"no code", LabelCode::none, 1.75, 0.5, 2},
        {"a 1/2 inch label has no room below its three lines", LabelCode::datamatrix, 1.75, 0.5, 3},
        {"a 22 mm label has room for Data Matrix, within 1 mm of no edge", LabelCode::datamatrix,
         38.1 * mm, 22 * mm, 2},
        {"but not for QR", LabelCode::qr, 38.1 * mm, 22 * mm, 3},
        {"a 21.2 mm label keeps 6.5 mm below the lines, less than Data Matrix takes",
         LabelCode::datamatrix, 38.1 * mm, 21.2 * mm, 3},
        {"a 1 inch label has room for QR", LabelCode::qr, 2.625, 1, 2},
        {"Code 128 fits below on a wide enough label", LabelCode::code128, 38.6 * mm, 22 * mm, 2},
        {"and not on a narrow one", LabelCode::code128, 38.5 * mm, 22 * mm, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(positions_of_run(run, stock, c.code, c.width_in, c.height_in), c.positions)
            << c.what;
    }
    // A run of X characters in place of an accession takes no position, even with a code asked
    // for, so printing the pattern doesn't move the next free position on.
    EXPECT_EQ(positions_of_run(interpret_run("\x0fXXXX\r\nXXXX\r\n\r\n\x12"), stock, LabelCode::qr,
                               1.75, 0.5),
              0)
        << "the alignment pattern";
    EXPECT_EQ(positions_of_run(run, LabelStock{}, LabelCode::qr, 1.75, 0.5), 0) << "plain paper";
    // The accession is the first line's text up to the " - "; blanks around it are dropped, a
    // slash belongs to it, and the run needs no control characters for it to be found.
    EXPECT_EQ(accession_of(run), "00000017");
    EXPECT_EQ(accession_of(interpret_run("  12/45 \r\n")), "12/45");
}

}  // namespace
}  // namespace kadrix::platform
