/*
 * Moves sheets between the workspace's one working sheet and its stored copies, the copy in use
 * being the one heldSheet names. storeWorkingSheet and loadStoredSheet copy rows 0 through
 * rowCount, settings slots, file name and georeference in opposite directions and leave the view
 * alone. switchWorkingSheet runs a store, writes the window's view into the held stored sheet,
 * then moves heldSheet to the target and loads it, so heldSheet must name the sheet being left
 * when a switch starts.
 */
#include "core/survey/sheet_switch.h"

#include <algorithm>

namespace kestrova {

namespace {
// Loop bound for row copies: 0 becomes 1 and 600 becomes 500, so index rowCount never passes
// rows[kPointLimit].
int clampedCount(int rowCount) { return std::clamp(rowCount, 1, kPointLimit); }
}  // namespace

void storeWorkingSheet(Workspace& ws) {
    SurveySheet& w = ws.working;
    // The origin row is zeroed in the working sheet itself, so both copies hold point 0 with no
    // leg.
    w.rows[0].azimuth = 0.0;
    w.rows[0].verticalAngle = 0.0;
    w.rows[0].slopeDistance = 0.0;
    w.rows[0].radialMark = 0.0;
    SurveySheet& s =
        ws.stored[static_cast<std::size_t>(std::clamp(ws.heldSheet, 0, kSheetCount - 1))];
    s.rowCount = w.rowCount;
    // rowCount is stored unclamped; only the copy loop uses n.
    const int n = clampedCount(w.rowCount);
    // The open line's labels (index rowCount) travel with the sheet.
    for (int k = 0; k <= n; ++k)
        s.rows[static_cast<std::size_t>(k)] = w.rows[static_cast<std::size_t>(k)];
    s.fileName = w.fileName;
    s.sys = w.sys;
    s.georef = w.georef;
}

void loadStoredSheet(Workspace& ws) {
    const SurveySheet& s =
        ws.stored[static_cast<std::size_t>(std::clamp(ws.heldSheet, 0, kSheetCount - 1))];
    SurveySheet& w = ws.working;
    // clearSheet first resets every row, so rows above rowCount do not keep another sheet's legs;
    // its rowCount of 1 is overwritten next.
    clearSheet(w);
    w.rowCount = s.rowCount;
    const int n = clampedCount(s.rowCount);
    for (int k = 0; k <= n; ++k)
        w.rows[static_cast<std::size_t>(k)] = s.rows[static_cast<std::size_t>(k)];
    w.sys = s.sys;
    w.fileName = s.fileName;
    w.georef = s.georef;
}

bool anySheetHoldsLegs(const Workspace& ws) {
    if (!isEmptySheet(ws.working)) return true;
    // The held sheet's stored copy is skipped: the working sheet stands in for it and may be
    // newer.
    for (int i = 0; i < kSheetCount; ++i)
        if (i != ws.heldSheet && !isEmptySheet(ws.stored[static_cast<std::size_t>(i)])) return true;
    return false;
}

// Rows and settings slots are left as they are.
void resetStoredForNew(SurveySheet& s) {
    s.rowCount = 1;
    s.view.zoom = 1.0;
    s.view.scrollX = 0;
    s.view.scrollY = 0;
    s.view.gridTopRow = 1;
    s.view.gridCol = 2;
    s.view.gridColSel = 2;
    s.view.gridRow = 1;
    s.view.gridRowSel = 1;
    s.fileName.clear();
    s.georef.reset();
}

void shareProgramWideSlots(Workspace& ws) {
    for (SurveySheet& s : ws.stored)
        for (int slot : kSharedSlots) s.sys[slot] = ws.working.sys[slot];
}

SheetView switchWorkingSheet(Workspace& ws, int sheet, const ShownView& shown, SwitchKind kind) {
    // The target is made active before the store, but the store writes to heldSheet, the sheet
    // being left.
    ws.activeSheet = std::clamp(sheet, 0, kSheetCount - 1);
    storeWorkingSheet(ws);
    SheetView& held =
        ws.stored[static_cast<std::size_t>(std::clamp(ws.heldSheet, 0, kSheetCount - 1))].view;
    if (shown.viewMode == 3) {
        // The closure view has its own zoom and no scrolling: the map view to come back
        // to is the one the closure view was entered from.
        held.zoom = ws.closureZoom;
    } else {
        held.zoom = ws.working.view.zoom;
        held.scrollX = shown.scrollX;
        held.scrollY = shown.scrollY;
        held.gridTopRow = shown.gridTopRow;
    }
    // Grid cursor, selection end, mode and mapTooLarge are saved in every mode; scroll and top row
    // are not saved in mode 3.
    held.gridCol = shown.gridCol;
    held.gridColSel = shown.gridColSel;
    held.gridRow = shown.gridRow;
    held.gridRowSel = shown.gridRowSel;
    held.viewMode = shown.viewMode;
    held.mapTooLarge = ws.working.view.mapTooLarge;

    // From here heldSheet names the target, which loadStoredSheet reads.
    ws.heldSheet = ws.activeSheet;
    SheetView loaded = ws.stored[static_cast<std::size_t>(ws.heldSheet)].view;
    // A stored mode outside 1..3 opens as the measured view.
    if (loaded.viewMode < 1 || loaded.viewMode > 3) loaded.viewMode = 1;
    loadStoredSheet(ws);
    // loadStoredSheet copies no view, so the checked copy is set afterwards.
    ws.working.view = loaded;
    // A save-only switch keeps a count such as 600; the loops still clamp it.
    if (kind == SwitchKind::Full && ws.working.rowCount > kPointLimit)
        ws.working.rowCount = kPointLimit;
    if (loaded.viewMode == 3) ws.closureZoom = loaded.zoom;
    ws.result = TraverseResult{};
    return loaded;
}

void clearMapTooLarge(Workspace& ws) {
    ws.working.view.mapTooLarge = false;
    // Cleared in both places so the next store does not bring the flag back.
    ws.stored[static_cast<std::size_t>(ws.activeSheet)].view.mapTooLarge = false;
}

}  // namespace kestrova
