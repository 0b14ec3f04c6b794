#include "core/desktop/version_strip.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(VersionStrip, Title) {
    EXPECT_EQ(versionTitle(1, 2, 3), "Kestrova  Ver.1.23");
    EXPECT_EQ(versionTitle(0, 1, 0), "Kestrova  Ver.0.10");
}

// The strip's whole round: where it stands after each phase, in ticks from the start.
TEST(VersionStrip, SlidesRestsAndComesBack) {
    struct Step {
        int ticks, left, state;
    };
    const Step steps[] = {
        {1, -15, 0},     {591, -8865, 0},                   // one short of the far end
        {592, -8880, 2}, {891, -8880, 2}, {892, -8880, 1},  // 300 ticks of rest
        {893, -8865, 1}, {1484, 0, 3},    {1783, 0, 3},
        {1784, 0, 0},    {1785, -15, 0},  // and round again
    };
    VersionStrip strip;
    int done = 0;
    for (const Step& s : steps) {
        while (done < s.ticks) {
            strip.tick();
            ++done;
        }
        SCOPED_TRACE(s.ticks);
        EXPECT_EQ(strip.left(), s.left);
        EXPECT_EQ(strip.state(), s.state);
    }
}

}  // namespace
}  // namespace kestrova
