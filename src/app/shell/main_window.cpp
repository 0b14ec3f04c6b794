/*
 * Builds the main window's controls, menus and controllers, then lays the controls out from fixed
 * twip tables fitted to the window's size. ShellParts holds the shared controls, and the
 * controllers, made lowest first, work on them and report back through signals that refresh the
 * caption. The placement keeper records resizes, moves and state changes. Closing asks about
 * unsaved work or entered legs before the placement is saved. The command line is handled once,
 * after the recovery offer, and characters typed on the other tab-order controls are passed on to
 * the entry box.
 */
#include "app/shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/common/placement_keeper.h"
#include "app/common/twips.h"
#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/sheets/sheet_tabs.h"
#include "app/shell/controllers/command_support.h"
#include "app/shell/controllers/edit_controller.h"
#include "app/shell/controllers/file_controller.h"
#include "app/shell/controllers/history_controller.h"
#include "app/shell/controllers/map_controller.h"
#include "app/shell/controllers/sheet_controller.h"
#include "app/shell/controllers/tool_window_controller.h"
#include "app/shell/fit_label.h"
#include "core/settings/placement_file.h"
#include "core/survey/numbers.h"
#include "core/survey/sheet_switch.h"
#include "core/survey/traverse.h"

namespace kestrova::app {

namespace {

constexpr double kLayoutOffset = 70.0;  // D of the layout tables
// The smallest window the layout tables describe, in twips with the non-client parts;
// layoutForWindowSize clamps to it, and buildControls sets the central area's minimum from it.
constexpr double kMinWidth = 14415.0;
constexpr double kMinHeight = 10970.0;
// The layout tables count a window's width and height with its borders, title bar
// and menu bar; the controls are laid out in the area below the menu bar. These are
// what that area lacks of the window's size, in twips. The height leaves the lowest
// control (the map frame, which ends 705 twips above the window's bottom in the
// tables) room inside the area, so the smallest window shows everything.
constexpr double kNonClientWidth = 120.0;
constexpr double kNonClientHeight = 690.0;
// The screen size, in twips, that screenIsLargeEnough asks for.
constexpr double kScreenNeedWidth = 14505.0;
constexpr double kScreenNeedHeight = 10515.0;

const QColor kAccent(0x00, 0x46, 0xD5);  // &H00D54600

// A Qt style sheet rule that colours a label's text, used for the captions and units of the result
// boxes.
QString colourStyle(const QColor& c) { return QStringLiteral("color: %1;").arg(c.name()); }

}  // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent), parts_{context, context.workspace, this} {
    setObjectName(QStringLiteral("Form1"));
    // Controls come first because the placement keeper needs the central widget and the menu bar.
    // Controllers come after it, so that a resize during their set-up already finds placement_
    // set.
    buildControls();
    buildMenusAndToolbar();
    PlacementRule rule;
    rule.stateSlot = 0;
    rule.topSlot = 1;
    rule.minWidthTwips = kMinWidth;
    rule.minHeightTwips = kMinHeight;
    rule.nonClientWidthTwips = kNonClientWidth;
    rule.nonClientHeightTwips = kNonClientHeight;
    rule.writesDefaults = true;
    placement_ =
        std::make_unique<PlacementKeeper>(this, context.placement, rule, central_, menuBar());
    buildControllers();

    // Start-up: the manual button only when there is a manual.
    bool hasManual = QFile::exists(QString::fromStdString(parts_.ctx.programFolder) + "manual.pdf");
    action(Command::Manual)->setVisible(hasManual);
    if (QAction* button = parts_.toolButton(Command::Manual)) button->setVisible(hasManual);

    // Paste becomes possible after a copy, or with text on the clipboard.
    action(Command::PasteRows)->setEnabled(false);
    // The edit controller then enables paste if the clipboard already holds text.
    edits_->refreshPasteAction();

    Workspace& ws = parts_.ws;
    // The closure view starts at zoom 1, and the slider stays disabled until a map is drawn.
    ws.closureZoom = 1.0;
    parts_.zoomSlider->setValue(100);
    map_->showBlankResults();
    updateCaption();
    parts_.zoomSlider->setEnabled(false);
    // The label shows the working sheet's zoom as a whole percentage: a zoom of 1.0 gives "100%".
    parts_.zoomLabel->setText(QString::fromStdString(formatFixed(ws.working.view.zoom * 100, 0)) +
                              "%");
    parts_.entryBox->clear();
    parts_.grid->rebuild(ws.working, true);
    // Applied last, so the resize it may cause lays out controls that all exist and reaches
    // controllers that are already built.
    placement_->apply();
}

