#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// Most misclosures of a compass survey are one mistake on one leg. These are the legs
// whose correction alone would close the plot, for the surveyor to walk back to; nothing
// is changed in the data.

enum class BlunderField { SlopeDistance, Azimuth, VerticalAngle };

// What the mistake would have been.
enum class BlunderSlip {
    Tape10,         // a whole tape length of 10 m too much or too little
    Tape20,         // 20 m
    DigitSwap,      // two neighbouring digits of the distance swapped
    Bearing10,      // the bearing misread by 10°
    Bearing90,      // by 90°
    BackBearing,    // the back-bearing written down
    VerticalSign,   // the vertical angle's sign lost
    VerticalDigit,  // 5 written for 50 or 50 for 5
    Vertical10,     // the vertical angle misread by 10°
    FreeDistance,   // the distance that takes out the misclosure along the leg
    FreeBearing     // the bearing that takes out most of it, the length kept
};

struct BlunderHint {
    int leg = 0;  // grid line k: the leg from point k - 1 to k
    BlunderField field = BlunderField::SlopeDistance;
    BlunderSlip slip = BlunderSlip::Tape10;
    double typed = 0.0;
    double corrected = 0.0;  // as the grid would take it (0.1°, 0.01 m)
    std::int64_t precisionAfter = 0;
    double closingErrorAfter = 0.0;
    bool typicalSlip() const {
        return slip != BlunderSlip::FreeDistance && slip != BlunderSlip::FreeBearing;
    }
};

struct BlunderSearch {
    bool needed = false;             // the plot misses the limit
    std::vector<BlunderHint> hints;  // best first
    // Nothing on one leg closes the plot.
    bool notOnOneLeg() const { return needed && hints.empty(); }
};

inline constexpr std::size_t kMostBlunderHints = 10;

// Tries each typical slip undone on each traverse leg that leads to the closing point,
// and the free corrections of distance and bearing; keeps those that bring the precision
// to `limit` (figured as the program figures it after the corrected value is typed), at
// most one per leg and field. Typical slips rank before free corrections, then the
// higher precision first. No hint when the plot meets the limit.
BlunderSearch findBlunders(const SurveySheet& sheet, const TraverseResult& result,
                           std::int64_t limit = kPrecisionThreshold);

// "slopeDistance", "azimuth", "verticalAngle"; and the slip's name ("tape10", …).
const char* blunderFieldKey(BlunderField field);
const char* blunderSlipKey(BlunderSlip slip);

// One line for the user: "測線 7 の斜距離 23.40 m を 32.40 m にすると 1/2400 で閉合します
// (数字の入れ違い)"; an exact closure "…にすると 誤差なく閉合します".
std::string blunderHintText(const BlunderHint& hint);
// The statistics' rows of a search: "誤りの候補 1" … with the hints' lines, or one row
// saying that no single leg closes the plot; none when the plot meets the limit.
std::vector<std::pair<std::string, std::string>> blunderRows(const BlunderSearch& search);
inline constexpr const char* kBlunderRowLabel = "誤りの候補";
inline constexpr std::size_t kBlunderRowsShown = 3;
inline constexpr const char* kNotOnOneLegText =
    "１つの測線の値を直すだけでは閉合しません。誤りは複数の測線にあるようです。";

}  // namespace kestrova
