#include "core/edit/grid_entry.h"

#include <optional>

#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// The typed number, as the column will round and check it. Text that is no number reads
// as 0 (entry never fails on it); a number too large for a double is refused.
std::optional<double> readTyped(std::string_view typedText) {
    const std::string ascii = asciiFromFullWidth(typedText);
    const std::string_view typed = ascii;
    std::size_t i = 0;
    while (i < typed.size() && (typed[i] == ' ' || typed[i] == '\t')) ++i;
    std::size_t consumed = 0;
    double value = readLeadingNumber(typed, consumed);
    if (consumed == 0) {
        std::size_t j = i;
        if (j < typed.size() && (typed[j] == '+' || typed[j] == '-')) ++j;
        if (j < typed.size() && typed[j] == '.') ++j;
        // Digits that did not make a number mean it overflowed.
        if (j < typed.size() && typed[j] >= '0' && typed[j] <= '9') return std::nullopt;
        value = 0.0;
    }
    return value;
}

LegMeasure legValueOfColumn(int col) {
    return col == kColAzimuth    ? LegMeasure::Azimuth
           : col == kColVertical ? LegMeasure::VerticalAngle
                                 : LegMeasure::SlopeDistance;
}

}  // namespace

int decimalsOfColumn(int col) { return col == kColSlope ? 2 : 1; }

std::string cellTextFor(const SurveySheet& sheet, int line, int col) {
    const SurveyRow& r = sheet.rows[static_cast<std::size_t>(line)];
    switch (col) {
        case kColAzimuth:
            return formatFixed(r.azimuth, 1);
        case kColVertical:
            return formatFixed(r.verticalAngle, 1);
        case kColSlope:
            return formatFixed(r.slopeDistance, 2);
        default:
            return {};
    }
}

EntryResult commitEntry(SurveySheet& sheet, GridCell cell, std::string_view typed) {
    EntryResult result;
    result.next = cell;
    const int line = cell.line;
    if (line < 1 || line > sheet.rowCount || cell.col < kColAzimuth || cell.col > kColSlope) {
        result.cellText = {};
        return result;
    }
    result.cellText = cellTextFor(sheet, line, cell.col);
    const auto read = readTyped(typed);
    if (!read) return result;
    // Out of the column's range: the sheet stays as it was.
    const auto value = legValueAsTyped(legValueOfColumn(cell.col), *read);
    if (!value) return result;
    SurveyRow& row = sheet.rows[static_cast<std::size_t>(line)];
    const bool lastLine = line == sheet.rowCount;

    switch (cell.col) {
        case kColSlope:
            row.slopeDistance = *value;
            if (lastLine && sheet.rowCount < kPointLimit) {
                ++sheet.rowCount;
                result.lineAdded = true;
                result.next = {line + 1, kColAzimuth};
            } else if (!lastLine) {
                result.next = {line + 1, kColAzimuth};
            }
            // The 500th leg keeps the cursor where it is.
            break;
        case kColVertical:
            row.verticalAngle = *value;
            result.next = {line, kColSlope};
            break;
        case kColAzimuth:
            row.azimuth = *value;
            result.next = {line, kColVertical};
            break;
    }
    result.accepted = true;
    result.cellText = cellTextFor(sheet, line, cell.col);
    return result;
}

}  // namespace kestrova
