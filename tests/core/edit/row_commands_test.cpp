/*
 * Exercises the line commands insertLines, deleteLines, copyLines with pasteLines, and backSight.
 * Each is paired with a prompt function that returns a refusal or a question, or nothing when the
 * command may go ahead. Sheets come from numberedLegs, where each leg's slope distance is its own
 * number so legIds can read the line order after a shift, and from withRadials, which holds two
 * radial shots. The checks cover where lines land, the cursor and selection in the outcome, the
 * limit of kPointLimit lines, and the release of all radial shots by each command.
 */
#include "core/edit/row_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/edit/back_sight.h"
#include "core/survey/numbers.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::hasRadial;
using testing::SheetBuilder;

// Legs 1..m whose slope distance is their own number, so a leg can be followed
// through the shifts; azimuth and vertical angle vary with it. The open line is 0.
SurveySheet numberedLegs(int m) {
    SheetBuilder b;
    // Leg 3, for instance, has azimuth 3, vertical 1.5 and slope 3; k % 80 keeps the vertical
    // below 40 degrees.
    for (int k = 1; k <= m; ++k) b.leg(k % 360, (k % 80) / 2.0, k);
    return b.sheet();
}

// Leg numbers of lines 1..rowCount (0 for a blank leg).
std::vector<int> legIds(const SurveySheet& sheet) {
    std::vector<int> ids;
    for (int k = 1; k <= sheet.rowCount; ++k)
        ids.push_back(static_cast<int>(sheet.rows[k].slopeDistance));
    return ids;
}

// Every leg still carries the azimuth and vertical angle that go with its number.
void expectMeasurementsTravelTogether(const SurveySheet& sheet) {
    // Runs over all kPointLimit slots, not just rowCount, so leftovers past the last line are
    // caught: such a slot must read 0, 0, 0.
    for (int k = 1; k <= kPointLimit; ++k) {
        const SurveyRow& r = sheet.rows[k];
        const int id = static_cast<int>(r.slopeDistance);
        SCOPED_TRACE("leg " + std::to_string(k));
        EXPECT_EQ(r.azimuth, id % 360);
        EXPECT_EQ(r.verticalAngle, (id % 80) / 2.0);
        if (k > sheet.rowCount) {
            EXPECT_EQ(id, 0);
        }
    }
}

GridSelection lines(int cursor, int end, int cursorCol = kColAzimuth, int endCol = kColAzimuth) {
    return {{cursor, cursorCol}, {end, endCol}};
}

// A sheet with two radial shots (line 3 from 1, line 5 from 3) and slot 10 off.
SurveySheet withRadials() {
    return SheetBuilder()
        .leg(0, 0, 1)
        .leg(90, 0, 2)
        .radial(1, 180, 0, 3)
        .leg(90, 0, 4)
        .radial(3, 0, 0, 5)
        .leg(270, 0, 6)
        .sheet();
}

TEST(RowCommands, InsertPositionsAndSelection) {
    struct Case {
        const char* name;
        int legs;
        GridSelection selection;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"one line in the middle", 5, lines(3, 3), {1, 2, 0, 3, 4, 5, 0}},
        {"lines 4..6 from the bottom", 8, lines(6, 4), {1, 2, 3, 0, 0, 0, 4, 5, 6, 7, 8, 0}},
        {"lines 4..6 from the top", 8, lines(4, 6), {1, 2, 3, 0, 0, 0, 4, 5, 6, 7, 8, 0}},
        {"at line 1", 2, lines(1, 1), {0, 1, 2, 0}},
        {"at the open line", 3, lines(4, 4), {1, 2, 3, 0, 0}},
        {"block ending on the open line", 3, lines(4, 3), {1, 2, 0, 0, 3, 0}},
        {"on a blank sheet", 0, lines(1, 1), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveySheet sheet = numberedLegs(c.legs);
        ASSERT_FALSE(insertPrompt(sheet, c.selection));
        auto out = insertLines(sheet, c.selection);
        ASSERT_TRUE(out);
        EXPECT_EQ(legIds(sheet), c.ids);
        EXPECT_EQ(sheet.rowCount, static_cast<int>(c.ids.size()));
        expectMeasurementsTravelTogether(sheet);
        // Cursor and selection stay, now on the blank lines.
        EXPECT_EQ(out->selection, c.selection);
        // The cursor now sits on a blank azimuth, shown as 0.0.
        EXPECT_EQ(out->editText, std::optional<std::string>("0.0"));
        EXPECT_EQ(out->redraw, Redraw::DrawQuietly);
    }
}

