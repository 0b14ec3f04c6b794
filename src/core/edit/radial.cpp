#include "core/edit/radial.h"

#include <algorithm>

namespace kestrova {

int radialStationFor(const SurveySheet& sheet, int line) {
    const int k = line - 1;                   // the label index of the line
    if (k < 1 || k >= kPointLimit) return 0;  // line 1 is never a shot
    const int above = sheet.rows[static_cast<std::size_t>(k - 1)].startLabel;
    // A station on the previous point would be no radial shot at all; one that is no
    // earlier point (labels from a damaged file) could not be measured from.
    if (above == k || above < 0 || above > k) return k - 1;
    return above;
}

std::optional<EditOutcome> toggleRadial(SurveySheet& sheet, const GridSelection& selection) {
    const int line = selection.cursor.line;
    if (line <= 1 || line >= std::min(sheet.rowCount, kPointLimit)) return std::nullopt;
    const int k = line - 1;
    SurveyRow& leg = sheet.rows[static_cast<std::size_t>(line)];
    SurveyRow& labels = sheet.rows[static_cast<std::size_t>(k)];

    if (leg.radialMark != kTraverseMark) {
        leg.fromPoint = line;
        leg.radialMark = kReleasingMark;
        labels.startLabel = k;
    } else {
        const int station = radialStationFor(sheet, line);
        leg.fromPoint = station;
        leg.radialMark = station;
        labels.startLabel = station;
    }
    if (leg.radialMark == kReleasingMark) leg.radialMark = kTraverseMark;

    return outcomeAt(sheet, singleCell({line, selection.cursor.col}), Redraw::DrawQuietly);
}

}  // namespace kestrova
