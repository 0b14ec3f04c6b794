#pragma once

#include <array>
#include <utility>

#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"

namespace kestrova::testing {

// Builds a sheet as grid entry and radial setting leave it: legs 1..m and the
// open line m + 1 that the grid keeps for the next entry.
class SheetBuilder {
public:
    SheetBuilder() : sheet_(makeStartSheet()) { sheet_.rowCount = 1; }

    SheetBuilder& leg(double azimuth, double verticalAngle, double slopeDistance) {
        int k = ++legs_;
        SurveyRow& r = sheet_.rows[k];
        r.azimuth = azimuth;
        r.verticalAngle = verticalAngle;
        r.slopeDistance = slopeDistance;
        sheet_.rowCount = k + 1 > kPointLimit ? kPointLimit : k + 1;
        return *this;
    }

    SheetBuilder& radial(int station, double azimuth, double verticalAngle, double slopeDistance) {
        leg(azimuth, verticalAngle, slopeDistance);
        int k = legs_;
        sheet_.rows[k].fromPoint = station;
        sheet_.rows[k].radialMark = station;
        sheet_.rows[k - 1].startLabel = station;
        sheet_.rows[k - 1].endLabel = k;
        return *this;
    }

    // Without the open line (as a sheet filled to the limit has none).
    SheetBuilder& closeGrid() {
        sheet_.rowCount = legs_;
        return *this;
    }

    const SurveySheet& sheet() const { return sheet_; }

private:
    SurveySheet sheet_;
    int legs_ = 0;
};

// A sheet with the program-wide settings of program start only (map style, label
// font, ...), its own slots left as they were.
inline SurveySheet withProgramDefaults(SurveySheet sheet) {
    applyProgramDefaults(sheet.sys, "/tmp/");
    return sheet;
}

// A sheet with the settings every sheet has at program start.
inline SurveySheet withDefaults(SurveySheet sheet) {
    sheet = withProgramDefaults(std::move(sheet));
    applySheetDefaults(sheet.sys);
    return sheet;
}

// Whether any line of the sheet is, or is still marked as, a radial shot.
inline bool hasRadial(const SurveySheet& sheet) {
    for (int k = 1; k <= kPointLimit; ++k)
        if (sheet.isRadial(k) || sheet.rows[k].radialMark != kTraverseMark) return true;
    return false;
}

// Ten blank sheets with the defaults of program start.
inline std::array<SurveySheet, kSheetCount> blankSheets() {
    std::array<SurveySheet, kSheetCount> sheets;
    sheets.fill(withDefaults(makeStartSheet()));
    return sheets;
}

}  // namespace kestrova::testing
