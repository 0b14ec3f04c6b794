/*
 * Drives the map pane beside the grid by wiring the view options, zoom slider, zoom buttons, map
 * clicks, scroll bars and mouse moves to handlers. Those handlers recompute the working sheet's
 * traverse, fill the four result boxes and draw the selected view into the canvas's recorded
 * picture. Each draw notes where its ops end in overlayStart_, so the marking of the current point
 * and split previews are added after that mark and cut back to it before the next marking. The
 * zoom handlers share zoomRedrawLoop and mapTooLargeStops. The ground locator for the status line
 * is rebuilt lazily after each draw.
 */
#include "app/shell/controllers/map_controller.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/shell/controllers/shell_parts.h"
#include "app/shell/fit_label.h"
#include "core/render/map_view.h"
#include "core/render/split_preview.h"
#include "core/survey/blunders.h"
#include "core/survey/map_style.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"
#include "core/survey/zoom.h"

namespace kestrova::app {

namespace {

const QColor kAccent(0x00, 0x46, 0xD5);   // &H00D54600
const QColor kWarning(0xFF, 0x00, 0x00);  // &H000000FF

// Builds a style sheet from the colour's "#rrggbb" name; kAccent gives "color: #0046d5;".
QString colourStyle(const QColor& c) { return QStringLiteral("color: %1;").arg(c.name()); }

}  // namespace

MapController::MapController(ShellParts& parts, QObject* parent) : QObject(parent), parts_(parts) {}

void MapController::connectControls(QToolButton* drawButton, QToolButton* zoom100Button,
                                    QToolButton* fitButton) {
    // Each option's lambda captures its own view by value, so one handler serves all three.
    for (MapView view : {MapView::Measured, MapView::Adjusted, MapView::Closure})
        connect(viewOption(view), &QRadioButton::clicked, this,
                [this, view] { onViewOption(view); });
    connect(drawButton, &QToolButton::clicked, this, &MapController::recomputeAndDraw);
    MapPanel* panel = parts_.mapPanel;
    connect(panel, &MapPanel::pictureClicked, this,
            [this](Qt::MouseButton b) { onMapClick(b, true); });
    connect(panel, &MapPanel::frameClicked, this,
            [this](Qt::MouseButton b) { onMapClick(b, false); });
    connect(panel, &MapPanel::scrolled, this, &MapController::onScroll);
    connect(panel, &MapPanel::cornerClicked, this, &MapController::onCornerClicked);
    // Tracking lets mouseMoved arrive with no button held, which the ground-position status line
    // needs.
    panel->canvas()->setMouseTracking(true);
    connect(panel->canvas(), &MapCanvas::mouseMoved, this,
            [this](double x, double y, Qt::MouseButtons, Qt::KeyboardModifiers) {
                onMouseMoved(x, y);
            });
    // The panel is the context object, so this connection ends with the panel.
    connect(panel->canvas(), &MapCanvas::mouseLeft, panel,
            [panel] { panel->setStatusText(QString()); });
    connect(parts_.zoomSlider, &QSlider::sliderMoved, this, &MapController::onSliderMoved);
    connect(parts_.zoomSlider, &QSlider::sliderReleased, this, &MapController::onSliderReleased);
    connect(zoom100Button, &QToolButton::clicked, this, &MapController::onZoom100);
    connect(fitButton, &QToolButton::clicked, this, &MapController::onFitMap);
}

QRadioButton* MapController::viewOption(MapView view) const { return parts_.viewOption(view); }

// Adjusted and Closure are tested first, so Measured is the answer whenever neither of them is
// checked, including when no option is.
MapView MapController::selectedView() const {
    if (viewOption(MapView::Adjusted)->isChecked()) return MapView::Adjusted;
    if (viewOption(MapView::Closure)->isChecked()) return MapView::Closure;
    return MapView::Measured;
}

bool MapController::isWorkingEmpty() const { return isEmptySheet(parts_.ws.working); }

// Only the sheet's zoom and its label change here; each caller decides whether and when to redraw.
void MapController::setZoom(double zoom) {
    parts_.ws.working.view.zoom = zoom;
    parts_.zoomLabel->setText(QString::fromStdString(kestrova::zoomLabel(zoom)));
}

// Shows the texts resultTexts gives for a default TraverseResult, so a sheet with nothing measured
// shows that result's texts rather than an earlier sheet's figures.
void MapController::showBlankResults() {
    TraverseResult blank;
    ResultTexts t = resultTexts(blank);
    parts_.resultValues[0]->setText(QString::fromStdString(t.area));
    parts_.resultValues[1]->setText(QString::fromStdString(t.precision));
    parts_.resultValues[2]->setText(QString::fromStdString(t.closureX));
    parts_.resultValues[3]->setText(QString::fromStdString(t.closureY));
    for (QLabel* v : parts_.resultValues) v->setStyleSheet(colourStyle(kAccent));
}

// Every box goes back to the accent colour first, so a precision box coloured by an earlier result
// does not stay red once the precision is no longer low.
void MapController::refreshResultBoxes() {
    ResultTexts t = resultTexts(parts_.ws.result, parts_.ctx.closureLimit);
    parts_.resultValues[0]->setText(QString::fromStdString(t.area));
    parts_.resultValues[1]->setText(QString::fromStdString(t.precision));
    parts_.resultValues[2]->setText(QString::fromStdString(t.closureX));
    parts_.resultValues[3]->setText(QString::fromStdString(t.closureY));
    for (QLabel* v : parts_.resultValues) v->setStyleSheet(colourStyle(kAccent));
    if (t.precisionLow) parts_.resultValues[1]->setStyleSheet(colourStyle(kWarning));
}

// Resets the picture and draws the working sheet with its last result, at the sheet's zoom, the
// grid's cursor line and the frame size; the cursor line and frame size come from the grid and the
// panel.
void MapController::drawSelectedView() {
    Workspace& ws = parts_.ws;
    MapPanel* panel = parts_.mapPanel;
    const MapView view = selectedView();
    MapRequest request;
    request.view = view;
    request.zoom = ws.working.view.zoom;
    request.cursorLine = parts_.grid->current().line;
    request.frame = panel->frameSize();
    RecordingSurface& picture = panel->canvas()->picture();
    picture.reset();
    MapDrawResult r = drawMap(picture, ws.working, ws.result, request);
    // Kept for the point marking, the split preview and the mouse's ground lookup, which all map
    // through the layout of the last draw.
    lastLayout_ = r.layout;
    // The zoom drawMap hands back is kept only outside the closure view, so the closure's fixed
    // zoom never overwrites the sheet's own zoom.
    if (view != MapView::Closure) ws.working.view.zoom = r.zoom;
    ws.working.view.mapTooLarge = r.mapTooLarge;
    drawRetry_ = r.drawRetry;
    // Only set here; zoomRedrawLoop clears it after a gesture, and mapTooLargeStops tells its
    // message only while it is false.
    if (r.drawFailed) drawFailed_ = true;
    // On a retry the slider follows the zoom drawMap fell back to, and zoomRedrawLoop draws again.
    if (r.drawRetry) parts_.zoomSlider->setValue(sliderValueFor(r.zoom, false));
    panel->applyLayout(r.layout);
    if (view == MapView::Closure) {
        panel->hideBars();
        parts_.zoomLabel->setText(QString::fromStdString(kestrova::zoomLabel(kClosureZoom)));
    } else {
        parts_.zoomLabel->setText(
            QString::fromStdString(kestrova::zoomLabel(ws.working.view.zoom)));
    }
    drawnView_ = view;
    // Every op past this index belongs to the overlay that markCurrentPoint truncates.
    overlayStart_ = picture.ops().size();
    panel->canvas()->pictureChanged();
    // The sheet, its figures or its georeference may have changed with the draw.
    locatorStale_ = true;
    // Without a georeference onMouseMoved has nothing to show, so the old ground text goes.
    if (!ws.working.georef) panel->setStatusText(QString());
}

void MapController::markCurrentPoint() {
    RecordingSurface& picture = parts_.mapPanel->canvas()->picture();
    // Each marking repaints every marker, so the previous overlay can go.
    picture.truncate(overlayStart_);
    pointNavi(picture, parts_.ws.working, lastLayout_, parts_.grid->current().line);
    parts_.mapPanel->canvas()->update();
}

// The draw command centres before marking; every other caller here passes false and marks before
// centring.
void MapController::markAndCentre(bool centreFirst) {
    if (centreFirst) {
        parts_.mapPanel->centre();
        markCurrentPoint();
    } else {
        markCurrentPoint();
        parts_.mapPanel->centre();
    }
}

// The part the recompute and the draw command share: a cleared picture, the
// traverse, the result boxes and the selected view. False when nothing is measured.
bool MapController::computeAndDraw() {
    Workspace& ws = parts_.ws;
    parts_.mapPanel->clearPicture();
    // The picture and layout are blanked before the compute, so a sheet with nothing measured
    // leaves an empty map, and the mouse lookup over it finds no point.
    lastLayout_ = blankMapLayout();
    locatorStale_ = true;
    parts_.mapPanel->setStatusText(QString());
    // The overlay mark is taken on the cleared picture, so a marking before the next draw
    // truncates nothing that was drawn.
    overlayStart_ = parts_.mapPanel->canvas()->picture().ops().size();
    // Leaving the closure view gives back the zoom it was entered with.
    if (drawnView_ == MapView::Closure) ws.working.view.zoom = ws.closureZoom;
    auto result = computeTraverse(ws.working);
    if (!result) {
        // A sheet left with nothing measured (its legs deleted or undone) shows no
        // figures of the legs it had.
        ws.result = TraverseResult{};
        showBlankResults();
        return false;
    }
    // The dirty flag is cleared only once a traverse is actually computed.
    ws.dirty = false;
    ws.result = *result;
    refreshResultBoxes();
    const MapView view = selectedView();
    ws.working.view.viewMode = viewModeOf(view);
    if (view == MapView::Closure) ws.closureZoom = ws.working.view.zoom;
    drawSelectedView();
    return true;
}

void MapController::recomputeAndRefresh() {
    parts_.ws.dirty = false;
    // Returns early with nothing measured, so there is no marking, no focus change and no
    // precision warning.
    if (!computeAndDraw()) return;
    markAndCentre(false);
    // The entry box takes the focus back unless the workspace has a handoff pending.
    if (!parts_.ws.handoffPending) parts_.focusEntry();
    warnPrecisionIfDue();
}

void MapController::recomputeAndDraw() {
    // The slider is usable only when the sheet has legs and the closure view is not selected.
    parts_.zoomSlider->setEnabled(!isWorkingEmpty() && selectedView() != MapView::Closure);
    parts_.mapPanel->setBarValues(0, 0);
    if (!computeAndDraw()) {
        parts_.focusEntry();
        return;
    }
    markAndCentre(true);
    parts_.focusEntry();
    // The entry box is focused once more after a warning was told.
    if (warnPrecisionIfDue()) parts_.focusEntry();
}

bool MapController::warnPrecisionIfDue() {
    const Workspace& ws = parts_.ws;
    const std::int64_t limit = parts_.ctx.closureLimit;
    // Whether to warn is decided from the result, the sheet's sys, the entry and command
    // in-progress flags and the context's closure limit.
    if (!shouldWarnPrecision(ws.result, ws.working.sys, ws.entryInProgress, ws.commandInProgress,
                             limit))
        return false;
    // The leg most likely to hold the mistake, under the warning's own words.
    const BlunderSearch search = findBlunders(ws.working, ws.result, limit);
    // Only the first hint findBlunders returns is shown; when it finds none, kNotOnOneLegText
    // stands in its place.
    const std::string hint =
        search.hints.empty() ? kNotOnOneLegText : blunderHintText(search.hints.front());
    parts_.ctx.messages->tell(
        parts_.window, QString::fromStdString(precisionWarningText(limit) + "\n" + hint),
        QString::fromUtf8(kPrecisionWarningCaption), MessageIcon::Exclamation);
    return true;
}

void MapController::redrawInView() {
    drawSelectedView();
    markAndCentre(false);
}

void MapController::showSplitPreview(int s, int t) {
    // The marking overlay goes first, so an earlier preview does not pile up under
    // this one.
    markCurrentPoint();
    MapCanvas* canvas = parts_.mapPanel->canvas();
    drawSplitPreview(canvas->picture(), parts_.ws.working, lastLayout_, s, t);
    // The overlay line is set only when splitPreviewLine yields one; otherwise it is cleared, so
    // an earlier cut does not linger on the canvas.
    if (const auto cut = splitPreviewLine(parts_.ws.working, lastLayout_, s, t))
        canvas->setOverlayLine(
            CanvasLine{cut->from.x, cut->from.y, cut->to.x, cut->to.y, cut->colour, cut->pen});
    else
        canvas->setOverlayLine(std::nullopt);
    canvas->update();
}

void MapController::hideSplitCut() { parts_.mapPanel->canvas()->setOverlayLine(std::nullopt); }

void MapController::onEntryFocused() {
    // The flag drops before the draw, so a focus that reaches here again while the draw runs does
    // not start a second one.
    if (redrawOnFocus_) {
        redrawOnFocus_ = false;
        recomputeAndDraw();
    }
    // Selecting the whole text lets typing replace the shown value.
    parts_.entryBox->selectAll();
}

void MapController::onViewOption(MapView chosen) {
    // While a sheet switch sets the options itself, a view-option call changes nothing.
    if (switchingSheet_) return;
    SheetView& view = parts_.ws.working.view;
    MapPanel* panel = parts_.mapPanel;
    // The closure view has no bars, so the current scroll positions are stored in the sheet's
    // view, where the other views' branch reads them back from.
    if (chosen == MapView::Closure) {
        view.scrollX = static_cast<std::int16_t>(panel->horizontalBar()->value());
        view.scrollY = static_cast<std::int16_t>(panel->verticalBar()->value());
        parts_.zoomSlider->setValue(500);
        parts_.zoomSlider->setEnabled(false);
        view.viewMode = viewModeOf(MapView::Closure);
        recomputeAndRefresh();
        parts_.zoomLabel->setText(QString::fromStdString(kestrova::zoomLabel(kClosureZoom)));
        parts_.focusEntry();
        return;
    }
    // Back from the closure view, the label, slider and bars follow the sheet's zoom and stored
    // scroll once the recompute is done; only Measured is marked again here.
    parts_.zoomSlider->setEnabled(!isWorkingEmpty());
    view.viewMode = viewModeOf(chosen);
    recomputeAndRefresh();
    parts_.zoomLabel->setText(QString::fromStdString(kestrova::zoomLabel(view.zoom)));
    parts_.zoomSlider->setValue(sliderValueFor(view.zoom, false));
    panel->setBarValues(view.scrollX, view.scrollY);
    panel->centre();
    if (chosen == MapView::Measured) markCurrentPoint();
    parts_.focusEntry();
}

// Zoom on the map: redraws at the new zoom, lowering it while the picture cannot be made.
void MapController::zoomRedrawLoop(bool onPicture) {
    parts_.mapPanel->clearPicture();
    // Pending edits are recomputed first, so the redraw uses the current result.
    if (parts_.ws.dirty) recomputeAndRefresh();
    // A picture gesture redraws while drawSelectedView reports a retry; a frame click draws once
    // and returns without clearing drawFailed_ or telling anything.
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

bool MapController::mapTooLargeStops(bool onPicture) {
    // Frame clicks never stop; a picture gesture stops when the last draw left the map too large.
    // The message is told once and is not told again until drawFailed_ is cleared.
    if (!onPicture || !parts_.ws.working.view.mapTooLarge) return false;
    if (!drawFailed_) {
        parts_.ctx.messages->tell(parts_.window,
                                  QStringLiteral("図面が大きい為表示することが出来ません。"),
                                  QStringLiteral("表示エラー"), MessageIcon::Exclamation);
        drawFailed_ = true;
    }
    return true;
}

void MapController::onMapClick(Qt::MouseButton button, bool onPicture) {
    const MapView view = selectedView();
    // With no legs, in the closure view, or when the picture shows another view than the selected
    // one, a click only gives the focus back.
    if (isWorkingEmpty() || view == MapView::Closure || drawnView_ != view) {
        parts_.focusEntry();
        return;
    }
    Workspace& ws = parts_.ws;
    FlagSpan span(ws.commandInProgress);
    if (mapTooLargeStops(onPicture)) return;
    // The right button zooms out; any other button zooms in.
    double z =
        button == Qt::RightButton ? zoomOut(ws.working.view.zoom) : zoomIn(ws.working.view.zoom);
    setZoom(z);
    parts_.zoomSlider->setValue(sliderValueFor(z, false));
    zoomRedrawLoop(onPicture);
    parts_.focusEntry();
}

void MapController::onSliderMoved(int value) {
    if (selectedView() == MapView::Closure) return;
    // While dragging, only the zoom and its label follow, at a hundredth of the slider value (250
    // gives 2.5); the redraw waits for the release.
    setZoom(value / 100.0);
}

void MapController::onSliderReleased() {
    if (selectedView() == MapView::Closure || isWorkingEmpty()) return;
    FlagSpan span(parts_.ws.commandInProgress);
    setZoom(parts_.zoomSlider->value() / 100.0);
    if (mapTooLargeStops(true)) return;
    zoomRedrawLoop(true);
    parts_.focusEntry();
}

void MapController::onZoom100() {
    if (switchingSheet_ || selectedView() == MapView::Closure || isWorkingEmpty()) {
        parts_.focusEntry();
        return;
    }
    FlagSpan span(parts_.ws.commandInProgress);
    // A slider value of 100 matches a zoom of 1.0 under the same hundredths scale the drag uses.
    parts_.zoomSlider->setValue(100);
    setZoom(1.0);
    if (mapTooLargeStops(true)) return;
    zoomRedrawLoop(true);
    parts_.focusEntry();
}

void MapController::onFitMap() {
    if (switchingSheet_ || selectedView() == MapView::Closure || isWorkingEmpty()) {
        parts_.focusEntry();
        return;
    }
    Workspace& ws = parts_.ws;
    FlagSpan span(ws.commandInProgress);
    if (ws.dirty) recomputeAndRefresh();
    // The fit zoom is worked out from the result, the row count, the calibration of the sheet's
    // map style and the frame size; when fitZoom gives no zoom, the map is left as it is.
    const std::optional<double> zoom =
        fitZoom(selectedView(), ws.result, ws.working.rowCount,
                mapCalibration(readMapStyle(ws.working.sys)), parts_.mapPanel->frameSize());
    if (zoom) {
        parts_.zoomSlider->setValue(sliderValueFor(*zoom, false));
        setZoom(*zoom);
        // The bars go back to zero before the redraw at the fitted zoom.
        parts_.mapPanel->setBarValues(0, 0);
        zoomRedrawLoop(true);
    }
    parts_.focusEntry();
}

void MapController::onScroll() {
    if (isWorkingEmpty()) return;
    const MapView view = selectedView();
    // The closure view has no bars of its own to follow.
    if (view == MapView::Closure) return;
    Workspace& ws = parts_.ws;
    MapPanel* panel = parts_.mapPanel;
    // The bar values are stored in the sheet's view as 16-bit values before the redraw, so the
    // view keeps them.
    ws.working.view.scrollX = static_cast<std::int16_t>(panel->horizontalBar()->value());
    ws.working.view.scrollY = static_cast<std::int16_t>(panel->verticalBar()->value());
    ws.working.view.viewMode = viewModeOf(view);
    drawSelectedView();
    markAndCentre(false);
    panel->centre();
}

void MapController::onCornerClicked() {
    MapPanel* panel = parts_.mapPanel;
    ScrollPair now{panel->horizontalBar()->value(), panel->verticalBar()->value()};
    ScrollPair max{panel->horizontalBar()->maximum(), panel->verticalBar()->maximum()};
    // scrollBoth gives the next pair of bar values from the present values and the maxima; an
    // unchanged pair means there is nothing to redraw.
    ScrollPair next = scrollBoth(now, max);
    if (next == now) return;
    panel->setBarValues(next.horizontal, next.vertical);
    onScroll();
}

bool MapController::placeLocator() {
    const Workspace& ws = parts_.ws;
    // The stale flag drops first, so a failed placement is not retried on every move, only after
    // the next draw raises the flag again.
    locatorStale_ = false;
    locator_.clear();
    // Placement needs a georeference, a drawn view and a layout with points.
    if (!ws.working.georef || !drawnView_ || lastLayout_.points.empty()) return false;
    const auto placement = placeStations(ws.working, ws.result, *ws.working.georef);
    if (!placement) return false;
    // The calibration is kept for surveyPointAt in onMouseMoved.
    calibration_ = mapCalibration(readMapStyle(ws.working.sys));
    locator_.place(*placement.value,
                   viewFigure(lastLayout_.view, ws.result, ws.working.georef->station));
    return locator_.placed();
}

void MapController::onMouseMoved(double xTwips, double yTwips) {
    MapPanel* panel = parts_.mapPanel;
    if (!parts_.ws.working.georef) {
        panel->setStatusText(QString());
        return;
    }
    if (locatorStale_) placeLocator();
    std::optional<GroundPoint> ground;
    // The mouse position in twips maps through the last layout and calibration to a survey point,
    // then through the locator to the ground; when either step fails, the status line is empty.
    if (const auto at = surveyPointAt(lastLayout_, parts_.ws.result, calibration_, xTwips, yTwips))
        ground = locator_.locate(*at);
    panel->setStatusText(ground ? QString::fromStdString(groundPointText(*ground, locator_.zone()))
                                : QString());
}

}  // namespace kestrova::app