TEST(RowCommands, InsertLimit) {
    struct Case {
        int rowCount;
        int selected;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {499, 2, "挿入できる測点は残り 1 測点です。再度、設定して下さい。"},
        {499, 1, std::nullopt},
        {498, 2, std::nullopt},
        {490, 11, "挿入できる測点は残り 10 測点です。再度、設定して下さい。"},
        {500, 1, "挿入できる測点は残り 0 測点です。再度、設定して下さい。"},
    };
    // The refusal names the lines left, kPointLimit - rowCount. 499 lines with two selected leaves
    // 1 and is refused, and 490 + 11 likewise passes the limit. 498 + 2 reaches exactly 500 and is
    // allowed, and a full sheet reports 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rowCount) + " lines, " + std::to_string(c.selected));
        // numberedLegs(m) gives m + 1 lines, so this builds rowCount lines with the open one last.
        SurveySheet sheet = numberedLegs(c.rowCount - 1);
        sheet.rowCount = c.rowCount;
        const GridSelection sel = lines(1, c.selected);
        auto prompt = insertPrompt(sheet, sel);
        if (!c.refusal) {
            EXPECT_FALSE(prompt);
            ASSERT_TRUE(insertLines(sheet, sel));
            EXPECT_EQ(sheet.rowCount, c.rowCount + c.selected);
            continue;
        }
        ASSERT_TRUE(prompt);
        EXPECT_EQ(*prompt, (Prompt{PromptKind::Refusal, *c.refusal, "行の挿入"}));
        // Called all the same, it leaves the sheet alone.
        const SurveySheet before = sheet;
        EXPECT_FALSE(insertLines(sheet, sel));
        EXPECT_EQ(sheet, before);
    }
}

TEST(RowCommands, DeletePositionsAndCursor) {
    struct Case {
        const char* name;
        int legs;
        GridSelection selection;
        std::vector<int> ids;
        GridCell cursor;
    };
    const Case cases[] = {
        {"cursor on the open line deletes the line above",
         4,
         lines(5, 5, kColSlope),
         {1, 2, 3, 0},
         {3, kColSlope}},
        {"the only data line", 1, lines(1, 1), {0}, {1, kColAzimuth}},
        {"the open line of a one-leg sheet", 1, lines(2, 2), {0}, {1, kColAzimuth}},
        {"5..7 selected downwards",
         9,
         lines(5, 7, kColVertical),
         {1, 2, 3, 4, 8, 9, 0},
         {2, kColVertical}},
        {"5..7 selected upwards", 9, lines(7, 5), {1, 2, 3, 4, 8, 9, 0}, {4, kColAzimuth}},
        {"block from line 1 downwards", 5, lines(1, 3), {4, 5, 0}, {1, kColAzimuth}},
        // C - n is not positive, and line C itself is gone: the last line left.
        {"block to line 1 upwards", 3, lines(3, 1), {0}, {1, kColAzimuth}},
        {"block up to line 1 from line 4", 6, lines(4, 1), {5, 6, 0}, {3, kColAzimuth}},
        {"block reaching the open line", 5, lines(4, 6), {1, 2, 3, 0}, {2, kColAzimuth}},
    };
    // The cases trace the cursor: with cursor line C and n data lines deleted, it goes to C - n in
    // the cursor's column, as 5 - 3 = 2 and 7 - 3 = 4. The open line is not deleted, so 4..6 on
    // five legs removes two lines and gives 4 - 2 = 2. A cursor on the open line deletes the line
    // above as if placed there, giving 4 - 1 = 3. When C - n is not positive the cursor stays on C
    // if that line still exists, as for 1..3, otherwise on the last line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveySheet sheet = numberedLegs(c.legs);
        auto out = deleteLines(sheet, c.selection);
        ASSERT_TRUE(out);
        EXPECT_EQ(legIds(sheet), c.ids);
        EXPECT_EQ(sheet.rowCount, static_cast<int>(c.ids.size()));
        expectMeasurementsTravelTogether(sheet);
        EXPECT_EQ(out->selection, singleCell(c.cursor));
        // The edit text is whatever the grid now shows at the new cursor cell.
        EXPECT_EQ(out->editText, cellTextFor(sheet, c.cursor.line, c.cursor.col));
        EXPECT_EQ(out->redraw, Redraw::DrawQuietly);
    }
}

