// The print window's edits of the sheets' page layout.
#include "core/print/layout_edits.h"

#include <gtest/gtest.h>

#include "core/survey/sys_table.h"

namespace kestrova {
namespace {

// Every test starts from sheets holding a new sheet's defaults. The assertions below rely on those
// defaults leaving map tops and lefts (slots 21 and 22) at 0.
StoredSheets sheetsWithDefaults() {
    StoredSheets sheets;
    for (SurveySheet& s : sheets) applySheetDefaults(s.sys);
    return sheets;
}

// The anchor sheet keeps its place, and every other map's distance from it is scaled by old over
// new. Sheet 1's top of 3000 is 2000 from the anchor's 1000, and 2000 * 1000/2000 = 1000, so it
// ends at 2000. Its left of -600 is measured from the anchor's 0 and becomes -300. The new scale
// is stored in slot 19 of every sheet.
TEST(LayoutEdits, RescaleMovesOtherMapsAboutTheAnchor) {
    StoredSheets sheets = sheetsWithDefaults();
    sheets[0].sys.setNumber(21, 1000);
    sheets[1].sys.setNumber(21, 3000);
    sheets[1].sys.setNumber(22, -600);
    rescaleMaps(sheets, 0, 1000, 2000);
    EXPECT_EQ(sheets[0].sys.number(21), 1000);
    EXPECT_EQ(sheets[1].sys.number(21), 2000);
    EXPECT_EQ(sheets[1].sys.number(22), -300);
    for (const SurveySheet& s : sheets) EXPECT_EQ(s.sys.number(19), 2000);

    // Typed key by key over 1000 (2, 25, 250, 2500): the same place as one step.
    StoredSheets keyed = sheetsWithDefaults();
    StoredSheets once = keyed;
    keyed[4].sys.setNumber(21, 777);
    once[4].sys.setNumber(21, 777);
    // Each step passes the previous typed value as the old scale, so the ratios cancel: 1000/2 *
    // 2/25 * 25/250 * 250/2500 = 0.4. Sheet 4's 777, measured from the anchor's top of 0, ends at
    // 310.8.
    double old = 1000;
    for (double typed : {2.0, 25.0, 250.0, 2500.0}) {
        rescaleMaps(keyed, 2, old, typed);
        old = typed;
    }
    rescaleMaps(once, 2, 1000, 2500);
    EXPECT_NEAR(keyed[4].sys.number(21), once[4].sys.number(21), 1e-9);
    EXPECT_NEAR(keyed[4].sys.number(21), 310.8, 1e-9);

    // A cleared box moves nothing and stores nothing.
    const StoredSheets before = keyed;
    rescaleMaps(keyed, 2, 2500, 0);
    for (int s = 0; s < kSheetCount; ++s) EXPECT_TRUE(keyed[s].sys == before[s].sys);
}

// With the last argument false, only the edited sheet takes the typed left. With true, the change
// from that sheet's old left (800 - 500 = 300) is added to every sheet.
TEST(LayoutEdits, MapPositionMovesAllSheetsTogetherOnlyWhenAsked) {
    StoredSheets sheets = sheetsWithDefaults();
    sheets[3].sys.setNumber(22, 250);
    setMapPosition(sheets, 1, MapEdge::Left, 500, false);
    EXPECT_EQ(sheets[1].sys.number(22), 500);
    EXPECT_EQ(sheets[3].sys.number(22), 250);
    EXPECT_EQ(sheets[0].sys.number(22), 0);

    setMapPosition(sheets, 1, MapEdge::Left, 800, true);  // +300 for everyone
    EXPECT_EQ(sheets[1].sys.number(22), 800);
    EXPECT_EQ(sheets[3].sys.number(22), 550);
    EXPECT_EQ(sheets[0].sys.number(22), 300);
    for (const SurveySheet& s : sheets) EXPECT_EQ(s.sys.number(21), 0);  // tops untouched
}

TEST(LayoutEdits, PrintButtonNeedsSomethingToPrint) {
    struct Case {
        const char* name;
        PageChecks checks;
        bool fieldBook;  // Sheet2's 測量ﾃﾞｰﾀの印刷
        bool maps;       // every sheet's 測量図の表示
        bool enabled;
    };
    const Case cases[] = {
        {"page with maps", {true, false, false}, false, true, true},
        {"page with only the north mark", {true, true, false}, false, false, true},
        {"page with nothing on it", {true, false, false}, false, false, false},
        {"no page, no field book", {false, true, true}, false, true, false},
        {"no page, a field book", {false, false, false}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredSheets sheets = sheetsWithDefaults();
        // Slot 20 is set on all sheets and slot 17 only on Sheet2, so each case has maps and field
        // book either all on or all off.
        for (SurveySheet& s : sheets) s.sys.setNumber(20, c.maps ? 1 : 0);
        sheets[1].sys.setNumber(17, c.fieldBook ? 1 : 0);
        EXPECT_EQ(printButtonEnabled(sheets, c.checks), c.enabled);
    }
}

// Scales are held to 100..99999 and positions to -99999..99999; values inside pass through
// unchanged.
TEST(LayoutEdits, TypedValuesAreClampedToTheirBoxes) {
    EXPECT_EQ(clampScale(50), 100);
    EXPECT_EQ(clampScale(123456), 99999);
    EXPECT_EQ(clampScale(2500), 2500);
    EXPECT_EQ(clampPosition(-100000), -99999);
    EXPECT_EQ(clampPosition(100000), 99999);
    EXPECT_EQ(clampPosition(-5), -5);
}

}  // namespace
}  // namespace kestrova
