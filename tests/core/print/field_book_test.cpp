/*
 * Prints field-book tables and whole print runs onto a RecordingSurface, then replays the recorded
 * operations into per-page lists of texts, each carrying the position, font and colour in force
 * when it was drawn. Sheets are built from SheetBuilder legs with defaults; system value 17 asks
 * for a sheet's table, and values 35 and 36 give the owner and location lines. printFieldBooks
 * takes the sheets, their print layouts and a paper height in twips, and that height decides where
 * pages break. The checks cover value indents, where header and leg lines land, page breaking,
 * which sheets print, and the order of the map page and tables in printRun.
 */
#include "core/print/field_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/print/print_run.h"
#include "core/render/recording_surface.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"
#include "core/template/template.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;
using Sheets = std::array<SurveySheet, kSheetCount>;

// A4's 297 mm in twips, at 1440 per inch.
constexpr double kA4Height = 16838.0;
// Drawn as the first text of every table page, after the header block on the first and alone at
// the top of later ones.
const std::string kColumnHeader =
    "\u3000測  点\u3000\u3000  方位角\u3000\u3000 高低角\u3000 \u3000斜距離\u3000水平距離"
    "\u3000\u3000 高\u3000さ\u3000    \u3000\u3000\u3000\u3000備\u3000考";

using testing::blankSheets;
using testing::withDefaults;

// `legs` legs of 10 m in turn east and west, with the open line after them.
SurveySheet zigzag(int legs) {
    SheetBuilder b;
    for (int i = 0; i < legs; ++i) b.leg(i % 2 ? 270 : 90, 0, 10);
    SurveySheet s = withDefaults(b.sheet());
    // Value 17 at 1 asks for this sheet's table.
    s.sys.setNumber(17, 1);
    return s;
}

// One drawn text together with the pen position, font and colour it was drawn with.
struct Text {
    std::string text;
    double x, y;
    FontSpec font;
    Colour colour;
};
// The texts of each printed page, split at EndPage.
struct Pages {
    // Starts with one page so texts before the first EndPage have somewhere to go; each EndPage
    // opens another, so the list holds one more entry than printed(), the last empty when printing
    // ended with EndPage.
    std::vector<std::vector<Text>> pages{1};
    std::size_t endPages = 0;
    std::vector<std::string> opsBeforeFirstText;

    std::size_t printed() const { return endPages; }
    const Text* find(std::size_t page, const std::string& text) const {
        for (const Text& t : pages.at(page))
            if (t.text == text) return &t;
        return nullptr;
    }
    // Leg lines: texts at the separator column.
    std::size_t legLines(std::size_t page) const {
        // Each leg line draws a "-" at x 1440, so counting those on a page counts its leg lines.
        return static_cast<std::size_t>(
            std::count_if(pages.at(page).begin(), pages.at(page).end(),
                          [](const Text& t) { return t.text == "-" && t.x == 1440; }));
    }
};

Pages pagesOf(const RecordingSurface& s) {
    // MoveTo, Font and ForeColour only update the current state, which carries across EndPage;
    // each Text takes the state at that moment, and other operations are passed over.
    Pages p;
    double x = 0, y = 0;
    FontSpec font;
    Colour colour = 0;
    for (const DrawOp& op : s.ops()) {
        if (auto* move = std::get_if<draw_op::MoveTo>(&op)) {
            x = move->x;
            y = move->y;
        } else if (auto* f = std::get_if<draw_op::Font>(&op)) {
            font = f->font;
        } else if (auto* c = std::get_if<draw_op::ForeColour>(&op)) {
            colour = c->colour;
        } else if (auto* t = std::get_if<draw_op::Text>(&op)) {
            p.pages.back().push_back({t->text, x, y, font, colour});
        } else if (std::holds_alternative<draw_op::EndPage>(op)) {
            ++p.endPages;
            p.pages.emplace_back();
        }
    }
    return p;
}

Pages printTables(const Sheets& sheets, double height = kA4Height, int* pages = nullptr) {
    // Layouts are read from the same sheets, so each case steers printing through its sheets
    // alone; when given, pages receives the page count printFieldBooks returns.
    RecordingSurface surface;
    int n = printFieldBooks(surface, sheets, readPrintLayouts(sheets), height);
    if (pages) *pages = n;
    return pagesOf(surface);
}

// --- Alignment indents ----------------------------------------------------------------

