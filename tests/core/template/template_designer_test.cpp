// The template designer's item edits, item commands, point positions and zoom view.
#include "core/template/template_designer.h"

#include <gtest/gtest.h>

#include "core/print/print_layout.h"
#include "core/survey/traverse.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;
using testing::withDefaults;

// Builds an item whose only non-default field is its text, so the tests can tell items apart by
// text alone.
TemplateItem textItem(const std::string& text) {
    TemplateItem item;
    item.text = text;
    return item;
}

// Gives every slot from 1 to kTemplateItemCount its own number as text, so after a shift each
// slot's text shows where its item came from; the tests treat 500 as the last slot.
Template numbered() {
    Template t;
    for (int n = 1; n <= kTemplateItemCount; ++n) t.item(n) = textItem(std::to_string(n));
    return t;
}

// insertItem pushes every item from the given slot up by one and puts a default item in that slot,
// so the old last item falls off the end; deleteItem pulls every later item down by one and leaves
// a default item in the last slot.
TEST(TemplateDesigner, InsertAndDeleteMoveTheItemsAndLoseOrClearItem500) {
    Template t = numbered();
    insertItem(t, 1);
    EXPECT_TRUE(isDefaultItem(t.item(1)));
    EXPECT_EQ(t.item(2).text, "1");
    EXPECT_EQ(t.item(500).text, "499");  // the old item 500 is gone

    t = numbered();
    // Inserting at the last slot moves nothing; it only replaces item 500 with a default item.
    insertItem(t, 500);
    EXPECT_EQ(t.item(499).text, "499");
    EXPECT_TRUE(isDefaultItem(t.item(500)));

    t = numbered();
    deleteItem(t, 3);
    EXPECT_EQ(t.item(2).text, "2");
    EXPECT_EQ(t.item(3).text, "4");
    EXPECT_EQ(t.item(499).text, "500");
    EXPECT_TRUE(isDefaultItem(t.item(500)));

    t = numbered();
    deleteItem(t, 500);
    EXPECT_EQ(t.item(499).text, "499");
    EXPECT_TRUE(isDefaultItem(t.item(500)));

    t = numbered();
    duplicatePreviousItem(t, 1);  // nothing before item 1
    EXPECT_EQ(t.item(1).text, "1");
    // Copies item 6 over item 7, so the two compare equal field by field.
    duplicatePreviousItem(t, 7);
    EXPECT_EQ(t.item(7), t.item(6));
}

// itemAfterLastUsed returns one past the highest item that differs from the default. With items 3
// and 41 changed it gives 42. With item 500 changed it gives 500, not 501, so it never leaves the
// item range.
TEST(TemplateDesigner, AfterLastUsedLooksForTheHighestChangedItem) {
    Template t;
    // An untouched template has no used item, so the answer is the first slot.
    EXPECT_EQ(itemAfterLastUsed(t), 1);
    t.item(3).startX = "10";
    t.item(41).lineStyle = "点線";  // any field counts
    EXPECT_EQ(itemAfterLastUsed(t), 42);
    t.item(500).kind = "1";
    EXPECT_EQ(itemAfterLastUsed(t), 500);
}

// typedItemNumber accepts a number of 1 to 500. It skips leading blanks (" 37"), drops a fraction
// ("2.5" gives 2), and rejects trailing characters ("12a"), out-of-range values and empty input
// with nullopt.
TEST(TemplateDesigner, TypedItemNumbers) {
    const struct {
        const char* typed;
        std::optional<int> number;
    } cases[] = {{"1", 1},
                 {"500", 500},
                 {" 37", 37},
                 {"2.5", 2},
                 {"0", std::nullopt},
                 {"501", std::nullopt},
                 {"-3", std::nullopt},
                 {"", std::nullopt},
                 {"12a", std::nullopt},
                 {"abc", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typedItemNumber(c.typed), c.number);
    }
}

// setItemEndX clamps a negative end X to "0" for a circle (kind "2"), but keeps it as typed for a
// line (kind "1"). setItemKind re-applies that rule, so switching back to Circle turns "-40" into
// "0".
TEST(TemplateDesigner, KindChangesKeepStylesAndRadiusValid) {
    TemplateItem circle;
    circle.kind = "2";
    circle.lineStyle = std::string(kFilledCircleStyle);
    setItemEndX(circle, "-40");  // a radius cannot be typed negative
    EXPECT_EQ(circle.endX, "0");
    setItemEndX(circle, "300");
    EXPECT_EQ(circle.endX, "300");

    // The filled-circle style is not in the line styles, so switching to Line resets the style to
    // the solid line style.
    setItemKind(circle, ItemKind::Line);
    EXPECT_EQ(circle.kind, "1");
    EXPECT_EQ(circle.lineStyle, kSolidLineStyle);
    setItemEndX(circle, "-40");  // a line may end left of the origin
    EXPECT_EQ(circle.endX, "-40");
    setItemKind(circle, ItemKind::Circle);
    EXPECT_EQ(circle.endX, "0");

    // Circles offer one more style than lines: the filled one.
    EXPECT_EQ(styleNamesFor(ItemKind::Line).size(), 5u);
    EXPECT_EQ(styleNamesFor(ItemKind::Circle).size(), 6u);

    TemplateItem text;
    // setItemText stores the placeholder for an exact label only; the version with a trailing
    // blank is kept verbatim.
    setItemText(text, "[面積]");
    EXPECT_EQ(text.text, "SYS(39)");
    setItemText(text, "[面積] ");  // not the label
    EXPECT_EQ(text.text, "[面積] ");
}

