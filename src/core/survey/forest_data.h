#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/survey/workspace.h"

namespace kestrova {

// The forest data of a sheet (slots 29-41) as the forest-data window edits them.
struct ForestData {
    std::string surveyor;           // 29
    std::string surveyDate;         // 30, "yyyy/MM/dd" or empty
    std::string projectName;        // 31
    std::string projectCategory;    // 32
    std::string applicationNumber;  // 33
    std::string ownerAddress;       // 34
    std::string ownerName;          // 35
    std::string site;               // 36
    std::string treeSpecies;        // 37
    std::string standAge;           // 38
    std::string area;               // 39
    std::string remarks;            // 40
    bool excludedLand = false;      // 41

    bool operator==(const ForestData&) const = default;
};

ForestData readForestData(const SysTable& sys);
// Slots 29-40 as texts, 41 as the number 0 or 1; the values go in as they are.
void writeForestData(SysTable& sys, const ForestData& data);

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;

    bool operator==(const CalendarDate&) const = default;
};

// A stored or typed survey date: "yyyy/MM/dd", "yyyy/M/d" or "yy/M/d" (00-29 are
// 2000-2029, 30-99 1930-1999), blanks around it ignored. Anything else, and a day the
// calendar does not have, is no date; so is a year before 1601, which no date picker
// of the program ever held.
std::optional<CalendarDate> readSurveyDate(std::string_view text);
// The form slot 30 keeps: "2024/04/05".
std::string surveyDateText(const CalendarDate& date);
// Opening the window: a slot 30 that is no date is emptied, so that the picker shows
// today and nothing else can reach it.
void dropUnreadableSurveyDate(SysTable& sys);

// The full-width forms of ASCII (U+FF01..U+FF5E) and the ideographic space turned into
// their ASCII forms; every other character, half-width kana included, is kept. UTF-8.
std::string halfWidthText(std::string_view text);
// The area as slot 39 keeps it: half-width, then ASCII letters in lower case, so that
// "１２．３４ＨＡ" is "12.34ha" and reads as 12.34 wherever the area is read.
std::string storedAreaText(std::string_view typed);

// OK of the window: the fields into the working sheet, the area in its stored form.
void storeForestData(Workspace& ws, ForestData data);
// Copy to another sheet: the fields as they stand in the window, area as typed, into
// the stored sheet `targetSheet` (0-9). False for a sheet that is not there.
bool copyForestData(Workspace& ws, int targetSheet, const ForestData& data);

}  // namespace kestrova
