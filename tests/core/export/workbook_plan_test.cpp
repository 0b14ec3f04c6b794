// The workbook as planned cells, merges and formats, without a spreadsheet.
#include "core/export/workbook_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/survey/forest_slots.h"
#include "core/survey/traverse.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

// Falls back to an empty TraverseResult when computeTraverse yields no value, so planWorkbook
// always gets a result, even for a blank sheet.
TraverseResult computed(const SurveySheet& sheet) {
    return computeTraverse(sheet).value_or(TraverseResult{});
}

// A closed triangle with a radial shot from station 1 in the middle.
SurveySheet triangleWithRadial() {
    // The radial is added between the first and second legs, so it is counted as the second of the
    // four measured leg rows.
    return SheetBuilder()
        .leg(90, 10, 100)
        .radial(1, 200, -5, 30)
        .leg(225, 0, 141.42)
        .leg(0, -3.5, 100)
        .sheet();
}

// Every leg row in full: the labels, the measurements, the formulas with the values
// the spreadsheet computes, and the coordinates north positive.
TEST(WorkbookPlan, LegRowsHoldLabelsValuesFormulasAndCoordinates) {
    const SurveySheet sheet = triangleWithRadial();
    const TraverseResult result = computed(sheet);
    const WorkbookPlan plan = planWorkbook(sheet, result);
    ASSERT_EQ(measuredLegCount(sheet), 4);
    // Leg i is written to sheet row 13 + i, so the four legs fill rows 14 to 17. Its measurements
    // come from sheet.rows[i] and its labels from sheet.rows[i - 1].
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const std::string r = std::to_string(13 + i);
        const auto k = static_cast<std::size_t>(i);
        // Joins a column letter and the row number into a cell name, such as "H14".
        auto at = [&](const char* col) { return findPlannedCell(plan, col + r); };
        ASSERT_TRUE(at("B") && at("C") && at("D") && at("M"));
        EXPECT_EQ(at("B")->number, sheet.rows[k - 1].startLabel);
        EXPECT_EQ(at("B")->format.numberFormat, "0");
        EXPECT_EQ(at("C")->kind, CellKind::Text);
        EXPECT_EQ(at("C")->text, "-");
        EXPECT_EQ(at("D")->number, sheet.rows[k - 1].endLabel);
        EXPECT_EQ(at("E")->number, sheet.rows[k].azimuth);
        EXPECT_EQ(at("F")->number, sheet.rows[k].verticalAngle);
        EXPECT_EQ(at("G")->number, sheet.rows[k].slopeDistance);
        EXPECT_EQ(at("H")->kind, CellKind::Formula);
        // The formula turns degrees into radians with /180*PI() inside the spreadsheet, so the
        // stored value must match the same conversion done here.
        EXPECT_EQ(at("H")->text, "COS(F" + r + "/180*PI())*G" + r);
        EXPECT_EQ(at("I")->text, "TAN(F" + r + "/180*PI())*H" + r);
        // For leg 1 (vertical angle 10, slope 100), v is about 0.17453, h is about 98.4808, and
        // the height is tan(v)·h, about 17.3648.
        const double v = sheet.rows[k].verticalAngle / 180 * std::numbers::pi;
        const double h = std::cos(v) * sheet.rows[k].slopeDistance;
        EXPECT_DOUBLE_EQ(at("H")->number, h);
        EXPECT_DOUBLE_EQ(at("I")->number, std::tan(v) * h);
        EXPECT_EQ(at("J")->number, result.x[k]);
        // Y coordinates are stored negated so that north reads as positive. The adjusted Y in
        // column M is negated in the same way.
        EXPECT_EQ(at("K")->number, -result.y[k]);
        EXPECT_EQ(at("L")->number, result.adjustedX[k]);
        EXPECT_EQ(at("M")->number, -result.adjustedY[k]);
        // Every measured or derived number shows two decimals, while the station labels in B and D
        // use the integer format "0".
        for (const char* col : {"E", "F", "G", "H", "I", "J", "K", "L", "M"})
            EXPECT_EQ(at(col)->format.numberFormat, "0.00") << col;
        // Leg rows leave column A and column N empty, even though N carries a header in the
        // column-header row.
        EXPECT_EQ(at("N"), nullptr);
        EXPECT_EQ(at("A"), nullptr);
    }
    // The radial shot keeps its own labels: station 1 to its point 2.
    EXPECT_EQ(findPlannedCell(plan, "B15")->number, 1);
    // Row 15 is the radial row, so its labels are station 1 and the radial's own point 2.
    EXPECT_EQ(findPlannedCell(plan, "D15")->number, 2);
    // No row is planned after the last measured leg.
    EXPECT_EQ(findPlannedCell(plan, "B18"), nullptr);
    // A coordinate of 0 never goes in as -0.
    EXPECT_FALSE(std::signbit(findPlannedCell(plan, "K14")->number));
}

