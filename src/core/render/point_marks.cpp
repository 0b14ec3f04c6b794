/*
 * Draws the point markers and point numbers of a map on any DrawSurface, turning map twips into
 * surface twips through a SurfaceTransform. drawPointMarkers sends every circle through
 * MarkerPainter, which remembers the last colour and fill and emits state changes as the
 * MarkerState asks. drawPointNumbers works in two passes. It measures and places every number in
 * the measuring font, using numberedPoints, numberAngle and numberCentre. Then it switches once to
 * the label font and colour and prints them all.
 */
#include "core/render/point_marks.h"

#include <cmath>

#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// Sets colour and fill together, and only when they change, so that a run of
// markers in the line colour costs one state change. Per group, it first sets
// colour, pen and fill for the group whether or not the group draws anything.
class MarkerPainter {
public:
    MarkerPainter(DrawSurface& surface, int penWidth, MarkerState state)
        : s_(surface), penWidth_(penWidth), perGroup_(state == MarkerState::PerGroup) {
        // In WhereChanged mode the pen is set once here and beginGroup does nothing.
        if (!perGroup_) s_.setPen(PenStyle::Solid, penWidth_);
    }
    // The markers, then the ring: a group of circles in one colour.
    void beginGroup(Colour colour, bool filled) {
        if (!perGroup_) return;
        s_.setForeColour(colour);
        s_.setPen(PenStyle::Solid, penWidth_);
        setFill(colour, filled);
    }
    void circle(double x, double y, double radius, Colour colour, bool filled) {
        // The first circle always sets colour and fill because set_ starts false, unless a
        // PerGroup beginGroup already recorded them; a marker in the group colour then changes
        // nothing.
        if (!set_ || colour_ != colour || filled_ != filled) {
            s_.setForeColour(colour);
            setFill(colour, filled);
        }
        s_.circle(x, y, radius);
    }

private:
    void setFill(Colour colour, bool filled) {
        s_.setFill(filled ? FillStyle::Solid : FillStyle::Transparent, colour);
        set_ = true;
        colour_ = colour;
        filled_ = filled;
    }

    DrawSurface& s_;
    int penWidth_;
    bool perGroup_;
    bool set_ = false;
    Colour colour_ = 0;
    bool filled_ = false;
};

struct PlacedNumber {
    std::string text;
    MapPoint topLeft;
};

}  // namespace

double markerRadius(const std::string& name) {
    if (name == "点") return 20.0;
    if (name == "小丸") return 50.0;
    if (name == "中丸") return 100.0;
    if (name == "大丸") return 150.0;
    return 0.0;
}

// Worked example, interval 2 and n 6: j runs 0 to 4 while the counter reads 0, 1, 2, 1, 2, so
// points 2 and 4 are numbered. The test is exact, so only a counter value the interval equals ever
// matches.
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

// Worked example: leg 90 then 0 gives back 270, d 270, half 135, c1 = c2 = 135. Leg 0 then 90
// gives back 180, d 90, half 135, c1 225, c2 45; these differ, so the result is 180 + 135 = 315.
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

// Screen y grows downward, so theta 0 puts the centre 220 twips above the point, and 90 puts it
// 220 to the right.
MapPoint numberCentre(MapPoint point, double theta) {
    const double rad = theta * kPi / 180.0;
    return {point.x + kNumberDistance * std::sin(rad), point.y - kNumberDistance * std::cos(rad)};
}

void drawPointMarkers(DrawSurface& surface, const std::vector<MapPoint>& points,
                      const PointMarkers& m, const SurfaceTransform& t) {
    // The ring is drawn only after this check, so a zero radius (なし or an unknown name) leaves out
    // the ring as well.
    if (m.radius <= 0.0 || points.empty()) return;
    MarkerPainter painter(surface, m.penWidth, m.state);
    painter.beginGroup(m.colour, m.filled);
    const std::size_t n = points.size() - 1;
    for (std::size_t k = 0; k < n; ++k) {
        // Any zero-length leg drops its start point, and so does the repeated last point of an
        // open line.
        if (points[k] == points[k + 1] && !(m.keepStart && k == 0)) continue;
        const bool current = static_cast<long long>(k) == m.currentPoint;
        painter.circle(t.x(points[k].x), t.y(points[k].y), t.length(m.radius),
                       current ? kCurrentPointColour : m.colour, m.filled);
    }
    if (!m.originRing) return;
    // The ring is its own group: always transparent, and kOriginRingExtra wider in map twips
    // before the transform divides it.
    painter.beginGroup(m.ringColour, false);
    painter.circle(t.x(points[0].x), t.y(points[0].y), t.length(m.radius + kOriginRingExtra),
                   m.ringColour, false);
}

void drawPointNumbers(DrawSurface& surface, const SurveySheet& sheet,
                      const std::vector<MapPoint>& points, const PointNumbers& numbers,
                      const SurfaceTransform& t) {
    if (points.empty()) return;
    const int n = static_cast<int>(points.size()) - 1;
    const std::vector<int> numbered = numberedPoints(numbers.interval, n);
    if (numbered.empty()) return;

    // All measuring happens before the label font is set, so each call makes exactly two font
    // changes.
    surface.setFont(numbers.measureFont);
    std::vector<PlacedNumber> placed;
    placed.reserve(numbered.size());
    for (int j : numbered) {
        const auto i = static_cast<std::size_t>(j);
        std::string text = std::to_string(j);
        const double w = surface.textWidth(text);
        const double h = surface.textHeight(text);
        // Because j stops at n - 2, row i + 1 is at most row n - 1 of the sheet.
        const double theta = numberAngle(sheet.rows[i].azimuth, sheet.rows[i + 1].azimuth);
        const MapPoint c = numberCentre(points[i], theta);
        placed.push_back({std::move(text), {c.x - w / 2.0, c.y - h / 2.0}});
    }

    surface.setFont(numbers.font);
    surface.setForeColour(numbers.colour);
    for (const PlacedNumber& p : placed) {
        surface.moveTo(t.x(p.topLeft.x), t.y(p.topLeft.y));
        surface.printText(p.text);
    }
}

}  // namespace kestrova