MainWindow::~MainWindow() = default;

QLineEdit* MainWindow::entryBox() const { return parts_.entryBox; }

QRadioButton* MainWindow::viewOption(MapView view) const { return parts_.viewOption(view); }

FitLabel* MainWindow::resultLabel(int index) const {
    // Any index outside 0 to 3 gives null rather than reading past the four labels.
    return (index >= 0 && index < 4) ? parts_.resultValues[static_cast<std::size_t>(index)]
                                     : nullptr;
}

// The controllers, lowest first: each takes only those below it, and tells the window
// through signals what it shows.
void MainWindow::buildControllers() {
    // The history reads the grid's selection through this callback as cursor line and column plus
    // end line and column, whenever it needs them.
    history_ = new HistoryController(parts_.ctx, this, [this] {
        const GridSelection s = selectionOf(*parts_.grid);
        return GridCursor{s.cursor.line, s.cursor.col, s.end.line, s.end.col};
    });
    // Each constructor takes references to those made before it, so this order cannot change: the
    // sheets need the map and history, and files, edits and tools need all three.
    map_ = new MapController(parts_, this);
    sheets_ = new SheetController(parts_, *map_, *history_, this);
    files_ = new FileController(parts_, *history_, *sheets_, *map_, this);
    edits_ = new EditController(parts_, *history_, *sheets_, *map_, this);
    tools_ = new ToolWindowController(parts_, *history_, *sheets_, *map_, this);
    // Four sources can change the title: the history's steps, and the sheet, file and edit
    // controllers.
    connect(history_, &HistoryController::stepsChanged, this, &MainWindow::updateCaption);
    connect(sheets_, &SheetController::captionChanged, this, &MainWindow::updateCaption);
    connect(files_, &FileController::captionChanged, this, &MainWindow::updateCaption);
    connect(edits_, &EditController::captionChanged, this, &MainWindow::updateCaption);

    connect(action(Command::Exit), &QAction::triggered, this, &MainWindow::close);
    connect(action(Command::New), &QAction::triggered, files_, &FileController::newSheet);
    connect(action(Command::Open), &QAction::triggered, files_, &FileController::openFile);
    connect(action(Command::OpenRecovery), &QAction::triggered, files_,
            &FileController::openKeptRecovery);
    connect(action(Command::SaveAs), &QAction::triggered, files_, &FileController::saveAs);
    connect(action(Command::Save), &QAction::triggered, files_, &FileController::save);
    connect(action(Command::SaveAll), &QAction::triggered, files_, &FileController::saveAll);
    connect(action(Command::FitMap), &QAction::triggered, map_, &MapController::onFitMap);
    // The manual item is offered while the manual exists; it and the hidden profile
    // view do nothing when chosen.
    connect(action(Command::ProfileView), &QAction::triggered, this, [] {});
    edits_->connectCommands();
    // The history enables and disables Undo and Redo on both the menu and the toolbar.
    // refreshActions sets their first state.
    history_->setActions(action(Command::Undo), action(Command::Redo),
                         parts_.toolButton(Command::Undo), parts_.toolButton(Command::Redo));
    history_->refreshActions();
    tools_->connectCommands();

    connect(parts_.entryBox, &EntryBox::focused, map_, &MapController::onEntryFocused);
    connect(parts_.grid, &SurveyGrid::contextMenuAt, this,
            [this](const QPoint& pos) { editMenu_->popup(pos); });
    map_->connectControls(drawButton_, zoom100Button_, fitButton_);
    connect(parts_.sheetTabs, &SheetTabs::tabClicked, sheets_, &SheetController::onTabClicked);
    // A restore shows the sheet that was shown.
    connect(sheets_, &SheetController::sheetChanged, history_,
            &HistoryController::handOverRecovery);

    // After a recovery the tab strip follows the restored active sheet, and the sheet is read into
    // the controls again with fresh tab tool tips.
    connect(history_, &HistoryController::recovered, this, [this] {
        parts_.sheetTabs->setActiveSheet(parts_.ws.activeSheet);
        updateCaption();
        sheets_->afterSheetRead();
        sheets_->refreshTabToolTips();
    });
    connect(history_, &HistoryController::recoverySettled, map_,
            &MapController::recomputeAndRefresh);
}

