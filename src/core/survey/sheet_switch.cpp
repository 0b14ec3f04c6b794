#include "survey/sheet_switch.h"

#include <algorithm>

namespace kestrova {

namespace {
int clampedCount(int rowCount) { return std::clamp(rowCount, 1, kPointLimit); }
}  // namespace

void storeWorkingSheet(Workspace& ws) {
    SurveySheet& w = ws.working;
    w.rows[0].azimuth = 0.0;
    w.rows[0].verticalAngle = 0.0;
    w.rows[0].slopeDistance = 0.0;
    w.rows[0].radialMark = 0.0;
    SurveySheet& s = ws.stored[static_cast<std::size_t>(std::clamp(ws.heldSheet, 0, kSheetCount - 1))];
    s.rowCount = w.rowCount;
    const int n = clampedCount(w.rowCount);
    // The open line's labels (index rowCount) travel with the sheet.
    for (int k = 0; k <= n; ++k) s.rows[static_cast<std::size_t>(k)] = w.rows[static_cast<std::size_t>(k)];
    s.fileName = w.fileName;
    s.sys = w.sys;
}

void loadStoredSheet(Workspace& ws) {
    const SurveySheet& s =
        ws.stored[static_cast<std::size_t>(std::clamp(ws.heldSheet, 0, kSheetCount - 1))];
    SurveySheet& w = ws.working;
    clearSheet(w);
    w.rowCount = s.rowCount;
    const int n = clampedCount(s.rowCount);
    for (int k = 0; k <= n; ++k) w.rows[static_cast<std::size_t>(k)] = s.rows[static_cast<std::size_t>(k)];
    w.sys = s.sys;
    w.fileName = s.fileName;
}

bool anySheetHoldsLegs(const Workspace& ws) {
    if (!isEmptySheet(ws.working)) return true;
    for (int i = 0; i < kSheetCount; ++i)
        if (i != ws.heldSheet && !isEmptySheet(ws.stored[static_cast<std::size_t>(i)])) return true;
    return false;
}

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
}

void shareProgramWideSlots(Workspace& ws) {
    for (SurveySheet& s : ws.stored)
        for (int slot : kSharedSlots) s.sys[slot] = ws.working.sys[slot];
}

}  // namespace kestrova
