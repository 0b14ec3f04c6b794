/*
 * Carries out the data side of Open, New, the command-line read and the saves over a Workspace,
 * whose working sheet is edited while the stored sheets are indexed by activeSheet. Open reads a
 * survey file or a sheet set, lays the georeference sidecar onto what was read, copies it into the
 * working sheet (and for a set, every stored sheet), then settles the settings and starts the view
 * over. Saves write the file first and the sidecar only once the file is written. The helpers in
 * the unnamed namespace are steps shared by these commands.
 */
#include "core/workspace/workspace_commands.h"

#include <type_traits>
#include <variant>

#include "core/survey/sheet_switch.h"

namespace kestrova {

namespace {

// activeSheet is cast without a check, so it must already be a valid index into stored.
SurveySheet& activeStored(Workspace& ws) {
    return ws.stored[static_cast<std::size_t>(ws.activeSheet)];
}

std::optional<Prompt> clearQuestion(const Workspace& ws, int gridLines, const char* caption) {
    // Both conditions are needed to skip the question: an empty sheet with a three-line grid still
    // asks.
    if (isEmptySheet(ws.working) && gridLines <= 2) return std::nullopt;
    return Prompt{PromptKind::Question, kClearQuestionText, caption};
}

// The settings a read brings in are completed; a sheet other than Sheet1 keeps the
// program-wide slots it had, and every sheet ends with the working sheet's.
void settleReadSettings(Workspace& ws, const SysTable& before, const std::string& programFolder) {
    // The order matters: repair first, then put back the set-aside slots over whatever the file
    // held, and only then copy the result out to every sheet.
    repairAfterRead(ws.working.sys, programFolder);
    if (ws.activeSheet != 0)
        for (int slot : kSharedSlots) ws.working.sys[slot] = before[slot];
    shareProgramWideSlots(ws);
}

// An opened sheet is shown from its start.
void startViewOver(Workspace& ws) {
    SheetView& view = activeStored(ws).view;
    view.scrollX = view.scrollY = 0;
    view.gridTopRow = view.gridRow = view.gridRowSel = 1;
    view.gridCol = view.gridColSel = 2;
    view.viewMode = 1;
    view.zoom = 1.0;
    // The working sheet takes a copy of the reset stored view, so both start from the same place.
    ws.working.view = view;
    // Results computed for the previous data no longer apply.
    ws.result = TraverseResult{};
}

// A survey file that cannot be read: the active sheet becomes a new one.
void resetAfterReadError(Workspace& ws, const std::string& programFolder) {
    clearSheet(ws.working);
    ws.working.fileName.clear();
    ws.working.georef.reset();
    loadProgramDefaults(ws.working.sys, programFolder);
    // Sheet defaults are applied after the defaults file, so they win where both set a slot.
    applySheetDefaults(ws.working.sys);
    ws.working.view.zoom = 1.0;
    ws.result = TraverseResult{};
}

}  // namespace

std::optional<Prompt> newSheetPrompt(const Workspace& ws, int gridLines) {
    return clearQuestion(ws, gridLines, kNewCaption);
}

std::optional<Prompt> openPrompt(const Workspace& ws, int gridLines) {
    return clearQuestion(ws, gridLines, kOpenCaption);
}

void openSurvey(Workspace& ws, const std::string& path, const SurveySheet& file,
                const std::string& programFolder) {
    // Taken before file.sys overwrites the working settings, so settleReadSettings can restore the
    // program-wide slots.
    const SysTable before = ws.working.sys;
    ws.working.fileName = path;
    ws.working.rows = file.rows;
    ws.working.rowCount = file.rowCount;
    ws.working.sys = file.sys;
    ws.working.georef = file.georef;
    settleReadSettings(ws, before, programFolder);
    startViewOver(ws);
}

void openSheetSet(Workspace& ws, const std::string& path, const SheetSetSheets& sheets,
                  const std::string& programFolder) {
    const SysTable before = ws.working.sys;
    // The loop runs over the set's sheets and writes stored[i], so stored must hold at least as
    // many sheets.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SurveySheet& s = ws.stored[i];
        s.rows = sheets[i].rows;
        s.rowCount = sheets[i].rowCount;
        s.sys = sheets[i].sys;
        s.fileName = sheets[i].fileName;
        s.georef = sheets[i].georef;
    }
    // The set's name goes with the active sheet, so that Save writes the whole set.
    activeStored(ws).fileName = path;
    // Runs after the loop and the naming, so the working sheet receives the new contents of the
    // active stored sheet; its name is then set directly as well.
    loadStoredSheet(ws);
    ws.working.fileName = path;
    settleReadSettings(ws, before, programFolder);
    startViewOver(ws);
}

