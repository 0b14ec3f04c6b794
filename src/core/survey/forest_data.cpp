/*
 * Moves a sheet's forest data between its SysTable slots and a ForestData record. A table of
 * member pointers gives the slot order of the twelve text fields, and slot 41 is read and written
 * as a 0 or 1 number. Alongside it sit the survey date's parsing and formatting, the folding of
 * full-width ASCII forms into half-width, and the area's stored form. storeForestData writes into
 * the working sheet, while copyForestData writes into one of the stored sheets by index.
 */
#include "core/survey/forest_data.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "core/survey/forest_slots.h"

namespace kestrova {

namespace {

// The text fields in slot order, 29-40.
constexpr std::array<std::string ForestData::*, 12> kTextFields = {
    &ForestData::surveyor,
    &ForestData::surveyDate,
    &ForestData::projectName,
    &ForestData::projectCategory,
    &ForestData::applicationNumber,
    &ForestData::ownerAddress,
    &ForestData::ownerName,
    &ForestData::site,
    &ForestData::treeSpecies,
    &ForestData::standAge,
    &ForestData::area,
    &ForestData::remarks,
};
// Ties the table to the slot constants: twelve fields from slot 29 must end just before the
// excluded-land slot, so a field added without moving that slot fails to compile.
static_assert(kForestSlotFirst + static_cast<int>(kTextFields.size()) == kExcludedLandSlot);

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must lie in 1..12; readSurveyDate checks the month before it calls this.
int daysInMonth(int y, int m) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// A run of 1..maxDigits ASCII digits, wholly consumed.
std::optional<int> digitsOf(std::string_view part, std::size_t minDigits, std::size_t maxDigits) {
    // The length check comes first, and all of part must then be consumed, so "2024" passes as a
    // four-digit year while "5a" is rejected.
    if (part.size() < minDigits || part.size() > maxDigits) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

}  // namespace

ForestData readForestData(const SysTable& sys) {
    ForestData d;
    for (std::size_t i = 0; i < kTextFields.size(); ++i)
        d.*kTextFields[i] = sys.text(kForestSlotFirst + static_cast<int>(i));
    // Only the number 1 sets the flag; any other stored value reads as false.
    d.excludedLand = sys.integer(kExcludedLandSlot) == 1;
    return d;
}

void writeForestData(SysTable& sys, const ForestData& data) {
    for (std::size_t i = 0; i < kTextFields.size(); ++i)
        sys.setText(kForestSlotFirst + static_cast<int>(i), data.*kTextFields[i]);
    sys.setNumber(kExcludedLandSlot, data.excludedLand ? 1 : 0);
}

std::optional<CalendarDate> readSurveyDate(std::string_view text) {
    const std::string_view t = trimmed(text);
    const std::size_t first = t.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = t.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view yearPart = t.substr(0, first);
    // A two-digit year takes the short form; a year of any other length must have exactly four
    // digits.
    auto year = yearPart.size() == 2 ? digitsOf(yearPart, 2, 2) : digitsOf(yearPart, 4, 4);
    auto month = digitsOf(t.substr(first + 1, second - first - 1), 1, 2);
    auto day = digitsOf(t.substr(second + 1), 1, 2);
    if (!year || !month || !day) return std::nullopt;
    int y = *year;
    // Example: "24/4/5" gives 2024 and "95/4/5" gives 1995.
    if (yearPart.size() == 2) y += y <= 29 ? 2000 : 1900;
    if (y < 1601 || *month < 1 || *month > 12) return std::nullopt;
    // The day is checked after the year is known, so "2023/2/29" gives no date while "2024/2/29"
    // does.
    if (*day < 1 || *day > daysInMonth(y, *month)) return std::nullopt;
    return CalendarDate{y, *month, *day};
}

std::string surveyDateText(const CalendarDate& date) {
    char buffer[16];
    // Zero-padded: {2024, 4, 5} gives "2024/04/05".
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", date.year, date.month, date.day);
    return buffer;
}

void dropUnreadableSurveyDate(SysTable& sys) {
    // An empty slot also fails to parse, so it is set to the empty text again.
    if (!readSurveyDate(sys.text(kSurveyDateSlot))) sys.setText(kSurveyDateSlot, "");
}

std::string halfWidthText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // A three-byte sequence is tested only while two more bytes follow. Shorter tails and
        // every unmatched byte are copied one at a time, so all other characters pass through
        // unchanged.
        if (i + 2 < text.size()) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {  // U+3000 ideographic space
                out += ' ';
                i += 3;
                continue;
            }
            // U+FF01..U+FF5E are EF BC 81..BF and EF BD 80..9E; each lies 0xFEE0 above
            // its ASCII form "!".."~".
            unsigned code = 0;
            // Example: "Ａ" is EF BC A1, which gives code 0xFF21, and 0xFF21 - 0xFEE0 = 0x41, "A".
            if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF)
                code = 0xFF00u + (b2 - 0x80u);
            else if (b0 == 0xEF && b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E)
                code = 0xFF40u + (b2 - 0x80u);
            if (code != 0) {
                out += static_cast<char>(code - 0xFEE0u);
                i += 3;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

std::string storedAreaText(std::string_view typed) {
    std::string s = halfWidthText(typed);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void storeForestData(Workspace& ws, ForestData data) {
    // Only the area is normalised; every other field is stored as it was typed.
    data.area = storedAreaText(data.area);
    writeForestData(ws.working.sys, data);
}

bool copyForestData(Workspace& ws, int targetSheet, const ForestData& data) {
    // Indices outside 0..kSheetCount-1 are rejected before stored is indexed.
    if (targetSheet < 0 || targetSheet >= kSheetCount) return false;
    writeForestData(ws.stored[static_cast<std::size_t>(targetSheet)].sys, data);
    return true;
}

}  // namespace kestrova
