#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"
#include "core/survey/workspace.h"

namespace kestrova {

// One point of the height profile: walked horizontal distance and height from point 0.
struct ProfilePoint {
    double distance = 0.0;  // H_1 + ... + H_k
    double height = 0.0;    // P_k, the leg heights cut to whole centimetres, summed
};

// The figures of the survey detail window. They cover legs 1 .. rowCount - 1: the
// open entry line at the end is never counted. A full sheet has no open line, so its
// leg 500 counts once it holds a value.
struct SurveyStatistics {
    int pointCount = 0;                    // 測点数
    double areaHectares = 0.0;             // 面積 (ha)
    double closureX = 0.0;                 // Ｘ座標誤差, east positive
    double closureY = 0.0;                 // Ｙ座標誤差, north positive
    double closureDirection = 0.0;         // 方位誤差: azimuth from the last point back to 0
    double closureDistance = 0.0;          // 距離誤差
    double totalSlopeDistance = 0.0;       // 総斜距離
    double totalHorizontalDistance = 0.0;  // 総水平距離
    double maxVerticalAngle = 0.0;         // 最大高低角, 0 for a sheet without legs
    double minVerticalAngle = 0.0;         // 最小高低角, likewise
    double meanVerticalAngle = 0.0;        // 平均高低角, slope-weighted mean of |v|
    double highestPosition = 0.0;          // 最高位置, never below 0
    double lowestPosition = 0.0;           // 最低位置, never above 0

    // Points 0 .. pointCount in grid order (radial shots included).
    std::vector<ProfilePoint> profile;
};

// `result` is the sheet's current TraverseResult (a blank one when the sheet was never
// computed); only its area, precision and closure sums are read. Distances and heights
// come from the rows themselves.
SurveyStatistics computeStatistics(const SurveySheet& sheet, const TraverseResult& result);

// Figures read the workspace's TraverseResult, which an entry with live update off
// leaves behind the legs (`dirty`). Recomputes it then, quietly (no question, no
// drawing); a sheet with nothing measured gets the blank result. True when it did.
bool recomputeIfStale(Workspace& ws);

// Label and display text of each figure, in window order. The precision is read from
// `result`, as the main window's precision box does.
std::vector<std::pair<std::string, std::string>> statisticsTable(const SurveyStatistics& stats,
                                                                 const TraverseResult& result);

}  // namespace kestrova
