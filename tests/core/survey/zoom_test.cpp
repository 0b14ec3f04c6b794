/*
 * Checks the zoom steps and their display: zoomIn and zoomOut move a factor to the next multiple
 * of the step in their direction, 0.05 below 1.0 and 0.1 from 1.0 up in these cases, and zoomOut
 * stops at 0.05. zoomLabel and sliderValueFor turn a factor into a whole percent.
 */
#include "core/survey/zoom.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrova {
namespace {

struct Step {
    double from;
    double to;
};

TEST(Zoom, InStepsBackToAMultipleOfTheStep) {
    const Step cases[] = {{1.0, 1.1},  {0.95, 1.0}, {0.73, 0.75}, {0.05, 0.1},
                          {1.53, 1.6}, {0.99, 1.0}, {4.9, 5.0}};
    for (const Step& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_DOUBLE_EQ(zoomIn(c.from), c.to);
    }
}

TEST(Zoom, OutStepsUpToAMultipleOfTheStepAndNeverBelowFivePercent) {
    // An off-step factor snaps rather than stepping a full step: 0.07 goes to 0.05, and 0.03,
    // already below the floor, is lifted to it.
    const Step cases[] = {{1.0, 0.95}, {1.1, 1.0},    {0.05, 0.05}, {1.53, 1.5}, {0.07, 0.05},
                          {0.1, 0.05}, {0.052, 0.05}, {0.03, 0.05}, {1.05, 1.0}};
    for (const Step& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_DOUBLE_EQ(zoomOut(c.from), c.to);
    }
}

// Ten clicks in and ten out must come back to exactly 100 %, so that the next click
// out is a 5 % step and not a 10 % one.
TEST(Zoom, RoundTripDoesNotDrift) {
    double z = 1.0;
    for (int i = 0; i < 10; ++i) z = zoomIn(z);
    EXPECT_EQ(zoomLabel(z), "200%");
    for (int i = 0; i < 10; ++i) z = zoomOut(z);
    EXPECT_EQ(z, 1.0);
    EXPECT_DOUBLE_EQ(zoomOut(z), 0.95);

    z = 0.05;
    // Nineteen 0.05 steps up from the floor must also land on exactly 1.0.
    for (int i = 0; i < 19; ++i) z = zoomIn(z);
    EXPECT_EQ(z, 1.0);
}

TEST(Zoom, LabelAndSlider) {
    EXPECT_EQ(zoomLabel(1.0), "100%");
    EXPECT_EQ(zoomLabel(0.95), "95%");
    EXPECT_EQ(zoomLabel(5.0), "500%");
    EXPECT_EQ(zoomLabel(0.9500000000000002), "95%");

    EXPECT_EQ(sliderValueFor(1.5, false), 150);
    EXPECT_EQ(sliderValueFor(0.05, false), 5);
    EXPECT_EQ(sliderValueFor(0.125, false), 12);  // halves to even
    EXPECT_EQ(sliderValueFor(0.135, false), 14);
    EXPECT_EQ(sliderValueFor(1.5, true), 500);
    // A factor too large for int clamps to its maximum.
    EXPECT_EQ(sliderValueFor(1e300, false), std::numeric_limits<int>::max());
}

TEST(Zoom, WholeToEven) {
    EXPECT_EQ(wholeToEven(2.5), 2.0);
    EXPECT_EQ(wholeToEven(3.5), 4.0);
    EXPECT_EQ(wholeToEven(-2.5), -2.0);
    EXPECT_EQ(wholeToEven(2.4), 2.0);
    EXPECT_EQ(wholeToEven(-2.6), -3.0);
}

}  // namespace
}  // namespace kestrova
