#pragma once

#include "core/edit/grid_selection.h"
#include "core/survey/survey_sheet.h"

namespace kestrova {

inline constexpr char kConversionCaption[] = "前進法に変換";
inline constexpr char kConversionQuestionText[] =
    "放射法による測量の箇所は全て前進法に変換されます。\n\nよろしいですか？";

// Always asked, radial shots or not.
Prompt conversionPrompt();

struct ConvertedLeg {
    double azimuth = 0.0;
    double verticalAngle = 0.0;
    double slopeDistance = 0.0;

    bool operator==(const ConvertedLeg&) const = default;
};

// The traverse leg between two map positions (twips, y down) that climbs by
// `heightDifference` metres: azimuth and vertical angle to the half degree, the
// horizontal distance cut to the centimetre and kept exactly through the slope
// distance. An azimuth reaching 360 is stored as 0, as grid entry stores it. Points
// less than a centimetre apart give a level leg of length 0, and a climb too steep
// for the entry range is held at 89.5 degrees either way, so that the slope distance
// stays the horizontal distance over a cosine that is not next to 0.
ConvertedLeg traverseLegBetween(double fromX, double fromY, double toX, double toY,
                                double heightDifference);

// Replaces every radial shot by the traverse leg from the previous point to the
// shot's point, read off the measured map of the sheet as it stands; heights run
// leg after leg in grid order, and the last measured leg closes on the height of
// point 0. Then no radial shot is left. Cursor and selection stay.
EditOutcome convertToTraverse(SurveySheet& sheet, const GridSelection& selection);

}  // namespace kestrova
