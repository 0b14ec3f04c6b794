// The recompute and draw commands, grid entry, and the map's views and zoom.
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/sheets/sheet_tabs.h"
#include "app/shell/main_window.h"
#include "core/render/map_view.h"
#include "core/survey/numbers.h"
#include "core/survey/program_settings.h"
#include "core/survey/traverse.h"
#include "core/survey/zoom.h"

namespace kestrova::app {

void MainWindow::connectSignals() {
    connect(entryBox_, &EntryBox::entered, this, &MainWindow::onEnter);
    connect(entryBox_, &EntryBox::focused, this, &MainWindow::onEntryFocused);
    connect(grid_, &SurveyGrid::cellPicked, this, &MainWindow::onCellPicked);
    connect(grid_, &SurveyGrid::contextMenuAt, this,
            [this](const QPoint& pos) { editMenu_->popup(pos); });
    // Each radio button's lambda carries its own view, so one handler serves all three.
    for (MapView view : {MapView::Measured, MapView::Adjusted, MapView::Closure})
        connect(viewOption(view), &QRadioButton::clicked, this,
                [this, view] { onViewOption(view); });
    connect(drawButton_, &QToolButton::clicked, this, &MainWindow::recomputeAndDraw);
    connect(mapPanel_, &MapPanel::pictureClicked, this,
            [this](Qt::MouseButton b) { onMapClick(b, true); });
    connect(mapPanel_, &MapPanel::frameClicked, this,
            [this](Qt::MouseButton b) { onMapClick(b, false); });
    connect(mapPanel_, &MapPanel::scrolled, this, &MainWindow::onScroll);
    // The corner button scrolls both bars at once through scrollBoth. When the bars are already
    // where it would put them, nothing is redrawn.
    connect(mapPanel_, &MapPanel::cornerClicked, this, [this] {
        ScrollPair now{mapPanel_->horizontalBar()->value(), mapPanel_->verticalBar()->value()};
        ScrollPair max{mapPanel_->horizontalBar()->maximum(), mapPanel_->verticalBar()->maximum()};
        ScrollPair next = scrollBoth(now, max);
        if (next == now) return;
        mapPanel_->setBarValues(next.horizontal, next.vertical);
        onScroll();
    });
    connect(zoomSlider_, &QSlider::sliderMoved, this, &MainWindow::onSliderMoved);
    connect(zoomSlider_, &QSlider::sliderReleased, this, &MainWindow::onSliderReleased);
    connect(zoom100Button_, &QToolButton::clicked, this, &MainWindow::onZoom100);
    connect(fitButton_, &QToolButton::clicked, this, &MainWindow::onFitMap);
    connect(sheetTabs_, &SheetTabs::tabClicked, this, &MainWindow::onTabClicked);
}

// Measured is the fallback whenever neither of the other two options is checked.
MapView MainWindow::selectedView() const {
    if (viewOption(MapView::Adjusted)->isChecked()) return MapView::Adjusted;
    if (viewOption(MapView::Closure)->isChecked()) return MapView::Closure;
    return MapView::Measured;
}

// Stores the zoom and shows it in the label, but draws nothing; the caller decides when to redraw.
void MainWindow::setZoom(double zoom) {
    ws_.working.view.zoom = zoom;
    zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(zoom)));
}

// Draws the selected view from a cleared picture and sizes the frame's bars.
void MainWindow::drawSelectedView() {
    const MapView view = selectedView();
    MapRequest request;
    request.view = view;
    request.zoom = ws_.working.view.zoom;
    request.cursorLine = grid_->current().line;
    request.frame = mapPanel_->frameSize();
    RecordingSurface& picture = mapPanel_->canvas()->picture();
    // The picture is reset before drawing, so every draw starts from an empty list of operations.
    picture.reset();
    MapDrawResult r = drawMap(picture, ws_.working, ws_.result, request);
    lastLayout_ = r.layout;
    // The closure view draws at its own fixed zoom, so only the other views take back r.zoom,
    // which drawMap may have lowered.
    if (view != MapView::Closure) ws_.working.view.zoom = r.zoom;
    ws_.working.view.mapTooLarge = r.mapTooLarge;
    drawRetry_ = r.drawRetry;
    if (r.drawFailed) drawFailed_ = true;
    // When the draw asks for a retry, the slider is moved to the zoom actually used, so it matches
    // the next pass.
    if (r.drawRetry) zoomSlider_->setValue(sliderValueFor(r.zoom, false));
    mapPanel_->applyLayout(r.layout);
    if (view == MapView::Closure) {
        mapPanel_->hideBars();
        zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(kClosureZoom)));
    } else {
        zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(ws_.working.view.zoom)));
    }
    drawnView_ = view;
    // Records where the map's operations end, so markCurrentPoint can truncate the overlay without
    // touching the map.
    overlayStart_ = picture.ops().size();
    mapPanel_->canvas()->pictureChanged();
}