void MainWindow::buildControls() {
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("central"));
    setCentralWidget(central_);

    toolbar_ = new QToolBar(central_);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    // Toolbar icons are 330 twips square, converted for each axis, so they follow the screen's
    // resolution.
    toolbar_->setIconSize(QSize(toPixelsX(this, 330), toPixelsY(this, 330)));

    viewOptionsFrame_ = new QFrame(central_);
    viewOptionsFrame_->setObjectName(QStringLiteral("Frame1"));
    viewOptionsFrame_->setFrameShape(QFrame::NoFrame);

    parts_.entryBox = new EntryBox(central_);
    parts_.grid = new SurveyGrid(central_);
    parts_.mapPanel = new MapPanel(central_);
    parts_.sheetTabs = new SheetTabs(central_);

    // The three buttons are stored in the order measured, adjusted, closure, which viewOption
    // relies on; the measured view is the one checked at start.
    const char* optionNames[3] = {"Option1", "Option2", "Option3"};
    const char* optionCaptions[3] = {"実測図(&M)", "修正図(&C)", "閉合点(&B)"};
    for (int i = 0; i < 3; ++i) {
        parts_.viewOptions[i] = new QRadioButton(QString::fromUtf8(optionCaptions[i]), central_);
        parts_.viewOptions[i]->setObjectName(QString::fromLatin1(optionNames[i]));
    }
    viewOption(MapView::Measured)->setChecked(true);

    drawButton_ = new QToolButton(central_);
    drawButton_->setObjectName(QStringLiteral("seizu"));
    drawButton_->setText(QStringLiteral("作図"));
    drawButton_->setToolTip(QStringLiteral("作図"));

    zoomOutMark_ = new QLabel(QStringLiteral("－"), central_);
    zoomOutMark_->setObjectName(QStringLiteral("Picture4"));
    zoomOutMark_->setAlignment(Qt::AlignCenter);
    parts_.zoomSlider = new QSlider(Qt::Horizontal, central_);
    parts_.zoomSlider->setObjectName(QStringLiteral("Slider1"));
    // Zoom is a percentage from 5 to 500, and Page Up or Down moves it by 10. With tracking on,
    // the value changes while the handle is dragged.
    parts_.zoomSlider->setRange(5, 500);
    parts_.zoomSlider->setPageStep(10);
    parts_.zoomSlider->setTracking(true);
    zoom100Button_ = new QToolButton(central_);
    zoom100Button_->setObjectName(QStringLiteral("Picture3"));
    zoom100Button_->setText(QStringLiteral("＋"));
    zoom100Button_->setToolTip(QStringLiteral("100%"));
    // With no focus policy, clicking these buttons leaves the keyboard focus where it was.
    zoom100Button_->setFocusPolicy(Qt::NoFocus);
    fitButton_ = new QToolButton(central_);
    fitButton_->setObjectName(QStringLiteral("zentai"));
    fitButton_->setText(QStringLiteral("全体"));
    fitButton_->setToolTip(QStringLiteral("全体表示"));
    fitButton_->setFocusPolicy(Qt::NoFocus);
    parts_.zoomLabel = new QLabel(QStringLiteral("100%"), central_);
    parts_.zoomLabel->setObjectName(QStringLiteral("Label1"));

    for (int i = 0; i < 3; ++i) {
        tabStripRules_[i] = new QFrame(central_);
        tabStripRules_[i]->setFrameShape(QFrame::HLine);
        tabStripRules_[i]->setFrameShadow(QFrame::Sunken);
    }
    tabStripRules_[0]->setObjectName(QStringLiteral("Line8"));
    tabStripRules_[1]->setObjectName(QStringLiteral("Line9"));
    tabStripRules_[2]->setObjectName(QStringLiteral("Line18"));

    // Four result boxes, each with a caption and a bold FitLabel. Only three units exist: ha on
    // the area box and m on the X and Y closure boxes; the precision box has none.
    const char* captions[4] = {"面積 :", "精度 :", "X座標誤差 :", "Y座標誤差 :"};
    const char* units[3] = {"ha", "ｍ", "ｍ"};
    for (int i = 0; i < 4; ++i) {
        resultBoxes_[i] = new QFrame(central_);
        resultBoxes_[i]->setObjectName(QStringLiteral("Label%1").arg(2 + i));
        resultBoxes_[i]->setFrameShape(QFrame::Panel);
        resultBoxes_[i]->setFrameShadow(QFrame::Sunken);
        resultCaptions_[i] = new QLabel(QString::fromUtf8(captions[i]), resultBoxes_[i]);
        resultCaptions_[i]->setStyleSheet(colourStyle(kAccent));
        parts_.resultValues[i] = new FitLabel(resultBoxes_[i]);
        parts_.resultValues[i]->setObjectName(QStringLiteral("Label%1").arg(6 + i));
        parts_.resultValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bold = parts_.resultValues[i]->font();
        bold.setBold(true);
        parts_.resultValues[i]->setBaseFont(bold);
    }
    resultUnits_[0] = new QLabel(QString::fromUtf8(units[0]), resultBoxes_[0]);
    resultUnits_[1] = new QLabel(QString::fromUtf8(units[1]), resultBoxes_[2]);
    resultUnits_[2] = new QLabel(QString::fromUtf8(units[2]), resultBoxes_[3]);
    for (QLabel* u : resultUnits_) u->setStyleSheet(colourStyle(kAccent));

    // Tab walks the controls a user sees, from the entry box on; a character typed on
    // one of them goes to the entry box instead of vanishing.
    QWidget* order[] = {parts_.entryBox,       drawButton_,           parts_.viewOptions[0],
                        parts_.viewOptions[1], parts_.viewOptions[2], parts_.zoomSlider};
    // Each neighbouring pair is linked, giving entry box, draw button, the three views, then the
    // slider.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    // The entry box gets no filter, so its own keys are never redirected to itself.
    for (QWidget* w : order)
        if (w != parts_.entryBox) w->installEventFilter(this);

    // The window cannot be made smaller than the fixed layout: the system stops it there.
    central_->setMinimumSize(toPixelsX(this, kMinWidth - kNonClientWidth),
                             toPixelsY(this, kMinHeight - kNonClientHeight));
}

