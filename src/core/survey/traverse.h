#pragma once

#include <optional>
#include <string>

#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// Legs to coordinates, closure, precision, compass-rule adjustment, area and map
// positions. No value when every slope distance is 0: such a sheet is not computed
// and the caller keeps what it had.
std::optional<TraverseResult> computeTraverse(const SurveySheet& sheet);

// A leg's departure (east) and latitude (south positive) from its horizontal distance and
// azimuth, by quadrant; the axis directions give exact zeros.
void legComponents(double h, double azimuth, double& departure, double& latitude);

// The four result boxes of the main window.
struct ResultTexts {
    std::string area;           // ha, "0.0000"
    std::string precision;      // "1/ 300"
    std::string closureX;       // "0.000"
    std::string closureY;       // north positive, "0.000"
    bool precisionLow = false;  // shown red
};
// `limit` is the N of the closure limit 1/N.
ResultTexts resultTexts(const TraverseResult& result, std::int64_t limit = kPrecisionThreshold);

// Whether the plot closes to 1/limit; an exact closure always does.
bool meetsClosureLimit(const TraverseResult& result, std::int64_t limit = kPrecisionThreshold);

inline constexpr unsigned kAccentColour = 0x00D54600;
inline constexpr unsigned kWarningColour = 0x000000FF;

// Whether a recompute shows the low-precision message: the sheet asks for it
// (slot 11), the plot misses the limit, and no entry or command is silencing it.
bool shouldWarnPrecision(const TraverseResult& result, const SysTable& sys, bool entryInProgress,
                         bool commandInProgress, std::int64_t limit = kPrecisionThreshold);

inline constexpr const char* kPrecisionWarningText =
    "測量の精度が 1/300 を超えていません。再測量してください。";
// The warning with the limit's own number.
std::string precisionWarningText(std::int64_t limit = kPrecisionThreshold);
inline constexpr const char* kPrecisionWarningCaption = "再測量";

}  // namespace kestrova