TEST(WorkbookPlan, PrecisionLineReadsAsTheResultBox) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {300, "1/ 300"}, {1, "1/ 1"}, {12345678901, "1/ 12345678901"}};
    for (const auto& [precision, text] : cases) {
        TraverseResult result;
        result.precision = precision;
        // The precision comes only from the result passed in, not from the one-leg sheet.
        const WorkbookPlan plan = planWorkbook(SheetBuilder().leg(0, 0, 1).sheet(), result);
        // E11 is the value merge of the tenth heading line, the survey-precision line.
        EXPECT_EQ(findPlannedMerge(plan, "E11")->text, text);
    }
}

TEST(WorkbookPlan, HeadingBlockAndColumnHeader) {
    SurveySheet sheet = SheetBuilder().leg(0, 0, 10).sheet();
    // Texts that begin with "=", "@" or "+" must reach the sheet as plain text, never as formulas.
    const char* texts[] = {"=1+1", "@x", "", "山田 太郎", "北山", "スギ", "45年生"};
    const int slots[] = {kProjectNameSlot, kProjectCategorySlot, kOwnerAddressSlot, kOwnerNameSlot,
                         kSiteSlot,        kTreeSpeciesSlot,     kStandAgeSlot};
    for (std::size_t i = 0; i < std::size(slots); ++i) sheet.sys.setText(slots[i], texts[i]);
    sheet.sys.setText(kRemarksSlot, "+SUM(A1)");
    // With no typed area, the area line is taken from result.area: 12345.6 / 10000 gives "1.23
    // ha".
    sheet.sys.setText(kTypedAreaSlot, "");
    TraverseResult result;
    result.precision = 300;
    result.area = 12345.6;
    const WorkbookPlan plan = planWorkbook(sheet, result);

    struct Line {
        const char* label;
        std::string value;
    };
    const Line lines[] = {{"事業名", "=1+1"},          {"事業区分", "@x"},  {"所有者住所", ""},
                          {"所有者氏名", "山田 太郎"}, {"施行地", "北山"},  {"樹種", "スギ"},
                          {"林齢", "45年生"},          {"面積", "1.23 ha"}, {"備考", "+SUM(A1)"},
                          {"測量精度", "1/ 300"}};
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        // Heading lines sit on sheet rows 2 to 11, which are zero-based rows 1 to 10 in CellRange.
        const std::string row = std::to_string(2 + i);
        SCOPED_TRACE(row);
        const PlannedMerge* label = findPlannedMerge(plan, "B" + row);
        const PlannedMerge* value = findPlannedMerge(plan, "E" + row);
        ASSERT_TRUE(label && value);
        EXPECT_EQ(label->text, lines[i].label);
        EXPECT_EQ(value->text, lines[i].value);
        // The label merge spans zero-based columns 1 to 3 (B to D) and the value merge spans 4 to
        // 13 (E to N).
        EXPECT_EQ(label->range,
                  (CellRange{static_cast<int>(i) + 1, 1, static_cast<int>(i) + 1, 3}));
        EXPECT_EQ(value->range,
                  (CellRange{static_cast<int>(i) + 1, 4, static_cast<int>(i) + 1, 13}));
        EXPECT_EQ(value->format.align, CellAlign::Left);
    }
    // Nothing of the heading block is a formula cell: the texts go in merges only.
    for (const PlannedCell& cell : plan.cells) {
        if (cell.kind == CellKind::Formula) {
            // Formula cells may appear only from zero-based row 13 (sheet row 14) onward, that is,
            // in leg rows.
            EXPECT_GE(cell.row, 13) << cellName(cell.row, cell.col);
        }
    }

    const PlannedMerge* points = findPlannedMerge(plan, "B13");
    ASSERT_TRUE(points);
    EXPECT_EQ(points->text, "測　点");
    EXPECT_EQ(points->range, (CellRange{12, 1, 12, 3}));
    const char* headers[] = {"方位角", "高低角", "斜距離",     "水平距離",   "高　さ",
                             "Ｘ座標", "Ｙ座標", "修正Ｘ座標", "修正Ｙ座標", "備　考"};
    // The ten headers fill columns E to N of zero-based row 12, each with an empty number format,
    // centred alignment and its third format field set to true.
    for (int c = 0; c < 10; ++c) {
        const PlannedCell* cell = findPlannedCell(plan, cellName(12, 4 + c));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text, headers[c]);
        EXPECT_EQ(cell->format, (CellFormat{"", CellAlign::Centre, true}));
    }
    EXPECT_EQ(plan.centredRow, 12);
}

