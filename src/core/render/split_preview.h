#pragma once

#include <optional>

#include "core/render/draw_surface.h"
#include "core/render/map_layout.h"
#include "core/survey/survey_sheet.h"

namespace kestrova {

// The preview of a split on the main map: the part that goes into the new sheet in
// red over the map as it is drawn, and a red line along the cut.

inline constexpr Colour kSplitPreviewColour = 0x000000FF;

// Whether the line from point k to point k + 1 belongs to the part a split from s to
// t takes (t < s: t .. s; t > s: from t round past 0 to s).
bool splitTakesLine(int s, int t, int k);
// Whether point k lies on that part, its two ends included.
bool splitTakesPoint(int s, int t, int k);
// Whether the origin ring is drawn as part of it.
bool splitTakesOrigin(int s, int t);

// Slot 0's pen for the legs and the cut; a map drawn without lines still shows them
// solid, so the preview shows what is cut.
PenStyle splitPreviewPen(const SurveySheet& sheet);

// The cut from point s to point t at their places in the shown view; none for a
// blank map or a point it does not have.
struct SplitPreviewLine {
    MapPoint from;
    MapPoint to;
    PenStyle pen = PenStyle::Solid;
    Colour colour = kSplitPreviewColour;

    bool operator==(const SplitPreviewLine&) const = default;
};
std::optional<SplitPreviewLine> splitPreviewLine(const SurveySheet& sheet, const MapLayout& layout,
                                                 int s, int t);

// Legs, markers and origin ring of the shown view drawn again over it, the part a split
// from s to t takes in red and the rest in the line colour; points lying on the next
// are skipped as the map skips them. Leaves a solid pen, a transparent fill and the
// line colour. Draws nothing for a blank map.
void drawSplitPreview(DrawSurface& picture, const SurveySheet& sheet, const MapLayout& layout,
                      int s, int t);

}  // namespace kestrova
