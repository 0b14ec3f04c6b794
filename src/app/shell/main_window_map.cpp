// The recompute and draw commands, grid entry, and the map's views and zoom.
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "entry/entry_box.h"
#include "entry/survey_grid.h"
#include "mapview/map_panel.h"
#include "render/map_view.h"
#include "sheets/sheet_tabs.h"
#include "shell/main_window.h"
#include "survey/numbers.h"
#include "survey/program_settings.h"
#include "survey/traverse.h"
#include "survey/zoom.h"

namespace kestrova::app {

void MainWindow::connectSignals() {
    connect(text1_, &EntryBox::entered, this, &MainWindow::onEnter);
    connect(text1_, &EntryBox::focused, this, &MainWindow::onEntryFocused);
    connect(grid_, &SurveyGrid::cellPicked, this, &MainWindow::onCellPicked);
    connect(grid_, &SurveyGrid::contextMenuAt, this,
            [this](const QPoint& pos) { editMenu_->popup(pos); });
    for (int i = 0; i < 3; ++i)
        connect(options_[i], &QRadioButton::clicked, this, [this, i] { onViewOption(i + 1); });
    connect(seizuButton_, &QToolButton::clicked, this, &MainWindow::seizu);
    connect(map_, &MapPanel::pictureClicked, this,
            [this](Qt::MouseButton b) { onMapClick(b, true); });
    connect(map_, &MapPanel::frameClicked, this,
            [this](Qt::MouseButton b) { onMapClick(b, false); });
    connect(map_, &MapPanel::scrolled, this, &MainWindow::onScroll);
    connect(map_, &MapPanel::cornerClicked, this, [this] {
        ScrollPair now{map_->horizontalBar()->value(), map_->verticalBar()->value()};
        ScrollPair max{map_->horizontalBar()->maximum(), map_->verticalBar()->maximum()};
        ScrollPair next = scrollBoth(now, max);
        if (next == now) return;
        map_->setBarValues(next.horizontal, next.vertical);
        onScroll();
    });
    connect(slider_, &QSlider::sliderMoved, this, &MainWindow::onSliderMoved);
    connect(slider_, &QSlider::sliderReleased, this, &MainWindow::onSliderReleased);
    connect(zoom100_, &QToolButton::clicked, this, &MainWindow::onZoom100);
    connect(tabs_, &SheetTabs::tabClicked, this, &MainWindow::onTabClicked);
}

int MainWindow::selectedViewMode() const {
    if (options_[1]->isChecked()) return 2;
    if (options_[2]->isChecked()) return 3;
    return 1;
}

void MainWindow::setZoom(double zoom) {
    ws_.working.view.zoom = zoom;
    zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(zoom)));
}

// Draws the selected view from a cleared picture and sizes the frame's bars.
void MainWindow::drawSelectedView() {
    int mode = selectedViewMode();
    MapRequest request;
    request.view = mapViewFromMode(mode);
    request.zoom = ws_.working.view.zoom;
    request.cursorLine = grid_->current().line;
    request.frame = map_->frameSize();
    RecordingSurface& picture = map_->canvas()->picture();
    picture.reset();
    MapDrawResult r = drawMap(picture, ws_.working, ws_.result, request);
    lastLayout_ = r.layout;
    if (mode != 3) ws_.working.view.zoom = r.zoom;
    ws_.working.view.mapTooLarge = r.mapTooLarge ? 1 : 0;
    drawRetry_ = r.drawRetry;
    if (r.drawFailed) drawFailed_ = true;
    if (r.drawRetry) slider_->setValue(sliderValueFor(r.zoom, false));
    map_->applyLayout(r.layout);
    if (mode == 3) {
        map_->hideBars();
        zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(kClosureZoom)));
    } else {
        zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(ws_.working.view.zoom)));
    }
    for (bool& v : viewDrawnLast_) v = false;
    viewDrawnLast_[mode] = true;
    overlayStart_ = picture.ops().size();
    map_->canvas()->pictureChanged();
}

