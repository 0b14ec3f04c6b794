/*
 * Computes a closed traverse from a sheet's legs: horizontal distances and heights, leg
 * components, point coordinates, closure sums, compass-rule adjustment, closing error, precision
 * and area, plus the shifted map positions of measured and adjusted points. computeTraverse runs
 * these steps in a fixed order because each reads arrays the one before filled. The remaining
 * functions judge the result against a precision limit and turn it into display texts and the
 * low-precision warning.
 */
#include "core/survey/traverse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/survey/map_style.h"
#include "core/survey/map_units.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

constexpr double kMapMargin = 1000.0;
constexpr double kAdjustedExtraMargin = 20.0;

double radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

// Latitude is positive to the south (azimuth 0 gives -h); each quadrant measures from the
// east-west axis: h = 10 at a = 30 gives r = 60°, departure 5, latitude -8.66.
void legComponents(double h, double a, double& departure, double& latitude) {
    // An azimuth outside 0..360, or NaN, matches no branch and leaves both at 0.
    departure = 0.0;
    latitude = 0.0;
    if (a == 0.0 || a == 360.0) {
        latitude = -h;
    } else if (a > 0.0 && a < 90.0) {
        double r = radians(90.0 - a);
        departure = h * std::cos(r);
        latitude = -(departure * std::tan(r));
    } else if (a == 90.0) {
        departure = h;
    } else if (a > 90.0 && a < 180.0) {
        double r = radians(a - 90.0);
        departure = h * std::cos(r);
        latitude = departure * std::tan(r);
    } else if (a == 180.0) {
        latitude = h;
    } else if (a > 180.0 && a < 270.0) {
        double r = radians(270.0 - a);
        departure = -(h * std::cos(r));
        latitude = -(departure * std::tan(r));
    } else if (a == 270.0) {
        departure = -h;
    } else if (a > 270.0 && a < 360.0) {
        double r = radians(a - 270.0);
        departure = -h * std::cos(r);
        latitude = departure * std::tan(r);
    }
}

namespace {

// Shifts map positions so the smallest lands in by the margins, added one after the
// other as the adjusted map always has (the sum of the two could round differently).
void placeOnMap(const TraverseResult::PointArray& coord, TraverseResult::PointArray& picture, int n,
                double extraMargin, double margin) {
    // smallest starts at 0, so positions shift only when some are negative.
    double smallest = 0.0;
    for (int k = 0; k <= n; ++k) {
        // Metres to map units at zoom 1 through the per-kilometre constant.
        picture[k] = coord[k] * kTwipsPerKmAtZoom1 / 1000.0;
        if (picture[k] < smallest) smallest = picture[k];
    }
    for (int k = 0; k <= n; ++k) {
        double p = picture[k] - smallest;
        if (extraMargin != 0.0) p += extraMargin;
        picture[k] = p + margin;
    }
}

std::int64_t precisionOf(double totalLength, double closingError) {
    // An exact closure returns kPrecisionThreshold.
    if (closingError == 0.0) return kPrecisionThreshold;
    // Half up: 1234 m walked over a 0.1 m error gives 12340.
    double n = basicInt(0.5 + totalLength / closingError);
    // Beyond 64 bits (or NaN from a degenerate sheet) there is nothing finer to say.
    if (!(n < 9.2e18)) return std::numeric_limits<std::int64_t>::max();
    // A negative ratio gives 0.
    if (n < 0) return 0;
    return static_cast<std::int64_t>(n);
}

}  // namespace

