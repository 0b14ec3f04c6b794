#include "core/survey/blunders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {

double radians(double degrees) { return degrees * kPi / 180.0; }

bool meets(std::int64_t precision, double closingError, std::int64_t limit) {
    return closingError == 0.0 || precision >= limit;
}

struct Candidate {
    BlunderHint hint;
    double screened = 0.0;  // L / e from the leg's change alone
};

// Distances whose digits, as the grid shows them, are the typed ones with two neighbours
// swapped ("23.40": 32.40, 24.30, 23.04).
std::vector<double> digitSwaps(double typed) {
    // The grid's text; a typed distance already has two decimals, so no rounding rule
    // of formatFixed comes into play and the cheaper printf serves.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", typed);
    const std::string text = buffer;
    std::vector<std::size_t> digits;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9') digits.push_back(i);
    std::vector<double> values;
    for (std::size_t j = 0; j + 1 < digits.size(); ++j) {
        std::string swapped = text;
        if (swapped[digits[j]] == swapped[digits[j + 1]]) continue;
        std::swap(swapped[digits[j]], swapped[digits[j + 1]]);
        // Nobody writes "010.00": a zero swapped to the front is no slip of the pen.
        if (swapped[0] == '0' && swapped.size() > 1 && swapped[1] != '.') continue;
        values.push_back(readLeadingNumber(swapped));
    }
    return values;
}

// The point a leg runs from, as the traverse takes it.
int originOf(const SurveySheet& sheet, int k) {
    const int from = sheet.rows[static_cast<std::size_t>(k)].fromPoint;
    return (from == k || from < 0 || from >= k) ? k - 1 : from;
}

}  // namespace