void MainWindow::markCurrentPoint() {
    RecordingSurface& picture = map_->canvas()->picture();
    // Each marking repaints every marker, so the previous overlay can go.
    picture.truncate(overlayStart_);
    pointNavi(picture, ws_.working, lastLayout_, grid_->current().line);
    map_->canvas()->update();
}

void MainWindow::markAndCentre(bool centreFirst) {
    if (centreFirst) {
        map_->centre();
        markCurrentPoint();
    } else {
        markCurrentPoint();
        map_->centre();
    }
}

// The part the recompute and the draw command share: a cleared picture, the
// traverse, the result boxes and the selected view. False when nothing is measured.
bool MainWindow::computeAndDraw() {
    map_->clearPicture();
    lastLayout_ = blankMapLayout();
    overlayStart_ = map_->canvas()->picture().ops().size();
    // Leaving the closure view gives back the zoom it was entered with.
    if (viewDrawnLast_[3]) ws_.working.view.zoom = ws_.closureZoom;
    auto result = computeTraverse(ws_.working);
    if (!result) return false;
    ws_.dirty = 0;
    ws_.result = *result;
    refreshResultBoxes();
    int mode = selectedViewMode();
    ws_.working.view.viewMode = mode;
    if (mode == 3) ws_.closureZoom = ws_.working.view.zoom;
    drawSelectedView();
    return true;
}

void MainWindow::rekeisan() {
    ws_.dirty = 0;
    if (!computeAndDraw()) return;
    markAndCentre(false);
    if (ws_.handoffPending != 1) text1_->setFocus();
    warnPrecisionIfDue();
}

void MainWindow::seizu() {
    slider_->setEnabled(!isWorkingEmpty() && selectedViewMode() != 3);
    map_->setBarValues(0, 0);
    if (!computeAndDraw()) {
        text1_->setFocus();
        return;
    }
    markAndCentre(true);
    text1_->setFocus();
    if (warnPrecisionIfDue()) text1_->setFocus();
}

bool MainWindow::warnPrecisionIfDue() {
    if (!shouldWarnPrecision(ws_.result, ws_.working.sys, ws_.entryInProgress,
                             ws_.commandInProgress))
        return false;
    ctx_.messages->tell(this, QString::fromUtf8(kPrecisionWarningText),
                        QString::fromUtf8(kPrecisionWarningCaption), MessageIcon::Exclamation);
    return true;
}

void MainWindow::showCurrentCellInEntryBox() {
    GridCell c = grid_->current();
    text1_->setText(grid_->cellText(c.line, c.col));
    text1_->selectAll();
}

void MainWindow::onEnter() {
    GridCell cell = grid_->current();
    ws_.dirty = 1;
    EntryResult r = commitEntry(ws_.working, cell, text1_->text().toStdString());
    if (!r.accepted) {
        showCurrentCellInEntryBox();
        return;
    }
    if (r.lineAdded) {
        grid_->writeValues(ws_.working, cell.line);
        grid_->setDataLines(grid_->rowCount() + 1);
        const SurveyRow& leg = ws_.working.rows[static_cast<std::size_t>(cell.line)];
        grid_->writeLabels(cell.line + 1, leg.fromPoint, leg.endLabel);
    } else {
        grid_->setCellText(cell.line, cell.col, QString::fromStdString(r.cellText));
    }
    grid_->setCurrent(r.next);
    GridCell next = grid_->current();
    text1_->setText(grid_->cellText(next.line, next.col));
    if (readProgramSettings(ws_.working.sys).liveUpdate.isOne()) {
        ws_.entryInProgress = 1;
        seizu();
        ws_.entryInProgress = 0;
    }
    text1_->selectAll();
    grid_->keepCurrentVisible();
}

void MainWindow::onEntryFocused() {
    if (redrawOnFocus_) {
        redrawOnFocus_ = false;
        seizu();
    }
    text1_->selectAll();
}

void MainWindow::onCellPicked(int line, int col) {
    text1_->setText(grid_->cellText(line, col));
    markCurrentPoint();
    text1_->setFocus();
    text1_->selectAll();
}

