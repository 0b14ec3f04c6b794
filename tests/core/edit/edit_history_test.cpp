// Undo and redo over random editing, and the history's memory bound.

#include "core/edit/edit_history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/edit/back_sight.h"
#include "core/edit/grid_entry.h"
#include "core/edit/radial.h"
#include "core/edit/row_commands.h"
#include "core/edit/traverse_conversion.h"

namespace kestrova {
namespace {

// The data undo must give back: everything but the view.
void expectSameData(const SurveySheet& a, const SurveySheet& b, const std::string& where) {
    ASSERT_EQ(a.rowCount, b.rowCount) << where;
    ASSERT_TRUE(a.rows == b.rows) << where;
    ASSERT_TRUE(a.sys == b.sys) << where;
    ASSERT_EQ(a.fileName, b.fileName) << where;
    ASSERT_EQ(a.georef, b.georef) << where;
}

SurveySheet sheetWithLegs(int legs) {
    SurveySheet s = makeStartSheet();
    for (int k = 1; k <= legs; ++k) {
        const int line = s.rowCount;
        commitEntry(s, {line, kColAzimuth}, std::to_string((k * 37) % 360));
        commitEntry(s, {line, kColVertical}, std::to_string(k % 7 - 3));
        commitEntry(s, {line, kColSlope}, std::to_string(10 + k % 13));
    }
    return s;
}

GridCursor cursorOf(const GridSelection& s) {
    return {s.cursor.line, s.cursor.col, s.end.line, s.end.col};
}

// One random command on the sheet; its name, or empty when it changed nothing.
std::string randomCommand(SurveySheet& s, std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 6);
    auto line = [&] { return std::uniform_int_distribution<int>(1, s.rowCount)(rng); };
    const GridSelection sel{{line(), kColAzimuth}, {line(), kColSlope}};
    switch (pick(rng)) {
        case 0:
        case 1: {
            const int col = std::uniform_int_distribution<int>(kColAzimuth, kColSlope)(rng);
            const int value = std::uniform_int_distribution<int>(0, 359)(rng);
            const int at = col == kColVertical ? value % 90 : value;
            return commitEntry(s, {line(), col}, std::to_string(at)).accepted ? "入力" : "";
        }
        case 2:
            return insertLines(s, sel) ? "行の挿入" : "";
        case 3:
            return deleteLines(s, sel) ? "行の削除" : "";
        case 4:
            return toggleRadial(s, singleCell(sel.cursor)) ? "放射" : "";
        case 5:
            convertToTraverse(s, sel);
            return "トラバース変換";
        default:
            backSight(s, sel);
            return "逆測";
    }
}

TEST(EditHistory, RandomEditsUndoAndRedoToEveryEarlierState) {
    std::mt19937 rng(20261213);
    for (int round = 0; round < 20; ++round) {
        EditHistory history;
        SurveySheet sheet = sheetWithLegs(12);
        sheet.fileName = "/tmp/a.kes";
        std::vector<SurveySheet> states{sheet};  // states[i]: after i steps
        std::size_t position = 0;                // the state the sheet is in
        for (int move = 0; move < 120; ++move) {
            const int choice = std::uniform_int_distribution<int>(0, 9)(rng);
            const std::string where =
                "round " + std::to_string(round) + " move " + std::to_string(move);
            if (choice < 2 && position > 0) {
                ASSERT_TRUE(history.undo(0, sheet)) << where;
                --position;
            } else if (choice < 4 && position + 1 < states.size()) {
                ASSERT_TRUE(history.redo(0, sheet)) << where;
                ++position;
            } else {
                const SurveySheet before = sheet;
                const std::string name = randomCommand(sheet, rng);
                if (!history.record(0, name, before, sheet, {}, {})) {
                    expectSameData(before, sheet, where);
                    continue;
                }
                states.resize(position + 1);
                states.push_back(sheet);
                ++position;
                EXPECT_EQ(history.undoName(0), name);
                EXPECT_FALSE(history.canRedo(0));
            }
            expectSameData(sheet, states[position], where);
        }
        // All the way back, and forward again.
        while (history.undo(0, sheet)) --position;
        ASSERT_EQ(position, 0u);
        expectSameData(sheet, states[0], "start");
        while (history.redo(0, sheet)) ++position;
        expectSameData(sheet, states.back(), "end");
    }
}

TEST(EditHistory, CursorNamesAndTheSavedState) {
    EditHistory history;
    SurveySheet sheet = sheetWithLegs(5);
    history.markSaved(2);
    EXPECT_FALSE(history.unsaved(2));
    EXPECT_FALSE(history.canUndo(2));

    const SurveySheet before = sheet;
    const GridSelection sel{{2, kColAzimuth}, {3, kColSlope}};
    const auto outcome = deleteLines(sheet, sel);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(
        history.record(2, "行の削除", before, sheet, cursorOf(sel), cursorOf(outcome->selection)));
    EXPECT_TRUE(history.unsaved(2));
    EXPECT_TRUE(history.anyUnsaved());
    EXPECT_FALSE(history.unsaved(0));  // histories are per sheet
    EXPECT_EQ(history.undoName(2), "行の削除");

    const auto undone = history.undo(2, sheet);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->name, "行の削除");
    EXPECT_EQ(undone->cursor, cursorOf(sel));
    expectSameData(sheet, before, "undone");
    EXPECT_FALSE(history.unsaved(2));  // back at what was saved
    EXPECT_EQ(history.redoName(2), "行の削除");

