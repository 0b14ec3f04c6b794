// The forest-data and survey-detail windows, opened from the menus.
#include <QAction>

#include "app/entry/entry_box.h"
#include "app/forest/forest_data_window.h"
#include "app/shell/main_window.h"
#include "app/statistics/statistics_window.h"
#include "core/survey/statistics.h"

namespace kestrova::app {

void MainWindow::connectToolWindows() {
    connect(action(Command::ForestData), &QAction::triggered, this, &MainWindow::openForestData);
    connect(action(Command::SurveyDetails), &QAction::triggered, this,
            &MainWindow::openSurveyDetails);
    connect(action(Command::ExportWorkbook), &QAction::triggered, this,
            &MainWindow::exportWorkbook);
}

// 森林ﾃﾞｰﾀの登録: edits the working sheet's forest data and other sheets' stored copies.
void MainWindow::openForestData() {
    ForestDataWindow window(ctx_, this);
    // The window writes the working sheet and copies into other sheets.
    const EditSnapshot before = snapshotBeforeEdit(true);
    window.exec();
    recordEdit(before, commandInfo(Command::ForestData).toolTip);
    entryBox_->setFocus();
}

// 測量詳細ﾃﾞｰﾀの表示: with live update off the held result may be older than the legs;
// the figures are taken from a fresh one, and the result boxes follow it.
void MainWindow::openSurveyDetails() {
    if (recomputeIfStale(ws_)) refreshResultBoxes();
    StatisticsWindow window(ws_.working, ws_.result, this);
    window.exec();
    entryBox_->setFocus();
}

}  // namespace kestrova::app
