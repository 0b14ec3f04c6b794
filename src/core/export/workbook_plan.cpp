/*
 * Lays out a survey sheet as a spreadsheet plan. planWorkbook fills in column widths, page setup,
 * the merged heading lines, the column header and twelve cells per measured leg, and records
 * progress marks against the growing cell count. cellName, findPlannedCell and findPlannedMerge
 * translate the 0-based positions to A1 names for lookup. Leg rows store each formula together
 * with the value the program computes for it, using the spreadsheet's π so the two agree.
 */
#include "core/export/workbook_plan.h"

#include <cmath>
#include <numbers>

#include "core/survey/forest_data.h"
#include "core/survey/forest_slots.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// Rows count from 0, and the trailing comments give the row number the spreadsheet shows.
constexpr int kFirstHeadingRow = 1;  // row 2
constexpr int kHeaderRow = 12;       // row 13
constexpr int kFirstLegRow = 13;     // row 14
constexpr int kColA = 0, kColB = 1, kColC = 2, kColD = 3, kColE = 4, kColN = 13, kColO = 14;

constexpr double kInchesPerCm = 1.0 / 2.54;

const CellFormat kPlain{};
const CellFormat kLeft{"", CellAlign::Left, false};
const CellFormat kHeader{"", CellAlign::Centre, true};
const CellFormat kWhole{"0", CellAlign::General, false};
const CellFormat kTwoDecimals{"0.00", CellAlign::General, false};

struct HeadingLine {
    const char* label;
    int slot;  // 0: the area or the precision, made below
};

// Entries are in row order starting at row 2. Entries 7 (area) and 9 (precision) have slot 0 and
// are filled by index in planWorkbook, so reordering this table changes which line gets which
// value.
constexpr HeadingLine kHeadingLines[] = {
    {"事業名", kProjectNameSlot},
    {"事業区分", kProjectCategorySlot},
    {"所有者住所", kOwnerAddressSlot},
    {"所有者氏名", kOwnerNameSlot},
    {"施行地", kSiteSlot},
    {"樹種", kTreeSpeciesSlot},
    {"林齢", kStandAgeSlot},
    {"面積", 0},
    {"備考", kRemarksSlot},
    {"測量精度", 0},
};

// Headers of row 13 from column E on; B:D is one merged header.
constexpr const char* kColumnHeaders[] = {"方位角", "高低角", "斜距離",     "水平距離",   "高　さ",
                                          "Ｘ座標", "Ｙ座標", "修正Ｘ座標", "修正Ｙ座標", "備　考"};

constexpr double kColumnWidths[] = {1.5, 2.75, 1, 2.75, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1.5};

PlannedCell text(int row, int col, std::string value, const CellFormat& format) {
    return {row, col, CellKind::Text, std::move(value), 0.0, format};
}

PlannedCell number(int row, int col, double value, const CellFormat& format) {
    return {row, col, CellKind::Number, {}, value, format};
}

PlannedCell formula(int row, int col, std::string body, double value) {
    return {row, col, CellKind::Formula, std::move(body), value, kTwoDecimals};
}

// North positive, and never a "-0" in the file.
double north(double y) { return y == 0.0 ? 0.0 : -y; }

// The spreadsheet's own radians (its PI() is the full π, not the program's 3.14159265),
// so that the value stored with a formula is the one the spreadsheet computes.
double spreadsheetRadians(double degrees) { return degrees / 180.0 * std::numbers::pi; }

}  // namespace

bool canExportWorkbook(const SurveySheet& sheet) { return measuredLegCount(sheet) > 0; }

Prompt workbookPrompt() { return {PromptKind::Question, kWorkbookQuestion, kWorkbookCaption}; }

std::string workbookAreaText(const SurveySheet& sheet, const TraverseResult& result) {
    // A typed area is used when its leading number is positive. Otherwise the computed area is cut
    // to hundredths of a hectare: 12345.6 gives 123.456, cut to 123, which shows as 1.23 ha.
    const double typed = readLeadingNumber(halfWidthText(sheet.sys.text(kTypedAreaSlot)));
    if (typed > 0) return formatFixed(typed, 2) + " ha";
    return formatFixed(basicInt(100 * result.area / 10000) / 100, 2) + " ha";
}

