#pragma once

#include <QMainWindow>
#include <memory>

#include "app/common/app_context.h"
#include "app/shell/command_table.h"
#include "app/shell/controllers/shell_parts.h"
#include "core/edit/edit_history.h"
#include "core/render/map_layout.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSlider;
class QToolBar;
class QToolButton;

namespace kestrova::app {

class EditController;
class FileController;
class FitLabel;
class HistoryController;
class MapController;
class MapPanel;
class PlacementKeeper;
class SheetController;
class SheetTabs;
class SurveyGrid;
class ToolWindowController;

// The main window (Kestrova - [file]): the grid, the entry box, the map with its view
// options and zoom, the result boxes, toolbar and menus. It builds and lays out the
// controls and wires the commands to the controllers that carry them out on the
// workspace of the app context.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The full recompute with refresh and redraw (the recompute after an edit).
    void recomputeAndRefresh();
    // The draw command (作図): recompute, redraw, centre, mark, focus.
    void recomputeAndDraw();
    // The screen holds the window's design size (14505 x 10515 twips).
    bool screenIsLargeEnough() const;
    // Takes the command line once, at the first activation.
    void setCommandLine(const QString& commandLine) { commandLine_ = commandLine; }
    void handleCommandLine();

    SurveyGrid* grid() const { return parts_.grid; }
    QLineEdit* entryBox() const;
    MapPanel* mapPanel() const { return parts_.mapPanel; }
    QAction* action(Command command) const { return parts_.action(command); }
    QSlider* zoomSlider() const { return parts_.zoomSlider; }
    QLabel* zoomLabel() const { return parts_.zoomLabel; }
    QRadioButton* viewOption(MapView view) const;
    FitLabel* resultLabel(int index) const;  // 0 area, 1 precision, 2 X, 3 Y
    SheetTabs* sheetTabs() const { return parts_.sheetTabs; }
    const EditHistory& history() const;

    // The controllers behind the commands.
    HistoryController* historyControl() const { return history_; }
    FileController* files() const { return files_; }
    SheetController* sheets() const { return sheets_; }
    MapController* map() const { return map_; }

    // The caption rule: "Kestrova - [file]" or "Kestrova - [新規作成]".
    void updateCaption();
    // Lays the controls out for a window of W x H twips (the layout tables).
    void layoutForWindowSize(double widthTwips, double heightTwips);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenusAndToolbar();
    void buildControllers();

    ShellParts parts_;
    std::unique_ptr<PlacementKeeper> placement_;
    HistoryController* history_ = nullptr;
    MapController* map_ = nullptr;
    SheetController* sheets_ = nullptr;
    FileController* files_ = nullptr;
    EditController* edits_ = nullptr;
    ToolWindowController* tools_ = nullptr;

    QWidget* central_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QFrame* viewOptionsFrame_ = nullptr;  // behind the view options, the map and the grid
    QToolButton* drawButton_ = nullptr;
    QToolButton* zoom100Button_ = nullptr;
    QToolButton* fitButton_ = nullptr;  // 全体表示 beside the view options
    QLabel* zoomOutMark_ = nullptr;
    QFrame* tabStripRules_[3] = {};  // the rules along the sheet tabs
    QFrame* resultBoxes_[4] = {};
    QLabel* resultCaptions_[4] = {};
    QLabel* resultUnits_[3] = {};
    QMenu* editMenu_ = nullptr;

    QString commandLine_;
    bool commandLineHandled_ = false;
    bool closing_ = false;
};

}  // namespace kestrova::app
