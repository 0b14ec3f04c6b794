/*
 * Draws the map page for the printer, the preview or the magnifier. Each shown sheet's traverse
 * becomes legs, point markers and point numbers, and a north mark with the scale text is drawn for
 * each sheet. The page then gets either the template or the total area. PageComposer holds the
 * surface, a SurfaceTransform built from the request, the printer flag and the parsed scale, and
 * every page coordinate goes through that transform. The composePage overloads read the layouts
 * and compute the traverses when the caller did not, then add up the shown sheets' areas.
 * composeMapOverlay redraws only the maps and the first sheet's mark for the magnifier, and
 * magnifierView turns a preview click into its centre and shifts.
 */
#include "core/print/page_composition.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/print/print_layout.h"
#include "core/render/map_layout.h"
#include "core/render/point_marks.h"
#include "core/render/sheet_style.h"
#include "core/survey/forest_data.h"
#include "core/survey/forest_slots.h"
#include "core/survey/map_style.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"
#include "core/template/draw_template.h"

namespace kestrova {

namespace {

constexpr Colour kBlack = 0;
constexpr Colour kSelectedRed = rgb(255, 0, 0);
// The sheet's map origin on the page, before its own offsets.
constexpr double kMapOriginX = 1500.0;
constexpr double kMapOriginY = 7500.0;
// The north mark's place on the page, before its offsets.
constexpr double kMarkOriginX = 10000.0;
constexpr double kMarkOriginY = 7000.0;
// Map twips per metre at 1/1000 (a paper millimetre of 57.1 twips).
constexpr double kPageScaleBase = 1000.0;

int printerPenWidth(const MapStyle& style) { return style.thickOnPaper() ? 3 : 1; }

class PageComposer {
public:
    // An explicit divisor above 0 wins; otherwise the preview uses 5 and other targets use 1. The
    // shifts apply only to the magnifier and are 0 elsewhere.
    PageComposer(DrawSurface& surface, const PageRequest& request)
        : s_(surface),
          request_(request),
          t_{request.divisor > 0 ? request.divisor : pageDivisor(request.target),
             request.target == PageTarget::Magnifier ? request.shiftX : 0.0,
             request.target == PageTarget::Magnifier ? request.shiftY : 0.0},
          printer_(request.target == PageTarget::Printer),
          scale_(pageScale(request.scaleText)) {}

    void drawSheetMap(int index, const SurveySheet& sheet, const PrintLayout& layout,
                      const MapStyle& style, const TraverseResult& result);
    void drawNorthMark(const MapStyle& passStyle);
    void drawAreaText(double totalArea);
    void drawPageTemplate(const Template& pageTemplate, const SysTable& placeholders,
                          double totalArea, int lineWidth);
    bool printer() const { return printer_; }

private:
    // Font sizes shrink with the page, as lengths do.
    FontSpec scaledFont(FontSpec f) const {
        // The point size goes through the same length transform as lines, so text keeps its size
        // relative to the drawing on every target.
        f.size = t_.length(f.size);
        return f;
    }
    void line(MapPoint a, MapPoint b) { s_.line(t_.x(a.x), t_.y(a.y), t_.x(b.x), t_.y(b.y)); }
    void text(double pageX, double pageY, const std::string& value) {
        s_.moveTo(t_.x(pageX), t_.y(pageY));
        s_.printText(value);
    }

