#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "core/files/atomic_file.h"
#include "core/files/read_result.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"

namespace kestrova {

// The ten sheets a sheet-set file holds.
using SheetSetSheets = std::array<SurveySheet, kSheetCount>;

// Survey file ".kes" (one sheet), sheet-set file ".kws" (ten sheets), text export ".txt".
enum class FileKind { Survey, SheetSet, Text };

// Open reads every path that does not end in ".kes" (any case) as a sheet set.
FileKind fileKindForOpen(std::string_view path);
// Save as writes every path that ends in neither ".kws" nor ".txt" as a survey file.
FileKind fileKindForSave(std::string_view path);

// File contents as UTF-8 with "\n" line ends. Index 0 is written as the origin (zero
// measurements, radialMark 0) whatever the sheet holds there.
std::string surveyFileText(const SurveySheet& sheet);
std::string sheetSetFileText(const std::array<SurveySheet, kSheetCount>& sheets);
std::string textExportText(const SurveySheet& sheet);

// Written atomically as CP932 with CR LF. False when the file cannot be written or a
// character has no code in CP932; the old file is then untouched.
WriteResult writeSurveyFile(const std::string& path, const SurveySheet& sheet);
WriteResult writeSheetSetFile(const std::string& path,
                              const std::array<SurveySheet, kSheetCount>& sheets);
WriteResult writeTextExport(const std::string& path, const SurveySheet& sheet);

// A complete sheet (or ten) or an error, never part of one. A sheet starts cleared;
// rows 0 .. rowCount and the 51 settings slots are read in; rowCount ends as the first
// value of the last row record. A survey file leaves fileName empty (the caller knows
// the path); a sheet set gives each sheet the name the file holds. Settings slots are
// taken as they come (repairAfterRead is the caller's step).
ReadResult<SurveySheet> parseSurveyFile(std::string_view utf8);
ReadResult<std::array<SurveySheet, kSheetCount>> parseSheetSetFile(std::string_view utf8);

// Bytes from the file, decoded from CP932, then parsed as above.
ReadResult<SurveySheet> readSurveyFile(const std::string& path);
ReadResult<std::array<SurveySheet, kSheetCount>> readSheetSetFile(const std::string& path);

// What Open finds in a file: one sheet (a survey file) or ten (a sheet-set file).
using SurveyOrSet = std::variant<SurveySheet, SheetSetSheets>;

// Reads `path` by the kind Open gives it: a survey file for ".kes" (any case), a sheet
// set for anything else.
ReadResult<SurveyOrSet> readSurveyOrSet(const std::string& path);

}  // namespace kestrova