WorkbookPlan planWorkbook(const SurveySheet& sheet, const TraverseResult& result) {
    WorkbookPlan plan;
    plan.lastColumn = kColO;
    plan.centredRow = kHeaderRow;
    for (int col = kColA; col <= kColO; ++col)
        plan.widths.push_back({col, kColumnWidths[static_cast<std::size_t>(col)]});
    plan.page.leftMargin = 1.5 * kInchesPerCm;
    plan.page.rightMargin = 0.0;
    plan.page.topMargin = 1.5 * kInchesPerCm;
    plan.page.bottomMargin = 1.5 * kInchesPerCm;
    plan.page.headerMargin = 0.0;
    plan.page.footerMargin = 0.0;
    // The empty row 12 and the column header on every printed page.
    plan.page.titleFirstRow = kHeaderRow - 1;
    plan.page.titleLastRow = kHeaderRow;

    // Each mark records the number of cells planned so far. Merges add no cells, so marks 1 and 2
    // share one count and marks 3 to 10 share another.
    auto mark = [&plan](double value) { plan.progress.push_back({plan.cells.size(), value}); };
    mark(0);
    plan.merges.push_back({{kHeaderRow, kColB, kHeaderRow, kColD}, "測　点", kHeader});
    for (std::size_t i = 0; i < std::size(kColumnHeaders); ++i)
        plan.cells.push_back(
            text(kHeaderRow, kColE + static_cast<int>(i), kColumnHeaders[i], kHeader));
    mark(1);
    mark(2);

    // Forest texts always go in as texts: "=1+1" typed as a remark stays those four
    // characters and never becomes a formula.
    const std::string precision = precisionText(result.precision);
    for (std::size_t i = 0; i < std::size(kHeadingLines); ++i) {
        const int row = kFirstHeadingRow + static_cast<int>(i);
        const HeadingLine& line = kHeadingLines[i];
        std::string value;
        // Forest values come straight from the sheet's text slots. The two slot-0 lines take the
        // area and the precision instead.
        if (line.slot != 0)
            value = sheet.sys.text(line.slot);
        else if (i == 7)
            value = workbookAreaText(sheet, result);
        else
            value = precision;
        plan.merges.push_back({{row, kColB, row, kColD}, line.label, kPlain});
        plan.merges.push_back({{row, kColE, row, kColN}, std::move(value), kLeft});
    }
    mark(3);
    mark(4);
    mark(5);
    mark(6);
    mark(7);
    mark(10);

    const int legs = measuredLegCount(sheet);
    // The leg marks spread from 10 to 100. Four legs give 32.5, 55, 77.5 and exactly 100. With no
    // legs, only the final 100 is added.
    const double step = legs > 0 ? 90.0 / legs : 0.0;
    plan.cells.reserve(plan.cells.size() + static_cast<std::size_t>(legs) * 12);
    for (int i = 1; i <= legs; ++i) {
        // Leg i goes on 0-based row 12+i, which is spreadsheet row 13+i. That number is rowName,
        // which the formulas use, so leg 1 sits on row 14.
        const int r = kFirstLegRow + i - 1;
        const std::string rowName = std::to_string(r + 1);
        const auto k = static_cast<std::size_t>(i);
        // Station labels come from the previous row and measurements from row i itself. rows must
        // hold at least legs+1 entries.
        const SurveyRow& labels = sheet.rows[k - 1];
        const SurveyRow& leg = sheet.rows[k];
        const double horizontal =
            std::cos(spreadsheetRadians(leg.verticalAngle)) * leg.slopeDistance;
        const double height = std::tan(spreadsheetRadians(leg.verticalAngle)) * horizontal;
        plan.cells.push_back(number(r, kColB, labels.startLabel, kWhole));
        plan.cells.push_back(text(r, kColC, "-", kPlain));
        plan.cells.push_back(number(r, kColD, labels.endLabel, kWhole));
        plan.cells.push_back(number(r, 4, leg.azimuth, kTwoDecimals));
        plan.cells.push_back(number(r, 5, leg.verticalAngle, kTwoDecimals));
        plan.cells.push_back(number(r, 6, leg.slopeDistance, kTwoDecimals));
        // The formula reads F (vertical angle) and G (slope distance) of its own row, which are
        // columns 5 and 6 above. A 30° angle with a slope of 10 stores 8.66, and the next cell
        // stores a height of 5.00.
        plan.cells.push_back(
            formula(r, 7, "COS(F" + rowName + "/180*PI())*G" + rowName, horizontal));
        plan.cells.push_back(formula(r, 8, "TAN(F" + rowName + "/180*PI())*H" + rowName, height));
        plan.cells.push_back(number(r, 9, result.x[k], kTwoDecimals));
        plan.cells.push_back(number(r, 10, north(result.y[k]), kTwoDecimals));
        plan.cells.push_back(number(r, 11, result.adjustedX[k], kTwoDecimals));
        plan.cells.push_back(number(r, 12, north(result.adjustedY[k]), kTwoDecimals));
        mark(i == legs ? 100.0 : 10.0 + step * i);
    }
    mark(100);
    return plan;
}

std::string cellName(int row, int col) {
    std::string letters;
    // Column letters use bijective base 26. Column 27 starts with c=28, giving 'B', then c=1 gives
    // 'A', so the result is "AB".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

const PlannedCell* findPlannedCell(const WorkbookPlan& plan, std::string_view name) {
    for (const PlannedCell& cell : plan.cells)
        if (cellName(cell.row, cell.col) == name) return &cell;
    return nullptr;
}

const PlannedMerge* findPlannedMerge(const WorkbookPlan& plan, std::string_view firstCellName) {
    for (const PlannedMerge& merge : plan.merges)
        if (cellName(merge.range.firstRow, merge.range.firstCol) == firstCellName) return &merge;
    return nullptr;
}

std::string workbookFileName(const std::string& sheetFileName, int sheetIndex) {
    // Only the text after the last '/' is kept, and a name starting with a dot keeps its dot.
    // "a/plot.dat" becomes "plot.xlsx", and "/d/.survey" becomes ".survey.xlsx".
    if (sheetFileName.empty()) return "Sheet" + std::to_string(sheetIndex + 1) + ".xlsx";
    std::string name = sheetFileName.substr(sheetFileName.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name + ".xlsx";
}

}  // namespace kestrova
