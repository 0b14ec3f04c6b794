#pragma once

#include <string>
#include <vector>

#include "core/render/draw_surface.h"
#include "core/render/map_layout.h"
#include "core/survey/survey_sheet.h"

namespace kestrova {

// The markers and point numbers of a map, one routine for the screen and the page.

// Marker colour of the start of the leg under the grid cursor.
inline constexpr Colour kCurrentPointColour = 0x000000FF;
// Centre of a point number lies this far from its point.
inline constexpr double kNumberDistance = 220.0;
// The ring around point 0 is this much wider than a marker.
inline constexpr double kOriginRingExtra = 50.0;

// Slot 1 name to marker radius in twips: 点 20 (filled), 小丸 50, 中丸 100,
// 大丸 150; なし and unknown names 0 (no markers, no origin ring).
double markerRadius(const std::string& markerName);

// Points whose number is written: the counter runs over 0 .. n - 2 and writes a
// number when it equals the interval (slot 5), so every interval-th point from 1 is
// numbered and neither point 0 nor the last two points are.
std::vector<int> numberedPoints(double interval, int n);

// Direction (degrees clockwise from north) from point j to its number: the bisector
// of the larger angle between leg j, looked at backwards, and leg j + 1.
double numberAngle(double legAzimuth, double nextLegAzimuth);
// Centre of the number of a point at `point` placed in direction theta (degrees).
MapPoint numberCentre(MapPoint point, double theta);

// Map twips to surface twips: the page's preview divides by five and the magnifier
// shifts; the screen draws map twips as they are.
struct SurfaceTransform {
    double divisor = 1.0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    double x(double mapX) const { return mapX / divisor + shiftX; }
    double y(double mapY) const { return mapY / divisor + shiftY; }
    double length(double mapLength) const { return mapLength / divisor; }
};

// How markers set the surface's state. A screen picture is a display list that every
// paint replays, so it sets colour and fill only where a marker changes them; a page
// sets colour, pen and fill afresh for the markers and again for the ring.
enum class MarkerState { WhereChanged, PerGroup };

// How the points of one map are marked.
struct PointMarkers {
    double radius = 0.0;  // map twips; 0 draws neither markers nor the ring
    bool filled = false;  // the 点 marker
    Colour colour = 0;
    int penWidth = 1;
    int currentPoint = -1;   // drawn in kCurrentPointColour; -1 for none
    bool keepStart = false;  // point 0 is marked even when point 1 lies on it
    bool originRing = false;
    Colour ringColour = 0;
    MarkerState state = MarkerState::WhereChanged;
};

// Markers of points 0 .. n - 1 of `points` (0 .. n), then the ring around point 0.
// A point lying exactly on the next one is left out (the open last line repeats the
// last point).
void drawPointMarkers(DrawSurface& surface, const std::vector<MapPoint>& points,
                      const PointMarkers& markers, const SurfaceTransform& transform = {});

// How point numbers are written.
struct PointNumbers {
    double interval = 1.0;  // slot 5, see numberedPoints
    // A number is centred by its extent in this font, whatever font it is written
    // in, so that its place does not move with the label font.
    FontSpec measureFont;
    FontSpec font;
    Colour colour = 0;
};

// Writes the numbers of `points` (0 .. n): each centred kNumberDistance from its point
// in the direction numberAngle gives for the sheet's legs around it. The extents
// are those the surface measures; the centre is taken in map twips.
void drawPointNumbers(DrawSurface& surface, const SurveySheet& sheet,
                      const std::vector<MapPoint>& points, const PointNumbers& numbers,
                      const SurfaceTransform& transform = {});

}  // namespace kestrova
