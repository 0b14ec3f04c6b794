/*
 * Lays out a traverse's points for the map window. It converts picture positions to twips at a
 * zoom and calibration, sizes the picture, and decides whether the scroll bars show and how far
 * they range. fitZoom searches for the largest zoom whose layout needs no bar by calling
 * layoutMap. zumenCenter places the picture in the frame from the bar values, and scrollBoth steps
 * both bars together. The closure view is laid out apart from the others, centred on the first
 * point at a fixed zoom with no bars.
 */
#include "core/render/map_layout.h"

#include <algorithm>
#include <cmath>

#include "core/survey/numbers.h"
#include "core/survey/zoom.h"

namespace kestrova {

namespace {

// Room the frame keeps beside a picture before a bar is needed, and what a bar's
// range covers beyond the frame (both in twips).
constexpr double kHorizontalBarThreshold = 1255.0;
constexpr double kVerticalBarThreshold = 1250.0;
constexpr double kHorizontalRangeExtra = 2255.0;
constexpr double kVerticalRangeExtra = 2250.0;
constexpr double kViewOffset = 500.0;     // positions start this far in
constexpr double kPictureExtra = 2000.0;  // picture = largest position + this
constexpr double kClosureExtraWidth = 15.0;
constexpr double kClosureExtraHeight = 5.0;

// A shown bar: its length, and its range in whole steps (halves to even).
struct BarSize {
    double length = 0.0;
    double steps = 0.0;
};

// A bar range beyond the largest scroll value makes the picture count as not fitting.
bool fitsScrollValue(double steps) { return steps <= kMaxScrollValue; }

}  // namespace

MapView mapViewFromMode(int viewMode) {
    if (viewMode == kAdjustedViewMode) return MapView::Adjusted;
    if (viewMode == kClosureViewMode) return MapView::Closure;
    return MapView::Measured;
}

int viewModeOf(MapView view) {
    switch (view) {
        case MapView::Adjusted:
            return kAdjustedViewMode;
        case MapView::Closure:
            return kClosureViewMode;
        case MapView::Measured:
            break;
    }
    return kMeasuredViewMode;
}

double calibrationFactor(std::string_view measuredCm) {
    double cm = readLeadingNumber(measuredCm);
    // A missing, zero, negative or non-finite measurement leaves the axis unstretched. Otherwise a
    // measured 8 gives 10 / 8 = 1.25, stretching that axis by a quarter.
    if (!(cm > 0.0) || !std::isfinite(cm)) return 1.0;
    return 10.0 / cm;
}

MapCalibration mapCalibration(const MapStyle& style) {
    return {calibrationFactor(style.calibrationWidth), calibrationFactor(style.calibrationHeight)};
}

MapLayout blankMapLayout() { return MapLayout{}; }

MapLayout layoutMap(MapView view, const TraverseResult& result, int n, double zoom,
                    MapCalibration cal, FrameSize frame) {
    // n is the last point index, so n + 1 points are laid out, never more than kPointLimit + 1.
    n = std::clamp(n, 0, kPointLimit);
    MapLayout layout;
    layout.view = view;
    layout.points.reserve(static_cast<std::size_t>(n) + 1);
    bool finite = true;

    // The closure view ignores the zoom argument and shows no bars. Points are drawn relative to
    // point 0 around the picture's centre, and fitting depends only on every position being
    // finite.
    if (view == MapView::Closure) {
        layout.zoom = kClosureZoom;
        layout.pictureWidth = frame.width + kClosureExtraWidth;
        layout.pictureHeight = frame.height + kClosureExtraHeight;
        layout.horizontal = {false, frame.width - 300.0, 0};
        layout.vertical = {false, frame.height - 310.0, 0};
        const double cx = layout.pictureWidth / 2.0;
        const double cy = layout.pictureHeight / 2.0;
        for (int k = 0; k <= n; ++k) {
            auto i = static_cast<std::size_t>(k);
            MapPoint p{cx + cal.fx * kClosureZoom * (result.pictureX[i] - result.pictureX[0]),
                       cy + cal.fy * kClosureZoom * (result.pictureY[i] - result.pictureY[0])};
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            layout.points.push_back(p);
        }
        layout.pictureFits = finite;
        return layout;
    }

    const bool adjusted = view == MapView::Adjusted;
    const auto& px = adjusted ? result.adjustedPictureX : result.pictureX;
    const auto& py = adjusted ? result.adjustedPictureY : result.pictureY;
    layout.zoom = zoom;
    double mx = 0.0;
    double my = 0.0;
    for (int k = 0; k <= n; ++k) {
        auto i = static_cast<std::size_t>(k);
        // Positions are scaled by calibration and zoom, then moved in by kViewOffset. mx and my
        // start at 0, so negative positions never shrink the picture.
        double sx = cal.fx * zoom * px[i];
        double sy = cal.fy * zoom * py[i];
        finite = finite && std::isfinite(sx) && std::isfinite(sy);
        mx = std::max(mx, sx);
        my = std::max(my, sy);
        layout.points.push_back({kViewOffset + sx, kViewOffset + sy});
    }
    // The picture spans the largest scaled position plus kPictureExtra; a largest x of 6000 twips
    // gives a width of 8000.
    layout.pictureWidth = mx + kPictureExtra;
    layout.pictureHeight = my + kPictureExtra;

    // A bar is needed once the largest position comes within the threshold of the frame's edge. A
    // frame 10000 wide needs a horizontal bar past x 8745.
    const bool needH = mx > frame.width - kHorizontalBarThreshold;
    const bool needV = my > frame.height - kVerticalBarThreshold;
    BarSize h;
    BarSize v;
    if (needH) {
        // Each bar is shorter when the other also shows, leaving room for the corner box.
        h.length = needV ? frame.width - 275.0 : frame.width - 25.0;
        // The range in scroll steps covers the overhang past the frame plus the extra, rounded
        // halves to even.
        h.steps = wholeToEven((mx - frame.width + kHorizontalRangeExtra) / kScrollStepTwips);
    }
    if (needV) {
        v.length = needH ? frame.height - 270.0 : frame.height - 25.0;
        v.steps = wholeToEven((my - frame.height + kVerticalRangeExtra) / kScrollStepTwips);
    }
    // An oversized or non-finite picture, or a range beyond the scroll limit, marks the layout as
    // not fitting. Its needed bars still show, but with a maximum of 0.
    layout.pictureFits = finite && layout.pictureWidth <= kMaxPictureTwips &&
                         layout.pictureHeight <= kMaxPictureTwips && fitsScrollValue(h.steps) &&
                         fitsScrollValue(v.steps);
    if (needH) {
        layout.horizontal.visible = true;
        layout.horizontal.length = h.length;
        layout.horizontal.maximum = layout.pictureFits ? static_cast<int>(h.steps) : 0;
    }
    if (needV) {
        layout.vertical.visible = true;
        layout.vertical.length = v.length;
        layout.vertical.maximum = layout.pictureFits ? static_cast<int>(v.steps) : 0;
    }
    layout.cornerBox = needH && needV;
    return layout;
}

std::optional<double> fitZoom(MapView view, const TraverseResult& result, int n, MapCalibration cal,
                              FrameSize frame) {
    // The closure view has a fixed zoom, so there is none to fit.
    if (view == MapView::Closure) return std::nullopt;
    n = std::clamp(n, 0, kPointLimit);
    const bool adjusted = view == MapView::Adjusted;
    const auto& px = adjusted ? result.adjustedPictureX : result.pictureX;
    const auto& py = adjusted ? result.adjustedPictureY : result.pictureY;
    double mx = 0.0;
    double my = 0.0;
    for (int k = 0; k <= n; ++k) {
        auto i = static_cast<std::size_t>(k);
        // Unzoomed extents: the zoom limit below divides the room available by these.
        mx = std::max(mx, cal.fx * px[i]);
        my = std::max(my, cal.fy * py[i]);
    }
    double limit = kFitZoomLimit;
    // This gives the largest zoom that keeps the furthest point inside the bar threshold on each
    // axis. An axis with no positive extent adds no limit.
    if (mx > 0.0) limit = std::min(limit, (frame.width - kHorizontalBarThreshold) / mx);
    if (my > 0.0) limit = std::min(limit, (frame.height - kVerticalBarThreshold) / my);
    // A non-finite limit falls back to the smallest zoom.
    if (!std::isfinite(limit)) return kMinZoom;
    // Whole percent, down to the step the zoom keys use there.
    double percent = std::floor(std::max(limit, 0.0) * 100.0 + 1e-9);
    // Above 100 % the zoom drops to a multiple of 10, below it to a multiple of 5: a limit of 1.37
    // gives 130 %, and 0.87 gives 85 %.
    percent -= std::fmod(percent, percent >= 100.0 ? 10.0 : 5.0);
    double z = std::max(percent, kMinZoom * 100.0) / 100.0;
    // The layout has the last word (rounding at the edge of a bar).
    while (z > kMinZoom) {
        const MapLayout layout = layoutMap(view, result, n, z, cal, frame);
        if (!layout.horizontal.visible && !layout.vertical.visible) break;
        z = zoomOut(z);
    }
    return z;
}

PicturePlacement zumenCenter(FrameSize frame, double pictureWidth, double pictureHeight,
                             int horizontalValue, int verticalValue) {
    PicturePlacement p;
    // A picture no larger than the frame is centred. A larger one is shifted left by the bar value
    // in scroll steps: a value of 3 moves it 3 * kScrollStepTwips to the left.
    p.left = frame.width >= pictureWidth ? (frame.width - pictureWidth) / 2.0
                                         : -kScrollStepTwips * horizontalValue;
    p.top = frame.height >= pictureHeight ? (frame.height - pictureHeight) / 2.0
                                          : -kScrollStepTwips * verticalValue;
    return p;
}

ScrollPair scrollBoth(ScrollPair values, ScrollPair maxima) {
    const double leftH = static_cast<double>(maxima.horizontal) - values.horizontal;
    const double leftV = static_cast<double>(maxima.vertical) - values.vertical;
    // When either bar is already at or past its maximum, neither moves.
    if (leftH <= 0.0 || leftV <= 0.0) return values;
    double moveH = 1.0;
    double moveV = 1.0;
    // The bar with more range left moves one step and the other a proportional fraction. With 10
    // and 4 steps left they move 1 and 0.4; the floor drops the 0.4, so the shorter bar waits
    // until both have the same range left.
    if (leftH > leftV)
        moveV = leftV / leftH;
    else if (leftV > leftH)
        moveH = leftH / leftV;
    return {static_cast<int>(std::floor(values.horizontal + moveH)),
            static_cast<int>(std::floor(values.vertical + moveV))};
}

}  // namespace kestrova
