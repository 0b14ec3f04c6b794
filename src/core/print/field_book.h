#pragma once

#include <array>

#include "core/print/page_composition.h"
#include "core/render/draw_surface.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"

namespace kestrova {

// Every text of the field-book table.
FontSpec fieldBookFont();

// The table right-aligns numbers printed in a proportional font by shifting each one
// right by an indent chosen from its size. A value outside its column's ranges keeps
// the indent last used in that column kind; both start at 0 for a print run.
class FieldBookIndents {
public:
    // Point numbers and the area (0 <= v < 1000): 240 below 10, 125 below 100, else 0.
    double pointNumber(double v);
    // Measured values (-10000 < v < 100000): 485 for 0 <= v < 10, each further digit
    // about 120 less; a minus sign counts as a digit.
    double measuredValue(double v);

private:
    double pointNumber_ = 0.0;
    double measured_ = 0.0;
};

// Leg lines start here on a table's first page, and below the repeated column header
// on every further page; each line is this far below the one before.
inline constexpr double kFieldBookFirstLineY = 2550.0;
inline constexpr double kFieldBookNextPageLineY = 1250.0;
inline constexpr double kFieldBookLineStep = 250.0;
// A page is full once the next line would start below the paper's height less this.
inline constexpr double kFieldBookBottomMargin = 1500.0;

// Prints the field-book table of every sheet whose slot 17 is set (as `layouts`, those
// of `sheets`, read it) and that holds a leg, each sheet from a new page. Every page is
// a print document of its own, ended with DrawSurface::endPage; a document with nothing
// drawn is not ended, so no blank page comes out. `paperHeightTwips` is the paper's
// full height (A4 portrait 16838); positions are measured from the printable area.
// Returns the pages printed.
int printFieldBooks(DrawSurface& printer, const std::array<SurveySheet, kSheetCount>& sheets,
                    const SheetLayouts& layouts, double paperHeightTwips);

}  // namespace kestrova
