#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "app/shell/controllers/history_controller.h"

namespace kestrova::app {

class MapController;
class PlanimeterWindow;
class SheetController;
struct ShellParts;

// The windows the main window opens over itself: print, designer, format, printer
// set-up, forest data, survey details, the split, the workbook and GIS exports, the
// georeference, the planimeter and the help menu's windows. Each makes the stored sheets current
// first where the window reads them, and records what it changed as one step.
class ToolWindowController : public QObject {
    Q_OBJECT
public:
    ToolWindowController(ShellParts& parts, HistoryController& history, SheetController& sheets,
                         MapController& map, QObject* parent = nullptr);

    // Wires the menu items of the windows.
    void connectCommands();

    void printerSetup();
    void openDesigner(const QString& templatePath);
    // This window restored while the planimeter was handed over: it shows again.
    bool bringPlanimeterBack();

private:
    void openPrintWindow();
    void openFormatDialog();
    void openForestData();
    void openSurveyDetails();
    void splitSurvey();
    void exportWorkbook();
    void openGeoreference();
    void exportGis();
    void openPlanimeter();
    void onPlanimeterFinished(bool transferred);
    void openHomePage();
    void createDesktopShortcut();

    ShellParts& parts_;
    HistoryController& history_;
    SheetController& sheets_;
    MapController& map_;
    QPointer<PlanimeterWindow> planimeter_;  // open while the main window is disabled
    std::optional<HistoryController::Snapshot> planimeterBefore_;  // the sheet before a transfer
};

}  // namespace kestrova::app