void openSurveyOrSet(Workspace& ws, const std::string& path, const SurveyOrSet& read,
                     const std::string& programFolder) {
    std::visit(
        [&](const auto& contents) {
            // decay_t strips the const reference, so the test sees the bare alternative; anything
            // that is not a SurveySheet is taken as a sheet set.
            if constexpr (std::is_same_v<std::decay_t<decltype(contents)>, SurveySheet>)
                openSurvey(ws, path, contents, programFolder);
            else
                openSheetSet(ws, path, contents, programFolder);
        },
        read);
}

SheetGeoreferences georefsOf(const SurveySheet& sheet) {
    SheetGeoreferences georefs{};
    // Only index 0 is filled; the other entries stay value-initialised.
    georefs[0] = sheet.georef;
    return georefs;
}

SheetGeoreferences georefsOf(const std::array<SurveySheet, kSheetCount>& sheets) {
    SheetGeoreferences georefs{};
    for (std::size_t i = 0; i < sheets.size(); ++i) georefs[i] = sheets[i].georef;
    return georefs;
}

std::optional<FileError> readGeorefsOnto(const std::string& path, SurveySheet& sheet) {
    ReadResult<SheetGeoreferences> sidecar = readGeorefSidecar(path);
    // The georeference is replaced before the error is returned, so a failed sidecar read never
    // leaves the previous georeference on the sheet.
    sheet.georef = sidecar ? (*sidecar.value)[0] : std::nullopt;
    if (!sidecar) return sidecar.error;
    return std::nullopt;
}

std::optional<FileError> readGeorefsOnto(const std::string& path, SurveyOrSet& read) {
    if (auto* sheet = std::get_if<SurveySheet>(&read)) return readGeorefsOnto(path, *sheet);
    auto& sheets = std::get<SheetSetSheets>(read);
    ReadResult<SheetGeoreferences> sidecar = readGeorefSidecar(path);
    for (std::size_t i = 0; i < sheets.size(); ++i)
        sheets[i].georef = sidecar ? (*sidecar.value)[i] : std::nullopt;
    if (!sidecar) return sidecar.error;
    return std::nullopt;
}

OpenResult openFromPath(Workspace& ws, const std::string& path, const std::string& programFolder) {
    OpenResult result;
    // The kind comes from the path before reading, so it is reported even when the read fails.
    result.kind = fileKindForOpen(path);
    ReadResult<SurveyOrSet> read = readSurveyOrSet(path);
    if (!read) {
        result.error = read.error;
        // Only a failed survey read resets the sheet; a failed sheet-set read leaves the workspace
        // untouched.
        if (result.kind == FileKind::Survey) resetAfterReadError(ws, programFolder);
        return result;
    }
    // A sidecar error is recorded but does not stop the open.
    result.georefError = readGeorefsOnto(path, *read.value);
    openSurveyOrSet(ws, path, *read.value, programFolder);
    return result;
}

OpenResult openCommandLineSurvey(Workspace& ws, const std::string& path,
                                 const std::string& programFolder) {
    OpenResult result;
    // Unlike openSurvey, nothing is set aside or shared and the view is not reset.
    ReadResult<SurveySheet> read = readSurveyFile(path);
    if (!read) {
        // Nothing of an unreadable file is kept: the sheet stays the blank one it was.
        ws.working.fileName.clear();
        result.error = read.error;
        return result;
    }
    result.georefError = readGeorefsOnto(path, *read.value);
    const SurveySheet& file = *read.value;
    ws.working.rows = file.rows;
    ws.working.rowCount = file.rowCount;
    ws.working.sys = file.sys;
    ws.working.georef = file.georef;
    ws.working.fileName = path;
    repairAfterRead(ws.working.sys, programFolder);
    ws.result = TraverseResult{};
    return result;
}