std::optional<TraverseResult> computeTraverse(const SurveySheet& sheet) {
    const int n = std::clamp(sheet.rowCount, 1, kPointLimit);
    const auto& rows = sheet.rows;

    double slopeSum = 0.0;
    for (int k = 1; k <= n; ++k) slopeSum += rows[k].slopeDistance;
    // With no slope distance at all there is nothing to compute.
    if (slopeSum == 0.0) return std::nullopt;

    TraverseResult r;
    for (int k = 0; k <= n; ++k) {
        double v = radians(rows[k].verticalAngle);
        // Row 0 is included; sideLength starts as the horizontal distance of every leg.
        double h = rows[k].slopeDistance * std::cos(v);
        r.horizontalDistance[k] = h;
        // h·tan v is the unrounded height, unlike the statistics profile.
        r.heightDifference[k] = h * std::tan(v);
        r.sideLength[k] = h;
    }
    for (int k = 1; k <= n; ++k)
        legComponents(r.horizontalDistance[k], rows[k].azimuth, r.departure[k], r.latitude[k]);

    r.x[0] = 0.0;
    r.y[0] = 0.0;
    for (int k = 1; k <= n; ++k) {
        // A radial row at 5 with fromPoint 2 is placed as point 2 plus leg 5's components.
        int from = rows[k].fromPoint;
        // A station that is not an earlier point cannot be measured from; such a leg
        // runs on from the previous point (files with one are refused when read).
        int origin = (from == k || from < 0 || from >= k) ? k - 1 : from;
        r.x[k] = r.x[origin] + r.departure[k];
        r.y[k] = r.y[origin] + r.latitude[k];
    }

    // Of several shots from one station only the last one is on the station chain.
    for (int k = 1; k <= n; ++k) {
        // Index k holds leg k + 1's labels, so this compares the starts of legs k and k + 1: legs
        // 3, 4, 5 all from one station leave out 3 and 4 and count 5.
        if (rows[k - 1].startLabel != rows[k].startLabel) {
            r.closureX += r.departure[k];
            r.closureY += r.latitude[k];
        }
    }

    // Measured positions get no extra margin.
    placeOnMap(r.x, r.pictureX, n, 0.0, kMapMargin);
    placeOnMap(r.y, r.pictureY, n, 0.0, kMapMargin);

    for (int k = 1; k <= n; ++k) {
        // A radial row's side becomes the straight distance from point k - 1 to point k, not the
        // shot's own length.
        if (rows[k].fromPoint != k) {
            double dx = r.x[k] - r.x[k - 1];
            double dy = r.y[k] - r.y[k - 1];
            r.sideLength[k] = std::sqrt(dx * dx + dy * dy);
        }
    }

    double running = 0.0;
    for (int k = 0; k <= n; ++k) {
        running += r.sideLength[k];
        // cumulativeLength[k] is the length walked from point 0 to point k; totalLength is the
        // last entry.
        r.cumulativeLength[k] = running;
    }
    r.totalLength = r.cumulativeLength[n];

    // Compass rule: each point moves by its share of the walked boundary.
    const double ex = r.x[0] - r.x[n];
    const double ey = r.y[0] - r.y[n];
    const double qx = ex / r.totalLength;
    const double qy = ey / r.totalLength;
    // End at x = 0.3 m after 300 m: qx = -0.001, so a point 100 m along moves -0.1 m. Points 0 and
    // n are pinned to the origin next.
    for (int k = 1; k <= n - 1; ++k) {
        r.adjustedX[k] = r.x[k] + r.cumulativeLength[k] * qx;
        r.adjustedY[k] = r.y[k] + r.cumulativeLength[k] * qy;
    }
    r.adjustedX[0] = r.adjustedY[0] = 0.0;
    r.adjustedX[n] = r.adjustedY[n] = 0.0;

    {
        double dx = r.x[n] - r.x[0];
        double dy = r.y[n] - r.y[0];
        // Distance from the last measured point back to point 0.
        r.closingError = std::sqrt(dx * dx + dy * dy);
    }
    r.precision = precisionOf(r.totalLength, r.closingError);

    // Adjusted positions get the 20-unit extra margin before the main one.
    placeOnMap(r.adjustedX, r.adjustedPictureX, n, kAdjustedExtraMargin, kMapMargin);
    placeOnMap(r.adjustedY, r.adjustedPictureY, n, kAdjustedExtraMargin, kMapMargin);

    double sumA = 0.0;
    double sumB = 0.0;
    // Shoelace sums over adjusted points with the wrap from n to 0: (0,0), (4,0), (0,3), (0,0)
    // give sumA 12 and sumB 0, area 6 m².
    for (int k = 0; k <= n - 1; ++k) {
        sumA += r.adjustedX[k] * r.adjustedY[k + 1];
        sumB += r.adjustedX[k + 1] * r.adjustedY[k];
    }
    sumA += r.adjustedX[n] * r.adjustedY[0];
    sumB += r.adjustedX[0] * r.adjustedY[n];
    r.areaSumA = sumA;
    r.areaSumB = sumB;
    r.area = std::fabs(sumA / 2.0 - sumB / 2.0);
    return r;
}

bool meetsClosureLimit(const TraverseResult& result, std::int64_t limit) {
    // An exact closure passes for any limit; otherwise N of 1/N must reach the limit.
    return result.closingError == 0.0 || result.precision >= limit;
}

ResultTexts resultTexts(const TraverseResult& result, std::int64_t limit) {
    ResultTexts t;
    t.area = formatFixed(result.area / 10000.0, 4);
    t.precision = precisionText(result.precision);
    t.closureX = formatFixed(result.closureX, 3);
    // Area in hectares to four places; closureY negated to show north positive.
    t.closureY = formatFixed(-result.closureY, 3);
    t.precisionLow = !meetsClosureLimit(result, limit);
    return t;
}

bool shouldWarnPrecision(const TraverseResult& result, const SysTable& sys, bool entryInProgress,
                         bool commandInProgress, std::int64_t limit) {
    // Only when the style switch holds any non-zero value, the limit is missed, and no entry or
    // command is running.
    return readMapStyle(sys).warnLowPrecision.on() && !meetsClosureLimit(result, limit) &&
           !entryInProgress && !commandInProgress;
}

std::string precisionWarningText(std::int64_t limit) {
    // The limit is inserted in decimal digits.
    return "測量の精度が 1/" + std::to_string(limit) + " を超えていません。再測量してください。";
}

}  // namespace kestrova
