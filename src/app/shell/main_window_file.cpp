// Reading a survey file named on the command line.
#include <QLabel>
#include <QSlider>

#include "entry/entry_box.h"
#include "entry/survey_grid.h"
#include "files/survey_files.h"
#include "mapview/map_panel.h"
#include "shell/main_window.h"
#include "survey/numbers.h"

namespace kestrova::app {

void MainWindow::readCommandLineFile(const QString& path) {
    SurveySheet& working = ws_.working;
    auto read = readSurveyFile(path.toStdString());
    if (!read) {
        // Nothing of a damaged file is kept: the sheet stays the blank one it was.
        working.fileName.clear();
        updateCaption();
        ctx_.messages->tell(
            this,
            QStringLiteral(
                "ファイルを正しく読み込まれませんでした。ファイルが壊れている可能性があります。"),
            QStringLiteral("読み込みエラー"), MessageIcon::Warning);
        text1_->setFocus();
        return;
    }
    const SurveySheet& file = *read.value;
    working.rows = file.rows;
    working.rowCount = file.rowCount;
    working.sys = file.sys;
    working.fileName = path.toStdString();
    updateCaption();
    repairAfterRead(working.sys, ctx_.programFolder);

    slider_->setEnabled(!isWorkingEmpty());
    map_->clearPicture();
    map_->setBarValues(0, 0);
    map_->hideBars();
    grid_->rebuild(working);
    ws_.result = TraverseResult{};
    showBlankResults();
    text1_->setText(QString::fromStdString(formatFixed(working.rows[1].azimuth, 1)));
    text1_->selectAll();
    text1_->setFocus();
    rekeisan();
}

}  // namespace kestrova::app