TEST(TemplateDesigner, LoadingAnItemFillsItsEmptyFields) {
    TemplateItem item;
    item.kind = "2";
    item.fontName.clear();
    item.fontSize.clear();
    item.lineStyle.clear();
    item.startX.clear();
    item.endX = "-25";
    item.text = "SYS(31)";
    // loadItemPanel writes defaults into the item's empty font, size, style and start X. It leaves
    // a negative radius as read and shows it in the panel as 0. It shows the SYS(31) text as its
    // label, and kind "2" as Circle with every style offered.
    const ItemPanel p = loadItemPanel(item);
    EXPECT_EQ(item.fontName, kDefaultTemplateFont);
    EXPECT_EQ(item.fontSize, "12");
    EXPECT_EQ(item.lineStyle, kSolidLineStyle);
    EXPECT_EQ(item.startX, "0");
    EXPECT_EQ(item.endX, "-25");  // shown as 0, kept as read
    EXPECT_EQ(p.endX, 0);
    EXPECT_EQ(p.text, "[事業名]");
    EXPECT_EQ(p.kind, ItemKind::Circle);
    EXPECT_TRUE(p.allStyles);
}

// swapItemEnds exchanges the two ends and rounds each coordinate to a whole number, with halves
// going away from zero: 10.5 becomes 11, -2.5 becomes -3 and 300.4 becomes 300.
TEST(TemplateDesigner, SwapRoundsToWholeTwips) {
    TemplateItem line;
    line.kind = "1";
    line.startX = "10.5";
    line.startY = "-2.5";
    line.endX = "300.4";
    line.endY = "7";
    swapItemEnds(line);
    EXPECT_EQ(line.startX, "300");
    EXPECT_EQ(line.startY, "7");
    EXPECT_EQ(line.endX, "11");
    EXPECT_EQ(line.endY, "-3");
}

// In this test a circle alone does not make templateHasDrawnItems true, but a line does.
// templateAsksBeforeClose turns true for any non-default item, even an empty text item that was
// only moved.
TEST(TemplateDesigner, QuestionsAskOnlyWhenSomethingWouldBeLost) {
    Template t;
    EXPECT_FALSE(templateHasDrawnItems(t));
    EXPECT_FALSE(templateAsksBeforeClose(t));
    t.item(9).kind = "2";  // a circle only: New and Open discard it, closing asks
    t.item(9).endX = "500";
    EXPECT_FALSE(templateHasDrawnItems(t));
    EXPECT_TRUE(templateAsksBeforeClose(t));
    t.item(10).kind = "1";
    EXPECT_TRUE(templateHasDrawnItems(t));

    Template moved;
    moved.item(4).startY = "120";  // an empty text item that was moved
    EXPECT_FALSE(templateHasDrawnItems(moved));
    EXPECT_TRUE(templateAsksBeforeClose(moved));
}

TEST(TemplateDesigner, CaptionNamesThePath) {
    // An empty path shows the new-template marker in brackets; any other path is shown as given.
    EXPECT_EQ(designerCaption(""), "様式の作成 - [新規作成]");
    EXPECT_EQ(designerCaption("/t/a.syk"), "様式の作成 - [/t/a.syk]");
}

// Builds a four-leg sheet whose legs differ only in their first argument, with the remaining
// settings filled in by withDefaults.
SurveySheet square(double side) {
    return withDefaults(SheetBuilder()
                            .leg(90, 0, side)
                            .leg(180, 0, side)
                            .leg(270, 0, side)
                            .leg(0, 0, side)
                            .sheet());
}

