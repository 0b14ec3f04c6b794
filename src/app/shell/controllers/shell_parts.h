#pragma once

#include <array>

#include "app/common/app_context.h"
#include "app/shell/command_table.h"
#include "core/render/map_layout.h"

class QAction;
class QLabel;
class QRadioButton;
class QSlider;
class QWidget;

namespace kestrova::app {

class EntryBox;
class FitLabel;
class MapPanel;
class SheetTabs;
class SurveyGrid;

// The controls of the main window the controllers work on, made and laid out by the
// window; each controller takes what it reads and writes from here.
struct ShellParts {
    AppContext& ctx;
    Workspace& ws;
    QWidget* window = nullptr;  // the owner of message boxes and dialogs
    EntryBox* entryBox = nullptr;
    SurveyGrid* grid = nullptr;
    MapPanel* mapPanel = nullptr;
    SheetTabs* sheetTabs = nullptr;
    std::array<QRadioButton*, 3> viewOptions{};  // measured, adjusted, closure view
    QSlider* zoomSlider = nullptr;
    QLabel* zoomLabel = nullptr;
    std::array<FitLabel*, 4> resultValues{};  // area, precision, X and Y closure
    std::array<QAction*, kCommandCount> actions{};
    std::array<QAction*, kCommandCount> toolButtons{};  // null where there is no button

    QAction* action(Command command) const { return actions[indexOf(command)]; }
    QAction* toolButton(Command command) const { return toolButtons[indexOf(command)]; }
    QRadioButton* viewOption(MapView view) const;
    // The entry box takes the focus and, with `select`, its whole text.
    void focusEntry(bool select = false) const;
};

}  // namespace kestrova::app
