// The ground position under the mouse: the map's picture position back to the survey
// figures, and those put on the ground as the stations are.
#include "core/geo/map_point.h"

#include <gtest/gtest.h>

#include "core/survey/traverse.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

// A boundary that misses its start by 1 m (so the measured and adjusted figures differ),
// with a radial shot.
SurveySheet openSheet() {
    return SheetBuilder()
        .leg(90, 0, 50)
        .leg(180, 0, 50)
        .radial(2, 270, 0, 20)
        .leg(270, 0, 50)
        .leg(0, 0, 49)
        .sheet();
}

Georeference placedAt(int station, NorthReference north, double declination, int zone = 9) {
    Georeference g;
    g.station = station;
    g.latLon = {35.68, 139.70};
    g.zone = zone;
    g.north = north;
    g.declination = declination;
    return g;
}

TEST(GroundLocator, EveryStationOfAViewLandsWherePlaceStationsPutsIt) {
    const SurveySheet sheet = openSheet();
    const auto traverse = computeTraverse(sheet);
    ASSERT_TRUE(traverse);
    struct Case {
        int station;
        NorthReference north;
        double declination;
        int zone;
    };
    const Case cases[] = {{0, NorthReference::Magnetic, -7.05, 9},
                          {2, NorthReference::True, 0.0, 9},
                          {3, NorthReference::Grid, 0.0, 9},
                          // East of zone VIII's meridian: a convergence of another sign.
                          {1, NorthReference::Magnetic, -7.05, 8}};
    GroundLocator locator;
    for (const Case& c : cases) {
        const auto placed =
            placeStations(sheet, *traverse, placedAt(c.station, c.north, c.declination, c.zone));
        ASSERT_TRUE(placed) << c.station;
        for (MapView view : {MapView::Measured, MapView::Adjusted}) {
            const auto& stations =
                view == MapView::Adjusted ? placed.value->adjusted : placed.value->measured;
            // One locator, placed again: the zone changes between the cases.
            locator.place(*placed.value, viewFigure(view, *traverse, c.station));
            ASSERT_TRUE(locator.placed());
            EXPECT_EQ(locator.zone(), c.zone);
            for (std::size_t k = 0; k < stations.size(); ++k) {
                const auto ground =
                    locator.locate(viewFigure(view, *traverse, static_cast<int>(k)));
                ASSERT_TRUE(ground) << k;
                EXPECT_NEAR(ground->grid.x, stations[k].grid.x, 1e-9) << c.station << " " << k;
                EXPECT_NEAR(ground->grid.y, stations[k].grid.y, 1e-9) << c.station << " " << k;
                EXPECT_NEAR(ground->latLon.latitude, stations[k].latLon.latitude, 1e-11) << k;
                EXPECT_NEAR(ground->latLon.longitude, stations[k].latLon.longitude, 1e-11) << k;
            }
        }
    }
    locator.clear();
    EXPECT_FALSE(locator.locate({0.0, 0.0}));
    EXPECT_FALSE(GroundLocator().locate({0.0, 0.0}));
}

TEST(SurveyPointAt, ThePictureOfEachPointGivesBackItsFigures) {
    const SurveySheet sheet = openSheet();
    const auto traverse = computeTraverse(sheet);
    ASSERT_TRUE(traverse);
    const MapCalibration calibration{1.02, 0.97};
    for (MapView view : {MapView::Measured, MapView::Adjusted, MapView::Closure}) {
        for (double zoom : {0.35, 1.0, 2.5}) {
            const MapLayout layout =
                layoutMap(view, *traverse, sheet.rowCount, zoom, calibration, FrameSize{});
            for (int k = 0; k <= sheet.rowCount; ++k) {
                const MapPoint& drawn = layout.points[static_cast<std::size_t>(k)];
                const auto at = surveyPointAt(layout, *traverse, calibration, drawn.x, drawn.y);
                ASSERT_TRUE(at);
                const SurveyPoint figure = viewFigure(view, *traverse, k);
                EXPECT_NEAR(at->x, figure.x, 1e-9) << static_cast<int>(view) << " " << k;
                EXPECT_NEAR(at->y, figure.y, 1e-9) << static_cast<int>(view) << " " << k;
            }
        }
    }
    // Between the points, too: half way along the first leg.
    const MapLayout layout =
        layoutMap(MapView::Measured, *traverse, sheet.rowCount, 1.0, calibration, FrameSize{});
    const auto mid =
        surveyPointAt(layout, *traverse, calibration, (layout.points[0].x + layout.points[1].x) / 2,
                      (layout.points[0].y + layout.points[1].y) / 2);
    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->x, (traverse->x[0] + traverse->x[1]) / 2, 1e-9);
    EXPECT_NEAR(mid->y, (traverse->y[0] + traverse->y[1]) / 2, 1e-9);
    EXPECT_FALSE(surveyPointAt(blankMapLayout(), *traverse, calibration, 100, 100));
}

TEST(GroundPointText, ZoneGridAndLatitudeLongitude) {
    EXPECT_EQ(groundPointText({{-35596.1234, -6234.5678}, {35.68, 139.7}}, 9),
              "IX系  X -35596.123 m  Y -6234.568 m  北緯 35.6800000°  東経 139.7000000°");
    EXPECT_EQ(groundPointText({{1.0, 2.0}, {24.3, 123.75}}, 16),
              "XVI系  X 1.000 m  Y 2.000 m  北緯 24.3000000°  東経 123.7500000°");
}

}  // namespace
}  // namespace kestrova
