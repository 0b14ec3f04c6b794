/*
 * Draws one map view onto a picture surface and returns the layout and flags that the caller
 * copies back. drawMap settles the zoom and falls back to a blank base-size picture for a flagged,
 * empty or oversized map. Otherwise it sizes the picture from layoutMap and draws the legs, then
 * the markers, then the point numbers. The style is read afresh from sheet.sys on every draw.
 * pointNavi repeats only the marker pass, so it needs the layout drawMap returned for the same
 * sheet and view.
 */
#include "core/render/map_view.h"

#include <vector>

#include "core/render/sheet_style.h"
#include "core/survey/map_style.h"
#include "core/survey/zoom.h"

namespace kestrova {

namespace {

// The markers of a view, the start of the leg under the grid cursor red. A point
// lying on the next one is left out; the adjusted map marks its start point even so.
void drawMarkers(DrawSurface& surface, const SurveySheet& sheet, const MapStyle& style,
                 const MapLayout& layout, int cursorLine, bool redRing) {
    const Colour line = drawnColour(style.lineColour);
    PointMarkers markers;
    markers.radius = markerRadius(style.marker);
    markers.filled = style.marker == "点";
    markers.colour = line;
    markers.currentPoint = cursorLine - 1;
    markers.keepStart = layout.view == MapView::Adjusted;
    markers.originRing = sheet.rowCount >= 2;
    markers.ringColour = redRing ? kCurrentPointColour : line;
    drawPointMarkers(surface, layout.points, markers);
}

void drawNumbers(DrawSurface& surface, const SurveySheet& sheet, const MapStyle& style,
                 const MapLayout& layout) {
    if (!style.showNumbers.on()) return;
    const FontStyleFlags flags = fontStyleFromName(style.fontStyle);
    PointNumbers numbers;
    numbers.interval = style.interval();
    numbers.measureFont = numberMeasureFont();
    numbers.font = FontSpec{style.fontName, style.fontPoints(), flags.bold, flags.italic};
    numbers.colour = drawnColour(style.fontColour);
    drawPointNumbers(surface, sheet, layout.points, numbers);
}

void markCurrentPoint(DrawSurface& picture, const SurveySheet& sheet, const MapStyle& style,
                      const MapLayout& layout, int cursorLine) {
    // Both checks are needed because pointNavi may be handed the blank layout of a failed or empty
    // draw.
    if (isEmptySheet(sheet) || layout.points.empty()) return;
    drawMarkers(picture, sheet, style, layout, cursorLine, cursorLine == 1);
}

}  // namespace

FontSpec numberMeasureFont() { return FontSpec{"ＭＳ ゴシック", 9.0, false, false}; }

MapDrawResult drawMap(DrawSurface& picture, const SurveySheet& sheet, const TraverseResult& result,
                      const MapRequest& request) {
    const bool closure = request.view == MapView::Closure;
    MapDrawResult out;
    out.zoom = closure ? kClosureZoom : request.zoom;
    out.mapTooLarge = sheet.view.mapTooLarge;

    // Every early return goes through this. The blank layout still carries the requested view and
    // the zoom held in out at that moment, so the caller copies back consistent values, and the
    // picture shrinks to the base size before it is cleared.
    auto blankPicture = [&] {
        out.layout = blankMapLayout();
        out.layout.view = request.view;
        out.layout.zoom = out.zoom;
        picture.setSize(out.layout.pictureWidth, out.layout.pictureHeight);
        picture.clear();
    };

    // A raised flag skips the layout altogether; the closure view ignores the flag because it
    // never uses the sheet's zoom.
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
        // Only a strictly lower step is a retry. At 5 % zoomOut has nothing lower, so the flag is
        // raised instead, and a later draw of that sheet comes back blank at once through the
        // check above.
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
    // Writing k + 1 < size keeps the unsigned test right for an empty list, where size() - 1 would
    // wrap; n + 1 points give n leg lines.
    for (std::size_t k = 0; k + 1 < pts.size(); ++k)
        picture.line(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y);

    // The measured view leaves the red ring to the marking that follows every draw.
    drawMarkers(picture, sheet, style, layout, request.cursorLine,
                request.view != MapView::Measured && request.cursorLine == 1);
    // Adjusted and closure pictures get the marker pass a second time, so the current point and
    // the origin ring lie over the first pass; the numbers come last and sit on top.
    if (request.view != MapView::Measured)
        markCurrentPoint(picture, sheet, style, layout, request.cursorLine);
    drawNumbers(picture, sheet, style, layout);

    out.layout = std::move(layout);
    out.blank = false;
    return out;
}

void pointNavi(DrawSurface& picture, const SurveySheet& sheet, const MapLayout& layout,
               int cursorLine) {
    markCurrentPoint(picture, sheet, readMapStyle(sheet.sys), layout, cursorLine);
}

}  // namespace kestrova
