#pragma once

#include <QObject>

#include "core/edit/increase_decrease.h"

namespace kestrova::app {

class HistoryController;
class MapController;
struct ShellParts;

// The ten sheets: a tab click, the switch and the save-only copy, and a sheet shown
// from its start after a read.
class SheetController : public QObject {
    Q_OBJECT
public:
    SheetController(ShellParts& parts, MapController& map, HistoryController& history,
                    QObject* parent = nullptr);

    void onTabClicked(int sheet);
    // Saves the working sheet and the view its controls show into the held stored
    // sheet, then brings `sheet` in. `full` also rebuilds the grid and caption (a tab
    // click); without it this is the save-only copy.
    void switchSheet(int sheet, bool full);
    // The save-only copy (sykhikae): the working sheet, with the zoom, scroll and grid
    // place its controls show, into its stored sheet.
    void saveOnlyCopy();
    void saveOnlyCopy(int sheet);
    void refreshTabToolTips();
    // A sheet shown from its start: blank map, measured view at 100 %, the grid rebuilt,
    // the results of a blank sheet; the amounts of the increase/decrease dialog forgotten.
    void showSheetFromStart();
    // The working sheet after a read, shown from its start and copied into its stored sheet.
    void afterSheetRead();

    // The increase/decrease dialog's remembered amounts; New, Open and a switch reset them.
    IncreaseDecreaseAmounts& increaseAmounts() { return increaseAmounts_; }

signals:
    // Another sheet is the active one now.
    void sheetChanged(int sheet);
    // The active sheet's name or saved state may read differently (the caption follows).
    void captionChanged();

private:
    ShellParts& parts_;
    MapController& map_;
    HistoryController& history_;
    IncreaseDecreaseAmounts increaseAmounts_;
};

}  // namespace kestrova::app