TEST(TemplateDesigner, SurveyPointsComeFromTheirOwnSheetAtItsOwnScale) {
    StoredSheets sheets;
    // Start sheets have no legs, so only sheets 1 and 9 give choices; their equal leg counts make
    // the total twice one sheet's row count.
    for (SurveySheet& s : sheets) s = withDefaults(makeStartSheet());
    sheets[1] = square(100);
    sheets[9] = square(40);
    sheets[9].sys.setNumber(21, 200);     // 上位置
    sheets[9].sys.setNumber(22, 300);     // 左位置
    sheets[9].sys.setText(13, "20.00");   // half width on paper
    sheets[9].sys.setText(18, "修正図");  // the adjusted map

    const std::vector<SurveyPointChoice> choices = surveyPointChoices(sheets);
    ASSERT_EQ(choices.size(), 2u * static_cast<std::size_t>(sheets[1].rowCount));
    // Labels number sheets from 1 and points from 0, while the choice's sheet field keeps the
    // 0-based index (9).
    EXPECT_EQ(choices.front().label, "Sheet 2 測点 0");
    EXPECT_EQ(choices.back().label, "Sheet 10 測点 " + std::to_string(sheets[9].rowCount - 1));
    EXPECT_EQ(choices.back().sheet, 9);

    // The expected positions are built from the traverse's adjusted picture coordinates for the
    // same sheet.
    const TraverseResult r = *computeTraverse(sheets[9]);
    // Text field 19 sets the scale factor: "2000" halves the offset, and "0" is read like "1000".
    for (const char* scale : {"1000", "2000", "0"}) {
        SCOPED_TRACE(scale);
        sheets[9].sys.setText(19, scale);
        const double n = std::string(scale) == "2000" ? 2000 : 1000;
        const auto p = surveyPointOnPage(sheets[9], 2);
        ASSERT_TRUE(p);
        // For example, with n = 2000 and an adjusted X of 100, x = 300 + 1500 + 0.5 × 0.5 × 100 =
        // 1825.
        EXPECT_DOUBLE_EQ(p->x, 300 + 1500 + 0.5 * (1000 / n) * r.adjustedPictureX[2]);
        EXPECT_DOUBLE_EQ(p->y, 200 + 7500 + 1.0 * (1000 / n) * r.adjustedPictureY[2]);
    }
    // A sheet without legs has no points, and a row index equal to rowCount is past the last
    // point; both give nullopt.
    EXPECT_FALSE(surveyPointOnPage(sheets[0], 0));  // no legs
    EXPECT_FALSE(surveyPointOnPage(sheets[9], sheets[9].rowCount));

    TemplateItem line;
    line.kind = "1";
    EXPECT_EQ(positionTargetsFor(ItemKind::Line).size(), 3u);
    EXPECT_EQ(positionTargetsFor(ItemKind::Circle).size(), 1u);
    // The End target sets only the end, rounded (1234.5 becomes 1235, -0.4 becomes 0). Both puts
    // start and end on the same point.
    assignItemPosition(line, PositionTarget::End, {1234.5, -0.4});
    EXPECT_EQ(line.endX, "1235");
    EXPECT_EQ(line.endY, "0");
    EXPECT_EQ(line.startX, "0");
    assignItemPosition(line, PositionTarget::Both, {10, 20});
    EXPECT_EQ(line.startX, "10");
    EXPECT_EQ(line.endY, "20");
}

// A click in the zoom view must read back the page twips the view draws there, at any
// print calibration.
TEST(TemplateDesigner, ZoomViewReadoutIsTheInverseOfItsDrawing) {
    for (const char* width : {"10.00", "9.70", "12.5"}) {
        SCOPED_TRACE(width);
        SysTable sys;
        sys.setText(13, width);
        sys.setText(12, "10.20");
        // The click lies inside the preview, so no clamping interferes with the round trip below.
        const ZoomView z = openZoomView(1500, 1700, 2975, 4207.5, sys);
        for (const MapPoint page : {MapPoint{0, 0}, MapPoint{5000, 8000}, MapPoint{6123, 6811}}) {
            // fromPage and toPage must invert each other to within 1e-9 at each calibration,
            // including at the page origin.
            const MapPoint view = z.fromPage(page.x, page.y);
            const MapPoint back = z.toPage(view.x, view.y);
            EXPECT_NEAR(back.x, page.x, 1e-9);
            EXPECT_NEAR(back.y, page.y, 1e-9);
        }
        // The view's centre shows the page under the clamped click, scaled by the calibration.
        const MapPoint centre = z.toPage(kZoomViewWidth / 2, kZoomViewHeight / 2);
        EXPECT_NEAR(centre.x, 4 * z.kx * z.clickX, 1e-9);
        EXPECT_NEAR(centre.y, 4 * z.ky * z.clickY, 1e-9);
    }
}

TEST(TemplateDesigner, ZoomViewClickIsClampedIntoThePreview) {
    const SysTable sys;
    const double w = 2975;
    const double h = 4207.5;
    // A click too near the low edge is raised to an eighth of the view size, and one past the high
    // edge is lowered to the preview size minus that eighth, so the zoom window stays inside the
    // preview.
    const ZoomView low = openZoomView(10, -50, w, h, sys);
    EXPECT_DOUBLE_EQ(low.clickX, kZoomViewWidth / 8);
    EXPECT_DOUBLE_EQ(low.clickY, kZoomViewHeight / 8);
    const ZoomView high = openZoomView(w + 100, h, w, h, sys);
    EXPECT_DOUBLE_EQ(high.clickX, w - kZoomViewWidth / 8);
    EXPECT_DOUBLE_EQ(high.clickY, h - kZoomViewHeight / 8);
    // previewToPage scales by 4 and rounds: 100.4 × 4 = 401.6 gives 402, and 10.1 × 4 = 40.4 gives
    // 40.
    EXPECT_EQ(previewToPage(100.4, 10.1), (MapPoint{402, 40}));
}

}  // namespace
}  // namespace kestrova