    ASSERT_TRUE(history.redo(2, sheet));
    history.markSaved(2);
    history.undo(2, sheet);
    EXPECT_TRUE(history.unsaved(2));  // the saved state is the later one now
    // A new edit drops what could be redone, and with it the saved state.
    const SurveySheet again = sheet;
    commitEntry(sheet, {1, kColSlope}, "99");
    ASSERT_TRUE(history.record(2, "入力", again, sheet, {}, {}));
    EXPECT_FALSE(history.canRedo(2));
    EXPECT_TRUE(history.unsaved(2));
    // No change, no step.
    EXPECT_FALSE(history.record(2, "入力", sheet, sheet, {}, {}));
    EXPECT_EQ(history.undoName(2), "入力");
}

// Setting, changing and clearing a sheet's georeference are steps like any edit, alone or
// together with other changes, and they count toward the sheet's unsaved state.
TEST(EditHistory, GeoreferenceChangesAreSteps) {
    EditHistory history;
    SurveySheet sheet = sheetWithLegs(4);
    history.markSaved(0);
    Georeference placed;
    placed.station = 2;
    placed.latLon = {35.68, 139.70};
    placed.declination = -7.05;
    Georeference moved = placed;
    moved.kind = PositionKind::PlaneXY;
    moved.planeXY = {-35000.25, 12000.5};
    moved.planeZone = 9;
    moved.north = NorthReference::Grid;

    const SurveySheet blank = sheet;
    sheet.georef = placed;
    ASSERT_TRUE(history.record(0, "位置情報の設定", blank, sheet, {}, {}));
    EXPECT_TRUE(history.unsaved(0));
    EXPECT_EQ(history.undoName(0), "位置情報の設定");

    // With a typed value in the same step: one undo takes both back.
    const SurveySheet placedState = sheet;
    sheet.georef = moved;
    commitEntry(sheet, {1, kColSlope}, "42");
    ASSERT_TRUE(history.record(0, "位置情報の設定", placedState, sheet, {}, {}));
    const SurveySheet movedState = sheet;

    const SurveySheet beforeClear = sheet;
    sheet.georef.reset();
    ASSERT_TRUE(history.record(0, "位置情報の設定", beforeClear, sheet, {}, {}));
    // The same georeference again is no change.
    EXPECT_FALSE(history.record(0, "位置情報の設定", sheet, sheet, {}, {}));

    ASSERT_TRUE(history.undo(0, sheet));
    expectSameData(sheet, movedState, "clear undone");
    ASSERT_TRUE(history.undo(0, sheet));
    expectSameData(sheet, placedState, "move undone");
    ASSERT_TRUE(history.undo(0, sheet));
    expectSameData(sheet, blank, "placing undone");
    EXPECT_FALSE(history.unsaved(0));  // back at what was saved

    ASSERT_TRUE(history.redo(0, sheet));
    ASSERT_TRUE(history.redo(0, sheet));
    expectSameData(sheet, movedState, "redone");
    EXPECT_TRUE(history.unsaved(0));
    history.markSaved(0);
    ASSERT_TRUE(history.redo(0, sheet));
    EXPECT_FALSE(sheet.georef.has_value());
    EXPECT_TRUE(history.unsaved(0));  // a cleared georeference is unsaved work too
}

// A thousand edits over ten full sheets stay within the budget, the oldest going first.
TEST(EditHistory, MemoryStaysWithinItsBudget) {
    EditHistory history;
    std::array<SurveySheet, kSheetCount> sheets;
    for (SurveySheet& s : sheets) s = sheetWithLegs(499);
    std::mt19937 rng(7);
    std::size_t recorded = 0;
    for (int step = 0; step < 1000; ++step) {
        const int s = step % kSheetCount;
        SurveySheet& sheet = sheets[static_cast<std::size_t>(s)];
        const SurveySheet before = sheet;
        // The heaviest kind of step: a line inserted near the top moves every row.
        const GridSelection top = singleCell({1 + step % 3, kColAzimuth});
        if (sheet.rowCount >= kPointLimit || step % 2) {
            deleteLines(sheet, top);
        } else {
            insertLines(sheet, top);
        }
        recorded += history.record(s, "編集", before, sheet, {}, {}) ? 1 : 0;
        ASSERT_LE(history.bytes(), EditHistory::kDefaultByteBudget);
    }
    EXPECT_GT(recorded, 900u);
    EXPECT_GT(history.stepCount(), 500u);  // most of them still undoable

    EditHistory small(200'000);
    SurveySheet sheet = sheetWithLegs(400);
    for (int step = 0; step < 20; ++step) {
        const SurveySheet before = sheet;
        deleteLines(sheet, singleCell({1, kColAzimuth}));
        small.record(0, "行の削除", before, sheet, {}, {});
    }
    EXPECT_LE(small.bytes(), 200'000u);
    EXPECT_LT(small.stepCount(), 20u);
    EXPECT_TRUE(small.canUndo(0));  // the newest steps stay
}

}  // namespace
}  // namespace kestrova
