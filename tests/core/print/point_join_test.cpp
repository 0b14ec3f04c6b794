// The point join: one sheet's map moved so that its point lies on another sheet's.
#include "core/print/point_join.h"

#include <gtest/gtest.h>

#include "core/print/page_composition.h"
#include "core/print/print_layout.h"
#include "core/survey/map_style.h"
#include "core/survey/traverse.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;
using testing::withDefaults;

SurveySheet square(double side) {
    return withDefaults(SheetBuilder()
                            .leg(90, 0, side)
                            .leg(180, 0, side)
                            .leg(270, 0, side)
                            .leg(0, 0, side)
                            .sheet());
}

MapPoint onPage(const SurveySheet& sheet, int k, double denominator) {
    const SheetPageTransform t =
        sheetPageTransform(readPrintLayout(sheet.sys), readMapStyle(sheet.sys), denominator);
    return t.point(*computeTraverse(sheet), k);
}

TEST(PointJoin, PutsThePointOnTheOtherSheetsPoint) {
    StoredSheets sheets;
    for (SurveySheet& s : sheets) s = withDefaults(makeStartSheet());
    sheets[0] = square(100);
    sheets[9] = square(40);
    sheets[9].sys.setNumber(21, 200);
    sheets[9].sys.setNumber(22, 300);
    sheets[9].sys.setNumber(20, 0);      // hidden maps still place their points
    sheets[0].sys.setText(13, "20.00");  // Sheet1 prints at half width
    sheets[0].sys.setText(18, kMeasuredMapKind);

    for (const char* scale : {"1000", "2500", "", "0"}) {
        SCOPED_TRACE(scale);
        const double n = pageScale(scale).denominator;
        auto offsets = joinOffsets(sheets, 0, 2, 9, 3, scale);
        ASSERT_TRUE(offsets);
        sheets[0].sys.setNumber(21, offsets->top);
        sheets[0].sys.setNumber(22, offsets->left);
        const MapPoint a = onPage(sheets[0], 2, n);
        const MapPoint b = onPage(sheets[9], 3, n);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
        // Joined again, the point already lies there: the same offsets.
        auto again = joinOffsets(sheets, 0, 2, 9, 3, scale);
        ASSERT_TRUE(again);
        EXPECT_NEAR(again->top, offsets->top, 1e-9);
        EXPECT_NEAR(again->left, offsets->left, 1e-9);
    }

    // At 1/1000 with calibration 1: Sheet1's point 0 onto Sheet10's point 0 is just the
    // difference of the two squares' north-west corners, plus Sheet10's offsets.
    sheets[0].sys.setText(13, "10.00");
    sheets[0].sys.setText(18, kAdjustedMapKind);
    auto corner = joinOffsets(sheets, 0, 0, 9, 0, "1000");
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->top, 200, 1e-9);
    EXPECT_NEAR(corner->left, 300, 1e-9);
}

TEST(PointJoin, NeedsTwoPlaceablePoints) {
    StoredSheets sheets;
    for (SurveySheet& s : sheets) s = withDefaults(makeStartSheet());
    sheets[0] = square(100);
    EXPECT_FALSE(joinOffsets(sheets, 0, 1, 4, 0, "1000"));  // Sheet5 has no legs
    sheets[4] = square(10);
    EXPECT_TRUE(joinOffsets(sheets, 0, 1, 4, 0, "1000"));
    EXPECT_FALSE(joinOffsets(sheets, 0, 5, 4, 0, "1000"));   // no point 5 of four legs
    EXPECT_FALSE(joinOffsets(sheets, 0, 1, 10, 0, "1000"));  // no Sheet11
}

}  // namespace
}  // namespace kestrova