BlunderSearch findBlunders(const SurveySheet& sheet, const TraverseResult& result,
                           std::int64_t limit) {
    BlunderSearch search;
    search.needed = !meets(result.precision, result.closingError, limit);
    if (!search.needed) return search;
    const int n = std::clamp(sheet.rowCount, 1, kPointLimit);
    const double ex = result.x[n] - result.x[0];
    const double ey = result.y[n] - result.y[0];
    const double total = result.totalLength;

    // Only legs on the way from point 0 to the closing point move it.
    std::vector<bool> onChain(static_cast<std::size_t>(n) + 1, false);
    for (int j = n; j > 0; j = originOf(sheet, j)) onChain[static_cast<std::size_t>(j)] = true;

    std::vector<Candidate> candidates;
    for (int k = 1; k <= n; ++k) {
        const SurveyRow& row = sheet.rows[static_cast<std::size_t>(k)];
        if (!onChain[static_cast<std::size_t>(k)] || row.slopeDistance <= 0.0) continue;
        const double h = result.horizontalDistance[k];
        const double departure = result.departure[k];
        const double latitude = result.latitude[k];
        // The leg with a new horizontal distance and azimuth: what it leaves of the
        // misclosure, the boundary's length changing with the distance.
        auto consider = [&](BlunderField field, BlunderSlip slip, double typed, double value,
                            double newH, double newAzimuth) {
            if (!std::isfinite(newH) || newH < 0.0) return;
            double d = 0.0;
            double l = 0.0;
            legComponents(newH, newAzimuth, d, l);
            const double e = std::hypot(ex + d - departure, ey + l - latitude);
            const double screened = e == 0.0 ? INFINITY : (total + newH - h) / e;
            // Generous: the exact figure is taken below for those that come near.
            if (screened < 0.9 * static_cast<double>(limit) - 1.0) return;
            BlunderHint hint;
            hint.leg = k;
            hint.field = field;
            hint.slip = slip;
            hint.typed = typed;
            hint.corrected = value;  // brought to the grid's decimals when verified
            candidates.push_back({hint, screened});
        };
        const double s = row.slopeDistance;
        const double v = row.verticalAngle;
        const double a = row.azimuth;
        const double cosV = std::cos(radians(v));
        auto distance = [&](BlunderSlip slip, double corrected) {
            if (corrected > 0.0)
                consider(BlunderField::SlopeDistance, slip, s, corrected, corrected * cosV, a);
        };
        for (double tape : {-20.0, -10.0, 10.0, 20.0})
            distance(std::fabs(tape) == 10.0 ? BlunderSlip::Tape10 : BlunderSlip::Tape20, s + tape);
        for (double swapped : digitSwaps(s)) distance(BlunderSlip::DigitSwap, swapped);

        for (double turn : {-90.0, -10.0, 10.0, 90.0, 180.0}) {
            const BlunderSlip slip = turn == 180.0             ? BlunderSlip::BackBearing
                                     : std::fabs(turn) == 90.0 ? BlunderSlip::Bearing90
                                                               : BlunderSlip::Bearing10;
            const double corrected = std::fmod(a + turn + 360.0, 360.0);
            consider(BlunderField::Azimuth, slip, a, corrected, h, corrected);
        }

        // A vertical angle changes only the horizontal distance.
        auto vertical = [&](BlunderSlip slip, double corrected) {
            if (corrected < -90.0 || corrected >= 90.0) return;
            consider(BlunderField::VerticalAngle, slip, v, corrected,
                     s * std::cos(radians(corrected)), a);
        };
        if (v != 0.0) {
            vertical(BlunderSlip::VerticalSign, -v);
            vertical(BlunderSlip::VerticalDigit, v * 10.0);
            vertical(BlunderSlip::VerticalDigit, v / 10.0);
        }
        vertical(BlunderSlip::Vertical10, v + 10.0);
        vertical(BlunderSlip::Vertical10, v - 10.0);

        if (h > 0.0) {
            // The distance that takes out the misclosure's part along the leg.
            const double along = -(ex * departure + ey * latitude) / h;
            if (cosV > 0.0) distance(BlunderSlip::FreeDistance, (h + along) / cosV);
            // The bearing that points the leg at where its end should have been.
            const double wantedD = departure - ex;
            const double wantedL = latitude - ey;
            if (wantedD != 0.0 || wantedL != 0.0) {
                double corrected = std::atan2(wantedD, -wantedL) * 180.0 / kPi;
                if (corrected < 0.0) corrected += 360.0;
                consider(BlunderField::Azimuth, BlunderSlip::FreeBearing, a, corrected, h,
                         corrected);
            }
        }
    }

    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        if (x.hint.typicalSlip() != y.hint.typicalSlip()) return x.hint.typicalSlip();
        if (x.screened != y.screened) return x.screened > y.screened;
        if (x.hint.leg != y.hint.leg) return x.hint.leg < y.hint.leg;
        if (x.hint.field != y.hint.field) return x.hint.field < y.hint.field;
        return x.hint.slip < y.hint.slip;
    });

    // The exact figures, as the program shows them once the corrected value is typed.
    SurveySheet trial = sheet;
    std::set<std::pair<int, BlunderField>> taken;
    // In the order of the screen, which the exact figures seldom change: a long boundary
    // may have hundreds of legs that close it, and each exact figure is a whole
    // computation.
    for (const Candidate& candidate : candidates) {
        if (search.hints.size() == kMostBlunderHints) break;
        BlunderHint hint = candidate.hint;
        if (taken.count({hint.leg, hint.field})) continue;
        const LegMeasure kind = hint.field == BlunderField::Azimuth ? LegMeasure::Azimuth
                                : hint.field == BlunderField::SlopeDistance
                                    ? LegMeasure::SlopeDistance
                                    : LegMeasure::VerticalAngle;
        // Bearings turned past north come round to 0-360 first.
        const double value = kind == LegMeasure::Azimuth
                                 ? std::fmod(std::fmod(hint.corrected, 360.0) + 360.0, 360.0)
                                 : hint.corrected;
        const auto typed = legValueAsTyped(kind, value);
        if (!typed || *typed == hint.typed) continue;
        hint.corrected = *typed;
        SurveyRow& row = trial.rows[static_cast<std::size_t>(hint.leg)];
        const SurveyRow kept = row;
        switch (hint.field) {
            case BlunderField::SlopeDistance:
                row.slopeDistance = hint.corrected;
                break;
            case BlunderField::Azimuth:
                row.azimuth = hint.corrected;
                break;
            case BlunderField::VerticalAngle:
                row.verticalAngle = hint.corrected;
                break;
        }
        const auto after = computeTraverse(trial);
        row = kept;
        if (!after || !meets(after->precision, after->closingError, limit)) continue;
        hint.precisionAfter = after->precision;
        hint.closingErrorAfter = after->closingError;
        taken.insert({hint.leg, hint.field});
        search.hints.push_back(hint);
    }
    std::stable_sort(search.hints.begin(), search.hints.end(), [](const auto& x, const auto& y) {
        if (x.typicalSlip() != y.typicalSlip()) return x.typicalSlip();
        // An exact closure shows as 1/300 but is the best there is.
        const auto rank = [](const BlunderHint& h) {
            return h.closingErrorAfter == 0.0 ? INFINITY : static_cast<double>(h.precisionAfter);
        };
        if (rank(x) != rank(y)) return rank(x) > rank(y);
        return x.leg < y.leg;
    });
    return search;
}

