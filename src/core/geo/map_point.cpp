/*
 * Turns positions on a drawn map back into survey figures and then into ground positions.
 * surveyPointAt undoes the map's scaling, measured from point 0 of the view's figures.
 * GroundLocator keeps one placement (reference station, scale, rotation) and an open zone
 * projection, so locate can follow the mouse after a single place. groundPointText formats the
 * result for the status line.
 */
#include "core/geo/map_point.h"

#include <cmath>
#include <cstdio>

#include "core/survey/map_units.h"

namespace kestrova {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

SurveyPoint viewFigure(MapView view, const TraverseResult& result, int k) {
    const auto i = static_cast<std::size_t>(k);
    if (view == MapView::Adjusted) return {result.adjustedX[i], result.adjustedY[i]};
    return {result.x[i], result.y[i]};
}

std::optional<SurveyPoint> surveyPointAt(const MapLayout& layout, const TraverseResult& result,
                                         MapCalibration calibration, double xTwips, double yTwips) {
    if (layout.points.empty()) return std::nullopt;
    // Every view draws a figure at calibration x zoom x kTwipsPerKmAtZoom1 per kilometre,
    // shifted so that its points land where the layout lists them.
    const double perMetreX = calibration.fx * layout.zoom * kTwipsPerKmAtZoom1 / 1000.0;
    const double perMetreY = calibration.fy * layout.zoom * kTwipsPerKmAtZoom1 / 1000.0;
    // A zero or negative calibration or zoom, or a NaN, fails this test, so the result is none
    // rather than a division by zero.
    if (!(perMetreX > 0.0) || !(perMetreY > 0.0)) return std::nullopt;
    const SurveyPoint origin = viewFigure(layout.view, result, 0);
    const MapPoint& drawn = layout.points.front();
    // Example: at 2 twips per metre across, a position 100 twips right of the drawn point 0 lies
    // 50 m east of point 0's figure. y is added the same way, in the direction the figures grow,
    // which is south.
    return SurveyPoint{origin.x + (xTwips - drawn.x) / perMetreX,
                       origin.y + (yTwips - drawn.y) / perMetreY};
}

void GroundLocator::place(const StationPlacement& placement, SurveyPoint referenceStation) {
    if (!projection_ || projection_->zone() != placement.zone) projection_.emplace(placement.zone);
    zone_ = placement.zone;
    reference_ = placement.reference;
    anchor_ = referenceStation;
    scale_ = placement.factors.scale;
    const double theta = placement.rotation * kPi / 180.0;
    cos_ = std::cos(theta);
    sin_ = std::sin(theta);
    // If PROJ could not open the zone, the locator stays unplaced and locate gives none.
    placed_ = projection_->valid();
}

std::optional<GroundPoint> GroundLocator::locate(SurveyPoint p) const {
    if (!placed_) return std::nullopt;
    const double east = p.x - anchor_.x;
    // Survey y grows south, so its sign is flipped to give a northward offset.
    const double north = -(p.y - anchor_.y);
    // A clockwise turn, as azimuths turn, the same as the stations are placed with.
    const double gridEast = east * cos_ + north * sin_;
    const double gridNorth = -east * sin_ + north * cos_;
    GroundPoint ground;
    // Example: a rotation of 90 and a point 10 m north of the anchor give gridEast 10 and
    // gridNorth 0, since azimuth 0 turned by 90 points east. Grid X takes the north part.
    ground.grid = {reference_.x + scale_ * gridNorth, reference_.y + scale_ * gridEast};
    auto latLon = projection_->toLatLon(ground.grid);
    if (!latLon) return std::nullopt;
    ground.latLon = *latLon;
    return ground;
}

std::string groundPointText(const GroundPoint& point, int zone) {
    const PlaneZone* z = planeZone(zone);
    const char* northSouth = point.latLon.latitude < 0.0 ? "南緯" : "北緯";
    const char* eastWest = point.latLon.longitude < 0.0 ? "西経" : "東経";
    char text[200];
    std::snprintf(text, sizeof text, "%s系  X %.3f m  Y %.3f m  %s %.7f°  %s %.7f°",
                  z ? z->roman : "?", point.grid.x, point.grid.y, northSouth,
                  std::fabs(point.latLon.latitude), eastWest, std::fabs(point.latLon.longitude));
    return text;
}

}  // namespace kestrova
