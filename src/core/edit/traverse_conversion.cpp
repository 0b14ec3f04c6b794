#include "core/edit/traverse_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/edit/row_commands.h"
#include "core/survey/direction.h"
#include "core/survey/map_units.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {

double radians(double degrees) { return kPi * degrees / 180.0; }

}  // namespace

Prompt conversionPrompt() {
    return {PromptKind::Question, kConversionQuestionText, kConversionCaption};
}

ConvertedLeg traverseLegBetween(double fromX, double fromY, double toX, double toY,
                                double heightDifference) {
    const double dx = toX - fromX;
    const double dy = toY - fromY;
    ConvertedLeg leg;
    leg.azimuth = halfDegree(mapAzimuth(dx, dy));
    if (leg.azimuth >= 360.0) leg.azimuth -= 360.0;

    const double distance = twoPointDirection(dx, dy).length;
    const double h = basicInt(100000.0 * distance / kTwipsPerKmAtZoom1) / 100.0;
    if (h <= 0.0) return leg;  // nothing to climb along: level, length 0

    double v = halfDegree(std::atan(heightDifference / h) * 180.0 / kPi);
    v = std::clamp(v, -kSteepestVerticalAngle, kSteepestVerticalAngle);
    leg.verticalAngle = v;
    leg.slopeDistance = h / std::cos(radians(v));
    return leg;
}

EditOutcome convertToTraverse(SurveySheet& sheet, const GridSelection& selection) {
    const int n = std::clamp(sheet.rowCount, 1, kPointLimit);

    // A sheet without any slope distance is not computed: all its points lie on 0.
    const auto traverse = computeTraverse(sheet);
    const TraverseResult computed = traverse ? *traverse : TraverseResult{};

    // Heights summed leg after leg in grid order, whatever station a leg starts from.
    std::array<double, kRowSlots> z{};
    double running = 0.0;
    for (int i = 0; i <= n; ++i) {
        const SurveyRow& r = sheet.rows[static_cast<std::size_t>(i)];
        const double v = radians(r.verticalAngle);
        const double hd = r.slopeDistance * std::cos(v);
        running += std::tan(v) * hd;
        z[static_cast<std::size_t>(i)] = running;
    }

    for (int line = 1; line <= n; ++line) {
        if (!sheet.isRadial(line)) continue;
        const int t = line == n - 1 ? 0 : line;
        const double dv = z[static_cast<std::size_t>(t)] - z[static_cast<std::size_t>(line - 1)];
        const auto p = static_cast<std::size_t>(line);
        const ConvertedLeg leg =
            traverseLegBetween(computed.pictureX[p - 1], computed.pictureY[p - 1],
                               computed.pictureX[p], computed.pictureY[p], dv);
        // Only a sheet already beyond measure (positions overflowing) gets here; its
        // shot keeps the values it has rather than taking none.
        if (!std::isfinite(leg.azimuth) || !std::isfinite(leg.verticalAngle) ||
            !std::isfinite(leg.slopeDistance))
            continue;
        SurveyRow& r = sheet.rows[p];
        r.azimuth = leg.azimuth;
        r.verticalAngle = leg.verticalAngle;
        r.slopeDistance = leg.slopeDistance;
    }

    releaseAllRadials(sheet);
    return outcomeAt(sheet, clampedSelection(sheet, selection), Redraw::Draw);
}

}  // namespace kestrova
