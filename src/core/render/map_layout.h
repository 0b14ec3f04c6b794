#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/survey/map_style.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// The three map views (ZumenHyouji, syuuseizu, zerokaku).
enum class MapView { Measured, Adjusted, Closure };
// The number SheetView::viewMode holds for a view: 1 measured, 2 adjusted, 3 closure.
inline constexpr int kMeasuredViewMode = 1;
inline constexpr int kAdjustedViewMode = 2;
inline constexpr int kClosureViewMode = 3;
MapView mapViewFromMode(int viewMode);  // anything but adjusted or closure is measured
int viewModeOf(MapView view);

// The map frame that holds the picture, its scroll bars and corner box.
struct FrameSize {
    double width = 9000.0;
    double height = 8630.0;
};

// The picture's size after a recompute, before a view sizes it to its drawing.
inline constexpr double kMapPictureBaseWidth = 8655.0;
inline constexpr double kMapPictureBaseHeight = 8295.0;
// One scroll bar step moves the picture this far.
inline constexpr double kScrollStepTwips = 300.0;
// Scroll positions are kept as 16-bit values (SheetView::scrollX, scrollY).
inline constexpr int kMaxScrollValue = 32767;
// The largest picture side the map makes: every position of a larger picture could
// not be reached with a 16-bit scroll value of 300-twip steps.
inline constexpr double kMaxPictureTwips = kMaxScrollValue * kScrollStepTwips;

// Print calibration as it stretches the map: fx = 10 / slot 13, fy = 10 / slot 12.
struct MapCalibration {
    double fx = 1.0;
    double fy = 1.0;
};
// 10 / the measured size of the 10 cm test square. A slot that does not read as a
// size above 0 ("", "0", "-3", text) counts as the nominal "10.00", factor 1.
double calibrationFactor(std::string_view measuredCm);
MapCalibration mapCalibration(const MapStyle& style);

struct MapPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const MapPoint&) const = default;
};

struct ScrollBarLayout {
    bool visible = false;
    // Width of the horizontal bar or height of the vertical one; no value: the bar
    // keeps the size it has.
    std::optional<double> length;
    // 0 while the bar is hidden, so that a hidden bar holds no stale scroll position.
    int maximum = 0;
};

// How a view sits in the frame: picture size, bars, and where every point lands.
struct MapLayout {
    MapView view = MapView::Measured;
    double zoom = 1.0;  // the zoom the positions use (500 % in the closure view)
    double pictureWidth = kMapPictureBaseWidth;
    double pictureHeight = kMapPictureBaseHeight;
    ScrollBarLayout horizontal;
    ScrollBarLayout vertical;
    bool cornerBox = false;
    // False when the picture exceeds kMaxPictureTwips (or a position is not a finite
    // number): the map view then lowers the zoom instead of drawing.
    bool pictureFits = true;
    // Screen positions of points 0 .. n in picture twips; empty for a blank map.
    std::vector<MapPoint> points;
};

// The layout of a blank picture: base size, both bars hidden, no points.
MapLayout blankMapLayout();

// Sizes the view for points 0 .. n (n = rowCount) at zoom z within the frame. The
// closure view ignores z and draws at 500 % around point 0 in a frame-sized picture.
MapLayout layoutMap(MapView view, const TraverseResult& result, int n, double zoom,
                    MapCalibration calibration, FrameSize frame);

// 全体表示: the largest zoom of the zoom steps (5 % below 100 %, 10 % above, at most the
// slider's 500 %) at which points 0 .. n of the view show in the frame without scroll
// bars; never below 5 %. None for the closure view, which has a fixed zoom.
inline constexpr double kFitZoomLimit = 5.0;
std::optional<double> fitZoom(MapView view, const TraverseResult& result, int n,
                              MapCalibration calibration, FrameSize frame);

// Top-left corner of the picture inside the frame: centred on an axis
// where the frame is at least as large as the picture, else scrolled to the bar.
struct PicturePlacement {
    double left = 0.0;
    double top = 0.0;
};
PicturePlacement zumenCenter(FrameSize frame, double pictureWidth, double pictureHeight,
                             int horizontalValue, int verticalValue);

// The two scroll bars' values (or maxima).
struct ScrollPair {
    int horizontal = 0;
    int vertical = 0;
    bool operator==(const ScrollPair&) const = default;
};
// The corner box: both bars move toward their ends, the one with more steps left by
// one step and the other by its share; each keeps the whole part. Nothing moves
// when either bar is already at its end.
ScrollPair scrollBoth(ScrollPair values, ScrollPair maxima);

}  // namespace kestrova
