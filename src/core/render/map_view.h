#pragma once

#include <string>
#include <vector>

#include "core/render/draw_surface.h"
#include "core/render/map_layout.h"
#include "core/render/point_marks.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// Point numbers are centred with the main window's own font, whatever font they
// are printed in, so that their place does not move with the label font.
FontSpec numberMeasureFont();

// What one draw needs besides the sheet and its traverse result.
struct MapRequest {
    MapView view = MapView::Measured;
    double zoom = 1.0;   // the sheet's zoom; the closure view draws at 500 % regardless
    int cursorLine = 1;  // grid cursor line; point cursorLine - 1 is marked red
    FrameSize frame;
};

// Outcome of a draw. The caller copies zoom and mapTooLarge back into the working
// sheet's view, sizes the picture and the bars from the layout, and places the
// picture with zumenCenter.
struct MapDrawResult {
    MapLayout layout;
    double zoom = 1.0;         // after the draw: 5 in the closure view, lower after a failure
    bool drawRetry = false;    // the picture could not be made; the zoom was lowered
    bool drawFailed = false;   // set with drawRetry, and when the map cannot be shown at all
    bool mapTooLarge = false;  // the sheet's flag after the draw (kept or newly raised)
    bool blank = true;         // the picture holds nothing but the clear
};

// Draws one view from a cleared picture. Nothing beyond the clear for an empty sheet.
// A measured or adjusted picture larger than kMaxPictureTwips is not drawn: the
// zoom steps down as by zoomOut and drawRetry and drawFailed are set; at 5 % (where
// zoomOut has nothing left to lower) mapTooLarge is raised instead, drawRetry stays
// clear and the map stays blank. A sheet whose mapTooLarge is already set gets a
// blank measured or adjusted picture with drawRetry and drawFailed set.
// The adjusted and closure views mark the current point (pointNavi) before writing
// the numbers; after the measured view the caller marks it.
MapDrawResult drawMap(DrawSurface& picture, const SurveySheet& sheet, const TraverseResult& result,
                      const MapRequest& request);

// Marks the current point: draws every marker of the view again over the
// map, the start of the leg under the grid cursor red, then the origin ring (red
// while the cursor is on line 1). Draws nothing for an empty sheet or a blank layout.
void pointNavi(DrawSurface& picture, const SurveySheet& sheet, const MapLayout& layout,
               int cursorLine);

}  // namespace kestrova
