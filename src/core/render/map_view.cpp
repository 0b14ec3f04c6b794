#include "render/map_view.h"

#include <cmath>
#include <vector>

#include "render/sheet_style.h"
#include "survey/map_style.h"
#include "survey/numbers.h"
#include "survey/zoom.h"

namespace kestrova {

namespace {

constexpr double kOriginRingExtra = 50.0;

// Sets colour and fill together, and only when they change, so that a run of
// markers in the line colour costs one state change.
class MarkerPainter {
  public:
    explicit MarkerPainter(DrawSurface& surface) : s_(surface) { s_.setPen(PenStyle::Solid, 1); }
    void circle(MapPoint p, double radius, Colour colour, bool filled) {
        if (!set_ || colour_ != colour || filled_ != filled) {
            s_.setForeColour(colour);
            s_.setFill(filled ? FillStyle::Solid : FillStyle::Transparent, colour);
            set_ = true;
            colour_ = colour;
            filled_ = filled;
        }
        s_.circle(p.x, p.y, radius);
    }

  private:
    DrawSurface& s_;
    bool set_ = false;
    Colour colour_ = 0;
    bool filled_ = false;
};

// Markers of points 0 .. n - 1 and the ring around point 0. A point lying exactly on
// the next one is left out (the open last line repeats the last point); the
// adjusted map marks its start point even so.
void drawMarkers(DrawSurface& surface, const SurveySheet& sheet, const MapStyle& style,
                 const MapLayout& layout, int cursorLine, bool redRing) {
    const double r = markerRadius(style.marker);
    const auto& pts = layout.points;
    if (r == 0.0 || pts.empty()) return;
    const Colour line = drawnColour(style.lineColour);
    const bool dot = style.marker == "点";
    MarkerPainter painter(surface);
    const std::size_t n = pts.size() - 1;
    for (std::size_t k = 0; k < n; ++k) {
        bool keepStart = layout.view == MapView::Adjusted && k == 0;
        if (pts[k] == pts[k + 1] && !keepStart) continue;
        bool current = static_cast<long long>(k) == static_cast<long long>(cursorLine) - 1;
        painter.circle(pts[k], r, current ? kCurrentPointColour : line, dot);
    }
    if (sheet.rowCount >= 2)
        painter.circle(pts[0], r + kOriginRingExtra, redRing ? kCurrentPointColour : line, false);
}

struct PlacedNumber {
    std::string text;
    MapPoint topLeft;
};


void drawNumbers(DrawSurface& surface, const SurveySheet& sheet, const MapStyle& style,
                 const MapLayout& layout) {
    if (!style.showNumbers.on() || layout.points.empty()) return;
    const int n = static_cast<int>(layout.points.size()) - 1;
    const std::vector<int> points = numberedPoints(style.interval(), n);
    if (points.empty()) return;

    surface.setFont(numberMeasureFont());
    std::vector<PlacedNumber> placed;
    placed.reserve(points.size());
    for (int j : points) {
        auto i = static_cast<std::size_t>(j);
        std::string text = std::to_string(j);
        double w = surface.textWidth(text);
        double h = surface.textHeight(text);
        double theta = numberAngle(sheet.rows[i].azimuth, sheet.rows[i + 1].azimuth);
        MapPoint c = numberCentre(layout.points[i], theta);
        placed.push_back({std::move(text), {c.x - w / 2.0, c.y - h / 2.0}});
    }

    FontStyleFlags flags = fontStyleFromName(style.fontStyle);
    surface.setFont(FontSpec{style.fontName, style.fontPoints(), flags.bold, flags.italic});
    surface.setForeColour(drawnColour(style.fontColour));
    for (const PlacedNumber& p : placed) {
        surface.moveTo(p.topLeft.x, p.topLeft.y);
        surface.printText(p.text);
    }
}

void markCurrentPoint(DrawSurface& picture, const SurveySheet& sheet, const MapStyle& style,
                      const MapLayout& layout, int cursorLine) {
    if (isEmptySheet(sheet) || layout.points.empty()) return;
    drawMarkers(picture, sheet, style, layout, cursorLine, cursorLine == 1);
}

}  // namespace

FontSpec numberMeasureFont() { return FontSpec{"ＭＳ ゴシック", 9.0, false, false}; }

double markerRadius(const std::string& name) {
    if (name == "点") return 20.0;
    if (name == "小丸") return 50.0;
    if (name == "中丸") return 100.0;
    if (name == "大丸") return 150.0;
    return 0.0;
}

double numberAngle(double legAzimuth, double nextLegAzimuth) {
    const double back = legAzimuth < 180.0 ? legAzimuth + 180.0 : legAzimuth - 180.0;
    const double d = std::fabs(back - nextLegAzimuth);
    const double half = d > 180.0 ? d / 2.0 : (360.0 - d) / 2.0;
    double c1 = nextLegAzimuth + half;
    if (c1 > 360.0) c1 -= 360.0;
    double c2 = back - half;
    if (c2 < 0.0) c2 += 360.0;
    return c1 == c2 ? c1 : back + half;
}

MapPoint numberCentre(MapPoint point, double theta) {
    const double rad = theta * kPi / 180.0;
    return {point.x + kNumberDistance * std::sin(rad), point.y - kNumberDistance * std::cos(rad)};
}

MapDrawResult drawMap(DrawSurface& picture, const SurveySheet& sheet, const TraverseResult& result,
                      const MapRequest& request) {
    const bool closure = request.view == MapView::Closure;
    MapDrawResult out;
    out.zoom = closure ? kClosureZoom : request.zoom;
    out.mapTooLarge = sheet.view.mapTooLarge != 0;

    auto blankPicture = [&] {
        out.layout = blankMapLayout();
        out.layout.view = request.view;
        out.layout.zoom = out.zoom;
        picture.setSize(out.layout.pictureWidth, out.layout.pictureHeight);
        picture.clear();
    };

    if (!closure && out.mapTooLarge) {
        blankPicture();
        out.drawRetry = true;
        out.drawFailed = true;
        return out;
    }
    if (isEmptySheet(sheet)) {
        blankPicture();
        return out;
    }

    const MapStyle style = readMapStyle(sheet.sys);
    MapLayout layout = layoutMap(request.view, result, sheet.rowCount, request.zoom,
                                 mapCalibration(style), request.frame);
    if (!layout.pictureFits) {
        blankPicture();
        out.drawFailed = true;
        if (closure) return out;  // drawn at a fixed zoom: nothing to lower
        const double lower = zoomOut(request.zoom);
        if (lower < request.zoom) {
            out.zoom = lower;
            out.drawRetry = true;
        } else {
            out.mapTooLarge = true;
        }
        return out;
    }

    picture.setSize(layout.pictureWidth, layout.pictureHeight);
    picture.clear();
    picture.setPen(penStyleFor(lineStyleFromName(style.lineStyle)), 1);
    picture.setForeColour(drawnColour(style.lineColour));
    const auto& pts = layout.points;
    for (std::size_t k = 0; k + 1 < pts.size(); ++k)
        picture.line(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y);

    // The measured view leaves the red ring to the marking that follows every draw.
    drawMarkers(picture, sheet, style, layout, request.cursorLine,
                request.view != MapView::Measured && request.cursorLine == 1);
    if (request.view != MapView::Measured)
        markCurrentPoint(picture, sheet, style, layout, request.cursorLine);
    drawNumbers(picture, sheet, style, layout);

    out.layout = std::move(layout);
    out.blank = false;
    return out;
}

MapDrawResult ZumenHyouji(DrawSurface& picture, const SurveySheet& sheet,
                          const TraverseResult& result, double zoom, int cursorLine,
                          FrameSize frame) {
    return drawMap(picture, sheet, result, {MapView::Measured, zoom, cursorLine, frame});
}

MapDrawResult syuuseizu(DrawSurface& picture, const SurveySheet& sheet,
                        const TraverseResult& result, double zoom, int cursorLine,
                        FrameSize frame) {
    return drawMap(picture, sheet, result, {MapView::Adjusted, zoom, cursorLine, frame});
}

MapDrawResult zerokaku(DrawSurface& picture, const SurveySheet& sheet, const TraverseResult& result,
                       int cursorLine, FrameSize frame) {
    return drawMap(picture, sheet, result, {MapView::Closure, kClosureZoom, cursorLine, frame});
}

MapDrawResult drawMapLoweringZoom(DrawSurface& picture, const SurveySheet& sheet,
                                  const TraverseResult& result, MapRequest request) {
    // Ends: every retry comes with a strictly lower zoom, and at 5 % the draw raises
    // mapTooLarge instead of asking again.
    MapDrawResult out = drawMap(picture, sheet, result, request);
    while (out.drawRetry && !out.mapTooLarge) {
        request.zoom = out.zoom;
        out = drawMap(picture, sheet, result, request);
    }
    out.drawRetry = false;
    out.drawFailed = false;
    return out;
}

void PointNavi(DrawSurface& picture, const SurveySheet& sheet, const MapLayout& layout,
               int cursorLine) {
    markCurrentPoint(picture, sheet, readMapStyle(sheet.sys), layout, cursorLine);
}

std::vector<int> numberedPoints(double interval, int n) {
    std::vector<int> points;
    double counter = 0.0;
    for (int j = 0; j <= n - 2; ++j) {
        if (counter == interval) points.push_back(j);
        counter += 1.0;
        if (counter > interval) counter = 1.0;
    }
    return points;
}

}  // namespace kestrova