TEST(FieldBookIndents, FollowTheSizeOfTheValueAndKeepTheLastOutsideTheRanges) {
    // Point numbers indent 240 below 10, 125 below 100 and 0 below 1000. Measured values indent
    // 485 below 10, then 360, 240, 125 and 0 up to 99999.99; a negative takes the indent of a
    // positive one digit longer, so -12.3 gets 240 like 123. Outside these ranges the last indent
    // repeats, so each case runs after both 5 and 50, which give 240 and 125 for points and 485
    // and 360 for measured values.
    struct Case {
        double v;
        double point;     // -1: outside, the last indent stays
        double measured;  // -1: outside
    };
    const Case cases[] = {
        {-10000, -1, -1},   {-9999.99, -1, 0}, {-1000, -1, 0},    {-999.9, -1, 125},
        {-100, -1, 125},    {-99.5, -1, 240},  {-10, -1, 240},    {-9.99, -1, 360},
        {-0.01, -1, 360},   {0, 240, 485},     {9.999, 240, 485}, {10, 125, 360},
        {99.99, 125, 360},  {100, 0, 240},     {999.99, 0, 240},  {1000, -1, 125},
        {9999.99, -1, 125}, {10000, -1, 0},    {99999.99, -1, 0}, {100000, -1, -1}};
    // Each case after a value whose indent is 77-ish: a known "last" to fall back on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        for (double last : {5.0, 50.0}) {  // last point indents 240 and 125
            FieldBookIndents in;
            const double lastPoint = in.pointNumber(last);
            const double lastMeasured = in.measuredValue(last);
            EXPECT_EQ(in.pointNumber(c.v), c.point < 0 ? lastPoint : c.point);
            EXPECT_EQ(in.measuredValue(c.v), c.measured < 0 ? lastMeasured : c.measured);
        }
    }
    // A fresh instance has no last indent, so values outside the ranges print at 0.
    FieldBookIndents fresh;  // nothing used yet: 0
    EXPECT_EQ(fresh.pointNumber(1000), 0);
    EXPECT_EQ(fresh.measuredValue(-50000), 0);
}

// --- Header block and leg lines --------------------------------------------------------

// A 320 m x 100 m rectangle (3.2 ha) whose west side is 0.68 m short, so that the
// precision comes out 1/1234; point labels 7, 42 and 123 on the first three lines.
SurveySheet headerSheet() {
    // The 1234 fits 839.32 m of sides over the 0.68 m gap, about 1234.3.
    SurveySheet s = withDefaults(SheetBuilder()
                                     .leg(0, 0, 100)
                                     .leg(90, 0, 320)
                                     .leg(180, 0, 100)
                                     .leg(270, 0, 320 - 0.68)
                                     .sheet());
    s.sys.setNumber(17, 1);
    s.sys.setText(35, "山田 太郎");
    s.sys.setText(36, "北区 1-2");
    s.rows[0].startLabel = 7;
    s.rows[1].startLabel = 42;
    s.rows[2].startLabel = 123;
    return s;
}

// Each column's x is a base plus its indent: start labels at 875 plus 240, 125 or 0 give " 7 " at
// 1115, " 42 " at 1000 and " 123 " at 875, and azimuths at 2140 plus 485, 360 or 240 give 2625,
// 2500 and 2380. Header lines step 300 down from 1000, the column header sits at 2300, and leg
// lines start at 2550, 250 apart.
TEST(FieldBook, HeaderBlockAndLegLinesArePlacedWithTheirIndents) {
    Sheets sheets = blankSheets();
    sheets[3] = headerSheet();
    const TraverseResult r = *computeTraverse(sheets[3]);
    ASSERT_EQ(r.precision, 1234);
    ASSERT_EQ(formatFixed(r.area / 10000, 4), "3.1966");  // under 10 ha: indent 240

    const Pages p = printTables(sheets);
    ASSERT_EQ(p.printed(), 1u);
    struct Expect {
        std::string text;
        double x, y;
    };
    const Expect header[] = {
        {"森林所有者 ： 山田 太郎", 1000, 1000},
        {"森林所在地 ： 北区 1-2", 1000, 1300},
        {"面", 1000, 1600},
        {"積 ： ", 1960, 1600},
        {"3.1966", 2720, 1600},
        {"ha", 3500, 1600},
        {"精", 1000, 1900},
        {"度 ： ", 1960, 1900},
        {"1 /", 2480, 1900},
        {" 1234 ", 2880, 1900},
        {kColumnHeader, 1000, 2300},
        // Leg 1: 7 - 1, azimuth 0.00, vertical angle 0.00, 100.00, 100.00, 0.00.
        {" 7 ", 1115, 2550},
        {" 1 ", 1880, 2550},
        {"0.00", 2625, 2550},
        {"100.00", 4600, 2550},
        {"100.00", 5710, 2550},
        {"0.00", 7065, 2550},
        // Leg 2 starts at 42, leg 3 at 123; leg 2's azimuth 90.00.
        {" 42 ", 1000, 2800},
        {"90.00", 2500, 2800},
        {"320.00", 4600, 2800},
        {" 123 ", 875, 3050},
        {"180.00", 2380, 3050},
        {" 4 ", 1880, 3300},
        {"319.32", 4600, 3300},
    };
    const auto& texts = p.pages[0];
    for (const Expect& e : header) {
        SCOPED_TRACE(e.text);
        const bool found = std::any_of(texts.begin(), texts.end(), [&](const Text& t) {
            return t.text == e.text && t.x == e.x && t.y == e.y;
        });
        EXPECT_TRUE(found);
    }
    // Every text, header and legs alike, uses the one field-book font in colour 0.
    for (const Text& t : texts) {
        EXPECT_EQ(t.font, fieldBookFont()) << t.text;
        EXPECT_EQ(t.colour, Colour{0}) << t.text;
    }
    EXPECT_EQ(fieldBookFont().name, "ＭＳ Ｐ明朝");
    EXPECT_EQ(fieldBookFont().size, 12.0);
    // Legs 1-4 are printed; the open fifth line is not.
    EXPECT_EQ(p.legLines(0), 4u);
}