void MainWindow::layoutForWindowSize(double W, double H) {
    const double D = kLayoutOffset;
    // W and H are window sizes in twips, including the non-client parts. At or below the minimum
    // they are clamped to it, and the fixed narrow or low figures apply.
    const bool narrow = W <= kMinWidth;
    if (narrow) W = kMinWidth;
    const bool low = H <= kMinHeight;
    if (low) H = kMinHeight;

    // When not narrow, the toolbar spans the area's width, W - 120; the narrow 14295 is that same
    // width at the minimum.
    placeTwips(toolbar_, 0, 0, narrow ? 14295 : W - 120, 480);
    double frameWidth = narrow ? 14295 : W - 120;
    double frameHeight = low ? H - 1035 - D : H - 1035 - D - 80;
    placeTwips(viewOptionsFrame_, 0, 400, frameWidth, frameHeight);
    // The frame goes to the bottom of the stacking order, so the controls laid over it stay
    // visible and clickable.
    viewOptionsFrame_->lower();

    // Line8, Line9 and Line18 belong to Frame1, whose top is 400; the tabs hang from
    // Line9.
    const double ruleRight = narrow ? 14400 : W - 15;
    const double ruleTop[3] = {low ? 9450 - D : H - 1470 - D - 80,
                               low ? 9460 - D : H - 1460 - D - 80,
                               low ? 9470 - D : H - 1480 - D - 80};
    for (int i = 0; i < 3; ++i)
        placeTwips(tabStripRules_[i], 0, 400 + ruleTop[i] - 15, ruleRight, 30);
    parts_.sheetTabs->move(0, toPixelsY(this, 400 + ruleTop[1] - 10));
    // Raised so that the tabs sit above the rules they overlap.
    parts_.sheetTabs->raise();

    // P and Q are the map's width and height. With W at 16415 and H at 12000, P = 11000 and Q =
    // 12000 - 2290 - 70 - 40 - 80 + 110 = 9630.
    const double P = narrow ? 9000 : W - 5415;
    const double Q = low ? 8630 - D - 40 + 100 : H - 2290 - D - 40 - 80 + 110;
    placeTwips(parts_.mapPanel, 5160, 1100, P, Q);
    parts_.mapPanel->layoutFrame(P, Q);

    double gridHeight = low ? 8625 - D + 80 - 10 : H - 2295 - D - 80 + 90 - 10;
    placeTwips(parts_.grid, 120, 1090, 4995, gridHeight);
    placeTwips(parts_.entryBox, 240, 695, 2925, 300);

    // The view options and the draw button sit above the map, left of the zoom.
    placeTwips(parts_.viewOptions[0], 5200, 720, 1300, 300);
    placeTwips(parts_.viewOptions[1], 6550, 720, 1300, 300);
    placeTwips(parts_.viewOptions[2], 7900, 720, 1300, 300);
    placeTwips(drawButton_, 3400, 650, 1100, 380);
    placeTwips(fitButton_, 9220, 700, 560, 340);

    placeTwips(zoomOutMark_, narrow ? 9810 : W - 4605, 720, 300, 300);
    placeTwips(parts_.zoomSlider, narrow ? 10150 : W - 4265, 700, 3050, 340);
    placeTwips(zoom100Button_, narrow ? 13270 : W - 1145, 720, 250, 300);
    placeTwips(parts_.zoomLabel, narrow ? 13520 : W - 895, 740, 700, 260);

    // Result boxes along the bottom.
    const double boxTop = low ? 9930 - D - 20 : H - 1150;
    double left[4], width[4];
    if (narrow) {
        const double l[4] = {5160, 7080, 9000, 11580};
        const double w[4] = {1885, 1885, 2545, 2575};
        for (int i = 0; i < 4; ++i) left[i] = l[i], width[i] = w[i];
    } else {
        // Widths are shares of the map width, less the 20-twip gaps. With P at 11000: 2325, 2325,
        // 3131 and 3162, with lefts at 5160, 7505, 9850 and 13001.
        width[0] = basicInt(P * 0.215) - 40;
        width[1] = basicInt(P * 0.215) - 40;
        width[2] = basicInt(P * 0.2883) - 40;
        width[3] = basicInt(P * 0.2884) - 10;
        left[0] = 5160;
        for (int i = 1; i < 4; ++i) left[i] = left[i - 1] + width[i - 1] + 20;
    }
    for (int i = 0; i < 4; ++i) {
        placeTwips(resultBoxes_[i], left[i], boxTop, width[i], 300);
        // Each caption sits at the left of its own box. The X and Y captions are longer and get
        // 1050 twips, against 600 for area and precision.
        placeTwips(resultCaptions_[i], 70, 20, i < 2 ? 600 : 1050, 260);
    }
    // Value labels and units inside the boxes.
    const double valueLeft[4] = {600, 600, 1100, 1100};
    double valueWidth[4];
    if (narrow) {
        valueWidth[0] = 855, valueWidth[1] = 1155, valueWidth[2] = 1005, valueWidth[3] = 1005;
    } else {
        // Each value fills what its box leaves after the caption and the unit. A 2325-twip area
        // box gives its value 1270 twips.
        valueWidth[0] = width[0] - 1055;
        valueWidth[1] = width[1] - 740;
        valueWidth[2] = width[2] - 1550;
        valueWidth[3] = width[3] - 1550;
    }
    for (int i = 0; i < 4; ++i)
        placeTwips(parts_.resultValues[i], valueLeft[i], 20, valueWidth[i], 260);
    // Units sit at the right edge of their boxes: an area box of 2325 puts "ha" at 1990.
    placeTwips(resultUnits_[0], narrow ? 1560 : width[0] - 335, 20, 300, 260);
    placeTwips(resultUnits_[1], narrow ? 2200 : width[2] - 355, 20, 300, 260);
    placeTwips(resultUnits_[2], narrow ? 2200 : width[3] - 355, 20, 300, 260);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A minimized window keeps its last layout and placement; its central area size says nothing
    // useful.
    if (isMinimized()) return;
    if (placement_) placement_->record();
    // The central area's size plus the non-client allowance gives the window size the tables are
    // written for.
    double W = toTwipsX(this, central_->width()) + kNonClientWidth;
    double H = toTwipsY(this, central_->height()) + kNonClientHeight;
    layoutForWindowSize(W, H);
    // During construction the window is not yet shown, so only the layout runs and the map is not
    // drawn.
    if (isVisible()) {
        map_->drawSelectedView();
        map_->markAndCentre(false);
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (placement_) placement_->record();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Restoring the window while the planimeter had handed over brings the planimeter back. The
    // window state is then not recorded.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() &&
        tools_->bringPlanimeterBack())
        return;
    if (event->type() == QEvent::WindowStateChange && placement_) placement_->recordState();
}