void MainWindow::markCurrentPoint() {
    RecordingSurface& picture = mapPanel_->canvas()->picture();
    // Each marking repaints every marker, so the previous overlay can go.
    picture.truncate(overlayStart_);
    pointNavi(picture, ws_.working, lastLayout_, grid_->current().line);
    mapPanel_->canvas()->update();
}

// recomputeAndDraw centres before marking; the other callers mark first and centre afterwards.
void MainWindow::markAndCentre(bool centreFirst) {
    if (centreFirst) {
        mapPanel_->centre();
        markCurrentPoint();
    } else {
        markCurrentPoint();
        mapPanel_->centre();
    }
}

// The part the recompute and the draw command share: a cleared picture, the
// traverse, the result boxes and the selected view. False when nothing is measured.
bool MainWindow::computeAndDraw() {
    mapPanel_->clearPicture();
    // After the picture is cleared, the layout and the overlay start are reset to match. A later
    // truncate therefore cannot refer to operations that are gone.
    lastLayout_ = blankMapLayout();
    overlayStart_ = mapPanel_->canvas()->picture().ops().size();
    // Leaving the closure view gives back the zoom it was entered with.
    if (drawnView_ == MapView::Closure) ws_.working.view.zoom = ws_.closureZoom;
    auto result = computeTraverse(ws_.working);
    if (!result) {
        // A sheet left with nothing measured (its legs deleted or undone) shows no
        // figures of the legs it had.
        ws_.result = TraverseResult{};
        showBlankResults();
        return false;
    }
    ws_.dirty = false;
    ws_.result = *result;
    refreshResultBoxes();
    const MapView view = selectedView();
    ws_.working.view.viewMode = viewModeOf(view);
    // Entering the closure view saves the current zoom, which the restore above gives back on
    // leaving it.
    if (view == MapView::Closure) ws_.closureZoom = ws_.working.view.zoom;
    drawSelectedView();
    return true;
}

// Unlike recomputeAndDraw, this keeps the scroll bars and marks before centring. Focus is left
// alone while a handoff is pending.
void MainWindow::recomputeAndRefresh() {
    ws_.dirty = false;
    if (!computeAndDraw()) return;
    markAndCentre(false);
    if (!ws_.handoffPending) entryBox_->setFocus();
    warnPrecisionIfDue();
}

void MainWindow::recomputeAndDraw() {
    // The slider works only when the sheet has data and the view is not the closure view.
    zoomSlider_->setEnabled(!isWorkingEmpty() && selectedView() != MapView::Closure);
    // A full redraw starts from the top-left of the map.
    mapPanel_->setBarValues(0, 0);
    if (!computeAndDraw()) {
        entryBox_->setFocus();
        return;
    }
    markAndCentre(true);
    entryBox_->setFocus();
    // The warning dialog takes the focus, so it is given back to the entry box after the message.
    if (warnPrecisionIfDue()) entryBox_->setFocus();
}

// Returns true only when the message was shown. The entry and command flags let
// shouldWarnPrecision tell where the recompute came from.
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
    entryBox_->setText(grid_->cellText(c.line, c.col));
    entryBox_->selectAll();
}

