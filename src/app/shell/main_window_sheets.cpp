// The ten sheets: tab clicks, the switch and save-only copy, and New.
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "entry/entry_box.h"
#include "entry/survey_grid.h"
#include "files/sheet_tabs.h"
#include "mapview/map_panel.h"
#include "settings/defaults_file.h"
#include "shell/main_window.h"
#include "survey/numbers.h"
#include "survey/sheet_switch.h"
#include "survey/zoom.h"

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
    ws_.activeSheet = sheet;
    grid_->setUpdatesEnabled(false);
    {
        FlagSpan quiet(ws_.commandInProgress);
        switchSheet(true);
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

// Saves the working sheet and its view into the held stored sheet, then brings the
// active one in. `full` also rebuilds the grid and caption (a tab click); without it
// this is the save-only copy other commands use before they read the stored sheets.
void MainWindow::switchSheet(bool full) {
    const bool closure = selectedViewMode() == 3;
    storeWorkingSheet(ws_);
    SheetView& held = ws_.stored[static_cast<std::size_t>(ws_.heldSheet)].view;
    if (closure) {
        held.zoom = ws_.closureZoom;
    } else {
        held.zoom = ws_.working.view.zoom;
        held.scrollX = static_cast<std::int16_t>(map_->horizontalBar()->value());
        held.scrollY = static_cast<std::int16_t>(map_->verticalBar()->value());
        held.gridTopRow = grid_->topLine();
    }
    SurveyGrid::Selection sel = grid_->selection();
    held.gridCol = grid_->current().col;
    held.gridColSel = sel.colTo;
    held.gridRow = grid_->current().line;
    held.gridRowSel = sel.lineTo;
    held.viewMode = selectedViewMode();
    held.mapTooLarge = ws_.working.view.mapTooLarge;

    ws_.heldSheet = ws_.activeSheet;
    const SheetView loaded = ws_.stored[static_cast<std::size_t>(ws_.heldSheet)].view;
    switchingSheet_ = true;
    int mode = loaded.viewMode >= 1 && loaded.viewMode <= 3 ? loaded.viewMode : 1;
    options_[mode - 1]->setChecked(true);
    loadStoredSheet(ws_);
    ws_.working.view = loaded;
    ws_.working.view.viewMode = mode;
    slider_->setValue(sliderValueFor(loaded.zoom, mode == 3));

    if (full) {
        if (ws_.working.rowCount > kPointLimit) ws_.working.rowCount = kPointLimit;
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
    if (mode == 3) ws_.closureZoom = loaded.zoom;
    ws_.result = TraverseResult{};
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

void MainWindow::saveOnlyCopy() {
    FlagSpan quiet(ws_.commandInProgress);
    switchSheet(false);
}

void MainWindow::newSheet() {
    if (!isWorkingEmpty() || grid_->lineCount() > 2) {
        if (ctx_.messages->ask(this, QStringLiteral("現在あるデータはすべてクリアされます。よろしいですか？"),
                               QStringLiteral("新規作成")) != MessageAnswer::Yes)
            return;
    }
    map_->clearPicture();
    map_->hideBars();
    increaseAmounts_ = {};
    lastDialogName_.clear();
    ws_.working.fileName.clear();
    updateCaption();

    bool allBlank = true;
    for (const SurveySheet& s : ws_.stored) allBlank = allBlank && s.rowCount == 1;
    if (allBlank) {
        for (SurveySheet& s : ws_.stored) resetStoredForNew(s);
    } else {
        resetStoredForNew(ws_.stored[static_cast<std::size_t>(ws_.activeSheet)]);
    }

    // Slots 0-9 and 14 from the defaults file; 10-13 stay program-wide as they are.
    SysTable defaults = ws_.working.sys;
    DefaultsReadResult read = loadProgramDefaults(defaults, ctx_.programFolder);
    for (int slot = 0; slot <= 14; ++slot)
        if (slot < 10 || slot > 13) ws_.working.sys[slot] = defaults[slot];
    if (read.form == DefaultsFileForm::Missing && ctx_.writeSettingsFiles)
        writeProgramDefaults(ws_.working.sys, ctx_.programFolder);
    applySheetDefaults(ws_.working.sys);
    clearSheet(ws_.working);
    ws_.working.fileName.clear();

    grid_->rebuild(ws_.working);
    text1_->setText(grid_->cellText(1, kColAzimuth));
    ws_.result = TraverseResult{};
    showBlankResults();
    slider_->setEnabled(false);
    slider_->setValue(100);
    setZoom(1.0);
    map_->setBarValues(0, 0);
    options_[0]->setChecked(true);
    ws_.working.view.viewMode = 1;
    ws_.working.view.mapTooLarge = 0;
    ws_.stored[static_cast<std::size_t>(ws_.activeSheet)].view.mapTooLarge = 0;
    ws_.stored[static_cast<std::size_t>(ws_.activeSheet)].view.viewMode = 1;
    text1_->setFocus();
    text1_->selectAll();
}

}  // namespace kestrova::app
