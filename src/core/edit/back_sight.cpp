/*
 * Turns a selected block of legs into back sights and offers the question to ask before the radial
 * shots are released.
 */
#include "core/edit/back_sight.h"

#include <vector>

#include "core/edit/row_commands.h"

namespace kestrova {

std::optional<Prompt> backSightPrompt(const SurveySheet& sheet) {
    if (!asksBeforeRelease(sheet)) return std::nullopt;
    return Prompt{PromptKind::Question, releaseQuestionText(kBackSightReleaseNotice),
                  kBackSightCaption};
}

EditOutcome backSight(SurveySheet& sheet, const GridSelection& selection) {
    const GridSelection sel = clampedSelection(sheet, selection);
    const int top = sel.topLine();
    const int bottom = sel.bottomLine();

    std::vector<SurveyRow> block(sheet.rows.begin() + top, sheet.rows.begin() + bottom + 1);
    for (int i = 0; i <= bottom - top; ++i) {
        const SurveyRow& from = block[static_cast<std::size_t>(bottom - top - i)];
        SurveyRow& to = sheet.rows[static_cast<std::size_t>(top + i)];
        // An azimuth of 200 becomes 20, 30 becomes 210, and exactly 180 becomes 0.
        to.azimuth = from.azimuth < 180.0 ? from.azimuth + 180.0 : from.azimuth - 180.0;
        to.verticalAngle = 0.0 - from.verticalAngle;  // a level leg stays +0
        to.slopeDistance = from.slopeDistance;
    }

    releaseAllRadials(sheet);
    return outcomeAt(sheet, sel, Redraw::Draw);
}

}  // namespace kestrova
