#pragma once

#include <optional>
#include <string>

#include "core/edit/grid_selection.h"
#include "core/files/read_result.h"
#include "core/files/survey_files.h"
#include "core/geo/georef_file.h"
#include "core/settings/defaults_file.h"
#include "core/survey/workspace.h"

namespace kestrova {

// Open, New and the read of the command line over the workspace. The window asks its
// questions first (the prompts below, the file dialog), calls one of these, and then
// shows the sheet they leave; none of them asks anything.

inline constexpr char kClearQuestionText[] =
    "現在あるデータはすべてクリアされます。よろしいですか？";
inline constexpr char kNewCaption[] = "新規作成";
inline constexpr char kOpenCaption[] = "開く";

// New and Open ask before they clear a working sheet that holds anything: a grid of
// more than its two blank lines, or a measured leg 1.
std::optional<Prompt> newSheetPrompt(const Workspace& ws, int gridLines);
std::optional<Prompt> openPrompt(const Workspace& ws, int gridLines);

// Open's data half for a file already read. The working sheet's program-wide slots
// (10-13, 42-45) are set aside; the sheet is read in and its settings completed
// (repairAfterRead); on a sheet other than Sheet1 the set-aside slots are put back;
// then the working sheet's program-wide slots go to all ten stored sheets. The active
// sheet's view starts over (measured view at zoom 1, grid cursor on line 1's azimuth,
// no scrolling) and the working sheet has no results yet. Its mapTooLarge is cleared
// only after the save-only copy has drawn it (clearMapTooLarge).
//
// A survey file replaces the working sheet's rows, settings and georeference and names it
// `path`.
void openSurvey(Workspace& ws, const std::string& path, const SurveySheet& file,
                const std::string& programFolder);
// A sheet set replaces the rows, settings, names and georeferences of all ten stored
// sheets, names the active one `path` and brings it into the working sheet.
void openSheetSet(Workspace& ws, const std::string& path, const SheetSetSheets& sheets,
                  const std::string& programFolder);
// Whichever of the two the file holds.
void openSurveyOrSet(Workspace& ws, const std::string& path, const SurveyOrSet& read,
                     const std::string& programFolder);

// The georeferences of the sheets a file holds, index 0 = sheet 1: a survey file's one
// sheet is sheet 1.
SheetGeoreferences georefsOf(const SurveySheet& sheet);
SheetGeoreferences georefsOf(const std::array<SurveySheet, kSheetCount>& sheets);

// The sidecar beside `path` read onto the sheets read from it (a survey file's sheet
// takes sheet 1's record); no sidecar, no georeference. A broken sidecar is returned, to
// be reported, and every sheet is left without one: the survey still opens.
std::optional<FileError> readGeorefsOnto(const std::string& path, SurveyOrSet& read);
std::optional<FileError> readGeorefsOnto(const std::string& path, SurveySheet& sheet);

// How Open ended.
struct OpenResult {
    FileKind kind = FileKind::Survey;  // how the path was read: Survey or SheetSet
    std::optional<FileError> error;    // why it could not be read
    // Why the georeference sidecar beside it could not be read; the file opened without.
    std::optional<FileError> georefError;

    explicit operator bool() const { return !error.has_value(); }
};

// Open for the path the user chose: readSurveyOrSet and its sidecar, then
// openSurveyOrSet. A survey file that cannot be read leaves the active sheet as a new
// one (cleared, unnamed, no georeference, slots 0-14 and 42-45 from the defaults file,
// sheet defaults, zoom 1); a sheet set that cannot be read changes nothing.
OpenResult openFromPath(Workspace& ws, const std::string& path, const std::string& programFolder);

// The survey file named on the command line, into the working sheet: as Open's survey
// branch, but the file's program-wide slots stand (nothing set aside, nothing shared)
// and the view is kept. A file that cannot be read leaves the sheet as it was, unnamed.
OpenResult openCommandLineSurvey(Workspace& ws, const std::string& path,
                                 const std::string& programFolder);

// New's data half. When every stored sheet has one line, all ten stored sheets lose
// their names and views, otherwise only the active one. The working sheet is cleared
// and unnamed; its slots 0-9 and 14 come from the defaults file (10-13 are
// program-wide and stay), 16-41 get the sheet defaults; measured view at zoom 1, no
// results. The defaults file is read as at start, which creates a missing one; when it
// was missing and `writeDefaultsFile` is set, it is written again from the working
// sheet, so that it carries the program-wide slots in use.
DefaultsReadResult startNewSheet(Workspace& ws, const std::string& programFolder,
                                 bool writeDefaultsFile);

// How a save of a survey or sheet-set file ended: the file itself, then the georeference
// sidecar beside it, which is written only once the file is (and removed when no sheet
// is georeferenced).
struct SaveResult {
    WriteResult file;
    WriteResult sidecar;

    bool ok() const { return file.ok() && sidecar.ok(); }
    explicit operator bool() const { return ok(); }
};

// Every save of a survey or sheet-set file goes through these: the file, then its sidecar.
SaveResult writeSurveyAndGeoref(const std::string& path, const SurveySheet& sheet);
SaveResult writeSheetSetAndGeoref(const std::string& path,
                                  const std::array<SurveySheet, kSheetCount>& sheets);

// Save as for a survey or text path (a sheet-set path goes through the window's full
// switch first). The origin's values are zeroed; a survey path names the working and
// the active stored sheet, a text export names nothing (and has no sidecar). False when
// the file or its sidecar could not be written (with the system's reason); the names
// are kept as Save as has always left them.
SaveResult saveWorkingSheetAs(Workspace& ws, const std::string& path);

// Save for an unnamed sheet, once the user has named it: the working sheet is written
// to `path` and named so, and the active stored sheet takes the name. A file that could
// not be written leaves the sheet unnamed; a sidecar that could not be written does not.
SaveResult saveWorkingSheetNamed(Workspace& ws, const std::string& path);

}  // namespace kestrova
