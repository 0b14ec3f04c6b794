// The ten sheets: tab clicks, the switch and save-only copy, and New.
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "entry/entry_box.h"
#include "entry/survey_grid.h"
#include "mapview/map_panel.h"
#include "sheets/sheet_tabs.h"
#include "shell/main_window.h"
#include "survey/map_style.h"
#include "survey/numbers.h"
#include "survey/sheet_switch.h"
#include "survey/zoom.h"
#include "workspace/workspace_commands.h"

namespace kestrova::app {

void MainWindow::refreshTabToolTips() {
    std::array<QString, 10> names;
    for (int i = 0; i < kSheetCount; ++i)
        names[static_cast<std::size_t>(i)] =
            QString::fromStdString(ws_.stored[static_cast<std::size_t>(i)].fileName);
    tabs_->setToolTips(names);
}

void MainWindow::onTabClicked(int sheet) {
    if (sheet == ws_.activeSheet) return;
    tabs_->setActiveSheet(sheet);
    grid_->setUpdatesEnabled(false);
    {
        FlagSpan quiet(ws_.commandInProgress);
        switchSheet(sheet, true);
    }
    slider_->setEnabled(selectedViewMode() != 3 && !isWorkingEmpty());
    zoomLabel_->setText(QString::fromStdString(
        kestrova::zoomLabel(selectedViewMode() == 3 ? kClosureZoom : ws_.working.view.zoom)));
    if (!map_->horizontalBar()->isVisible() || !map_->verticalBar()->isVisible())
        map_->cornerBox()->hide();
    GridCell c = grid_->current();
    onCellPicked(c.line, c.col);
    grid_->setUpdatesEnabled(true);
}

// Saves the working sheet and the view its controls show into the held stored sheet,
// then brings `sheet` in. `full` also rebuilds the grid and caption (a tab click);
// without it this is the save-only copy other commands use before they read the
// stored sheets.
void MainWindow::switchSheet(int sheet, bool full) {
    ShownView shown;
    shown.viewMode = selectedViewMode();
    shown.scrollX = static_cast<std::int16_t>(map_->horizontalBar()->value());
    shown.scrollY = static_cast<std::int16_t>(map_->verticalBar()->value());
    shown.gridTopRow = grid_->topLine();
    const SurveyGrid::Selection sel = grid_->selection();
    shown.gridCol = grid_->current().col;
    shown.gridColSel = sel.colTo;
    shown.gridRow = grid_->current().line;
    shown.gridRowSel = sel.lineTo;
    const SheetView loaded =
        switchWorkingSheet(ws_, sheet, shown, full ? SwitchKind::Full : SwitchKind::SaveOnly);

    switchingSheet_ = true;
    const int mode = loaded.viewMode;
    options_[mode - 1]->setChecked(true);
    slider_->setValue(sliderValueFor(loaded.zoom, mode == 3));
    if (full) {
        map_->clearPicture();
        map_->hideBars();
        increaseAmounts_ = {};
        showBlankResults();
        grid_->rebuild(ws_.working, true);
        GridCell c = grid_->current();
        text1_->setText(grid_->cellText(c.line, c.col));
        text1_->setFocus();
        updateCaption();
    }
    rekeisan();
    switchingSheet_ = false;

    grid_->setTopLine(loaded.gridTopRow);
    grid_->setCurrent({std::clamp(loaded.gridRow, 1, grid_->rowCount()),
                       std::clamp(loaded.gridCol, int(kColAzimuth), int(kColSlope))});
    grid_->selectRange(loaded.gridRow, loaded.gridCol, loaded.gridRowSel, loaded.gridColSel);
    if (mode != 3) {
        map_->setBarValues(loaded.scrollX, loaded.scrollY);
        map_->centre();
        ws_.working.view.scrollX = loaded.scrollX;
        ws_.working.view.scrollY = loaded.scrollY;
    }
    refreshTabToolTips();
}

void MainWindow::saveOnlyCopy() { saveOnlyCopy(ws_.activeSheet); }

void MainWindow::saveOnlyCopy(int sheet) {
    FlagSpan quiet(ws_.commandInProgress);
    switchSheet(sheet, false);
}

void MainWindow::newSheet() {
    if (!promptAllows(newSheetPrompt(ws_, grid_->lineCount()))) return;
    map_->clearPicture();
    map_->hideBars();
    increaseAmounts_ = {};
    lastDialogName_.clear();
    startNewSheet(ws_, ctx_.programFolder, ctx_.writeSettingsFiles);
    updateCaption();

    grid_->rebuild(ws_.working);
    text1_->setText(grid_->cellText(1, kColAzimuth));
    showBlankResults();
    slider_->setEnabled(false);
    slider_->setValue(100);
    setZoom(1.0);
    map_->setBarValues(0, 0);
    options_[0]->setChecked(true);
    text1_->setFocus();
    text1_->selectAll();
}

}  // namespace kestrova::app
