#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/common/app_context.h"
#include "app/shell/command_table.h"
#include "core/edit/edit_history.h"
#include "core/edit/grid_entry.h"
#include "core/edit/grid_selection.h"
#include "core/edit/increase_decrease.h"
#include "core/files/atomic_file.h"
#include "core/files/read_result.h"
#include "core/render/map_layout.h"
#include "core/workspace/recovery.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSlider;
class QTimer;
class QToolBar;
class QToolButton;

namespace kestrova::app {

class EntryBox;
class FitLabel;
class MapPanel;
class PlacementKeeper;
class PlanimeterWindow;
class SheetTabs;
class SurveyGrid;
struct FileDialogRequest;

// Form1: the grid, the entry box, the map with its view options and zoom, the result
// boxes, toolbar and menus. Commands run on the workspace of the app context.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The full recompute with refresh and redraw (the recompute after an edit).
    void recomputeAndRefresh();
    // The draw command (作図): recompute, redraw, centre, mark, focus.
    void recomputeAndDraw();
    // Reads a survey file named on the command line into the active sheet.
    void readCommandLineFile(const QString& path);
    // The screen holds the window's design size (14505 x 10515 twips).
    bool screenIsLargeEnough() const;
    // Takes the command line once, at the first activation.
    void setCommandLine(const QString& commandLine) { commandLine_ = commandLine; }
    void handleCommandLine();

    SurveyGrid* grid() const { return grid_; }
    QLineEdit* entryBox() const;
    MapPanel* mapPanel() const { return mapPanel_; }
    QAction* action(Command command) const { return actions_[indexOf(command)]; }
    QSlider* zoomSlider() const { return zoomSlider_; }
    QLabel* zoomLabel() const { return zoomLabel_; }
    QRadioButton* viewOption(MapView view) const;
    FitLabel* resultLabel(int index) const;  // 0 area, 1 precision, 2 X, 3 Y
    SheetTabs* sheetTabs() const { return sheetTabs_; }

    // Sheets and files.
    void onTabClicked(int sheet);
    void switchSheet(int sheet, bool full);
    // The save-only copy (sykhikae): the working sheet, with the zoom, scroll and grid
    // place its controls show, into its stored sheet.
    void saveOnlyCopy();
    void saveOnlyCopy(int sheet);
    void newSheet();
    void openFile();
    void saveAs();
    void save();
    void saveAll();

    // The editing commands of the 編集(&E) menu, its toolbar buttons and the grid's
    // pop-up menu.
    void copyRows();
    void pasteRows();
    void insertRows();
    void deleteRows();
    void toggleRadialLine();
    void convertRadialsToTraverse();
    void backSightRows();
    void increaseDecrease();

    // 測量図の分断: the free-sheet search, then the split window over the main map.
    void splitSurvey();

    // Excelへ出力: asks, saves the working sheet as a workbook and opens it.
    void exportWorkbook();

    // The caption rule: "Kestrova - [file]" or "Kestrova - [新規作成]".
    void updateCaption();

