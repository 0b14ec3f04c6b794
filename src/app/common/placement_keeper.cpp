/*
 * Moves a window between the placement table's text slots and the screen. apply() reads the slots
 * once to size, place and maximize the window. record() and recordState() write the window's
 * normal geometry and state back as whole twips. apply() sets applying_ around its own resize,
 * move and state change, so the records those trigger do not overwrite slots partway through.
 */
#include "app/common/placement_keeper.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/common/twips.h"
#include "core/survey/numbers.h"

namespace kestrova::app {

PlacementKeeper::PlacementKeeper(QWidget* window, WindowPlacement& table, const PlacementRule& rule,
                                 QWidget* area, QMenuBar* menuBar)
    : window_(window), table_(table), rule_(rule), area_(area), menuBar_(menuBar) {}

bool PlacementKeeper::storedStateIsNormal() const {
    const double state = readLeadingNumber(table_[static_cast<std::size_t>(rule_.stateSlot)]);
    // A slot value of 0 or 1 counts as normal; anything else, such as 2, maximizes.
    return state == 0 || state == 1;
}

void PlacementKeeper::apply() {
    applying_ = true;
    auto slot = [this](int offset) -> std::string& {
        return table_[static_cast<std::size_t>(rule_.topSlot + offset)];
    };
    double width = readLeadingNumber(slot(2));
    double height = readLeadingNumber(slot(3));
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1600, 1200);
    double top = readLeadingNumber(slot(0));
    double left = readLeadingNumber(slot(1));
    // An empty or zero stored size means a first start, so the least size is centred on the
    // available screen area.
    if (width <= 0 || height <= 0) {
        width = rule_.minWidthTwips;
        height = rule_.minHeightTwips;
        top = toTwipsY(window_, screen.height()) / 2 - height / 2;
        left = toTwipsX(window_, screen.width()) / 2 - width / 2;
        if (rule_.writesDefaults) {
            slot(0) = std::to_string(static_cast<long>(top));
            slot(1) = std::to_string(static_cast<long>(left));
            // Reading back the written text makes the applied position the whole twips stored; for
            // example, 412.5 is written and applied as 412.
            top = readLeadingNumber(slot(0));
            left = readLeadingNumber(slot(1));
        }
    }
    // A stored size smaller than the rule's minimum is raised to it.
    width = std::max(width, rule_.minWidthTwips);
    height = std::max(height, rule_.minHeightTwips);
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    // The stored size includes the non-client part, so that part is taken off before resizing, and
    // the menu bar's height is added back in pixels.
    window_->resize(toPixelsX(window_, width - rule_.nonClientWidthTwips),
                    toPixelsY(window_, height - rule_.nonClientHeightTwips) + menuHeight);
    window_->move(toPixelsX(window_, left), toPixelsY(window_, top));
    const bool normal = storedStateIsNormal();
    window_->setWindowState(normal ? Qt::WindowNoState : Qt::WindowMaximized);
    if (rule_.writesDefaults)
        table_[static_cast<std::size_t>(rule_.stateSlot)] = normal ? "0" : "2";
    applying_ = false;
}

void PlacementKeeper::record() {
    // Only the normal window is recorded, so the slots keep the last normal placement while it is
    // maximized, minimized or full screen.
    if (applying_ || window_->isMaximized() || window_->isMinimized() || window_->isFullScreen())
        return;
    const QPoint at = window_->pos();
    const QSize area = area_->size();
    auto twips = [](double t) { return std::to_string(static_cast<long>(std::lround(t))); };
    auto slot = [this](int offset) -> std::string& {
        return table_[static_cast<std::size_t>(rule_.topSlot + offset)];
    };
    slot(0) = twips(toTwipsY(window_, at.y()));
    slot(1) = twips(toTwipsX(window_, at.x()));
    slot(2) = twips(toTwipsX(window_, area.width()) + rule_.nonClientWidthTwips);
    slot(3) = twips(toTwipsY(window_, area.height()) + rule_.nonClientHeightTwips);
}

void PlacementKeeper::recordState() {
    // A minimized window leaves the state slot alone, so the next start returns to the state the
    // window had before it was minimized.
    if (applying_ || window_->isMinimized()) return;
    table_[static_cast<std::size_t>(rule_.stateSlot)] = window_->isMaximized() ? "2" : "0";
}

}  // namespace kestrova::app
