// The three map views of a fixture survey as display lists, compared line by line with
// golden files under tests/data/render/ (KESTROVA_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/files/survey_files.h"
#include "core/render/map_view.h"
#include "core/render/recording_surface.h"
#include "core/survey/traverse.h"
#include "support/case_name.h"
#include "support/golden.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

struct ViewCase {
    const char* name;
    MapView view;
    const char* golden;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name << " -> " << c.golden; }

class MapViewGolden : public ::testing::TestWithParam<ViewCase> {};

// As the main window draws a view: a fresh picture in the map frame at the sheet's own
// zoom, the cursor on grid line 3, and after the measured view the current point
// marked by the window (the other views mark it themselves).
TEST_P(MapViewGolden, DrawsTheFixtureAsRecorded) {
    const ViewCase& c = GetParam();
    auto read = readSurveyFile(testing::dataPath("survey/square.kes"));
    ASSERT_TRUE(read) << read.error.describe();
    const SurveySheet& sheet = *read.value;
    const auto result = computeTraverse(sheet);
    ASSERT_TRUE(result);

    RecordingSurface picture;
    MapRequest request;
    request.view = c.view;
    request.zoom = sheet.view.zoom;
    request.cursorLine = 3;
    request.frame = FrameSize{9000.0, 8630.0};
    const MapDrawResult drawn = drawMap(picture, sheet, *result, request);
    ASSERT_FALSE(drawn.blank);
    if (c.view == MapView::Measured) pointNavi(picture, sheet, drawn.layout, request.cursorLine);
    EXPECT_TRUE(testing::matchesGolden(picture.dump(), c.golden));
}

INSTANTIATE_TEST_SUITE_P(
    Views, MapViewGolden,
    ::testing::Values(ViewCase{"Measured", MapView::Measured, "render/square_measured.txt"},
                      ViewCase{"Adjusted", MapView::Adjusted, "render/square_adjusted.txt"},
                      ViewCase{"Closure", MapView::Closure, "render/square_closure.txt"}),
    testing::CaseName());

}  // namespace
}  // namespace kestrova
