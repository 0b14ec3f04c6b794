/*
 * Checks the increase/decrease command. increaseDecreasePrompt judges the selected legs and
 * returns a refusal prompt or nothing, and applyIncreaseDecrease adds the three amounts to each
 * selected leg, returning nothing when it refuses. Tests call the prompt first and apply only when
 * it is empty. The amount boxes are covered through checkAmountText, which rounds, range-checks
 * and updates the remembered amounts. nextAmountField handles tabbing between the boxes, and
 * openAmountTexts and amountsFromTexts fill and read them.
 */
#include "core/edit/increase_decrease.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

// Both ends share one column, so the selection covers whole lines from cursor to end in either
// direction.
GridSelection lines(int cursor, int end, int col = kColAzimuth) {
    return {{cursor, col}, {end, col}};
}

TEST(IncreaseDecrease, AppliesAndWrapsTheAzimuth) {
    struct Case {
        const char* name;
        double azimuth, vertical, slope;
        IncreaseDecreaseAmounts amounts;
        double newAzimuth, newVertical, newSlope;
    };
    // Azimuth wraps into [0, 360): 355 + 10 = 365 gives 5, and 10 - 20 = -10 gives 350. 10 + 700 =
    // 710 loses one turn to reach 350, while 20 + 700 = 720 loses two to reach 0. In doubles 0.3 -
    // 0.1 sits just under 0.2, so the hair case ends a sliver below 0 and must still store 0.
    // Vertical angle and slope add without wrapping.
    const Case cases[] = {
        {"past north", 355.0, 0.0, 10.0, {10.0, 0.0, 0.0}, 5.0, 0.0, 10.0},
        {"back over north", 10.0, 0.0, 10.0, {-20.0, 0.0, 0.0}, 350.0, 0.0, 10.0},
        {"onto north", 350.0, 0.0, 10.0, {10.0, 0.0, 0.0}, 0.0, 0.0, 10.0},
        {"down to north", 10.0, 0.0, 10.0, {-10.0, 0.0, 0.0}, 0.0, 0.0, 10.0},
        {"all three", 100.0, 5.0, 10.0, {-0.5, -15.5, 2.25}, 99.5, -10.5, 12.25},
        {"slope to exactly 0", 0.0, 0.0, 10.0, {0.0, 0.0, -10.0}, 0.0, 0.0, 0.0},
        // Only just below 0 after the sum: one turn up would give exactly 360.
        {"a hair below north", 0.3 - 0.1, 0.0, 1.0, {-0.2, 0.0, 0.0}, 0.0, 0.0, 1.0},
        // Amounts from boxes never checked may reach a full turn beyond.
        {"a turn and more", 10.0, 0.0, 1.0, {700.0, 0.0, 0.0}, 350.0, 0.0, 1.0},
        {"up to 720", 20.0, 0.0, 1.0, {700.0, 0.0, 0.0}, 0.0, 0.0, 1.0},
        {"down to -360", 0.0, 0.0, 1.0, {-360.0, 0.0, 0.0}, 0.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveySheet sheet = SheetBuilder().leg(c.azimuth, c.vertical, c.slope).sheet();
        ASSERT_FALSE(increaseDecreasePrompt(sheet, lines(1, 1), c.amounts));
        auto out = applyIncreaseDecrease(sheet, lines(1, 1), c.amounts);
        ASSERT_TRUE(out);
        EXPECT_DOUBLE_EQ(sheet.rows[1].azimuth, c.newAzimuth);
        EXPECT_LT(sheet.rows[1].azimuth, 360.0);
        EXPECT_GE(sheet.rows[1].azimuth, 0.0);
        EXPECT_DOUBLE_EQ(sheet.rows[1].verticalAngle, c.newVertical);
        EXPECT_DOUBLE_EQ(sheet.rows[1].slopeDistance, c.newSlope);
        // Increase/decrease asks for a redraw on focus, where insert and delete draw quietly.
        EXPECT_EQ(out->redraw, Redraw::OnFocus);
    }
}

TEST(IncreaseDecrease, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        IncreaseDecreaseAmounts amounts;
        double slopeOfLine2 = 30.0;
    };
    // Legs of the selection: (10, 80, 5), (200, -60, slopeOfLine2), (355, 0, 12).
    const Case cases[] = {
        {"vertical to exactly 90", {0.0, 10.0, 0.0}},
        {"vertical to exactly -90", {0.0, -30.0, 0.0}},
        {"vertical past 90", {0.0, 15.0, 0.0}},
        {"slope below 0", {0.0, 0.0, -5.01}},
        {"azimuth past 720", {366.0, 0.0, 0.0}},
        {"azimuth below -360", {-370.5, 0.0, 0.0}},
        {"slope overflowing", {0.0, 0.0, 1.7e308}, 1.7e308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Against these legs, 80 + 10 = 90 and -60 - 30 = -90 are both refused, and 5 - 5.01 falls
        // below 0. 355 + 366 = 721 passes 720, and 10 - 370.5 = -360.5 passes -360. 1.7e308 added
        // to itself overflows to infinity.
        SurveySheet sheet =
            SheetBuilder().leg(10, 80, 5).leg(200, -60, c.slopeOfLine2).leg(355, 0, 12).sheet();
        const SurveySheet before = sheet;
        // The refusal must not depend on which end of the selection holds the cursor.
        for (GridSelection sel : {lines(1, 3), lines(3, 1)}) {
            auto prompt = increaseDecreasePrompt(sheet, sel, c.amounts);
            ASSERT_TRUE(prompt);
            EXPECT_EQ(*prompt, (Prompt{PromptKind::Refusal,
                                       "増減する値が許容範囲を超えています。再入力してください。",
                                       "再入力"}));
            // Applied regardless of the prompt, the command still refuses and leaves the sheet
            // untouched.
            EXPECT_FALSE(applyIncreaseDecrease(sheet, sel, c.amounts));
            EXPECT_EQ(sheet, before);
        }
    }
    // Only the selected legs are judged: line 1 alone takes +9.9 on 80.
    SurveySheet sheet = SheetBuilder().leg(10, 80, 5).leg(200, -60, 30).leg(355, 0, 12).sheet();
    EXPECT_FALSE(increaseDecreasePrompt(sheet, lines(1, 1), {0.0, 9.9, 0.0}));
    EXPECT_FALSE(increaseDecreasePrompt(sheet, lines(2, 3), {0.0, 10.0, 0.0}));
}

TEST(IncreaseDecrease, SelectionLabelsAndCursor) {
    SurveySheet sheet = SheetBuilder()
                            .leg(10, 0, 5)
                            .leg(20, 0, 5)
                            .radial(1, 30, 0, 5)
                            .leg(40, 0, 5)
                            .leg(50, 0, 5)
                            .sheet();
    const SurveySheet before = sheet;
    const GridSelection sel{{4, kColSlope}, {2, kColAzimuth}};
    auto out = applyIncreaseDecrease(sheet, sel, {1.0, 0.5, 0.25});
    ASSERT_TRUE(out);
    for (int k = 1; k <= sheet.rowCount; ++k) {
        SCOPED_TRACE(k);
        const bool changed = k >= 2 && k <= 4;
        EXPECT_EQ(sheet.rows[k].azimuth, before.rows[k].azimuth + (changed ? 1.0 : 0.0));
        EXPECT_EQ(sheet.rows[k].slopeDistance,
                  before.rows[k].slopeDistance + (changed ? 0.25 : 0.0));
        // The radial shot stays one, labels and all.
        EXPECT_EQ(sheet.rows[k].fromPoint, before.rows[k].fromPoint);
        // rows[k - 1] holds the start label shown on grid line k, so this checks the labels of the
        // same line.
        EXPECT_EQ(sheet.rows[k - 1].startLabel, before.rows[k - 1].startLabel);
        EXPECT_EQ(sheet.rows[k].radialMark, before.rows[k].radialMark);
    }
    EXPECT_EQ(out->selection, sel);
    EXPECT_EQ(out->editText, std::optional<std::string>("5.25"));
    EXPECT_EQ(kIncreaseDecreaseCursorColour, 0x00800000u);
}

TEST(IncreaseDecrease, AmountBoxes) {
    struct Case {
        AmountField field;
        const char* text;
        bool valid;
        const char* shown;
        double stored;  // the remembered amount of the field afterwards
    };
    // The remembered amounts are 1.5, -2.0 and 3.25 while the boxes are checked.
    const Case cases[] = {
        {AmountField::Azimuth, "12.34", true, "12.3", 12.3},
        {AmountField::Azimuth, "-359.94", true, "-359.9", -359.9},
        {AmountField::Azimuth, "359.96", false, "1.5", 1.5},  // 360.0 is not inside
        {AmountField::Azimuth, "-360", false, "1.5", 1.5},
        {AmountField::Azimuth, "", true, "0.0", 0.0},
        {AmountField::Azimuth, "abc", true, "0.0", 0.0},
        {AmountField::Azimuth, "1e999", false, "1.5", 1.5},
        {AmountField::VerticalAngle, "89.94", true, "89.9", 89.9},
        {AmountField::VerticalAngle, "89.95", false, "-2.0", -2.0},
        {AmountField::VerticalAngle, "-90", false, "-2.0", -2.0},
        {AmountField::SlopeDistance, "998.994", true, "998.99", 998.99},
        {AmountField::SlopeDistance, "998.995", false, "3.25", 3.25},
        {AmountField::SlopeDistance, "-12.5m", true, "-12.50", -12.5},
    };
    // Azimuth and vertical boxes are open at both ends after rounding: 359.96 rounds to 360.0 and
    // is refused like -360, and 89.95 rounds to 90.0 and is refused like -90. Slope 998.994 rounds
    // to 998.99 and passes, while 998.995 is refused. A refusal shows the remembered amount and
    // keeps it. Empty or non-numeric text is accepted as 0, and a negative slope amount is
    // allowed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IncreaseDecreaseAmounts remembered{1.5, -2.0, 3.25};
        const IncreaseDecreaseAmounts before = remembered;
        AmountCheck check = checkAmountText(remembered, c.field, c.text);
        EXPECT_EQ(check.valid, c.valid);
        EXPECT_EQ(check.text, c.shown);
        IncreaseDecreaseAmounts expected = before;
        // Only the checked field may change; the other two keep their remembered values.
        expected[c.field] = c.stored;
        EXPECT_EQ(remembered, expected);
    }
    // Tabbing cycles through the three boxes and wraps from slope back to azimuth.
    EXPECT_EQ(nextAmountField(AmountField::Azimuth), AmountField::VerticalAngle);
    EXPECT_EQ(nextAmountField(AmountField::VerticalAngle), AmountField::SlopeDistance);
    EXPECT_EQ(nextAmountField(AmountField::SlopeDistance), AmountField::Azimuth);
}

TEST(IncreaseDecrease, OpeningShowsAndForgetsTheAmounts) {
    IncreaseDecreaseAmounts remembered{10.0, -0.5, 2.5};
    // Opening formats each amount with its box's decimals (one, one, two) and then resets the
    // remembered amounts to zero.
    auto texts = openAmountTexts(remembered);
    EXPECT_EQ(texts, (std::array<std::string, 3>{"10.0", "-0.5", "2.50"}));
    EXPECT_EQ(remembered, IncreaseDecreaseAmounts{});
    // A bad text now falls back to 0, not to what the box showed on opening.
    EXPECT_EQ(checkAmountText(remembered, AmountField::Azimuth, "400").text, "0.0");

    // Reading the boxes parses the text as it stands, allowing a leading space and keeping a third
    // decimal, without the rounding checkAmountText applies.
    EXPECT_EQ(amountsFromTexts("10.0", " -3", "1.255"),
              (IncreaseDecreaseAmounts{10.0, -3.0, 1.255}));
}

}  // namespace
}  // namespace kestrova