TEST(RowCommands, DeleteWithOnlyTheOpenLineDoesNothing) {
    SurveySheet sheet = makeStartSheet();
    sheet.sys.setNumber(10, 1);
    sheet.rows[1].azimuth = 45.0;
    const SurveySheet before = sheet;
    // Slot 10 is set and the open line holds a typed azimuth, yet neither a prompt nor a deletion
    // follows.
    EXPECT_FALSE(deletePrompt(sheet));
    EXPECT_FALSE(deleteLines(sheet, lines(1, 1)));
    EXPECT_EQ(sheet, before);
}

TEST(RowCommands, CopyBetweenSheetsAndPaste) {
    // Copy line 3 of one sheet, paste at line 2 of another.
    SurveySheet first = numberedLegs(5);
    const SurveySheet firstBefore = first;
    // Cursor in the vertical column, end in the slope column; the clipboard records both columns
    // and the first line, and the source sheet is left as it was.
    RowClipboard clip = copyLines(first, lines(3, 3, kColVertical, kColSlope));
    EXPECT_EQ(first, firstBefore);
    ASSERT_EQ(clip.rows.size(), 1u);
    EXPECT_EQ(clip.firstLine, 3);
    EXPECT_EQ(clip.cursorCol, kColVertical);
    EXPECT_EQ(clip.selectionCol, kColSlope);

    SurveySheet second = SheetBuilder().leg(10, 1, 100).leg(20, 2, 200).leg(30, 3, 300).sheet();
    ASSERT_FALSE(pastePrompt(second, clip));
    auto out = pasteLines(second, lines(2, 2), clip);
    ASSERT_TRUE(out);
    EXPECT_EQ(legIds(second), (std::vector<int>{100, 3, 200, 300, 0}));
    EXPECT_EQ(second.rows[2].azimuth, 3.0);
    EXPECT_EQ(second.rows[2].verticalAngle, 1.5);
    EXPECT_EQ(second.rows[3].azimuth, 20.0);
    // The pasted line is selected, in the columns of the copy.
    EXPECT_EQ(out->selection, lines(2, 2, kColVertical, kColSlope));
    // The edit text follows the copy's cursor column: the pasted vertical angle 1.5.
    EXPECT_EQ(out->editText, std::optional<std::string>("1.5"));
    // Pasting redraws fully, where insert and delete draw quietly.
    EXPECT_EQ(out->redraw, Redraw::Draw);
}

TEST(RowCommands, PastePositions) {
    struct Case {
        const char* name;
        GridSelection copied;
        int at;
        std::vector<int> ids;
        GridSelection selected;
    };
    const Case cases[] = {
        {"block copied upwards pastes in order",
         lines(4, 2),
         1,
         {2, 3, 4, 1, 2, 3, 4, 5, 0},
         lines(1, 3)},
        {"at the open line", lines(1, 2), 6, {1, 2, 3, 4, 5, 1, 2, 0}, lines(6, 7)},
        {"the open line itself", lines(5, 6), 2, {1, 5, 0, 2, 3, 4, 5, 0}, lines(2, 3)},
    };
    // Rows paste in sheet order whatever the copy direction, and the selection covers the pasted
    // lines top to bottom. Copying 5..6 takes the open line as a blank leg, which lands as a 0
    // inside the sheet.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveySheet sheet = numberedLegs(5);
        RowClipboard clip = copyLines(sheet, c.copied);
        auto out = pasteLines(sheet, lines(c.at, c.at), clip);
        ASSERT_TRUE(out);
        EXPECT_EQ(legIds(sheet), c.ids);
        expectMeasurementsTravelTogether(sheet);
        EXPECT_EQ(out->selection, c.selected);
    }
}