void MainWindow::onEnter() {
    GridCell cell = grid_->current();
    // Marked dirty before the commit, so a later zoom or fit recomputes first, even when live
    // update is off.
    ws_.dirty = true;
    // The snapshot is taken before commitEntry changes ws_.working, so that undo restores the
    // value as it was.
    const EditSnapshot before = snapshotBeforeEdit();
    EntryResult r = commitEntry(ws_.working, cell, entryBox_->text().toStdString());
    if (!r.accepted) {
        showCurrentCellInEntryBox();
        return;
    }
    // A committed value that adds a line grows the grid by one row. The new row's labels come from
    // the leg just entered.
    if (r.lineAdded) {
        grid_->writeValues(ws_.working, cell.line);
        grid_->setDataLines(grid_->rowCount() + 1);
        const SurveyRow& leg = ws_.working.rows[static_cast<std::size_t>(cell.line)];
        grid_->writeLabels(cell.line + 1, leg.fromPoint, leg.endLabel);
    } else {
        grid_->setCellText(cell.line, cell.col, QString::fromStdString(r.cellText));
    }
    grid_->setCurrent(r.next);
    recordEdit(before, QStringLiteral("値の入力"));
    GridCell next = grid_->current();
    entryBox_->setText(grid_->cellText(next.line, next.col));
    // With live update on, each accepted entry redraws at once. ws_.entryInProgress is set by
    // FlagSpan while that happens and is passed on to shouldWarnPrecision.
    if (readProgramSettings(ws_.working.sys).liveUpdate.isOne()) {
        FlagSpan entry(ws_.entryInProgress);
        recomputeAndDraw();
    }
    entryBox_->selectAll();
    grid_->keepCurrentVisible();
}

void MainWindow::onEntryFocused() {
    // redrawOnFocus_ is one-shot: it is cleared before the redraw, so later focus changes do not
    // redraw.
    if (redrawOnFocus_) {
        redrawOnFocus_ = false;
        recomputeAndDraw();
    }
    entryBox_->selectAll();
}

void MainWindow::onCellPicked(int line, int col) {
    entryBox_->setText(grid_->cellText(line, col));
    markCurrentPoint();
    entryBox_->setFocus();
    entryBox_->selectAll();
}

void MainWindow::onViewOption(MapView chosen) {
    // Checking an option while sheets are being switched must not trigger a recompute.
    if (switchingSheet_) return;
    SheetView& view = ws_.working.view;
    if (chosen == MapView::Closure) {
        // The measured and adjusted scroll positions are saved before entering the closure view.
        // Leaving it puts them back on the bars further down.
        view.scrollX = static_cast<std::int16_t>(mapPanel_->horizontalBar()->value());
        view.scrollY = static_cast<std::int16_t>(mapPanel_->verticalBar()->value());
        // The closure view has a fixed zoom, so the slider is parked at 500 and disabled.
        zoomSlider_->setValue(500);
        zoomSlider_->setEnabled(false);
        view.viewMode = viewModeOf(MapView::Closure);
        recomputeAndRefresh();
        zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(kClosureZoom)));
        entryBox_->setFocus();
        return;
    }
    zoomSlider_->setEnabled(!isWorkingEmpty());
    view.viewMode = viewModeOf(chosen);
    recomputeAndRefresh();
    zoomLabel_->setText(QString::fromStdString(kestrova::zoomLabel(view.zoom)));
    zoomSlider_->setValue(sliderValueFor(view.zoom, false));
    mapPanel_->setBarValues(view.scrollX, view.scrollY);
    mapPanel_->centre();
    // Only the measured view gets the current-point marker here.
    if (chosen == MapView::Measured) markCurrentPoint();
    entryBox_->setFocus();
}

// Zoom on the map: redraws at the new zoom, lowering it while the picture cannot be made.
void MainWindow::zoomRedrawLoop(bool onPicture) {
    mapPanel_->clearPicture();
    if (ws_.dirty) recomputeAndRefresh();
    // On picture gestures, each pass redraws at the zoom drawMap lowered to, until drawRetry_ is
    // cleared. Frame gestures draw once.
    do {
        drawSelectedView();
        markAndCentre(false);
    } while (onPicture && drawRetry_);
    if (!onPicture) return;
    // drawFailed_ is cleared here, so the check below shows the too-large message once. After
    // that, mapTooLargeStops returns true without a second message.
    drawFailed_ = false;
    // A gesture whose redraw found the map too large says so at once, not only at
    // the next gesture.
    mapTooLargeStops(true);
}

