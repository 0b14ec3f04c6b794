#pragma once

#include <array>

#include "core/print/page_composition.h"
#include "core/render/draw_surface.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"
#include "core/template/template.h"

namespace kestrova {

struct PrintRunResult {
    bool mapPrinted = false;  // the page came out (ticked, and something to draw)
    double totalArea = 0.0;   // ha, as the page printed it
    int fieldBookPages = 0;   // pages of field-book tables
};

// The print run after the user confirmed it: the operation-map page (when
// 施業図の印刷 is ticked) composed for the printer and ended, then the field-book
// tables of the sheets that ask for one. `layouts` are those of `sheets`;
// `request.target` is ignored.
PrintRunResult printRun(DrawSurface& printer, const std::array<SurveySheet, kSheetCount>& sheets,
                        const SheetLayouts& layouts, const Template& pageTemplate,
                        const PageRequest& request, bool printMap, double paperHeightTwips);

}  // namespace kestrova
