/*
 * Sets up, counts and checks the rows of a survey sheet. clearSheet writes default chain labels
 * into every row slot, measuredLegCount and isEmptySheet tell how much of the sheet is measured,
 * and legValueAsTyped rounds and range-checks a value as a leg stores it.
 */
#include "core/survey/survey_sheet.h"

#include <algorithm>
#include <cmath>

#include "core/survey/numbers.h"

namespace kestrova {

void clearSheet(SurveySheet& sheet) {
    for (int k = 0; k < kRowSlots; ++k) {
        SurveyRow& r = sheet.rows[static_cast<std::size_t>(k)];
        r.azimuth = 0.0;
        r.verticalAngle = 0.0;
        r.slopeDistance = 0.0;
        r.fromPoint = k;
        r.startLabel = k;
        // Index 499 holds leg 500's labels; its end label 0 makes the last leg close on point 0.
        r.endLabel = (k == kPointLimit - 1) ? 0 : k + 1;
        // Slot 500 wraps to 1; every other slot points to k + 1.
        r.nextPoint = (k == kPointLimit) ? 1 : k + 1;
        // Every row starts as a traverse leg, since fromPoint equals k.
        r.radialMark = kTraverseMark;
    }
    sheet.rowCount = 1;
}

SurveySheet makeStartSheet() {
    SurveySheet sheet;
    clearSheet(sheet);
    sheet.rows[kPointLimit - 1].endLabel = kPointLimit;
    return sheet;
}

int measuredLegCount(const SurveySheet& sheet) {
    const int n = std::clamp(sheet.rowCount, 1, kPointLimit);
    // A full sheet has no open line: rowCount 500 with row 500 all zero gives 499, with any value
    // set gives 500.
    if (n == kPointLimit) {
        const SurveyRow& last = sheet.rows[static_cast<std::size_t>(kPointLimit)];
        if (last.azimuth != 0.0 || last.verticalAngle != 0.0 || last.slopeDistance != 0.0)
            return kPointLimit;
    }
    return n - 1;
}

bool isEmptySheet(const SurveySheet& sheet) {
    // Only rowCount and row 1 are looked at.
    const SurveyRow& leg1 = sheet.rows[1];
    return sheet.rowCount == 1 && leg1.azimuth == 0.0 && leg1.slopeDistance == 0.0 &&
           leg1.verticalAngle == 0.0;
}

std::optional<double> legValueAsTyped(LegMeasure kind, double value) {
    // Rounded by formatting and reading back: azimuth 359.96 becomes 360.0, which is then kept as
    // 0.
    const double rounded =
        readLeadingNumber(formatFixed(value, kind == LegMeasure::SlopeDistance ? 2 : 1));
    if (!std::isfinite(rounded)) return std::nullopt;
    switch (kind) {
        case LegMeasure::Azimuth:
            if (rounded < 0.0 || rounded > 360.0) return std::nullopt;
            return rounded == 360.0 ? 0.0 : rounded;
        case LegMeasure::VerticalAngle:
            // -90 is accepted, 90 is not.
            if (rounded < -90.0 || rounded >= 90.0) return std::nullopt;
            return rounded;
        case LegMeasure::SlopeDistance:
            if (rounded < 0.0) return std::nullopt;
            return rounded;
    }
    return std::nullopt;
}

}  // namespace kestrova
