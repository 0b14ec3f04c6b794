#pragma once

#include <optional>

#include "core/edit/grid_selection.h"
#include "core/survey/survey_sheet.h"

namespace kestrova {

inline constexpr char kBackSightCaption[] = "逆視";
inline constexpr char kBackSightReleaseNotice[] =
    "すべての放射は解除されます。逆視を実行した後、再度設定して下さい。";

// The release question when slot 10 asks for it; none otherwise.
std::optional<Prompt> backSightPrompt(const SurveySheet& sheet);

// The selected lines in reverse order, each walked the other way: azimuth turned by
// 180, vertical angle negated, slope distance kept. Then no radial shot is left.
// Cursor and selection stay.
EditOutcome backSight(SurveySheet& sheet, const GridSelection& selection);

}  // namespace kestrova