// False, so the gesture goes on, unless it is on the picture and the last draw found the map too
// large.
bool MainWindow::mapTooLargeStops(bool onPicture) {
    if (!onPicture || !ws_.working.view.mapTooLarge) return false;
    if (!drawFailed_) {
        ctx_.messages->tell(this, QStringLiteral("図面が大きい為表示することが出来ません。"),
                            QStringLiteral("表示エラー"), MessageIcon::Exclamation);
        drawFailed_ = true;
    }
    return true;
}

void MainWindow::onMapClick(Qt::MouseButton button, bool onPicture) {
    const MapView view = selectedView();
    // Nothing to zoom when the sheet is empty or in the closure view, or when the picture on
    // screen belongs to another view.
    if (isWorkingEmpty() || view == MapView::Closure || drawnView_ != view) {
        entryBox_->setFocus();
        return;
    }
    FlagSpan span(ws_.commandInProgress);
    if (mapTooLargeStops(onPicture)) return;
    // The right button zooms out and any other button zooms in.
    double z =
        button == Qt::RightButton ? zoomOut(ws_.working.view.zoom) : zoomIn(ws_.working.view.zoom);
    setZoom(z);
    zoomSlider_->setValue(sliderValueFor(z, false));
    zoomRedrawLoop(onPicture);
    entryBox_->setFocus();
}

void MainWindow::onSliderMoved(int value) {
    if (selectedView() == MapView::Closure) return;
    // The slider value is hundredths of the zoom, so 250 gives 2.5. Only the label and the stored
    // zoom follow while dragging; the redraw waits for the release.
    setZoom(value / 100.0);
}

void MainWindow::onSliderReleased() {
    if (selectedView() == MapView::Closure || isWorkingEmpty()) return;
    FlagSpan span(ws_.commandInProgress);
    setZoom(zoomSlider_->value() / 100.0);
    if (mapTooLargeStops(true)) return;
    zoomRedrawLoop(true);
    entryBox_->setFocus();
}

void MainWindow::onZoom100() {
    if (switchingSheet_ || selectedView() == MapView::Closure || isWorkingEmpty()) {
        entryBox_->setFocus();
        return;
    }
    FlagSpan span(ws_.commandInProgress);
    // A slider value of 100 corresponds to a zoom of 1.0.
    zoomSlider_->setValue(100);
    setZoom(1.0);
    if (mapTooLargeStops(true)) return;
    zoomRedrawLoop(true);
    entryBox_->setFocus();
}

void MainWindow::onFitMap() {
    if (switchingSheet_ || selectedView() == MapView::Closure || isWorkingEmpty()) {
        entryBox_->setFocus();
        return;
    }
    FlagSpan span(ws_.commandInProgress);
    // A pending entry is recomputed first, so the fit uses current results.
    if (ws_.dirty) recomputeAndRefresh();
    const std::optional<double> zoom =
        fitZoom(selectedView(), ws_.result, ws_.working.rowCount,
                mapCalibration(readMapStyle(ws_.working.sys)), mapPanel_->frameSize());
    // When fitZoom gives no zoom, nothing is changed or drawn.
    if (zoom) {
        zoomSlider_->setValue(sliderValueFor(*zoom, false));
        setZoom(*zoom);
        mapPanel_->setBarValues(0, 0);
        zoomRedrawLoop(true);
    }
    entryBox_->setFocus();
}

void MainWindow::onScroll() {
    if (isWorkingEmpty()) return;
    const MapView view = selectedView();
    // The closure view has no bars of its own to follow.
    if (view == MapView::Closure) return;
    // The bar values are stored as 16-bit numbers in the sheet's view.
    ws_.working.view.scrollX = static_cast<std::int16_t>(mapPanel_->horizontalBar()->value());
    ws_.working.view.scrollY = static_cast<std::int16_t>(mapPanel_->verticalBar()->value());
    ws_.working.view.viewMode = viewModeOf(view);
    drawSelectedView();
    markAndCentre(false);
    mapPanel_->centre();
}

}  // namespace kestrova::app