TEST(WorkbookPlan, AreaText) {
    struct Case {
        const char* typed;
        double area;
        const char* text;
    };
    // Typed text is read with or without "ha", in half-width or full-width form. Text that is
    // empty, "0", negative or not a number falls back to the computed area, and the result is cut
    // rather than rounded: 19999 gives 1.9999, shown as "1.99".
    const Case cases[] = {
        {"2.5", 0, "2.50 ha"},    {"2.5ha", 0, "2.50 ha"},
        {"２．５", 0, "2.50 ha"}, {"１２．３４ＨＡ", 0, "12.34 ha"},
        {"", 12345.6, "1.23 ha"}, {"0", 19999, "1.99 ha"},
        {"abc", 5000, "0.50 ha"}, {"-3", 100, "0.01 ha"},
        {" 0.004", 0, "0.00 ha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SurveySheet sheet = SheetBuilder().leg(0, 0, 10).sheet();
        sheet.sys.setText(kTypedAreaSlot, c.typed);
        TraverseResult result;
        result.area = c.area;
        EXPECT_EQ(workbookAreaText(sheet, result), c.text);
    }
}

TEST(WorkbookPlan, LegCountsAndRows) {
    struct Case {
        const char* name;
        SurveySheet sheet;
        int legs;
    };
    SheetBuilder full;
    for (int i = 0; i < 500; ++i) full.leg(i % 360, 1, 10 + i % 7);
    SheetBuilder open;
    for (int i = 0; i < 499; ++i) open.leg(i % 360, 1, 10);
    SurveySheet fullUnmeasured = full.sheet();
    // The last leg of the full sheet lives in rows[500]. Clearing it while keeping its fromPoint
    // leaves 499 measured legs.
    fullUnmeasured.rows[500] = SurveyRow{};
    fullUnmeasured.rows[500].fromPoint = 500;
    const Case cases[] = {
        {"blank", makeStartSheet(), 0},
        {"oneLeg", SheetBuilder().leg(45, 0, 10).sheet(), 1},
        {"fullSheet", full.sheet(), 500},
        {"fullSheetLastLegEmpty", fullUnmeasured, 499},
        {"openLineAfter499", open.sheet(), 499},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(measuredLegCount(c.sheet), c.legs);
        // A workbook can be exported only when at least one leg is measured.
        EXPECT_EQ(canExportWorkbook(c.sheet), c.legs > 0);
        const WorkbookPlan plan = planWorkbook(c.sheet, computed(c.sheet));
        int firstRow = 0, lastRow = 0;
        for (const PlannedCell& cell : plan.cells) {
            if (cell.row < 13) continue;
            // Rows are converted to 1-based numbers, so the first leg row reads as 14.
            if (firstRow == 0) firstRow = cell.row + 1;
            lastRow = std::max(lastRow, cell.row + 1);
        }
        if (c.legs == 0) {
            EXPECT_EQ(lastRow, 0);
        } else {
            EXPECT_EQ(firstRow, 14);
            // With 500 legs the last row is 513, the same row that cellName(512, 26) names as
            // "AA513".
            EXPECT_EQ(lastRow, 13 + c.legs);
        }
        // The plan holds 10 column-header cells, plus 12 cells per leg for columns B to M.
        EXPECT_EQ(plan.cells.size(), 10 + 12 * static_cast<std::size_t>(c.legs));

        // The bar: 0 first, 10 before the legs, one step per leg, 100 at the end.
        ASSERT_FALSE(plan.progress.empty());
        EXPECT_EQ(plan.progress.front().value, 0);
        EXPECT_EQ(plan.progress.back().value, 100);
        double last = -1;
        std::size_t lastCells = 0;
        for (const ProgressMark& m : plan.progress) {
            EXPECT_GE(m.value, last);
            EXPECT_GE(m.cellsWritten, lastCells);
            last = m.value;
            lastCells = m.cellsWritten;
        }
        if (c.legs > 0) {
            // The mark before last already stands at 100 with every cell written. The final mark
            // repeats 100.
            const ProgressMark& afterLast = plan.progress[plan.progress.size() - 2];
            EXPECT_EQ(afterLast.value, 100);
            EXPECT_EQ(afterLast.cellsWritten, plan.cells.size());
        }
    }
}

TEST(WorkbookPlan, OneLegSheetIsComplete) {
    const SurveySheet sheet = SheetBuilder().leg(45, 0, 10).sheet();
    const WorkbookPlan plan = planWorkbook(sheet, computed(sheet));
    // Progress after the one leg: 10 + 90.
    bool reached = false;
    for (const ProgressMark& m : plan.progress)
        if (m.cellsWritten == plan.cells.size() && m.value == 100) reached = true;
    EXPECT_TRUE(reached);
    // There are fifteen widths, one per column from A to O. The last column index is 14, which is
    // O.
    ASSERT_EQ(plan.widths.size(), 15u);
    const double widths[] = {1.5, 2.75, 1, 2.75, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1.5};
    for (std::size_t c = 0; c < 15; ++c) EXPECT_EQ(plan.widths[c].width, widths[c]) << c;
    EXPECT_EQ(plan.fontSize, 10);
    EXPECT_EQ(plan.lastColumn, 14);
    // Margins are kept in inches, so 1.5 cm is stored as 1.5 / 2.54.
    EXPECT_NEAR(plan.page.leftMargin * 2.54, 1.5, 1e-12);
    EXPECT_EQ(plan.page.rightMargin, 0);
    EXPECT_NEAR(plan.page.topMargin * 2.54, 1.5, 1e-12);
    EXPECT_NEAR(plan.page.bottomMargin * 2.54, 1.5, 1e-12);
    EXPECT_EQ(plan.page.headerMargin, 0);
    EXPECT_EQ(plan.page.footerMargin, 0);
    // Title rows are zero-based rows 11 and 12: the row above the column header and the header row
    // itself.
    EXPECT_EQ(plan.page.titleFirstRow, 11);
    EXPECT_EQ(plan.page.titleLastRow, 12);
    EXPECT_EQ(plan.sheetName, "Sheet1");
}

TEST(WorkbookPlan, NamesAndPrompt) {
    const std::pair<std::pair<int, int>, const char*> cells[] = {
        {{0, 0}, "A1"}, {{12, 14}, "O13"}, {{0, 25}, "Z1"}, {{512, 26}, "AA513"}};
    // cellName takes a zero-based row and column. Column 26 runs past Z to "AA".
    for (const auto& [at, name] : cells) EXPECT_EQ(cellName(at.first, at.second), name);

    // The extension is replaced by ".xlsx", while a name that starts with a dot is kept whole. An
    // empty path gives "Sheet" followed by the index plus one.
    const std::pair<std::pair<const char*, int>, const char*> files[] = {
        {{"/home/u/調査/北山.kes", 0}, "北山.xlsx"},
        {{"/home/u/set.kws", 3}, "set.xlsx"},
        {{"/home/u/noext", 0}, "noext.xlsx"},
        {{"/home/u/.hidden", 0}, ".hidden.xlsx"},
        {{"", 4}, "Sheet5.xlsx"}};
    for (const auto& [in, name] : files) EXPECT_EQ(workbookFileName(in.first, in.second), name);

    EXPECT_EQ(workbookPrompt(),
              (Prompt{PromptKind::Question, "Excelへ測量データを出力してよろしいですか？",
                      "Excelへ出力"}));
}

}  // namespace
}  // namespace kestrova