TEST(RowCommands, PasteLimitAndEmptyClipboard) {
    SurveySheet sheet = numberedLegs(497);  // 498 lines with the open one
    RowClipboard clip = copyLines(sheet, lines(1, 3));
    // 498 + 3 = 501 lines would pass kPointLimit, so paste is refused; below, 498 + 2 fills the
    // sheet to exactly 500.
    auto prompt = pastePrompt(sheet, clip);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(*prompt, (Prompt{PromptKind::Refusal,
                               "貼り付ける行数が500測点を超える為、貼り付けできませんでした。",
                               "貼り付け"}));
    const SurveySheet before = sheet;
    EXPECT_FALSE(pasteLines(sheet, lines(1, 1), clip));
    EXPECT_EQ(sheet, before);

    // Two lines still fit, up to exactly 500.
    clip = copyLines(sheet, lines(1, 2));
    EXPECT_FALSE(pastePrompt(sheet, clip));
    ASSERT_TRUE(pasteLines(sheet, lines(1, 1), clip));
    EXPECT_EQ(sheet.rowCount, kPointLimit);

    // An empty clipboard needs no prompt and pastes nothing.
    EXPECT_FALSE(pastePrompt(sheet, RowClipboard{}));
    EXPECT_FALSE(pasteLines(sheet, lines(1, 1), RowClipboard{}));
}

TEST(RowCommands, ReleaseQuestionFollowsSlotTen) {
    const std::string tail = "\n\nよろしいですか？";
    // With slot 10 at 0 none of the four commands asks, though the sheet holds radial shots; at 1
    // each asks the same question, naming its own command in the text and caption.
    for (int slot10 : {0, 1}) {
        SCOPED_TRACE(slot10);
        SurveySheet sheet = withRadials();
        sheet.sys.setNumber(10, slot10);
        RowClipboard clip = copyLines(sheet, lines(2, 2));
        auto paste = pastePrompt(sheet, clip);
        auto insert = insertPrompt(sheet, lines(2, 2));
        auto del = deletePrompt(sheet);
        auto back = backSightPrompt(sheet);
        if (slot10 == 0) {
            EXPECT_FALSE(paste);
            EXPECT_FALSE(insert);
            EXPECT_FALSE(del);
            EXPECT_FALSE(back);
            continue;
        }
        ASSERT_TRUE(paste && insert && del && back);
        EXPECT_EQ(*paste,
                  (Prompt{PromptKind::Question,
                          "すべての放射は解除されます。貼り付け後、再度設定して下さい。" + tail,
                          "貼り付け"}));
        EXPECT_EQ(*insert,
                  (Prompt{PromptKind::Question,
                          "すべての放射は解除されます。行を挿入した後、再度設定して下さい。" + tail,
                          "行の挿入"}));
        EXPECT_EQ(*del,
                  (Prompt{PromptKind::Question,
                          "すべての放射は解除されます。行を削除した後、再度設定して下さい。" + tail,
                          "行の削除"}));
        EXPECT_EQ(
            *back,
            (Prompt{PromptKind::Question,
                    "すべての放射は解除されます。逆視を実行した後、再度設定して下さい。" + tail,
                    "逆視"}));
    }
}

TEST(RowCommands, EveryLineCommandReleasesAllRadialShots) {
    struct Command {
        const char* name;
        void (*run)(SurveySheet&);
    };
    const Command commands[] = {
        {"insert", [](SurveySheet& s) { ASSERT_TRUE(insertLines(s, lines(6, 6))); }},
        {"delete", [](SurveySheet& s) { ASSERT_TRUE(deleteLines(s, lines(6, 6))); }},
        {"paste",
         [](SurveySheet& s) {
             ASSERT_TRUE(pasteLines(s, lines(7, 7), copyLines(s, lines(1, 1))));
         }},
        {"back-sight", [](SurveySheet& s) { backSight(s, lines(6, 6)); }},
    };
    // After each command every start label and station equals its own index from 0 to rowCount,
    // and row 0's mark is 0.
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        SurveySheet sheet = withRadials();
        ASSERT_TRUE(hasRadial(sheet));
        c.run(sheet);
        EXPECT_FALSE(hasRadial(sheet));
        EXPECT_EQ(sheet.rows[0].radialMark, 0.0);
        for (int k = 0; k <= sheet.rowCount; ++k) {
            EXPECT_EQ(sheet.rows[k].startLabel, k);
            EXPECT_EQ(sheet.rows[k].fromPoint, k);
        }
        // End labels keep their places.
        EXPECT_EQ(sheet.rows[2].endLabel, 3);
        EXPECT_EQ(sheet.rows[4].endLabel, 5);
    }
}