// The same base-plus-indent rule fits these: the area at 2480 plus 240 for 3.2 ha and plus 125 for
// 12.5 ha, and the vertical angle at 3250 plus 240 for -12.30 on the first leg line.
TEST(FieldBook, ExampleValuesLandAtTheirColumns) {
    // The examples: 3.2 ha at 2720 and 12.5 ha at 2605; azimuth 5.5 at 2625, 245.25 at
    // 2380; vertical angle -12.3 at 3490.
    struct Case {
        double eastWest, northSouth;
        const char* area;
        double areaX;
    };
    for (const Case& c : {Case{320, 100, "3.2000", 2720}, Case{500, 250, "12.5000", 2605}}) {
        Sheets sheets = blankSheets();
        sheets[0] = withDefaults(SheetBuilder()
                                     .leg(0, 0, c.northSouth)
                                     .leg(90, 0, c.eastWest)
                                     .leg(180, 0, c.northSouth)
                                     .leg(270, 0, c.eastWest)
                                     .sheet());
        sheets[0].sys.setNumber(17, 1);
        const Pages p = printTables(sheets);
        const Text* area = p.find(0, c.area);
        ASSERT_NE(area, nullptr) << c.area;
        EXPECT_EQ(area->x, c.areaX);
        EXPECT_EQ(area->y, 1600);
        EXPECT_NE(p.find(0, " 300 "), nullptr);  // closes exactly: 1/ 300
    }

    Sheets sheets = blankSheets();
    sheets[0] = withDefaults(SheetBuilder().leg(5.5, -12.3, 20).leg(245.25, 0, 20).sheet());
    sheets[0].sys.setNumber(17, 1);
    const Pages p = printTables(sheets);
    const Text* five = p.find(0, "5.50");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->x, 2625);
    const Text* far = p.find(0, "245.25");
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->x, 2380);
    const Text* down = p.find(0, "-12.30");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->x, 3490);
    EXPECT_EQ(down->y, 2550);
}

// --- Pages ------------------------------------------------------------------------------

TEST(FieldBook, A4PagesHold52LegLinesThen57WithTheColumnHeaderRepeated) {
    // First-page lines run from 2550 to 2550 + 51 × 250 = 15300; later pages put the column header
    // at 1000 and 57 lines from 1250 to 15250. 119 legs therefore fill 52, then 57, then 10 on a
    // third page.
    Sheets sheets = blankSheets();
    sheets[0] = zigzag(52 + 57 + 10);
    int pages = 0;
    const Pages p = printTables(sheets, kA4Height, &pages);
    ASSERT_EQ(p.printed(), 3u);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(p.legLines(0), 52u);
    EXPECT_EQ(p.legLines(1), 57u);
    EXPECT_EQ(p.legLines(2), 10u);
    for (std::size_t page : {1u, 2u}) {
        SCOPED_TRACE(page);
        const auto& texts = p.pages[page];
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front().text, kColumnHeader);
        EXPECT_EQ(texts.front().x, 1000);
        EXPECT_EQ(texts.front().y, 1000);
        EXPECT_EQ(texts[1].y, 1250);             // first leg line
        EXPECT_EQ(p.find(page, "ha"), nullptr);  // the header block is not repeated
        EXPECT_EQ(texts.front().font, fieldBookFont());
    }
    // Page 2 goes on with leg 53.
    ASSERT_NE(p.find(1, " 53 "), nullptr);
    EXPECT_EQ(p.find(1, " 53 ")->y, 1250);
    double lastY = 0;
    for (const Text& t : p.pages[0]) lastY = std::max(lastY, t.y);
    EXPECT_EQ(lastY, 2550 + 51 * 250);
}