    DrawSurface& s_;
    const PageRequest& request_;
    SurfaceTransform t_;
    bool printer_;
    PageScale scale_;
    Colour markColour_ = kBlack;
};

void PageComposer::drawSheetMap(int index, const SurveySheet& sheet, const PrintLayout& layout,
                                const MapStyle& style, const TraverseResult& r) {
    const SheetPageTransform place = sheetPageTransform(layout, style, scale_.denominator);
    // Point k's position is read for k = 0 .. n, so n + 1 entries are needed. The clamp keeps the
    // reads within 1 .. kPointLimit.
    const int n = std::clamp(sheet.rowCount, 1, kPointLimit);

    std::vector<MapPoint> pts(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) pts[static_cast<std::size_t>(k)] = place.point(r, k);

    // The selected sheet turns red only on screen; paper always gets the sheet's own colours.
    const bool red = !printer_ && index == request_.selectedSheet;
    const Colour colour = red ? kSelectedRed : drawnColour(style.lineColour);
    const int width = printer_ ? printerPenWidth(style) : 1;
    const bool dot = style.marker == "点";

    PointMarkers markers;
    // The printer's dot is half the screen's.
    markers.radius = dot ? (printer_ ? 10.0 : 20.0) : markerRadius(style.marker);
    markers.filled = dot;
    markers.colour = colour;
    markers.penWidth = width;
    // On paper a measured map rings its start only for Sheet1.
    markers.originRing = !printer_ || !place.measured || index == 0;
    markers.ringColour = colour;
    markers.state = MarkerState::PerGroup;

    const FontStyleFlags flags = fontStyleFromName(style.fontStyle);
    PointNumbers numbers;
    numbers.interval = style.interval();
    numbers.measureFont = pageLabelMeasureFont();
    numbers.font =
        FontSpec{style.fontName, t_.length(style.fontPoints()), flags.bold, flags.italic};
    numbers.colour = red ? kSelectedRed : drawnColour(style.fontColour);

    auto legs = [&] {
        s_.setForeColour(colour);
        s_.setPen(penStyleFor(lineStyleFromName(style.lineStyle)), width);
        for (int k = 0; k < n; ++k)
            line(pts[static_cast<std::size_t>(k)], pts[static_cast<std::size_t>(k) + 1]);
    };
    auto marks = [&] { drawPointMarkers(s_, pts, markers, t_); };
    auto labels = [&] {
        if (style.showNumbers.on()) drawPointNumbers(s_, sheet, pts, numbers, t_);
    };

    // Paper gets the numbers first, so that lines cross over them; the screen writes
    // them last, where they stay readable.
    if (printer_) {
        labels();
        legs();
        marks();
    } else {
        legs();
        marks();
        labels();
    }
}

void PageComposer::drawNorthMark(const MapStyle& passStyle) {
    const double xm = request_.scaleMarkLeft + kMarkOriginX;
    const double ym = request_.scaleMarkTop + kMarkOriginY;
    // The chosen colour is kept in markColour_ so that drawAreaText writes the area in the same
    // colour. composePage calls this method once per sheet at the same place, so on paper the last
    // sheet's colour ends on top.
    markColour_ = printer_ ? drawnColour(passStyle.lineColour) : kBlack;
    s_.setForeColour(markColour_);
    s_.setPen(PenStyle::Solid, printer_ ? printerPenWidth(passStyle) : 1);
    // Every offset is in page units from the mark's origin; the scale text sits 2752 below it.
    line({xm, ym}, {xm, ym + 2304});
    line({xm, ym}, {xm - 320, ym + 768});
    line({xm - 320, ym + 768}, {xm + 192, ym + 1088});
    line({xm - 256, ym + 1408}, {xm + 256, ym + 1408});
    s_.setFont(scaledFont(scaleTextFont()));
    text(xm - 512, ym + 2752, "1 / " + scale_.text);
}

void PageComposer::drawAreaText(double totalArea) {
    const double xm = request_.scaleMarkLeft + kMarkOriginX;
    const double ym = request_.scaleMarkTop + kMarkOriginY;
    s_.setForeColour(markColour_);
    s_.setFont(scaledFont(scaleTextFont()));
    // Sits 500 below the scale text. It is only called after drawNorthMark has set markColour_.
    text(xm - 512, ym + 2752 + 500, formatFixed(totalArea, 2) + " ha");
}

void PageComposer::drawPageTemplate(const Template& pageTemplate, const SysTable& placeholders,
                                    double totalArea, int lineWidth) {
    TemplateDrawOptions options;
    // The template gets the page's divisor and shifts, so it lines up with the maps on every
    // target.
    options.divisor = t_.divisor;
    options.offsetX = request_.templateLeft;
    options.offsetY = request_.templateTop;
    options.shiftX = t_.shiftX;
    options.shiftY = t_.shiftY;
    options.sysTable = &placeholders;
    options.areaValue = totalArea;
    options.lineWidth = lineWidth;
    drawTemplate(s_, pageTemplate, options);
}

}  // namespace

MapPoint SheetPageTransform::point(const TraverseResult& r, int k) const {
    const auto i = static_cast<std::size_t>(k);
    // A measured map plots the raw picture coordinates; any other map plots the adjusted ones.
    const double px = measured ? r.pictureX[i] : r.adjustedPictureX[i];
    const double py = measured ? r.pictureY[i] : r.adjustedPictureY[i];
    // With origin 1500, fx 1, scale 2 (1/500) and px 100, the point lands at x 1700.
    return {originX + fx * scale * px, originY + fy * scale * py};
}

SheetPageTransform sheetPageTransform(const PrintLayout& layout, const MapStyle& style,
                                      double scaleDenominator, bool withOffsets) {
    const MapCalibration cal = mapCalibration(style);
    SheetPageTransform t;
    // With withOffsets false the map sits at the bare origin, ignoring the sheet's own top and
    // left.
    t.originX = kMapOriginX + (withOffsets ? layout.mapLeft : 0.0);
    t.originY = kMapOriginY + (withOffsets ? layout.mapTop : 0.0);
    // 1/1000 gives a factor of 1 and 1/500 gives 2, so a smaller denominator draws a larger map.
    t.scale = kPageScaleBase / scaleDenominator;
    t.fx = cal.fx;
    t.fy = cal.fy;
    t.measured = layout.measuredMap();
    return t;
}

double pageDivisor(PageTarget target) { return target == PageTarget::Preview ? 5.0 : 1.0; }

FontSpec pageLabelMeasureFont() { return FontSpec{"MS UI Gothic", 9.0, false, false}; }

FontSpec scaleTextFont() { return FontSpec{"ＭＳ Ｐ明朝", 12.0, false, false}; }

PageRequest pageRequestFromLayout(const PrintLayout& l, PageTarget target, int selectedSheet) {
    // The divisor and the shifts are not set here, so the composer falls back to the target's
    // default divisor.
    PageRequest r;
    r.target = target;
    r.scaleText = l.scaleDenominator;
    r.showScaleMark = l.showScaleMark;
    r.scaleMarkTop = l.scaleMarkTop;
    r.scaleMarkLeft = l.scaleMarkLeft;
    r.showTemplate = l.showTemplate;
    r.templateTop = l.templateTop;
    r.templateLeft = l.templateLeft;
    r.selectedSheet = selectedSheet;
    return r;
}

double sheetPrintArea(const SysTable& sys, double computedAreaM2) {
    // Hundredths of a hectare are passed through basicInt and then divided by 100, which cuts the
    // computed area to two places.
    double a = basicInt(100.0 * computedAreaM2 / 10000.0) / 100.0;
    // A typed area, read as half-width text up to its leading number, replaces the computed one.
    if (!sys[kTypedAreaSlot].isEmpty())
        a = readLeadingNumber(halfWidthText(sys.text(kTypedAreaSlot)));
    // Excluded land is negated, so it is taken off the page total.
    if (sys.number(kExcludedLandSlot) == 1.0) a = -a;
    return a;
}

SheetLayouts readPrintLayouts(const std::array<SurveySheet, kSheetCount>& sheets) {
    SheetLayouts layouts;
    for (std::size_t s = 0; s < layouts.size(); ++s) layouts[s] = readPrintLayout(sheets[s].sys);
    return layouts;
}

double composePage(DrawSurface& surface, const std::array<SurveySheet, kSheetCount>& sheets,
                   const Template& pageTemplate, const PageRequest& request) {
    return composePage(surface, sheets, readPrintLayouts(sheets), pageTemplate, request);
}

SheetResults computeSheetResults(const std::array<SurveySheet, kSheetCount>& sheets) {
    SheetResults results;
    for (std::size_t s = 0; s < sheets.size(); ++s)
        // A sheet without any measured distance is not computed; it draws no map and
        // counts only its typed area.
        if (sheets[s].rowCount > 1) results[s] = computeTraverse(sheets[s]);
    return results;
}

double composePage(DrawSurface& surface, const std::array<SurveySheet, kSheetCount>& sheets,
                   const SheetLayouts& layouts, const Template& pageTemplate,
                   const PageRequest& request) {
    return composePage(surface, sheets, layouts, computeSheetResults(sheets), pageTemplate,
                       request);
}

double composePage(DrawSurface& surface, const std::array<SurveySheet, kSheetCount>& sheets,
                   const SheetLayouts& layouts, const SheetResults& results,
                   const Template& pageTemplate, const PageRequest& request) {
    PageComposer page(surface, request);
    double totalArea = 0.0;
    // Left holding the style of Sheet10, the sheet drawn last, whose width the
    // template's lines take.
    MapStyle style;
    for (int s = 0; s < kSheetCount; ++s) {
        const SurveySheet& sheet = sheets[static_cast<std::size_t>(s)];
        const PrintLayout& layout = layouts[static_cast<std::size_t>(s)];
        // Read for every sheet, shown or not, so after the loop it holds Sheet10's style.
        style = readMapStyle(sheet.sys);
        const std::optional<TraverseResult>& result = results[static_cast<std::size_t>(s)];
        const bool shown = layout.showMap;
        if (shown && result) page.drawSheetMap(s, sheet, layout, style, *result);
        // Redrawn for every sheet at the same place, each time with that sheet's style.
        if (request.showScaleMark) page.drawNorthMark(style);
        // A shown sheet without a traverse still adds its typed area; its computed area counts as
        // 0.
        if (shown) totalArea += sheetPrintArea(sheet.sys, result ? result->area : 0.0);
    }

    if (request.showTemplate) {
        const int lineWidth = page.printer() ? printerPenWidth(style) : 1;
        // An out-of-range selection, such as the overlay's -1, falls back to Sheet1 for the
        // template's placeholders.
        const int selected = request.selectedSheet >= 0 && request.selectedSheet < kSheetCount
                                 ? request.selectedSheet
                                 : 0;
        page.drawPageTemplate(pageTemplate, sheets[static_cast<std::size_t>(selected)].sys,
                              totalArea, lineWidth);
    } else if (request.showScaleMark) {
        page.drawAreaText(totalArea);
    }
    return totalArea;
}

void composeMapOverlay(DrawSurface& surface, const std::array<SurveySheet, kSheetCount>& sheets,
                       const SheetLayouts& layouts, const SheetResults& results, double divisor,
                       double shiftX, double shiftY) {
    PageRequest request;
    request.target = PageTarget::Magnifier;  // the screen's thin lines, shifted
    request.divisor = divisor;
    request.shiftX = shiftX;
    request.shiftY = shiftY;
    // A selection of -1 matches no sheet, so nothing is drawn red.
    request.selectedSheet = -1;
    for (int s = 0; s < kSheetCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const PrintLayout& layout = layouts[i];
        if (!layout.showMap || !results[i]) continue;
        request.scaleText = layout.scaleDenominator;
        // A new composer is built for each sheet because the scale text is parsed in the
        // constructor, and every sheet's layout has its own scale.
        PageComposer page(surface, request);
        page.drawSheetMap(s, sheets[i], layout, readMapStyle(sheets[i].sys), *results[i]);
    }
    const PrintLayout& first = layouts[0];
    // Only Sheet1's layout decides whether the mark is drawn, where it goes and its scale text.
    if (!first.showScaleMark) return;
    request.scaleText = first.scaleDenominator;
    request.scaleMarkTop = first.scaleMarkTop;
    request.scaleMarkLeft = first.scaleMarkLeft;
    PageComposer page(surface, request);
    page.drawNorthMark(readMapStyle(sheets[0].sys));
}

MagnifierView magnifierView(double clickX, double clickY, double previewWidth, double previewHeight,
                            double magnifierWidth, double magnifierHeight, double fx, double fy) {
    MagnifierView v{clickX, clickY, 0.0, 0.0};
    // The centre is kept a tenth of the magnifier's size from each preview edge. With fx 1 and a
    // magnifier 2000 wide, the margin is 200, so a click at 50 is moved to 200.
    const double marginX = fx * magnifierWidth / 10.0;
    const double marginY = fy * magnifierHeight / 10.0;
    if (v.centreX > previewWidth - marginX) v.centreX = previewWidth - marginX;
    if (v.centreX < marginX) v.centreX = marginX;
    if (v.centreY > previewHeight - marginY) v.centreY = previewHeight - marginY;
    if (v.centreY < marginY) v.centreY = marginY;
    // The factor 5 matches the preview's divisor and takes the centre back to page units.
    // Continuing the example, the shift is 1000 - 1000 = 0.
    v.shiftX = magnifierWidth / 2.0 - 5.0 * fx * v.centreX;
    v.shiftY = magnifierHeight / 2.0 - 5.0 * fy * v.centreY;
    return v;
}

}  // namespace kestrova
