#pragma once

#include <optional>

#include "core/edit/grid_selection.h"
#include "core/survey/survey_sheet.h"

namespace kestrova {

// Marks a leg during its release; nothing outside the release step holds it.
inline constexpr double kReleasingMark = 1000.0;

// The station a traverse leg on `line` (2 .. 500) would be shot from: where the line
// above starts, so that lines set one after another all shoot from the same station.
int radialStationFor(const SurveySheet& sheet, int line);

// Radial set / release on the cursor line: a traverse leg becomes a radial shot
// from radialStationFor, a radial shot becomes a traverse leg again; other lines
// keep what they are. Line 1 and the open line are left alone (no outcome). Never
// asks anything.
std::optional<EditOutcome> toggleRadial(SurveySheet& sheet, const GridSelection& selection);

}  // namespace kestrova