// A full sheet has 500 legs and the table holds every one; a sheet one leg short of full
// leaves its open line out.
TEST(FieldBook, AFullSheetPrintsAllItsLegs) {
    // 52 + 7 × 57 = 451 lines fill eight pages, so the ninth page, index 8, holds the rest: 49 of
    // 500, or 48 of 499.
    for (int legs : {499, 500}) {
        SCOPED_TRACE(legs);
        Sheets sheets = blankSheets();
        sheets[0] = zigzag(legs);
        const Pages p = printTables(sheets);
        std::size_t lines = 0;
        for (std::size_t page = 0; page < p.printed(); ++page) lines += p.legLines(page);
        EXPECT_EQ(lines, static_cast<std::size_t>(legs));
        EXPECT_EQ(p.legLines(8), static_cast<std::size_t>(legs - 52 - 7 * 57));
    }
}

// Every case fits a limit of the paper height less 1500, a line printing while its start Y is at
// or above it. For 11906 the limit is 10406, so the first page reaches 2550 + 31 × 250 = 10300
// with 32 lines and later pages reach 1250 + 36 × 250 = 10250 with 37.
TEST(FieldBook, APageBreaksOnceTheNextLineWouldStartBelowTheLimit) {
    struct Case {
        double paperHeight;
        std::size_t first, next;
    };
    // 16840: A4 as page rectangles in whole points give it. 5050: after four lines Y
    // reaches the limit exactly, which still leaves room for a fifth.
    for (const Case& c :
         {Case{16838, 52, 57}, Case{16840, 52, 57}, Case{5050, 5, 10}, Case{11906, 32, 37}}) {
        SCOPED_TRACE(c.paperHeight);
        Sheets sheets = blankSheets();
        // first + next + 1 legs, so the third page gets exactly one line.
        sheets[0] = zigzag(static_cast<int>(c.first + c.next + 1));
        const Pages p = printTables(sheets, c.paperHeight);
        ASSERT_EQ(p.printed(), 3u);
        EXPECT_EQ(p.legLines(0), c.first);
        EXPECT_EQ(p.legLines(1), c.next);
        EXPECT_EQ(p.legLines(2), 1u);
    }
}

TEST(FieldBook, LinesEndingAtABreakLeaveAPageWithOnlyTheColumnHeader) {
    // 52 legs fill the first page exactly, and the break after the 52nd line still opens a second
    // page, which holds only the column header.
    Sheets sheets = blankSheets();
    sheets[0] = zigzag(52);
    const Pages p = printTables(sheets);
    ASSERT_EQ(p.printed(), 2u);
    EXPECT_EQ(p.legLines(0), 52u);
    ASSERT_EQ(p.pages[1].size(), 1u);
    EXPECT_EQ(p.pages[1][0].text, kColumnHeader);
}

TEST(FieldBook, EachAskingSheetStartsOnANewPageAndOthersPrintNothing) {
    // Each sheet whose table prints begins a new page with its own header block. A sheet with 17
    // at 0 prints nothing, and one that asks but has no leg gets no page. Sheet 8's single
    // zero-length leg still prints one leg line, with area 0.0000 and the " 300 " precision.
    Sheets sheets = blankSheets();
    sheets[1] = zigzag(3);
    sheets[1].sys.setText(35, "二番");
    sheets[4] = zigzag(2);
    sheets[4].sys.setText(35, "五番");
    sheets[6] = zigzag(5);
    sheets[6].sys.setNumber(17, 0);  // does not ask
    sheets[7].sys.setNumber(17, 1);  // asks, but has no leg
    // Two lines with no distance cannot be computed: figures of an empty survey.
    sheets[8] = withDefaults(SheetBuilder().leg(30, 0, 0).sheet());
    sheets[8].sys.setNumber(17, 1);

    const Pages p = printTables(sheets);
    ASSERT_EQ(p.printed(), 3u);
    EXPECT_NE(p.find(0, "森林所有者 ： 二番"), nullptr);
    EXPECT_EQ(p.legLines(0), 3u);
    EXPECT_NE(p.find(1, "森林所有者 ： 五番"), nullptr);
    EXPECT_EQ(p.legLines(1), 2u);
    EXPECT_NE(p.find(2, "0.0000"), nullptr);
    EXPECT_NE(p.find(2, " 300 "), nullptr);
    EXPECT_EQ(p.legLines(2), 1u);
    EXPECT_TRUE(p.pages[3].empty());  // the final end prints no blank page

    // With no sheet asking, printFieldBooks reports 0 pages and records no EndPage.
    RecordingSurface none;
    const Sheets blank = blankSheets();
    EXPECT_EQ(printFieldBooks(none, blank, readPrintLayouts(blank), kA4Height), 0);
    EXPECT_TRUE(none.ops().empty() ||
                std::none_of(none.ops().begin(), none.ops().end(), [](const DrawOp& op) {
                    return std::holds_alternative<draw_op::EndPage>(op);
                }));
}

