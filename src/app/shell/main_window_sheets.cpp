// The ten sheets: tab clicks, the switch and save-only copy, and New.
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/sheets/sheet_tabs.h"
#include "app/shell/main_window.h"
#include "core/survey/map_style.h"
#include "core/survey/numbers.h"
#include "core/survey/sheet_switch.h"
#include "core/survey/zoom.h"
#include "core/workspace/workspace_commands.h"

namespace kestrova::app {

// Builds one tool tip per stored sheet from that sheet's file name, so each tab names the file its
// stored copy holds.
void MainWindow::refreshTabToolTips() {
    std::array<QString, 10> names;
    for (int i = 0; i < kSheetCount; ++i)
        names[static_cast<std::size_t>(i)] =
            QString::fromStdString(ws_.stored[static_cast<std::size_t>(i)].fileName);
    sheetTabs_->setToolTips(names);
}

void MainWindow::onTabClicked(int sheet) {
    // Clicking the tab already shown does nothing, with no save and no rebuild.
    if (sheet == ws_.activeSheet) return;
    sheetTabs_->setActiveSheet(sheet);
    // Grid painting is held off until the end of this method, so the rebuild and the cursor moves
    // inside the switch are not drawn step by step.
    grid_->setUpdatesEnabled(false);
    {
        // The braces limit the FlagSpan on commandInProgress to the switch itself, and it ends
        // before the controls below are set.
        FlagSpan quiet(ws_.commandInProgress);
        switchSheet(sheet, true);
    }
    // The closure view has a fixed zoom. The slider is off there and on an empty working sheet,
    // and the label shows kClosureZoom instead of the sheet's own zoom.
    const bool closure = selectedView() == MapView::Closure;
    zoomSlider_->setEnabled(!closure && !isWorkingEmpty());
    zoomLabel_->setText(QString::fromStdString(
        kestrova::zoomLabel(closure ? kClosureZoom : ws_.working.view.zoom)));
    // The corner box between the bars is kept only while both scroll bars show.
    if (!mapPanel_->horizontalBar()->isVisible() || !mapPanel_->verticalBar()->isVisible())
        mapPanel_->cornerBox()->hide();
    GridCell c = grid_->current();
    // Runs the pick handler on the restored cursor cell, so whatever follows the current cell
    // catches up with the new sheet.
    onCellPicked(c.line, c.col);
    grid_->setUpdatesEnabled(true);
    // A restore shows the sheet that was shown.
    scheduleRecovery();
}

// Saves the working sheet and the view its controls show into the held stored sheet,
// then brings `sheet` in. `full` also rebuilds the grid and caption (a tab click);
// without it this is the save-only copy other commands use before they read the
// stored sheets.
void MainWindow::switchSheet(int sheet, bool full) {
    // Captures what the controls show now (view mode, map scroll, grid top, cursor and selection
    // end) so it is stored with the outgoing sheet.
    ShownView shown;
    shown.viewMode = viewModeOf(selectedView());
    shown.scrollX = static_cast<std::int16_t>(mapPanel_->horizontalBar()->value());
    shown.scrollY = static_cast<std::int16_t>(mapPanel_->verticalBar()->value());
    shown.gridTopRow = grid_->topLine();
    const SurveyGrid::Selection sel = grid_->selection();
    shown.gridCol = grid_->current().col;
    shown.gridColSel = sel.colTo;
    shown.gridRow = grid_->current().line;
    shown.gridRowSel = sel.lineTo;
    // Returns the view stored with `sheet`. The save-only copy passes the active sheet, so its own
    // view comes straight back.
    const SheetView loaded =
        switchWorkingSheet(ws_, sheet, shown, full ? SwitchKind::Full : SwitchKind::SaveOnly);

    // switchingSheet_ stays true from setting the view option and slider through the recompute.
    switchingSheet_ = true;
    const MapView view = mapViewFromMode(loaded.viewMode);
    viewOption(view)->setChecked(true);
    zoomSlider_->setValue(sliderValueFor(loaded.zoom, view == MapView::Closure));
    if (full) {
        mapPanel_->clearPicture();
        mapPanel_->hideBars();
        // A full switch drops the old picture, bars, increase amounts and results before the grid
        // is rebuilt from the new working sheet.
        increaseAmounts_ = {};
        showBlankResults();
        grid_->rebuild(ws_.working, true);
        GridCell c = grid_->current();
        entryBox_->setText(grid_->cellText(c.line, c.col));
        entryBox_->setFocus();
        updateCaption();
    }
    recomputeAndRefresh();
    switchingSheet_ = false;

    // The grid position is set after the recompute. The cursor is clamped to rows 1..rowCount and
    // the azimuth..slope columns, so a stored row 40 on a 25-row sheet lands on row 25. The
    // selection range is passed unclamped.
    grid_->setTopLine(loaded.gridTopRow);
    grid_->setCurrent({std::clamp(loaded.gridRow, 1, grid_->rowCount()),
                       std::clamp(loaded.gridCol, int(kColAzimuth), int(kColSlope))});
    grid_->selectRange(loaded.gridRow, loaded.gridCol, loaded.gridRowSel, loaded.gridColSel);
    // Scroll is restored outside the closure view only. It is also written into the working view
    // so the next save stores it.
    if (view != MapView::Closure) {
        mapPanel_->setBarValues(loaded.scrollX, loaded.scrollY);
        mapPanel_->centre();
        ws_.working.view.scrollX = loaded.scrollX;
        ws_.working.view.scrollY = loaded.scrollY;
    }
    // Refreshed on every switch, because the file names held and the undo state may both have
    // changed.
    refreshTabToolTips();
    refreshUndoActions();
}

void MainWindow::saveOnlyCopy() { saveOnlyCopy(ws_.activeSheet); }

void MainWindow::saveOnlyCopy(int sheet) {
    FlagSpan quiet(ws_.commandInProgress);
    switchSheet(sheet, false);
}

void MainWindow::newSheet() {
    if (!promptAllows(newSheetPrompt(ws_, grid_->lineCount()))) return;
    // The snapshot is taken before anything is cleared, so undo brings back the sheet as it was.
    const EditSnapshot before = snapshotBeforeEdit(true);
    mapPanel_->clearPicture();
    mapPanel_->hideBars();
    increaseAmounts_ = {};
    lastDialogName_.clear();
    // The blank sheet is made after the map state is cleared and before the caption and grid read
    // it.
    startNewSheet(ws_, ctx_.programFolder, ctx_.writeSettingsFiles);
    updateCaption();

    grid_->rebuild(ws_.working);
    entryBox_->setText(grid_->cellText(1, kColAzimuth));
    showBlankResults();
    // A new sheet starts at 100% zoom with the slider off, scroll at the origin and the measured
    // view chosen.
    zoomSlider_->setEnabled(false);
    zoomSlider_->setValue(100);
    setZoom(1.0);
    mapPanel_->setBarValues(0, 0);
    viewOption(MapView::Measured)->setChecked(true);
    // New can be undone; the blank sheet holds nothing to save.
    recordEdit(before, commandInfo(Command::New).toolTip);
    markSheetsSaved(false);
    entryBox_->setFocus();
    entryBox_->selectAll();
}

}  // namespace kestrova::app