const char* blunderFieldKey(BlunderField field) {
    switch (field) {
        case BlunderField::SlopeDistance:
            return "slopeDistance";
        case BlunderField::Azimuth:
            return "azimuth";
        case BlunderField::VerticalAngle:
            return "verticalAngle";
    }
    return "slopeDistance";
}

const char* blunderSlipKey(BlunderSlip slip) {
    switch (slip) {
        case BlunderSlip::Tape10:
            return "tape10";
        case BlunderSlip::Tape20:
            return "tape20";
        case BlunderSlip::DigitSwap:
            return "digitSwap";
        case BlunderSlip::Bearing10:
            return "bearing10";
        case BlunderSlip::Bearing90:
            return "bearing90";
        case BlunderSlip::BackBearing:
            return "backBearing";
        case BlunderSlip::VerticalSign:
            return "verticalSign";
        case BlunderSlip::VerticalDigit:
            return "verticalDigit";
        case BlunderSlip::Vertical10:
            return "vertical10";
        case BlunderSlip::FreeDistance:
            return "freeDistance";
        case BlunderSlip::FreeBearing:
            return "freeBearing";
    }
    return "";
}

std::string blunderHintText(const BlunderHint& hint) {
    const bool distance = hint.field == BlunderField::SlopeDistance;
    const char* name = distance                              ? "斜距離"
                       : hint.field == BlunderField::Azimuth ? "方位角"
                                                             : "高低角";
    const int decimals = distance ? 2 : 1;
    const char* unit = distance ? " m" : "°";
    const char* why = "";
    switch (hint.slip) {
        case BlunderSlip::Tape10:
            why = "（10 m の誤り）";
            break;
        case BlunderSlip::Tape20:
            why = "（20 m の誤り）";
            break;
        case BlunderSlip::DigitSwap:
            why = "（数字の入れ違い）";
            break;
        case BlunderSlip::Bearing10:
            why = "（10° の読み誤り）";
            break;
        case BlunderSlip::Bearing90:
            why = "（90° の読み誤り）";
            break;
        case BlunderSlip::BackBearing:
            why = "（逆方位の記入）";
            break;
        case BlunderSlip::VerticalSign:
            why = "（高低角の符号の誤り）";
            break;
        case BlunderSlip::VerticalDigit:
            why = "（高低角の桁の誤り）";
            break;
        case BlunderSlip::Vertical10:
            why = "（高低角の 10° の誤り）";
            break;
        case BlunderSlip::FreeDistance:
        case BlunderSlip::FreeBearing:
            break;
    }
    return "測線 " + std::to_string(hint.leg) + " の" + name + " " +
           formatFixed(hint.typed, decimals) + unit + " を " + (hint.typicalSlip() ? "" : "約 ") +
           formatFixed(hint.corrected, decimals) + unit + " にすると " +
           // An exact closure shows as 1/300, which would read as barely enough.
           (hint.closingErrorAfter == 0.0 ? std::string("誤差なく閉合します")
                                          : precisionText(hint.precisionAfter) + " で閉合します") +
           why;
}

std::vector<std::pair<std::string, std::string>> blunderRows(const BlunderSearch& search) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (search.notOnOneLeg()) rows.emplace_back(kBlunderRowLabel, kNotOnOneLegText);
    for (std::size_t i = 0; i < search.hints.size() && i < kBlunderRowsShown; ++i)
        rows.emplace_back(std::string(kBlunderRowLabel) + " " + std::to_string(i + 1),
                          blunderHintText(search.hints[i]));
    return rows;
}

}  // namespace kestrova
