#pragma once

#include <QWidget>

#include "core/settings/placement_file.h"

class QMenuBar;

namespace kestrova::app {

// Where a window of the placement table lives: which slots it owns, the least size, and
// how the size it records relates to the area it measures.
struct PlacementRule {
    int stateSlot = 0;  // the top, left, width and height slots follow `topSlot`
    int topSlot = 1;
    double minWidthTwips = 0.0;
    double minHeightTwips = 0.0;
    // What the recorded size counts beyond the measured area (borders, title bar, menu
    // bar); zero where the window itself is measured.
    double nonClientWidthTwips = 0.0;
    double nonClientHeightTwips = 0.0;
    // A first start writes the centred position into the table, and a normal state is
    // written back as "0".
    bool writesDefaults = false;
};

// Keeps one window's position, size and state in the placement table: applied once when
// the window is made, recorded whenever the normal window moves or changes size, so the
// table always holds the last normal placement, also while maximized. The position is
// the frame's, as move() takes it; the size is the measured area's plus the rule's
// non-client part, so a start that applies the table and a close that records it write
// the same numbers.
class PlacementKeeper {
public:
    // `area` is the widget whose size is recorded (the window or its central widget);
    // `menuBar`, when given, is added to the height applied.
    PlacementKeeper(QWidget* window, WindowPlacement& table, const PlacementRule& rule,
                    QWidget* area, QMenuBar* menuBar = nullptr);

    void apply();
    void record();
    // The state slot follows a change of the window's state (not while minimized).
    void recordState();
    bool applying() const { return applying_; }
    // The state the table holds is the normal one.
    bool storedStateIsNormal() const;

private:
    QWidget* window_;
    WindowPlacement& table_;
    PlacementRule rule_;
    QWidget* area_;
    QMenuBar* menuBar_;
    bool applying_ = false;
};

}  // namespace kestrova::app