DefaultsReadResult startNewSheet(Workspace& ws, const std::string& programFolder,
                                 bool writeDefaultsFile) {
    bool allBlank = true;
    // For example, if any stored sheet has five rows, only the active one is reset.
    for (const SurveySheet& s : ws.stored) allBlank = allBlank && s.rowCount == 1;
    if (allBlank) {
        for (SurveySheet& s : ws.stored) resetStoredForNew(s);
    } else {
        resetStoredForNew(activeStored(ws));
    }

    // Slots 0-9 and 14 from the defaults file; 10-13 stay program-wide as they are.
    SysTable defaults = ws.working.sys;
    // Loading into a copy lets the file's slots 10-13 be dropped, and slots above 14 of the copy
    // are never taken.
    const DefaultsReadResult read = loadProgramDefaults(defaults, programFolder);
    for (int slot = 0; slot <= 14; ++slot)
        if (slot < 10 || slot > 13) ws.working.sys[slot] = defaults[slot];
    // The write-back happens only when the file was missing and the caller asked for it.
    if (read.form == DefaultsFileForm::Missing && writeDefaultsFile)
        writeProgramDefaults(ws.working.sys, programFolder);
    applySheetDefaults(ws.working.sys);
    clearSheet(ws.working);
    ws.working.fileName.clear();
    ws.working.georef.reset();

    ws.result = TraverseResult{};
    ws.working.view.zoom = 1.0;
    ws.working.view.viewMode = 1;
    // The stored view is set as well, so the working and stored sheets agree.
    activeStored(ws).view.viewMode = 1;
    clearMapTooLarge(ws);
    return read;
}

SaveResult writeSurveyAndGeoref(const std::string& path, const SurveySheet& sheet) {
    SaveResult saved;
    saved.file = writeSurveyFile(path, sheet);
    // When the file write fails, the sidecar is not attempted and keeps its default WriteResult.
    if (saved.file) saved.sidecar = writeGeorefSidecar(path, georefsOf(sheet));
    return saved;
}

SaveResult writeSheetSetAndGeoref(const std::string& path,
                                  const std::array<SurveySheet, kSheetCount>& sheets) {
    SaveResult saved;
    saved.file = writeSheetSetFile(path, sheets);
    if (saved.file) saved.sidecar = writeGeorefSidecar(path, georefsOf(sheets));
    return saved;
}

SaveResult saveWorkingSheetAs(Workspace& ws, const std::string& path) {
    const FileKind kind = fileKindForSave(path);
    if (kind != FileKind::Text) ws.working.fileName = path;
    SurveyRow& origin = ws.working.rows[0];
    // The origin row is zeroed in the working sheet itself, before any branch writes, so the
    // change remains after the save.
    origin.azimuth = origin.verticalAngle = 0.0;
    origin.slopeDistance = origin.radialMark = 0.0;
    // A text export returns before any sidecar write and before any stored name changes.
    if (kind == FileKind::Text) return {writeTextExport(path, ws.working), {}};
    SaveResult written = writeSurveyAndGeoref(path, ws.working);
    // The stored name is copied even when the write failed, so a failed Save as keeps the new
    // name.
    ws.stored[static_cast<std::size_t>(ws.activeSheet)].fileName = ws.working.fileName;
    return written;
}

SaveResult saveWorkingSheetNamed(Workspace& ws, const std::string& path) {
    ws.working.fileName = path;
    SaveResult written = writeSurveyAndGeoref(path, ws.working);
    if (!written.file) {
        // Only a failed file write clears the name; the stored sheet's name has not been touched
        // yet at this point.
        ws.working.fileName.clear();
        return written;
    }
    ws.stored[static_cast<std::size_t>(ws.activeSheet)].fileName = path;
    return written;
}

}  // namespace kestrova
