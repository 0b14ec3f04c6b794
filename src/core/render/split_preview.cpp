/*
 * Draws and describes the preview of splitting a traverse between points s and t. Three predicates
 * decide, for each leg, each point and the origin ring, whether it falls in the part the split
 * takes. drawSplitPreview walks the layout's points with them, colouring legs and markers, while
 * splitPreviewLine gives the cut's two ends. Both take their pen from splitPreviewPen.
 */
#include "core/render/split_preview.h"

#include "core/render/point_marks.h"
#include "core/render/sheet_style.h"
#include "core/survey/map_style.h"

namespace kestrova {

// Example: s = 5, t = 2 takes legs 2, 3 and 4; s = 2, t = 5 takes legs 0 and 1 and leg 5 onward.
bool splitTakesLine(int s, int t, int k) { return t < s ? t <= k && k < s : k < s || k >= t; }

// Unlike the legs, both ends count here: s = 5, t = 2 takes points 2 to 5.
bool splitTakesPoint(int s, int t, int k) { return t < s ? t <= k && k <= s : k <= s || k >= t; }

// The origin is taken when either end is point 0, or when the part wraps round past 0 (t > s).
bool splitTakesOrigin(int s, int t) { return s == 0 || t == 0 || t > s; }

PenStyle splitPreviewPen(const SurveySheet& sheet) {
    const LineStyle style = lineStyleFromName(readMapStyle(sheet.sys).lineStyle);
    // A map drawn with no lines would otherwise get an invisible pen.
    return style == LineStyle::None ? PenStyle::Solid : penStyleFor(style);
}

std::optional<SplitPreviewLine> splitPreviewLine(const SurveySheet& sheet, const MapLayout& layout,
                                                 int s, int t) {
    const auto count = static_cast<int>(layout.points.size());
    // Indices outside the layout give no line, so an empty layout never gives one.
    if (s < 0 || t < 0 || s >= count || t >= count) return std::nullopt;
    return SplitPreviewLine{layout.points[static_cast<std::size_t>(s)],
                            layout.points[static_cast<std::size_t>(t)], splitPreviewPen(sheet),
                            kSplitPreviewColour};
}

void drawSplitPreview(DrawSurface& picture, const SurveySheet& sheet, const MapLayout& layout,
                      int s, int t) {
    const auto& pts = layout.points;
    if (pts.empty()) return;
    const MapStyle style = readMapStyle(sheet.sys);
    const Colour line = drawnColour(style.lineColour);
    const auto colourOf = [line](bool taken) { return taken ? kSplitPreviewColour : line; };
    // n is the leg count; the empty check above keeps size() - 1 from wrapping.
    const std::size_t n = pts.size() - 1;

    // Colour changes only between runs, so a long boundary costs few state changes.
    picture.setPen(splitPreviewPen(sheet), 1);
    // Empty at first, so the first use always sets the colour.
    std::optional<Colour> current;
    const auto use = [&](Colour c) {
        if (current != c) picture.setForeColour(c);
        current = c;
    };
    for (std::size_t k = 0; k < n; ++k) {
        use(colourOf(splitTakesLine(s, t, static_cast<int>(k))));
        picture.line(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y);
    }

    const double r = markerRadius(style.marker);
    const bool filled = style.marker == "点";
    picture.setPen(PenStyle::Solid, 1);
    if (r > 0.0) {
        std::optional<Colour> fill;
        const bool keepStart = layout.view == MapView::Adjusted;
        for (std::size_t k = 0; k < n; ++k) {
            // A point at the same place as the next gets no marker, except point 0 in the adjusted
            // view.
            if (pts[k] == pts[k + 1] && !(keepStart && k == 0)) continue;
            const Colour c = colourOf(splitTakesPoint(s, t, static_cast<int>(k)));
            use(c);
            // The fill is tracked separately and changes only when the marker colour changes.
            if (fill != c) picture.setFill(filled ? FillStyle::Solid : FillStyle::Transparent, c);
            fill = c;
            picture.circle(pts[k].x, pts[k].y, r);
        }
        const Colour ring = colourOf(splitTakesOrigin(s, t));
        use(ring);
        picture.setFill(FillStyle::Transparent, ring);
        picture.circle(pts[0].x, pts[0].y, r + kOriginRingExtra);
    }
    // The pen and fill are left in this state whatever ran above.
    picture.setFill(FillStyle::Transparent, line);
    picture.setForeColour(line);
}

}  // namespace kestrova
