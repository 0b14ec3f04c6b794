#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/survey/sheet_georef.h"
#include "core/survey/sys_table.h"

namespace kestrova {

// Most legs a sheet holds, and so most grid data lines.
inline constexpr int kPointLimit = 500;
inline constexpr int kRowSlots = kPointLimit + 1;  // index 0 is the origin
inline constexpr double kTraverseMark = 999.0;

// Index k holds leg k's measurements and, one place early, the labels of leg k + 1.
struct SurveyRow {
    double azimuth = 0.0;
    double verticalAngle = 0.0;
    double slopeDistance = 0.0;
    int fromPoint = 0;  // == k: traverse leg from k - 1; else the station of a radial shot
    int nextPoint = 0;
    int startLabel = 0;
    int endLabel = 0;
    double radialMark = kTraverseMark;

    bool operator==(const SurveyRow&) const = default;
};

struct SheetView {
    double zoom = 1.0;
    int viewMode = 1;  // 1 measured, 2 adjusted, 3 closure view
    std::int16_t scrollX = 0;
    std::int16_t scrollY = 0;
    std::int32_t gridTopRow = 1;
    std::int32_t gridRow = 1;
    std::int32_t gridCol = 2;
    std::int32_t gridRowSel = 1;
    std::int32_t gridColSel = 2;
    bool mapTooLarge = false;  // the map could not be drawn even at the lowest zoom

    bool operator==(const SheetView&) const = default;
};

struct SurveySheet {
    std::array<SurveyRow, kRowSlots> rows{};
    int rowCount = 1;
    SysTable sys;
    std::string fileName;
    SheetView view;
    // Where the sheet lies on the map. The survey file does not hold it: it is kept in a
    // sidecar beside the file.
    std::optional<Georeference> georef;

    // Index k is a radial shot (its leg starts at another station than k - 1).
    bool isRadial(int k) const { return rows[static_cast<std::size_t>(k)].fromPoint != k; }

    bool operator==(const SurveySheet&) const = default;
};

// New, reading a file and switching in: rows reset, one open line; leg 500 closes on 0.
void clearSheet(SurveySheet& sheet);
// The blank sheet of program start: as clearSheet, but endLabel at 499 is 500.
SurveySheet makeStartSheet();
// The three measured values of a leg.
enum class LegMeasure { Azimuth, VerticalAngle, SlopeDistance };
// A value as a leg keeps it once typed: to 0.1° or 0.01 m, then checked (azimuth 0 to 360
// with 360 kept as 0, vertical angle -90 up to below 90, distance 0 or more). None when
// it is out of range or too large to round.
std::optional<double> legValueAsTyped(LegMeasure kind, double value);

// One open line with nothing measured.
bool isEmptySheet(const SurveySheet& sheet);
// The legs of the sheet, its open entry line left out: rowCount - 1, or 500 on a full
// sheet whose last leg is measured.
int measuredLegCount(const SurveySheet& sheet);

}  // namespace kestrova
