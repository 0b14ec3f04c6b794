#pragma once

#include <optional>
#include <string>

#include "core/geo/georeference.h"
#include "core/render/map_layout.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// A position in a sheet's own survey figures, as TraverseResult holds them: x east, y
// growing to the south, metres.
struct SurveyPoint {
    double x = 0.0;
    double y = 0.0;
};

// Point k of a view's figures: adjusted in the adjusted view, measured otherwise (the
// closure view draws the measured points).
SurveyPoint viewFigure(MapView view, const TraverseResult& result, int k);

// The survey position under a picture position (twips) of a drawn view: layoutMap's
// scaling undone from point 0. None for a blank layout.
std::optional<SurveyPoint> surveyPointAt(const MapLayout& layout, const TraverseResult& result,
                                         MapCalibration calibration, double xTwips, double yTwips);

// Where a survey position lies on the ground.
struct GroundPoint {
    GridXY grid;
    LatLon latLon;
};

// Puts survey positions of a placed sheet on the ground as placeStations puts its
// stations: grid = reference + scale x rotation(offset from the reference station). It
// keeps the zone's projection open, so that following the mouse opens no PROJ object;
// the projection is opened again only when the zone changes.
class GroundLocator {
public:
    // The placement of the sheet, and the reference station in the figures of the view
    // the positions will come from.
    void place(const StationPlacement& placement, SurveyPoint referenceStation);
    void clear() { placed_ = false; }
    bool placed() const { return placed_; }
    int zone() const { return zone_; }

    // None when nothing is placed or PROJ fails on the point.
    std::optional<GroundPoint> locate(SurveyPoint p) const;

private:
    std::optional<PlaneProjection> projection_;
    bool placed_ = false;
    int zone_ = 0;
    GridXY reference_;
    SurveyPoint anchor_;
    double scale_ = 1.0;
    double cos_ = 1.0;
    double sin_ = 0.0;
};

// The status line's text: "IX系  X -35596.123 m  Y -6234.567 m  北緯 35.6800000°  東経
// 139.7000000°".
std::string groundPointText(const GroundPoint& point, int zone);

}  // namespace kestrova
