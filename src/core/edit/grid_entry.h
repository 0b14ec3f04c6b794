#pragma once

#include <string>
#include <string_view>

#include "core/survey/survey_sheet.h"

namespace kestrova {

// Grid columns of the survey grid: two fixed label columns, then the values.
inline constexpr int kColStart = 0;
inline constexpr int kColEnd = 1;
inline constexpr int kColAzimuth = 2;
inline constexpr int kColVertical = 3;
inline constexpr int kColSlope = 4;

struct GridCell {
    int line = 1;
    int col = kColAzimuth;
    bool operator==(const GridCell&) const = default;
};

struct EntryResult {
    bool accepted = false;
    GridCell next;           // the current cell afterwards (unchanged when rejected)
    bool lineAdded = false;  // the open line was filled and a new one opened
    std::string cellText;    // the edited cell's text as the grid now shows it
};

// Decimals each value column is kept to.
int decimalsOfColumn(int col);
// A value cell's text: "0.0", "0.0", "0.00".
std::string cellTextFor(const SurveySheet& sheet, int line, int col);

// Enter in the edit box: checks and stores the typed value of `cell` in the
// sheet, grows the open line, and says where the cursor goes. A value out of the
// column's range leaves the sheet as it was. The grid has rowCount + 1 lines.
EntryResult commitEntry(SurveySheet& sheet, GridCell cell, std::string_view typed);

}  // namespace kestrova
