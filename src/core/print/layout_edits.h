#pragma once

#include <array>

#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"

namespace kestrova {

using StoredSheets = std::array<SurveySheet, kSheetCount>;

// The print window's edits of the sheets' page layout.

// A new common scale: every sheet but `anchor` keeps its place on the ground relative
// to the anchor's map, top_k = top_a + (top_k - top_a) * old / new (left alike), and
// slot 19 of all ten sheets becomes the new scale. A scale of 0 (a cleared box) moves
// nothing and is not stored.
void rescaleMaps(StoredSheets& sheets, int anchor, double oldScale, double newScale);

// A sheet's map position: slot 21 (上位置) or 22 (左位置).
enum class MapEdge { Top, Left };
// Sets the anchor's map position; with `together` the other nine sheets first move by
// the same difference, so that all maps move as one.
void setMapPosition(StoredSheets& sheets, int anchor, MapEdge edge, double value, bool together);

// The page-wide switches of the print window as its boxes show them.
struct PageChecks {
    bool printMap = true;       // 施業図の印刷
    bool showScaleMark = true;  // 縮尺の表示
    bool showTemplate = true;   // 様式の表示
};
// The print button: some sheet asks for its field book, or the map page is printed and
// has something on it (a shown sheet map, the north mark or the template).
bool printButtonEnabled(const StoredSheets& sheets, const PageChecks& checks);

// Box limits: typed values are clamped when their box is left.
inline constexpr double kMinScale = 100;
inline constexpr double kMaxScale = 99999;
inline constexpr double kPositionLimit = 99999;
double clampScale(double typed);
double clampPosition(double typed);

}  // namespace kestrova