bool MainWindow::screenIsLargeEnough() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the check passes.
    if (!screen) return true;
    QSize px = screen->size();
    // The twip needs are turned into pixels: at 15 twips per pixel, a screen of 967 by 701 pixels
    // is enough.
    return px.width() >= kScreenNeedWidth / twipsPerPixelX(this) &&
           px.height() >= kScreenNeedHeight / twipsPerPixelY(this);
}

void MainWindow::updateCaption() {
    const std::string& name = parts_.ws.working.fileName;
    QString caption = name.empty()
                          ? QStringLiteral("Kestrova - [新規作成]")
                          : QStringLiteral("Kestrova - [%1]").arg(QString::fromStdString(name));
    // The star says that closing or opening would ask about this sheet's changes.
    if (history_->holdsUnsavedWork(parts_.ws.activeSheet)) caption += QLatin1Char('*');
    setWindowTitle(caption);
}

void MainWindow::recomputeAndRefresh() { map_->recomputeAndRefresh(); }

void MainWindow::recomputeAndDraw() { map_->recomputeAndDraw(); }

const EditHistory& MainWindow::history() const { return history_->history(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    // Unsaved work is named and can be saved; otherwise legs in any sheet are worth a
    // question, not only those of the sheet shown.
    if (const std::vector<int> unsaved = history_->sheetsWithUnsavedWork(); !unsaved.empty()) {
        // The file controller may save or discard; if it reports the user backed out, the window
        // stays open.
        if (!files_->settleUnsavedWork(unsaved)) {
            event->ignore();
            return;
        }
    } else if (anySheetHoldsLegs(parts_.ws) || parts_.grid->lineCount() != 2) {
        // With nothing unsaved, a plain question is asked if any sheet has legs or the grid has
        // other than 2 lines.
        if (parts_.ctx.messages->ask(this,
                                     QStringLiteral("Kestrova を終了します。よろしいですか？"),
                                     QStringLiteral("終了")) != MessageAnswer::Yes) {
            event->ignore();
            return;
        }
    }
    // From here the close goes ahead: recovery ends, and the placement is recorded and, when
    // settings files are written, saved.
    closing_ = true;
    history_->endRecovery();
    placement_->record();
    if (parts_.ctx.writeSettingsFiles)
        saveWindowPlacement(parts_.ctx.placement, parts_.ctx.programFolder);
    event->accept();
    // Every other top-level window is closed with the main one.
    QApplication::closeAllWindows();
}

void MainWindow::handleCommandLine() {
    // Runs once, though it is queued at the first showing and called at every activation.
    if (commandLineHandled_) return;
    commandLineHandled_ = true;
    // Restored sheets are not replaced by a survey named on the command line; a template
    // opens in the designer either way.
    const bool restored = history_->offerRecovery();
    // The last four characters, lower-cased, pick the action, so ".KES" also opens a survey.
    const QString extension = commandLine_.right(4).toLower();
    if (extension == QStringLiteral(".kes") && !restored) files_->readCommandLineFile(commandLine_);
    // The designer's own event loop must not run inside the activation event.
    if (extension == QStringLiteral(".syk"))
        QTimer::singleShot(0, this, [this] { tools_->openDesigner(commandLine_); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A printable, non-space character typed without Ctrl or Alt goes to the entry box. Space, Tab
    // and arrows keep working on the control they reach.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        if (!typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isSpace() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The whole entry text is selected, so the typed character replaces it. The copy is
            // sent and the original is swallowed.
            parts_.entryBox->setFocus();
            parts_.entryBox->selectAll();
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), typed);
            QApplication::sendEvent(parts_.entryBox, &copy);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
    // The first showing counts as the first activation: a desktop without a window
    // manager never activates the window.
    if (event->type() == QEvent::Show && !commandLineHandled_)
        QTimer::singleShot(0, this, &MainWindow::handleCommandLine);
    // Every activation also redraws, once, after a hand-off that left handoffPending set, and then
    // clears the flag.
    if (event->type() == QEvent::WindowActivate) {
        handleCommandLine();
        if (parts_.ws.handoffPending) {
            recomputeAndDraw();
            parts_.ws.handoffPending = false;
        }
    }
    return QMainWindow::event(event);
}

}  // namespace kestrova::app