    // Lays the controls out for a window of W x H twips (the layout tables).
    void layoutForWindowSize(double widthTwips, double heightTwips);
    // Undo and redo of the sheets' data (main_window_history.cpp).
    const EditHistory& history() const { return history_; }
    void undoEdit();
    void redoEdit();
    // The workspace written for recovery now (typing waits for a pause of 3 s).
    void writeRecoveryNow();
    // Offers the newest recovery a crashed program left; true when it was restored.
    bool offerRecovery();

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
    void connectSignals();
    void showBlankResults();
    void refreshResultBoxes();
    void showCurrentCellInEntryBox();
    void onEnter();
    void onEntryFocused();
    void onCellPicked(int line, int col);
    void onViewOption(MapView chosen);
    void onMapClick(Qt::MouseButton button, bool onPicture);
    void onSliderMoved(int value);
    void onSliderReleased();
    void onZoom100();
    // 全体表示: the zoom at which the whole survey shows in the frame.
    void onFitMap();
    void onScroll();
    bool computeAndDraw();
    void drawSelectedView();
    void markCurrentPoint();
    void markAndCentre(bool centreFirst);
    bool warnPrecisionIfDue();
    bool mapTooLargeStops(bool onPicture);
    void zoomRedrawLoop(bool onPicture);
    void setZoom(double zoom);
    bool isWorkingEmpty() const;
    MapView selectedView() const;
    void printerSetup();
    void openFormatDialog();
    void openPrintWindow();
    void openDesigner(const QString& templatePath);
    // Forest data and survey details (main_window_tools.cpp).
    void connectToolWindows();
    void openForestData();
    void openSurveyDetails();
    // 森林ﾌﾟﾗﾆﾒｰﾀｰ and its hand-back (main_window_planimeter.cpp).
    void openPlanimeter();
    void onPlanimeterFinished(bool transferred);
    void onPlanimeterHandedOver();
    bool bringPlanimeterBack();
    // The split window's preview on the map (main_window_split.cpp).
    void redrawMapInView();
    void showSplitPreview(int s, int t);
    void hideSplitCut();
    void refreshTabToolTips();
    void showReadError(const std::optional<FileError>& error);
    FileDialogRequest fileRequest(const QString& title, const QString& filter) const;
    bool confirmOverwrite(const QString& path);
    bool writeFailed(const QString& path, const WriteResult& written);
    void showSheetFromStart();
    void afterSheetRead();
    void resetAfterReadError(const std::optional<FileError>& error);
    WriteResult writeSheetSet(const std::string& path);
    bool saveUnderName(bool withMessage);
    bool saveWithNewName();
    // Sheets whose data differs from what their files hold; a blank unnamed sheet has
    // nothing to lose.
    bool holdsUnsavedWork(int sheet) const;
    std::vector<int> sheetsWithUnsavedWork() const;
    // Names the sheets and offers 保存 / 保存しない / キャンセル; true when the command
    // may go on (every sheet saved, or the changes given up).
    bool settleUnsavedWork(const std::vector<int>& sheets);
    // Editing commands (main_window_edit.cpp).
    void connectEditCommands();
    GridSelection gridSelection() const;
    bool promptAllows(const std::optional<Prompt>& prompt);
    void applyEditOutcome(const EditOutcome& outcome);
    void finishEditCommand(Redraw redraw);
    void connectHistoryCommands();
    // The sheets as an edit found them: the working sheet for the active one.
    struct EditSnapshot {
        std::vector<std::pair<int, SurveySheet>> sheets;
        GridCursor cursor;
    };
    EditSnapshot snapshotBeforeEdit(bool allSheets = false) const;
    // One step per sheet the edit changed, named as the command.
    void recordEdit(const EditSnapshot& before, const QString& name);
    void showHistoryMove(const HistoryMove& move);
    void refreshUndoActions();
    void markSheetsSaved(bool allSheets);
    const SurveySheet& sheetData(int sheet) const;
    GridCursor gridCursor() const;
    // Recovery after a crash (main_window_recovery.cpp).
    void startRecovery();
    void scheduleRecovery(bool now);
    void endRecovery();
    // Help menu (main_window_help.cpp).
    void connectHelpCommands();
    void openHelp();
    void createDesktopShortcut();

    AppContext& ctx_;
    Workspace& ws_;
    EditHistory history_;
    RecoveryFiles recoveryFiles_;
    std::optional<RecoveryLock> recoveryLock_;
    QTimer* recoveryTimer_ = nullptr;
    std::optional<EditSnapshot> planimeterBefore_;  // the sheet before a transfer

    std::unique_ptr<PlacementKeeper> placement_;
    QWidget* central_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    EntryBox* entryBox_ = nullptr;
    SurveyGrid* grid_ = nullptr;
    MapPanel* mapPanel_ = nullptr;
    QFrame* viewOptionsFrame_ = nullptr;  // Frame1: behind the view options, the map and the grid
    QRadioButton* viewOptions_[3] = {};   // measured, adjusted, closure view
    QToolButton* drawButton_ = nullptr;
    QSlider* zoomSlider_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QToolButton* zoom100Button_ = nullptr;
    QToolButton* fitButton_ = nullptr;  // 全体表示 beside the view options
    QLabel* zoomOutMark_ = nullptr;
    QFrame* tabStripRules_[3] = {};  // the rules along the sheet tabs
    QFrame* resultBoxes_[4] = {};
    QLabel* resultCaptions_[4] = {};
    FitLabel* resultValues_[4] = {};
    QLabel* resultUnits_[3] = {};
    QMenu* editMenu_ = nullptr;
    SheetTabs* sheetTabs_ = nullptr;
    std::array<QAction*, kCommandCount> actions_{};      // the menu items
    std::array<QAction*, kCommandCount> toolButtons_{};  // null where there is no button

    QString commandLine_;
    QString lastDialogName_;
    // The increase/decrease dialog's remembered amounts; New, Open and a switch reset them.
    IncreaseDecreaseAmounts increaseAmounts_;
    bool commandLineHandled_ = false;
    bool redrawOnFocus_ = false;
    bool drawFailed_ = false;
    bool drawRetry_ = false;
    MapLayout lastLayout_ = blankMapLayout();
    std::size_t overlayStart_ = 0;
    std::optional<MapView> drawnView_;  // the view the map shows now
    bool switchingSheet_ = false;
    bool closing_ = false;
    QPointer<PlanimeterWindow> planimeter_;  // open while the main window is disabled
};

}  // namespace kestrova::app