void MainWindow::onViewOption(int viewMode) {
    if (switchingSheet_) return;
    SheetView& view = ws_.working.view;
    if (viewMode == 3) {
        view.scrollX = static_cast<std::int16_t>(map_->horizontalBar()->value());
        view.scrollY = static_cast<std::int16_t>(map_->verticalBar()->value());
        slider_->setValue(500);
        slider_->setEnabled(false);
        view.viewMode = 3;
        rekeisan();
        zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(kClosureZoom)));
        text1_->setFocus();
        return;
    }
    slider_->setEnabled(!isWorkingEmpty());
    view.viewMode = viewMode;
    rekeisan();
    zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(view.zoom)));
    slider_->setValue(sliderValueFor(view.zoom, false));
    map_->setBarValues(view.scrollX, view.scrollY);
    map_->centre();
    if (viewMode == 1) markCurrentPoint();
    text1_->setFocus();
}

// Zoom on the map: redraws at the new zoom, lowering it while the picture cannot be made.
void MainWindow::zoomRedrawLoop(bool onPicture) {
    map_->clearPicture();
    if (ws_.dirty == 1) rekeisan();
    do {
        drawSelectedView();
        markAndCentre(false);
    } while (onPicture && drawRetry_);
    if (!onPicture) return;
    drawFailed_ = false;
    // A gesture whose redraw found the map too large says so at once, not only at
    // the next gesture.
    mapTooLargeStops(true);
}

bool MainWindow::mapTooLargeStops(bool onPicture) {
    if (!onPicture || ws_.working.view.mapTooLarge != 1) return false;
    if (!drawFailed_) {
        ctx_.messages->tell(this, QStringLiteral("図面が大きい為表示することが出来ません。"),
                            QStringLiteral("表示エラー"), MessageIcon::Exclamation);
        drawFailed_ = true;
    }
    return true;
}

void MainWindow::onMapClick(Qt::MouseButton button, bool onPicture) {
    int mode = selectedViewMode();
    if (isWorkingEmpty() || mode == 3 || !viewDrawnLast_[mode]) {
        text1_->setFocus();
        return;
    }
    FlagSpan span(ws_.commandInProgress);
    if (mapTooLargeStops(onPicture)) return;
    double z = button == Qt::RightButton ? zoomOut(ws_.working.view.zoom)
                                         : zoomIn(ws_.working.view.zoom);
    setZoom(z);
    slider_->setValue(sliderValueFor(z, false));
    zoomRedrawLoop(onPicture);
    text1_->setFocus();
}

void MainWindow::onSliderMoved(int value) {
    if (selectedViewMode() == 3) return;
    setZoom(value / 100.0);
}

void MainWindow::onSliderReleased() {
    int mode = selectedViewMode();
    if (mode == 3 || isWorkingEmpty()) return;
    FlagSpan span(ws_.commandInProgress);
    setZoom(slider_->value() / 100.0);
    if (mapTooLargeStops(true)) return;
    zoomRedrawLoop(true);
    text1_->setFocus();
}

void MainWindow::onZoom100() {
    if (switchingSheet_ || selectedViewMode() == 3 || isWorkingEmpty()) {
        text1_->setFocus();
        return;
    }
    FlagSpan span(ws_.commandInProgress);
    slider_->setValue(100);
    setZoom(1.0);
    if (mapTooLargeStops(true)) return;
    zoomRedrawLoop(true);
    text1_->setFocus();
}

void MainWindow::onScroll() {
    if (isWorkingEmpty()) return;
    int mode = selectedViewMode();
    int h = map_->horizontalBar()->value();
    int v = map_->verticalBar()->value();
    if (mode != 3) {
        ws_.working.view.scrollX = static_cast<std::int16_t>(h);
        ws_.working.view.scrollY = static_cast<std::int16_t>(v);
    }
    if (mode == 3) return;
    ws_.working.view.viewMode = mode;
    drawSelectedView();
    markAndCentre(false);
    map_->centre();
}

}  // namespace kestrova::app
