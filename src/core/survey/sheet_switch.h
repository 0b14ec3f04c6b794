#pragma once

#include <cstdint>

#include "core/survey/workspace.h"

namespace kestrova {

// The data half of moving between the working sheet and the stored sheets; the
// window adds the view state of its controls.

// Writes the working sheet into stored[heldSheet]: origin zeroed, rowCount, rows
// 0 .. rowCount, file name, georeference and all settings slots. The stored view is left
// alone.
void storeWorkingSheet(Workspace& ws);

// Clears the working sheet and copies rowCount, rows 0 .. rowCount and the settings
// slots of stored[heldSheet] into it, with its file name and georeference.
void loadStoredSheet(Workspace& ws);

// Whether any sheet holds legs: the working sheet, or a stored sheet other than the
// one the working sheet belongs to.
bool anySheetHoldsLegs(const Workspace& ws);

// A stored sheet's view, name and georeference as New resets them.
void resetStoredForNew(SurveySheet& sheet);

// The program-wide slots (10-13, 42-45) of the working sheet copied into all ten
// stored sheets.
void shareProgramWideSlots(Workspace& ws);

// What only the window's controls know of the working sheet's view when it is left:
// the view option chosen, the map's scroll positions and the grid's first line,
// cursor and selection end. Zoom and mapTooLarge are kept in working.view.
struct ShownView {
    int viewMode = 1;
    std::int16_t scrollX = 0;
    std::int16_t scrollY = 0;
    std::int32_t gridTopRow = 1;
    std::int32_t gridRow = 1;
    std::int32_t gridCol = 2;
    std::int32_t gridRowSel = 1;
    std::int32_t gridColSel = 2;
};

enum class SwitchKind {
    Full,      // a tab click; the window rebuilds grid and caption for the sheet
    SaveOnly,  // the save-only copy other commands run before they read stored sheets
};

// The switch: the working sheet and its view go into stored[heldSheet], `sheet`
// becomes the active and held sheet, and its stored sheet comes into the working
// sheet with its view (an unknown view mode as the measured view) and no results
// yet. Left in the closure view, a sheet keeps of its map only the zoom the closure
// view was entered with; brought back into it, that zoom becomes closureZoom. A full
// switch also cuts a row count past the limit. Returns the loaded view, which the
// window gives back to its controls once it has recomputed.
SheetView switchWorkingSheet(Workspace& ws, int sheet, const ShownView& shown, SwitchKind kind);

// New and Open let the active sheet's map be tried again at its next draw.
void clearMapTooLarge(Workspace& ws);

}  // namespace kestrova