// --- The print run ----------------------------------------------------------------------

TEST(PrintRun, PrintsThePageThenTheTablesOfTheSheetsThatAsk) {
    // Sheet 0 opts out with 17 at 0, so only sheet 1's table follows the map page.
    Sheets sheets = blankSheets();
    sheets[0] = zigzag(4);
    sheets[0].sys.setNumber(17, 0);
    sheets[1] = zigzag(4);
    sheets[1].sys.setText(35, "二番");

    PageRequest req;
    req.target = PageTarget::Preview;  // the run always prints for paper
    req.showTemplate = false;
    {
        RecordingSurface printer;
        // The boolean after the request chooses whether the map page prints; here it comes first
        // with its 1 / 1000 scale mark at size 12, and fieldBookPages counts only the one table
        // page after it.
        const PrintRunResult run =
            printRun(printer, sheets, readPrintLayouts(sheets), Template{}, req, true, kA4Height);
        EXPECT_TRUE(run.mapPrinted);
        EXPECT_EQ(run.fieldBookPages, 1);
        const Pages p = pagesOf(printer);
        ASSERT_EQ(p.printed(), 2u);
        EXPECT_NE(p.find(0, "1 / 1000"), nullptr);  // the map page first
        EXPECT_EQ(p.find(0, "1 / 1000")->font.size, 12.0);
        EXPECT_NE(p.find(1, "森林所有者 ： 二番"), nullptr);
    }
    {
        // 施業図の印刷 unticked: only Sheet2's table.
        RecordingSurface printer;
        const PrintRunResult run =
            printRun(printer, sheets, readPrintLayouts(sheets), Template{}, req, false, kA4Height);
        EXPECT_FALSE(run.mapPrinted);
        const Pages p = pagesOf(printer);
        ASSERT_EQ(p.printed(), 1u);
        EXPECT_NE(p.find(0, "森林所有者 ： 二番"), nullptr);
    }
    {
        // No table asked for, and a page with nothing on it: no page at all.
        sheets[1].sys.setNumber(17, 0);
        req.showScaleMark = false;
        // With the scale mark off and value 20 at 0 on every sheet, the map page has nothing to
        // draw, so mapPrinted is false even though the map was asked for.
        for (auto& s : sheets) s.sys.setNumber(20, 0);
        RecordingSurface printer;
        const PrintRunResult run =
            printRun(printer, sheets, readPrintLayouts(sheets), Template{}, req, true, kA4Height);
        EXPECT_FALSE(run.mapPrinted);
        EXPECT_EQ(pagesOf(printer).printed(), 0u);
    }
}

// The run starts the tables only for a switch of exactly 1; once started, every sheet
// whose switch is not 0 prints its table.
TEST(PrintRun, OnlyASwitchOfOneStartsTheTablesButAnyOtherNumberPrintsAlong) {
    // Sheet 1's switch of 2 alone starts no tables. Once sheet 3, with the 1 that zigzag sets,
    // starts them, sheet 1 prints too and comes first, making two pages.
    Sheets sheets = blankSheets();
    sheets[1] = zigzag(2);
    sheets[1].sys.setNumber(17, 2);
    sheets[1].sys.setText(35, "二番");
    PageRequest req;
    {
        RecordingSurface printer;
        const PrintRunResult run =
            printRun(printer, sheets, readPrintLayouts(sheets), Template{}, req, false, kA4Height);
        EXPECT_EQ(run.fieldBookPages, 0);
    }
    sheets[3] = zigzag(2);
    {
        RecordingSurface printer;
        const PrintRunResult run =
            printRun(printer, sheets, readPrintLayouts(sheets), Template{}, req, false, kA4Height);
        EXPECT_EQ(run.fieldBookPages, 2);
        EXPECT_NE(pagesOf(printer).find(0, "森林所有者 ： 二番"), nullptr);
    }
}

}  // namespace
}  // namespace kestrova
