/*
 * Drives commitEntry with typed cell text on a sheet from makeStartSheet. It checks what lands in
 * the rows, the text the grid then shows and the cell the cursor moves to. The cases pin the
 * rounding per column: one decimal for azimuth and vertical angle, two for slope. They also pin
 * range checks made after rounding, growth of the sheet when a slope is entered on its last line,
 * and the stop at kPointLimit lines. Refused entries must leave the sheet equal to a copy taken
 * before.
 */
#include "core/edit/grid_entry.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Types a sequence of entries, each into the cell the previous one left current.
GridCell typeAll(SurveySheet& sheet, GridCell cell, std::initializer_list<const char*> texts) {
    // Each commit reports the cell to move to in next, so the loop follows the cursor; a refused
    // entry leaves it on the same cell.
    for (const char* t : texts) cell = commitEntry(sheet, cell, t).next;
    return cell;
}

TEST(GridEntry, WorkedExampleOnBlankSheet) {
    SurveySheet sheet = makeStartSheet();
    GridCell cell = typeAll(sheet, {1, kColAzimuth}, {"123.45", "5", "20.456"});
    // 123.45 rounds to one decimal, 123.5, while 20.456 below rounds to two, 20.46.
    EXPECT_EQ(sheet.rows[1].azimuth, 123.5);
    EXPECT_EQ(sheet.rows[1].verticalAngle, 5.0);
    EXPECT_EQ(sheet.rows[1].slopeDistance, 20.46);
    EXPECT_EQ(sheet.rowCount, 2);
    EXPECT_EQ(cell, (GridCell{2, kColAzimuth}));
    EXPECT_EQ(cellTextFor(sheet, 1, kColAzimuth), "123.5");
    EXPECT_EQ(cellTextFor(sheet, 1, kColVertical), "5.0");
    EXPECT_EQ(cellTextFor(sheet, 1, kColSlope), "20.46");
    // The new line shows start 1, end 2.
    EXPECT_EQ(sheet.rows[1].startLabel, 1);
    EXPECT_EQ(sheet.rows[1].endLabel, 2);
}

TEST(GridEntry, RangeChecksOnTheRoundedValue) {
    struct Case {
        int col;
        const char* typed;
        bool accepted;
        double stored;
    };
    // 360 and 360.04 round to 360.0 and are stored as 0.0, but 360.06 rounds to 360.1 and is
    // refused; likewise -0.04 rounds to zero while -0.05 gives -0.1. Vertical 89.96 rounds to
    // 90.0, which is out, yet -90 is in. Empty or non-numeric slope text is taken as 0, a trailing
    // unit as in 7m is dropped, and 1e999 overflows and is refused.
    const Case cases[] = {
        {kColAzimuth, "360", true, 0.0},      {kColAzimuth, "360.04", true, 0.0},
        {kColAzimuth, "360.06", false, 0.0},  {kColAzimuth, "-0.04", true, 0.0},
        {kColAzimuth, "-0.05", false, 0.0},   {kColAzimuth, "0.15", true, 0.2},
        {kColVertical, "89.96", false, 0.0},  {kColVertical, "89.94", true, 89.9},
        {kColVertical, "-90", true, -90.0},   {kColVertical, "-90.04", true, -90.0},
        {kColVertical, "-90.05", false, 0.0}, {kColSlope, "-0.01", false, 0.0},
        {kColSlope, "0", true, 0.0},          {kColSlope, "", true, 0.0},
        {kColSlope, "-0.004", true, 0.0},     {kColSlope, "12.345", true, 12.35},
        {kColSlope, "abc", true, 0.0},        {kColSlope, "1e999", false, 0.0},
        {kColSlope, "7m", true, 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.col));
        SurveySheet sheet = makeStartSheet();
        SurveySheet before = sheet;
        EntryResult r = commitEntry(sheet, {1, c.col}, c.typed);
        EXPECT_EQ(r.accepted, c.accepted);
        if (!c.accepted) {
            // A refusal leaves every row and the row count as they were, keeps the cursor on the
            // same cell and hands back the text the cell showed before, so the box reverts.
            EXPECT_EQ(sheet, before);
            EXPECT_EQ(r.next, (GridCell{1, c.col}));
            EXPECT_EQ(r.cellText, cellTextFor(before, 1, c.col));
            continue;
        }
        const SurveyRow& row = sheet.rows[1];
        double stored = c.col == kColAzimuth    ? row.azimuth
                        : c.col == kColVertical ? row.verticalAngle
                                                : row.slopeDistance;
        EXPECT_EQ(stored, c.stored);
    }
}

TEST(GridEntry, CursorOrderAndGrowth) {
    SurveySheet sheet = makeStartSheet();
    GridCell cell = typeAll(sheet, {1, kColAzimuth}, {"10", "0", "5", "20", "0", "5"});
    EXPECT_EQ(sheet.rowCount, 3);
    EXPECT_EQ(cell, (GridCell{3, kColAzimuth}));
    // A slope distance on an earlier line moves on without adding a line.
    EntryResult r = commitEntry(sheet, {1, kColSlope}, "9");
    EXPECT_TRUE(r.accepted);
    EXPECT_FALSE(r.lineAdded);
    EXPECT_EQ(r.next, (GridCell{2, kColAzimuth}));
    EXPECT_EQ(sheet.rowCount, 3);
}

TEST(GridEntry, FiveHundredthLegAddsNoLine) {
    SurveySheet sheet = makeStartSheet();
    sheet.rowCount = kPointLimit;
    EntryResult r = commitEntry(sheet, {kPointLimit, kColSlope}, "3");
    EXPECT_TRUE(r.accepted);
    EXPECT_FALSE(r.lineAdded);
    EXPECT_EQ(sheet.rowCount, kPointLimit);
    // With no line left to add, the cursor stays on the slope cell instead of moving on.
    EXPECT_EQ(r.next, (GridCell{kPointLimit, kColSlope}));
    EXPECT_EQ(sheet.rows[kPointLimit].slopeDistance, 3.0);

    // Filled from program start, grid line 500 ends on point 500.
    EXPECT_EQ(makeStartSheet().rows[kPointLimit - 1].endLabel, 500);
    SurveySheet cleared = makeStartSheet();
    clearSheet(cleared);
    // clearSheet zeroes the labels that makeStartSheet pre-filled, so the same slot reads 0.
    EXPECT_EQ(cleared.rows[kPointLimit - 1].endLabel, 0);
}

TEST(GridEntry, CellsOutsideTheValuesAreIgnored) {
    SurveySheet sheet = makeStartSheet();
    SurveySheet before = sheet;
    EXPECT_FALSE(commitEntry(sheet, {1, kColStart}, "5").accepted);
    EXPECT_FALSE(commitEntry(sheet, {2, kColAzimuth}, "5").accepted);
    EXPECT_FALSE(commitEntry(sheet, {0, kColAzimuth}, "5").accepted);
    EXPECT_EQ(sheet, before);
}

}  // namespace
}  // namespace kestrova
