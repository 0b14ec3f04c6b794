/*
 * Derives the survey detail figures from a sheet's rows and its last traverse result.
 * recomputeIfStale refreshes the workspace's result when it is marked dirty; computeStatistics
 * walks the legs once, summing distances, cut heights and vertical angles while building the
 * height profile; statisticsTable turns the figures into label and text pairs. Only area,
 * precision and closure come from the result, so a stale result affects just those figures.
 */
#include "core/survey/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/survey/direction.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {

double radians(double degrees) { return degrees * kPi / 180.0; }

// Heights are cut to whole centimetres, always downwards, before they are summed.
double legHeight(double slope, double v) {
    // Example: 10 m at -20° gives 100·10·sin(-20°) = -342.02, cut down to -343, so -3.43 m.
    return basicInt(100.0 * slope * std::cos(v) * std::tan(v)) / 100.0;
}

// Azimuth of the way back from the last point to point 0.
double closureDirection(double east, double north) {
    // A sheet that closes exactly has no way back; 0 is returned without calling
    // twoPointDirection.
    if (east == 0.0 && north == 0.0) return 0.0;
    // The way back is the negated closure vector; the angle is turned by 90° and a result of 360
    // or more is brought down once.
    double azimuth = twoPointDirection(-east, -north).angle + 90.0;
    if (azimuth >= 360.0) azimuth -= 360.0;
    return azimuth;
}

}  // namespace

bool recomputeIfStale(Workspace& ws) {
    // A clean result is kept and false returned.
    if (!ws.dirty) return false;
    // computeTraverse gives none when no slope distance is entered; a blank result stands in.
    ws.result = computeTraverse(ws.working).value_or(TraverseResult{});
    ws.dirty = false;
    return true;
}

SurveyStatistics computeStatistics(const SurveySheet& sheet, const TraverseResult& result) {
    const int legs = measuredLegCount(sheet);
    SurveyStatistics s;
    s.pointCount = legs;
    // Square metres to hectares: 25 000 m² gives 2.5.
    s.areaHectares = result.area / 10000.0;
    s.closureX = result.closureX;
    // The result's closureY is negated so north is positive, as resultTexts also shows it.
    s.closureY = -result.closureY;
    s.closureDirection = closureDirection(s.closureX, s.closureY);
    s.closureDistance =
        std::sqrt(result.closureX * result.closureX + result.closureY * result.closureY);

    // Starting at ±infinity lets the first leg set both extremes whatever its angle.
    double largestAngle = -std::numeric_limits<double>::infinity();
    double smallestAngle = std::numeric_limits<double>::infinity();
    double weightedAngles = 0.0;
    double distance = 0.0;
    double height = 0.0;
    s.profile.reserve(static_cast<std::size_t>(legs) + 1);
    // Point 0 starts the profile, so it holds legs + 1 points.
    s.profile.push_back({0.0, 0.0});
    for (int k = 1; k <= legs; ++k) {
        const SurveyRow& row = sheet.rows[static_cast<std::size_t>(k)];
        const double slope = row.slopeDistance;
        const double v = radians(row.verticalAngle);
        s.totalSlopeDistance += slope;
        // Horizontal distance is summed unrounded, while each leg's height is cut before summing.
        distance += slope * std::cos(v);
        height += legHeight(slope, v);
        s.profile.push_back({distance, height});
        if (row.verticalAngle > largestAngle) largestAngle = row.verticalAngle;
        if (row.verticalAngle < smallestAngle) smallestAngle = row.verticalAngle;
        // Each |v| is weighted by slope: 10 m at +10° and 30 m at -30° give (100 + 900) / 40 =
        // 25°.
        weightedAngles += slope * std::fabs(row.verticalAngle);
        // Both extremes start at 0, so the highest is never negative and the lowest never
        // positive.
        s.highestPosition = std::max(s.highestPosition, height);
        s.lowestPosition = std::min(s.lowestPosition, height);
    }
    s.totalHorizontalDistance = distance;
    // A sheet without legs has no extremes; a plumb leg (-90) is a real one.
    if (s.pointCount > 0) {
        s.maxVerticalAngle = largestAngle;
        s.minVerticalAngle = smallestAngle;
    }
    // With no slope, or only level legs, the mean stays 0 and no division happens.
    if (weightedAngles != 0.0 && s.totalSlopeDistance != 0.0)
        s.meanVerticalAngle = weightedAngles / s.totalSlopeDistance;
    return s;
}

// Area and closure components get six decimals, the other measures three; precision goes through
// precisionText.
std::vector<std::pair<std::string, std::string>> statisticsTable(const SurveyStatistics& s,
                                                                 const TraverseResult& result) {
    return {
        {"測点数", std::to_string(s.pointCount)},
        {"面積 (ha)", formatFixed(s.areaHectares, 6)},
        {"測量精度", precisionText(result.precision)},
        {"Ｘ座標誤差 (m)", formatFixed(s.closureX, 6)},
        {"Ｙ座標誤差 (m)", formatFixed(s.closureY, 6)},
        {"方位誤差 (度)", formatFixed(s.closureDirection, 3)},
        {"距離誤差 (m)", formatFixed(s.closureDistance, 3)},
        {"総斜距離 (m)", formatFixed(s.totalSlopeDistance, 3)},
        {"総水平距離 (m)", formatFixed(s.totalHorizontalDistance, 3)},
        {"最大高低角 (度)", formatFixed(s.maxVerticalAngle, 3)},
        {"最小高低角 (度)", formatFixed(s.minVerticalAngle, 3)},
        {"平均高低角 (度)", formatFixed(s.meanVerticalAngle, 3)},
        {"最高位置 (m)", formatFixed(s.highestPosition, 3)},
        {"最低位置 (m)", formatFixed(s.lowestPosition, 3)},
    };
}

}  // namespace kestrova
