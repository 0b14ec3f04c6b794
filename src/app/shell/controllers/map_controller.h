#pragma once

#include <QObject>
#include <cstddef>
#include <optional>

#include "core/geo/map_point.h"
#include "core/render/map_layout.h"
#include "core/survey/sheet_georef.h"

class QRadioButton;
class QToolButton;

namespace kestrova::app {

struct ShellParts;

// The map beside the grid: the view options, the zoom controls, the scroll bars, the
// marking of the current point and the result boxes the recompute fills.
class MapController : public QObject {
    Q_OBJECT
public:
    explicit MapController(ShellParts& parts, QObject* parent = nullptr);

    // Wires the view options, the zoom controls and the map's clicks and scrolling.
    void connectControls(QToolButton* drawButton, QToolButton* zoom100Button,
                         QToolButton* fitButton);

    QRadioButton* viewOption(MapView view) const;
    MapView selectedView() const;
    // The working sheet holds no legs.
    bool isWorkingEmpty() const;
    void setZoom(double zoom);

    // The full recompute with refresh and redraw (the recompute after an edit).
    void recomputeAndRefresh();
    // The draw command (作図): recompute, redraw, centre, mark, focus.
    void recomputeAndDraw();
    // Draws the selected view from a cleared picture and sizes the frame's bars.
    void drawSelectedView();
    void markCurrentPoint();
    void markAndCentre(bool centreFirst);
    // The selected view drawn again as it stands, dropping any colouring over it.
    void redrawInView();
    void showSplitPreview(int s, int t);
    void hideSplitCut();

    void showBlankResults();
    void refreshResultBoxes();

    // The map is drawn again when the entry box next takes the focus.
    void redrawAtNextFocus() { redrawOnFocus_ = true; }
    bool redrawPending() const { return redrawOnFocus_; }
    void onEntryFocused();

    // While a sheet is being switched the view options only show its view.
    void setSwitchingSheet(bool on) { switchingSheet_ = on; }

    void onViewOption(MapView chosen);
    // 全体表示: the zoom at which the whole survey shows in the frame.
    void onFitMap();

private:
    bool computeAndDraw();
    bool warnPrecisionIfDue();
    void zoomRedrawLoop(bool onPicture);
    bool mapTooLargeStops(bool onPicture);
    void onMapClick(Qt::MouseButton button, bool onPicture);
    void onSliderMoved(int value);
    void onSliderReleased();
    void onZoom100();
    void onScroll();
    void onCornerClicked();
    // The status line: where the point under the mouse lies on the ground, while the
    // shown sheet is georeferenced.
    void onMouseMoved(double xTwips, double yTwips);
    bool placeLocator();

    ShellParts& parts_;
    bool redrawOnFocus_ = false;
    bool drawFailed_ = false;
    bool drawRetry_ = false;
    bool switchingSheet_ = false;
    MapLayout lastLayout_ = blankMapLayout();
    std::size_t overlayStart_ = 0;
    std::optional<MapView> drawnView_;  // the view the map shows now
    // The shown sheet's placement for the status line, made again at the first mouse
    // move after a draw; the projection inside stays while the zone does.
    GroundLocator locator_;
    bool locatorStale_ = true;
    MapCalibration calibration_;
};

}  // namespace kestrova::app
