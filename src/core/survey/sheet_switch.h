#pragma once

#include "survey/workspace.h"

namespace kestrova {

// The data half of moving between the working sheet and the stored sheets; the
// window adds the view state of its controls.

// Writes the working sheet into stored[heldSheet]: origin zeroed, rowCount, rows
// 0 .. rowCount, file name and all settings slots. The stored view is left alone.
void storeWorkingSheet(Workspace& ws);

// Clears the working sheet and copies rowCount, rows 0 .. rowCount and the settings
// slots of stored[heldSheet] into it, with its file name.
void loadStoredSheet(Workspace& ws);

// Whether any sheet holds legs: the working sheet, or a stored sheet other than the
// one the working sheet belongs to.
bool anySheetHoldsLegs(const Workspace& ws);

// A stored sheet's view and name as New resets them.
void resetStoredForNew(SurveySheet& sheet);

// The program-wide slots (10-13, 42-45) of the working sheet copied into all ten
// stored sheets.
void shareProgramWideSlots(Workspace& ws);

}  // namespace kestrova
