#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/edit/grid_selection.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"

namespace kestrova {

// Cutting a closed survey along a line between two of its points: the part on one
// side, closed by the joining leg, becomes a new survey in a free stored sheet.
//
// With n the sheet's rowCount, the closed polygon has the points 0 .. n - 2; leg k
// (1 .. n - 1) runs from point k - 1 to point k, and the last measured leg closes on
// point 0. Points are neighbours when their numbers differ by 1, and 0 and n - 2 are.

inline constexpr char kSplitCaption[] = "測量図の分断";
inline constexpr char kNoFreeSheetText[] =
    "Sheetに空きがありません。測量図を分断するには１以上のSheetの空きが必要です。";
inline constexpr char kSplitReleaseNotice[] =
    "分断図のすべての放射は解除されます。再度設定して下さい。";

// The command needs a header and two data lines in the grid.
bool canStartSplit(const SurveySheet& working);

// The stored sheet a split writes into: one with a single line and nothing measured.
// The lowest-numbered free sheet wins; none when all ten hold legs.
std::optional<int> freeSheetForSplit(const Workspace& ws);

// Asked whenever the sheet asks before radial shots are released (slot 10), whether
// or not the survey has any.
std::optional<Prompt> splitPrompt(const SurveySheet& working);

// A point's entry in the two lists: "測点" and the number with its sign place ("測点 5").
std::string pointEntryText(int point);

// The first list: the points 0 .. n - 2 in order.
std::vector<int> firstPointChoices(int rowCount);

// The first point offered when the window opens: the start of the leg under the grid
// cursor, or of the last measured leg when the cursor is on the open line.
int presetFirstPoint(int cursorLine, int rowCount);

// The second list for first point s: every point that is not s or one of its
// neighbours, point 0 first, n - 2 last. Empty when s is not a point of the polygon and
// for n <= 4, where every point is a neighbour.
std::vector<int> secondPointChoices(int rowCount, int s);

// The legs of `working` that follow the joining leg s -> t in the new survey: t + 1
// onwards, past the closing leg round to leg 1, up to leg s (up to the closing leg
// when s is 0). Empty when t is not a choice for s.
std::vector<int> splitLegSequence(int rowCount, int s, int t);

// Writes the new survey from s over the joining leg to t and on along the sheet's own
// legs back to s into `target`: rows 0 .. m (m = legs + 1, the open line), every leg a
// traverse leg, labels in order, the settings slots of `working`, no file name, no
// georeference and `zoom`. Rows above m and the rest of the target's view stay. The
// joining leg is read off the adjusted map with the heights summed leg after leg, as
// traverse conversion does, so it is on the half-degree grid and never divides by a zero
// distance.
// False (target untouched) when t is not a choice for s.
bool splitSurvey(const SurveySheet& working, int s, int t, double zoom, SurveySheet& target);

// The zoom the new sheet takes: the map's, or in the closure view the zoom in force
// before the closure view was entered.
double splitZoom(const Workspace& ws, bool closureShown);

// splitSurvey of the working sheet into stored sheet `freeSheet`.
bool splitIntoFreeSheet(Workspace& ws, int freeSheet, int s, int t, bool closureShown);

// "Sheet 3 に分断した測量図を作成しました。" for stored sheet index 2.
std::string splitDoneText(int freeSheet);

}  // namespace kestrova
