/*
 * Moves the shell between the workspace's sheets. A switch gathers the view the controls show
 * (view option, scroll bars, grid top row, cursor and selection) into a ShownView, and
 * switchWorkingSheet stores it and loads the target. The map controls and grid are then set from
 * the SheetView it returns. The map controller's switching flag is up meanwhile, so its
 * view-option, 100 % and fit handlers return at once. Without `full` the same switch is the
 * save-only copy, and a sheet read from a file is shown from its start and then copied the same
 * way.
 */
#include "app/shell/controllers/sheet_controller.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/sheets/sheet_tabs.h"
#include "app/shell/controllers/history_controller.h"
#include "app/shell/controllers/map_controller.h"
#include "app/shell/controllers/shell_parts.h"
#include "core/survey/numbers.h"
#include "core/survey/sheet_switch.h"
#include "core/survey/zoom.h"

namespace kestrova::app {

SheetController::SheetController(ShellParts& parts, MapController& map, HistoryController& history,
                                 QObject* parent)
    : QObject(parent), parts_(parts), map_(map), history_(history) {}

// Each tab's tooltip is its stored sheet's file name, indexed by sheet number.
void SheetController::refreshTabToolTips() {
    std::array<QString, 10> names;
    for (int i = 0; i < kSheetCount; ++i)
        names[static_cast<std::size_t>(i)] =
            QString::fromStdString(parts_.ws.stored[static_cast<std::size_t>(i)].fileName);
    parts_.sheetTabs->setToolTips(names);
}

void SheetController::onTabClicked(int sheet) {
    // Clicking the active tab changes nothing.
    if (sheet == parts_.ws.activeSheet) return;
    SurveyGrid* grid = parts_.grid;
    MapPanel* panel = parts_.mapPanel;
    parts_.sheetTabs->setActiveSheet(sheet);
    // Grid painting is off for the whole switch and turned on again only at the end.
    grid->setUpdatesEnabled(false);
    {
        FlagSpan quiet(parts_.ws.commandInProgress);
        switchSheet(sheet, true);
    }
    const bool closure = map_.selectedView() == MapView::Closure;
    parts_.zoomSlider->setEnabled(!closure && !map_.isWorkingEmpty());
    parts_.zoomLabel->setText(QString::fromStdString(
        kestrova::zoomLabel(closure ? kClosureZoom : parts_.ws.working.view.zoom)));
    // The corner box is hidden whenever either bar is hidden.
    if (!panel->horizontalBar()->isVisible() || !panel->verticalBar()->isVisible())
        panel->cornerBox()->hide();
    // The cell picked again: the entry box shows it and the map marks its point.
    GridCell c = grid->current();
    parts_.entryBox->setText(grid->cellText(c.line, c.col));
    map_.markCurrentPoint();
    parts_.focusEntry(true);
    grid->setUpdatesEnabled(true);
    emit sheetChanged(sheet);
}

void SheetController::switchSheet(int sheet, bool full) {
    Workspace& ws = parts_.ws;
    SurveyGrid* grid = parts_.grid;
    MapPanel* panel = parts_.mapPanel;
    ShownView shown;
    shown.viewMode = viewModeOf(map_.selectedView());
    shown.scrollX = static_cast<std::int16_t>(panel->horizontalBar()->value());
    shown.scrollY = static_cast<std::int16_t>(panel->verticalBar()->value());
    shown.gridTopRow = grid->topLine();
    const SurveyGrid::Selection sel = grid->selection();
    shown.gridCol = grid->current().col;
    shown.gridColSel = sel.colTo;
    shown.gridRow = grid->current().line;
    shown.gridRowSel = sel.lineTo;
    const SheetView loaded =
        switchWorkingSheet(ws, sheet, shown, full ? SwitchKind::Full : SwitchKind::SaveOnly);

    // The option is set while the flag is up, so the view-option handler ignores the change.
    map_.setSwitchingSheet(true);
    const MapView view = mapViewFromMode(loaded.viewMode);
    map_.viewOption(view)->setChecked(true);
    parts_.zoomSlider->setValue(sliderValueFor(loaded.zoom, view == MapView::Closure));
    // A full switch clears the picture, bars, dialog amounts and results, and rebuilds the grid
    // before the recompute.
    if (full) {
        panel->clearPicture();
        panel->hideBars();
        increaseAmounts_ = {};
        map_.showBlankResults();
        grid->rebuild(ws.working, true);
        GridCell c = grid->current();
        parts_.entryBox->setText(grid->cellText(c.line, c.col));
        parts_.focusEntry();
        emit captionChanged();
    }
    map_.recomputeAndRefresh();
    map_.setSwitchingSheet(false);

    grid->setTopLine(loaded.gridTopRow);
    // The place read back is clamped to rows 1 through rowCount and the azimuth to slope columns;
    // a stored row of 0 becomes 1. The selection below uses the unclamped values.
    grid->setCurrent({std::clamp(loaded.gridRow, 1, grid->rowCount()),
                      std::clamp(loaded.gridCol, int(kColAzimuth), int(kColSlope))});
    grid->selectRange(loaded.gridRow, loaded.gridCol, loaded.gridRowSel, loaded.gridColSel);
    // The closure view has no bars, so the scroll is restored only for the other views.
    if (view != MapView::Closure) {
        panel->setBarValues(loaded.scrollX, loaded.scrollY);
        panel->centre();
        ws.working.view.scrollX = loaded.scrollX;
        ws.working.view.scrollY = loaded.scrollY;
    }
    refreshTabToolTips();
    history_.refreshActions();
}

// A switch to the active sheet itself without `full`: only the store happens.
void SheetController::saveOnlyCopy() { saveOnlyCopy(parts_.ws.activeSheet); }

void SheetController::saveOnlyCopy(int sheet) {
    FlagSpan quiet(parts_.ws.commandInProgress);
    switchSheet(sheet, false);
}

void SheetController::showSheetFromStart() {
    parts_.mapPanel->clearPicture();
    parts_.mapPanel->hideBars();
    map_.viewOption(MapView::Measured)->setChecked(true);
    map_.setZoom(1.0);
    parts_.zoomSlider->setValue(100);
    increaseAmounts_ = {};
    parts_.grid->rebuild(parts_.ws.working);
    map_.showBlankResults();
}

void SheetController::afterSheetRead() {
    parts_.mapPanel->setBarValues(0, 0);
    showSheetFromStart();
    parts_.zoomSlider->setEnabled(!map_.isWorkingEmpty());
    // The entry box shows the azimuth of row 1 with one decimal.
    parts_.entryBox->setText(
        QString::fromStdString(formatFixed(parts_.ws.working.rows[1].azimuth, 1)));
    parts_.focusEntry(true);
    // The shown sheet is copied into its stored sheet before the too-large state is cleared.
    saveOnlyCopy();
    clearMapTooLarge(parts_.ws);
}

}  // namespace kestrova::app
