#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/print/print_layout.h"
#include "core/render/draw_surface.h"
#include "core/render/map_layout.h"
#include "core/survey/map_style.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"
#include "core/survey/workspace.h"
#include "core/template/template.h"

namespace kestrova {

// Where the operation-map page is drawn. The preview shows the page at a fifth and
// the magnifier at full size, both marking the selected sheet red and drawing thin
// lines; the printer draws each sheet in its own colour and line width.
enum class PageTarget { Preview, Magnifier, Printer };

// Page twips per surface twip for a target: 5 for the preview, else 1.
double pageDivisor(PageTarget target);

// Point numbers are centred by their extent in the print window's own font (the
// system's dialog font), whatever font they print in and whatever the surface, so
// that their places are the same on the preview and on paper.
FontSpec pageLabelMeasureFont();
// The scale text under the north mark, and the area written below it.
FontSpec scaleTextFont();

// The page-wide settings of the print window and the target. Sheet-specific layout
// (map kind and place, showMap, drawing slots, calibration, area slots) comes from
// each sheet's own table.
struct PageRequest {
    PageTarget target = PageTarget::Preview;
    // Added to every surface position after dividing: the magnifier's centring.
    double shiftX = 0.0;
    double shiftY = 0.0;
    std::string scaleText = "1000";  // the scale box as typed
    bool showScaleMark = true;
    double scaleMarkTop = 0.0;
    double scaleMarkLeft = 0.0;
    bool showTemplate = true;
    double templateTop = 0.0;
    double templateLeft = 0.0;
    int selectedSheet = 0;  // the print window's sheet tab: red on screen, placeholders
    // Page twips per surface twip; 0 takes the target's own (pageDivisor).
    double divisor = 0.0;
};

// Where a sheet's points land on the page (page twips) at the common scale 1/N: the
// page origin (1500, 7500) moved by the sheet's map offsets, the map positions of the
// kind the sheet prints (measured or adjusted) scaled by 1000 / N and stretched by the
// sheet's own print calibration. The print window's page, the point join and the
// template designer's map overlay all place points through this.
struct SheetPageTransform {
    double originX = 1500.0;
    double originY = 7500.0;
    double scale = 1.0;  // 1000 / N
    double fx = 1.0;
    double fy = 1.0;
    bool measured = false;

    MapPoint point(const TraverseResult& result, int k) const;
};
// `withOffsets` false leaves the sheet's own offsets out (the point join's start).
SheetPageTransform sheetPageTransform(const PrintLayout& layout, const MapStyle& style,
                                      double scaleDenominator, bool withOffsets = true);

// The page-wide part of a sheet's print layout (the scale, the north mark and template
// switches and places), as the print window opens with it.
PageRequest pageRequestFromLayout(const PrintLayout& layout, PageTarget target, int selectedSheet);

// The print layouts of the ten sheets, read once for a page or a print run.
using SheetLayouts = std::array<PrintLayout, kSheetCount>;
SheetLayouts readPrintLayouts(const std::array<SurveySheet, kSheetCount>& sheets);

// Each sheet's traverse as the page draws it: none for a sheet without legs. A window
// that redraws the page at every keystroke computes them once, as the rows do not
// change while it is open.
using SheetResults = std::array<std::optional<TraverseResult>, kSheetCount>;
SheetResults computeSheetResults(const std::array<SurveySheet, kSheetCount>& sheets);

// Draws the operation map of the ten sheets onto a cleared surface: each shown map at
// its place and the common scale, the north mark with the scale text, the template
// with the sheet data, and the area sum. Each sheet's traverse is computed afresh
// from its rows; the sheets themselves are not changed. Returns the total area (ha)
// the page prints.
double composePage(DrawSurface& surface, const std::array<SurveySheet, kSheetCount>& sheets,
                   const Template& pageTemplate, const PageRequest& request);
// The same with the sheets' layouts already read (`layouts[s]` is that of sheets[s]).
double composePage(DrawSurface& surface, const std::array<SurveySheet, kSheetCount>& sheets,
                   const SheetLayouts& layouts, const Template& pageTemplate,
                   const PageRequest& request);
// The same with the traverses already computed (`results[s]` is that of sheets[s]).
double composePage(DrawSurface& surface, const std::array<SurveySheet, kSheetCount>& sheets,
                   const SheetLayouts& layouts, const SheetResults& results,
                   const Template& pageTemplate, const PageRequest& request);

// The template designer's map overlay: each shown map as the screen draws the page, but
// at its own sheet's scale (slot 19, 0 counting as 1000) and none in red; then, when
// Sheet1 shows it, the north mark with Sheet1's scale. No template and no area.
void composeMapOverlay(DrawSurface& surface, const std::array<SurveySheet, kSheetCount>& sheets,
                       const SheetLayouts& layouts, const SheetResults& results, double divisor,
                       double shiftX, double shiftY);

// The area a sheet adds to the page total (ha): its computed area cut to hundredths,
// or the typed area of slot 39 when there is one, negative for 除地 (slot 41).
// `computedAreaM2` is 0 for a sheet without a computable traverse.
double sheetPrintArea(const SysTable& sys, double computedAreaM2);

// The magnifier's view of the page: the clicked preview point (preview twips) is
// kept far enough from the preview's edges that the view never shows beyond the page,
// and the shift puts that page point in the middle of the magnifier.
struct MagnifierView {
    double centreX = 0.0;  // the clicked point after the clamps, preview twips
    double centreY = 0.0;
    double shiftX = 0.0;  // PageRequest::shiftX for the magnifier target
    double shiftY = 0.0;
};
MagnifierView magnifierView(double clickX, double clickY, double previewWidth, double previewHeight,
                            double magnifierWidth, double magnifierHeight, double fx, double fy);

}  // namespace kestrova