TEST(RowCommands, CopyTakesTheOpenLineAndOnlyMeasurements) {
    SurveySheet sheet = withRadials();
    // The open line counts in a copy even without a distance.
    sheet.rows[7].azimuth = 12.5;  // typed on the open line, no distance yet
    RowClipboard clip = copyLines(sheet, lines(7, 5, kColSlope, kColAzimuth));
    ASSERT_EQ(clip.rows.size(), 3u);
    EXPECT_EQ(clip.firstLine, 5);
    EXPECT_EQ(clip.rows[0].slopeDistance, 5.0);
    EXPECT_EQ(clip.rows[2].azimuth, 12.5);
    EXPECT_EQ(clip.cursorCol, kColSlope);
    EXPECT_EQ(clip.selectionCol, kColAzimuth);
}

TEST(BackSight, ValuesOfOneLeg) {
    struct Case {
        double azimuth, vertical;
        double backAzimuth, backVertical;
    };
    const Case cases[] = {
        {10.0, 5.0, 190.0, -5.0}, {180.0, 0.0, 0.0, 0.0},    {200.0, -12.5, 20.0, 12.5},
        {179.9, 0.0, 359.9, 0.0}, {0.0, -90.0, 180.0, 90.0},
    };
    // A back sight turns the azimuth by 180 within [0, 360) and negates the vertical angle: 10
    // gives 190, 180 gives 0, 179.9 gives 359.9, and -90 becomes 90. The slope distance is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuth);
        SurveySheet sheet = SheetBuilder().leg(c.azimuth, c.vertical, 30).sheet();
        EditOutcome out = backSight(sheet, lines(1, 1, kColAzimuth));
        EXPECT_DOUBLE_EQ(sheet.rows[1].azimuth, c.backAzimuth);
        EXPECT_DOUBLE_EQ(sheet.rows[1].verticalAngle, c.backVertical);
        // For 180 and 0 the negated 0 must come out as +0, so the stored vertical carries no sign
        // bit.
        EXPECT_FALSE(std::signbit(sheet.rows[1].verticalAngle) && c.backVertical == 0.0);
        EXPECT_EQ(sheet.rows[1].slopeDistance, 30.0);
        // With the cursor on the azimuth, the edit text is the new azimuth with one decimal.
        EXPECT_EQ(out.editText, formatFixed(c.backAzimuth, 1));
        EXPECT_EQ(out.redraw, Redraw::Draw);
    }
}

TEST(BackSight, ReversesTheBlock) {
    for (GridSelection sel : {lines(2, 4), lines(4, 2, kColSlope, kColVertical)}) {
        SurveySheet sheet = numberedLegs(5);
        EditOutcome out = backSight(sheet, sel);
        EXPECT_EQ(legIds(sheet), (std::vector<int>{1, 4, 3, 2, 5, 0}));
        EXPECT_EQ(sheet.rows[2].azimuth, 184.0);
        EXPECT_EQ(sheet.rows[2].verticalAngle, -2.0);
        EXPECT_EQ(sheet.rows[4].azimuth, 182.0);
        EXPECT_EQ(sheet.rows[4].verticalAngle, -1.0);
        EXPECT_EQ(sheet.rows[1].azimuth, 1.0);
        EXPECT_EQ(out.selection, sel);
    }
    // Twice is the survey as it was.
    SurveySheet sheet = numberedLegs(6);
    SurveySheet before = sheet;
    // A back sight releases all radial shots, so the expected sheet gets the same release; the two
    // back sights over 1..6, in opposite directions, otherwise undo each other.
    releaseAllRadials(before);
    backSight(sheet, lines(1, 6));
    backSight(sheet, lines(6, 1));
    EXPECT_EQ(sheet, before);
}

}  // namespace
}  // namespace kestrova
