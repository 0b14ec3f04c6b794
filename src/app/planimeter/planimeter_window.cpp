/*
 * Builds and runs the planimeter main window around a PlanimeterSession: a scrolled container
 * holding a PlanimeterCanvas, a point list and height box on the right, and six status panels
 * along the bottom. Canvas signals reach the on... handlers, which pass clicks to the session,
 * then redraw the canvas, refresh the panels and enable commands according to the session's state.
 * Layout works in twips: layoutControls sizes the strips, fitCanvas sizes the canvas, and
 * layoutScrollBars shows the bars the canvas needs and offsets it by bar value times a twips unit.
 * Menu actions live in menu_ and toolbar actions in tools_, both indexed by Item, and each tool
 * button triggers its menu action.
 */
#include "app/planimeter/planimeter_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/common/app_context.h"
#include "app/common/manual.h"
#include "app/common/placement_keeper.h"
#include "app/common/toolbar_icons.h"
#include "app/common/twips.h"
#include "app/planimeter/planimeter_canvas.h"
#include "core/survey/numbers.h"

namespace kestrova::app {

namespace {

// The least window size in twips; it sets the widget's minimum size and goes into the placement
// rule.
constexpr double kMinWidthTwips = 14340.0;
constexpr double kMinHeightTwips = 10830.0;
constexpr double kSideStripTwips = 2000.0;  // the height box and point list
constexpr double kPanelStripTwips = 420.0;  // the six status panels
constexpr double kBarTwips = 255.0;         // a scroll bar's thickness
constexpr int kFramePixels = 16;            // both side frames of a window
constexpr int kTitlePixels = 40;            // title bar and bottom frame

// Placement slots of this window: state, then top, left, width and height in twips.
constexpr int kStateSlot = 5;
constexpr int kTopSlot = 6;

// Built fresh for each PlacementKeeper, from this window's slots and minimum size.
PlacementRule placementRule() {
    PlacementRule rule;
    rule.stateSlot = kStateSlot;
    rule.topSlot = kTopSlot;
    rule.minWidthTwips = kMinWidthTwips;
    rule.minHeightTwips = kMinHeightTwips;
    return rule;
}

// The first colour marks a row picked by a click or by closing the figure; the second marks the
// row reached after a height is entered.
const QColor kFirstHighlight(49, 106, 197);
const QColor kNextHighlight(0, 0, 128);

QString text(double value, int decimals) {
    return QString::fromStdString(formatFixed(value, decimals));
}

// The command icons: the normal tile, and its greyed image while disabled.
QIcon planimeterIcon(const QString& glyph) {
    QIcon icon = commandIcon(glyph);
    const QIcon greyed = commandIcon(glyph, true);
    // A greyed pixmap is added at each toolbar size, so the disabled look is used whichever size
    // is drawn.
    for (int size : {16, 22, 32}) icon.addPixmap(greyed.pixmap(size, size), QIcon::Disabled);
    return icon;
}

}  // namespace

PlanimeterWindow::PlanimeterWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent), ctx_(context) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("森林ﾌﾟﾗﾆﾒｰﾀｰ"));
    // Both hooks give no value on cancel: getText reports that through ok being false, and
    // getColor through an invalid colour.
    askText = [](QWidget* owner, const QString& prompt, const QString& title,
                 const QString& proposal) -> std::optional<QString> {
        bool ok = false;
        QString answer =
            QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, proposal, &ok);
        if (!ok) return std::nullopt;
        return answer;
    };
    chooseColour = [](QWidget* owner, QColor current) -> std::optional<QColor> {
        QColor chosen = QColorDialog::getColor(current, owner);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    // Controls are built before the menus because updateCommands and the later calls read the
    // canvas and panels.
    buildControls();
    buildMenusAndToolbar();
    // The least size counts the frame and title bar, which the window manager adds.
    setMinimumSize(toPixelsX(this, kMinWidthTwips) - kFramePixels,
                   toPixelsY(this, kMinHeightTwips) - kTitlePixels);
    placement_ = std::make_unique<PlacementKeeper>(this, ctx_.placement, placementRule(), this);
    // The stored placement is applied first, so layoutControls lays the controls out for the
    // restored size.
    placement_->apply();
    layoutControls();
    showPanels();
    resetPointList();
    updateCommands();
}

PlanimeterWindow::~PlanimeterWindow() = default;

void PlanimeterWindow::buildMenusAndToolbar() {
    QMenuBar* bar = menuBar();
    // A null slot leaves the action unconnected; the caller connects it by hand, as it does for
    // quit, help and version.
    auto add = [this](QMenu* menu, Item item, const QString& caption, const QString& shortcut,
                      void (PlanimeterWindow::*slot)()) {
        QAction* a = menu->addAction(caption);
        if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
        if (slot) connect(a, &QAction::triggered, this, slot);
        menu_[static_cast<std::size_t>(item)] = a;
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    add(file, Item::Transfer, QStringLiteral("測量ﾃﾞｰﾀの移行(&M)"), QStringLiteral("Ctrl+M"),
        &PlanimeterWindow::transferToSheet);
    file->addSeparator();
    add(file, Item::InsertBackground, QStringLiteral("背景の挿入(&P)"), {},
        &PlanimeterWindow::insertBackground);
    add(file, Item::RemoveBackground, QStringLiteral("背景の削除(&D)"), {},
        &PlanimeterWindow::removeBackground);
    file->addSeparator();
    QAction* quit = add(file, Item::Quit, QStringLiteral("森林ﾌﾟﾗﾆﾒｰﾀｰの終了(&X)"), {}, nullptr);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    add(edit, Item::ScaleSetting, QStringLiteral("縮尺の設定(&S)"), QStringLiteral("Ctrl+S"),
        &PlanimeterWindow::startScaleSetting);
    add(edit, Item::TiltSetting, QStringLiteral("傾きの設定(&N)"), QStringLiteral("Ctrl+N"),
        &PlanimeterWindow::startTiltSetting);
    add(edit, Item::SelectionColour, QStringLiteral("選択色の指定(&C)"), {},
        &PlanimeterWindow::chooseSelectionColour);
    edit->addSeparator();
    add(edit, Item::ClearSelection, QStringLiteral("選択範囲の解除(&K)"), QStringLiteral("Ctrl+K"),
        &PlanimeterWindow::clearSelection);
    QMenu* help = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    QAction* manual =
        add(help, Item::Help, QStringLiteral("ﾍﾙﾌﾟ(&H)"), QStringLiteral("F1"), nullptr);
    connect(manual, &QAction::triggered, this, [this] { showManual(ctx_, this); });
    QAction* version = add(help, Item::Version, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&V)"), {}, nullptr);
    connect(version, &QAction::triggered, this, [this] { showVersionWindow(ctx_, this); });

    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(20, 20));
    struct Button {
        Item item;
        const char* name;
        const char* glyph;
        const char* tip;
    };
    // Each button is linked to the menu action of its Item; the name is its object name and the
    // glyph is drawn by planimeterIcon.
    const Button buttons[] = {
        {Item::Transfer, "f1", "移", "測量ﾃﾞｰﾀの移行"},
        {Item::InsertBackground, "f2", "背", "背景の挿入"},
        {Item::RemoveBackground, "f3", "消", "背景の削除"},
        {Item::Quit, "f4", "終", "森林ﾌﾟﾗﾆﾒｰﾀｰの終了"},
        {Item::ScaleSetting, "e1", "縮", "縮尺の設定"},
        {Item::TiltSetting, "e2", "傾", "傾きの設定"},
        {Item::SelectionColour, "e3", "色", "選択色の指定"},
        {Item::ClearSelection, "e4", "解", "選択範囲の解除"},
        {Item::Help, "h1", "？", "ﾍﾙﾌﾟ"},
        {Item::Version, "h2", "版", "ﾊﾞｰｼﾞｮﾝ情報"},
    };
    for (const Button& b : buttons) {
        // A separator opens the edit group and the help group.
        if (b.item == Item::ScaleSetting || b.item == Item::Help) toolbar_->addSeparator();
        QAction* t = toolbar_->addAction(planimeterIcon(QString::fromUtf8(b.glyph)),
                                         QString::fromUtf8(b.tip));
        t->setObjectName(QString::fromLatin1(b.name));
        QAction* target = menu_[static_cast<std::size_t>(b.item)];
        connect(t, &QAction::triggered, target, &QAction::trigger);
        // Only these two tool buttons can be checked; updateCommands sets their checked state from
        // the session's mode.
        if (b.item == Item::ScaleSetting || b.item == Item::TiltSetting) t->setCheckable(true);
        tools_[static_cast<std::size_t>(b.item)] = t;
    }
    // The quit button works in every state, also while the menu item is off.
    disconnect(toolButton(Item::Quit), &QAction::triggered, nullptr, nullptr);
    connect(toolButton(Item::Quit), &QAction::triggered, this, &QWidget::close);
}

void PlanimeterWindow::buildControls() {
    central_ = new QWidget(this);
    setCentralWidget(central_);
    container_ = new QWidget(central_);
    container_->setObjectName(QStringLiteral("Picture2"));
    container_->setAutoFillBackground(true);
    canvas_ = new PlanimeterCanvas(session_, container_);
    // Wheel events on the canvas are caught by eventFilter and turned into bar steps.
    canvas_->installEventFilter(this);  // the wheel scrolls the picture
    horizontalBar_ = new QScrollBar(Qt::Horizontal, container_);
    horizontalBar_->setObjectName(QStringLiteral("HScroll1"));
    verticalBar_ = new QScrollBar(Qt::Vertical, container_);
    verticalBar_->setObjectName(QStringLiteral("VScroll1"));
    cornerBox_ = new QWidget(container_);
    cornerBox_->setObjectName(QStringLiteral("Picture3"));
    cornerBox_->setAutoFillBackground(true);
    QPalette grey = cornerBox_->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    cornerBox_->setPalette(grey);
    for (QWidget* w :
         {static_cast<QWidget*>(horizontalBar_), static_cast<QWidget*>(verticalBar_), cornerBox_})
        w->hide();
    // onScroll moves the canvas on each value change; the page steps set here are replaced by
    // layoutScrollBars.
    for (QScrollBar* b : {horizontalBar_, verticalBar_}) {
        connect(b, &QScrollBar::valueChanged, this, &PlanimeterWindow::onScroll);
        b->setSingleStep(1);
        b->setPageStep(1);
    }

    heightBox_ = new QLineEdit(central_);
    heightBox_->setObjectName(QStringLiteral("Text1"));
    // The filter catches Enter in the height box and hands it to onHeightEntered.
    heightBox_->installEventFilter(this);
    // The list starts as a single placeholder row and is refilled when the figure is closed.
    pointList_ = new QTableWidget(1, 2, central_);
    pointList_->setObjectName(QStringLiteral("MSFlexGrid1"));
    pointList_->setHorizontalHeaderLabels({QStringLiteral("測点"), QStringLiteral("高さ")});
    pointList_->verticalHeader()->hide();
    // Selection is shown only by colouring rows in selectPointRow; the table itself neither edits
    // nor selects.
    pointList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pointList_->setSelectionMode(QAbstractItemView::NoSelection);
    pointList_->setFocusPolicy(Qt::NoFocus);
    pointList_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(pointList_, &QTableWidget::cellClicked, this,
            [this](int row, int) { onPointClicked(row); });

    panelStrip_ = new QWidget(central_);
    auto* strip = new QHBoxLayout(panelStrip_);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->setSpacing(4);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(panelStrip_);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setMinimumWidth(60);
        // The sixth panel gets twice the stretch of the others.
        strip->addWidget(panels_[i], i == 5 ? 2 : 1);
    }
    panels_[5]->setStyleSheet(QStringLiteral("color: red"));

    connect(canvas_, &PlanimeterCanvas::mouseMoved, this, &PlanimeterWindow::onMouseMoved);
    connect(canvas_, &PlanimeterCanvas::leftPressed, this, &PlanimeterWindow::onLeftPressed);
    connect(canvas_, &PlanimeterCanvas::rightPressed, this, &PlanimeterWindow::onRightPressed);
    connect(canvas_, &PlanimeterCanvas::doubleClicked, this, &PlanimeterWindow::onDoubleClicked);
    // The crosshair is removed when the mouse leaves the canvas.
    connect(canvas_, &PlanimeterCanvas::mouseLeft, this,
            [this] { canvas_->setCrosshair(std::nullopt); });
}

QString PlanimeterWindow::panelText(int panel) const {
    // An out-of-range index reads the nearest panel, 0 or 5.
    return panels_[static_cast<std::size_t>(std::clamp(panel, 0, 5))]->text();
}

// ---- Placement and layout ----

void PlanimeterWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Size and position are recorded on each resize and move, for saving when the window closes.
    if (placement_) placement_->record();
    layoutControls();
}

void PlanimeterWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (placement_) placement_->record();
}

void PlanimeterWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Events raised while the keeper is applying a placement are ignored, so restoring a state
    // does not record it back.
    if (event->type() != QEvent::WindowStateChange || !placement_ || placement_->applying()) return;
    if (isMinimized()) {
        // The main window stands in for both while minimized.
        handedBack_ = true;
        hide();
        emit handedOver();
        return;
    }
    placement_->recordState();
}

void PlanimeterWindow::comeBack() {
    // Acts only after a minimize was handed over, and shows the window in its stored normal or
    // maximized state.
    if (!handedBack_) return;
    handedBack_ = false;
    if (placement_->storedStateIsNormal())
        showNormal();
    else
        showMaximized();
    activateWindow();
}

// The container takes the window less the side strip and the panel strip; the point
// list and height box keep to the right edge.
void PlanimeterWindow::layoutControls() {
    if (!central_) return;
    const double w = toTwipsX(this, central_->width());
    const double h = toTwipsY(this, central_->height());
    // Example: a central area of 15000 x 9000 twips gives a 12940 x 8550 container at x 30. The
    // height box goes at x 13000, 1970 wide and 330 high, and the point list sits under it, 8190
    // high. Neither container side drops below 1000.
    const double containerW = std::max(1000.0, w - kSideStripTwips - 60);
    const double containerH = std::max(1000.0, h - kPanelStripTwips - 30);
    placeTwips(container_, 30, 0, containerW, containerH);
    placeTwips(heightBox_, w - kSideStripTwips, 0, kSideStripTwips - 30, 330);
    placeTwips(pointList_, w - kSideStripTwips, 360, kSideStripTwips - 30, containerH - 360);
    placeTwips(panelStrip_, 0, h - kPanelStripTwips, w, kPanelStripTwips);
    fitCanvas();
}

// The canvas never smaller than the container; without a background and points it is
// exactly the container.
void PlanimeterWindow::fitCanvas() {
    const QSizeF box(toTwipsX(this, container_->width()), toTwipsY(this, container_->height()));
    // With points but no background, the canvas keeps its present size, which is at least the
    // container's.
    QSizeF size = canvas_->sizeTwips();
    if (!canvas_->hasBackground() && session_.points().empty())
        size = box;
    else if (canvas_->hasBackground())
        size = canvas_->backgroundTwips();
    canvas_->setSizeTwips(std::max(size.width(), box.width()),
                          std::max(size.height(), box.height()));
    layoutScrollBars();
}

void PlanimeterWindow::layoutScrollBars() {
    // All three are hidden first and then shown again only where scrollSteps reports that
    // scrolling is needed.
    horizontalBar_->hide();
    verticalBar_->hide();
    cornerBox_->hide();
    const double boxW = toTwipsX(this, container_->width());
    const double boxH = toTwipsY(this, container_->height());
    const QSizeF canvas = canvas_->sizeTwips();
    const auto stepsX = scrollSteps(canvas.width(), boxW);
    const auto stepsY = scrollSteps(canvas.height(), boxH);
    if (stepsX) {
        // When both bars show, each is shortened to leave room for the corner box.
        placeTwips(horizontalBar_, 0, boxH - kBarTwips - 30,
                   stepsY ? boxW - kBarTwips - 35 : boxW - 30, kBarTwips);
        horizontalBar_->show();
    }
    if (stepsY) {
        placeTwips(verticalBar_, boxW - kBarTwips - 30, 0, kBarTwips,
                   stepsX ? boxH - kBarTwips - 25 : boxH - 30);
        verticalBar_->show();
    }
    if (stepsX && stepsY) {
        placeTwips(cornerBox_, boxW - kBarTwips - 30, boxH - kBarTwips - 30, kBarTwips, kBarTwips);
        cornerBox_->show();
    }
    // Changing the maximum can clamp the value; with signals blocked, onScroll does not run, and
    // the canvas is moved once at the end instead.
    const QSignalBlocker blockX(horizontalBar_);
    const QSignalBlocker blockY(verticalBar_);
    horizontalBar_->setMaximum(stepsX ? stepsX->maximum : 0);
    verticalBar_->setMaximum(stepsY ? stepsY->maximum : 0);
    // The unit is the twips one bar step moves; it is 0 when the bar is not needed, which keeps
    // the canvas at 0 on that axis.
    unitX_ = stepsX ? stepsX->unit : 0.0;
    unitY_ = stepsY ? stepsY->unit : 0.0;
    // A click beside the slider moves by what the frame shows, as in every scrolled view.
    horizontalBar_->setPageStep(stepsX ? std::max(1, int(boxW / unitX_)) : 1);
    verticalBar_->setPageStep(stepsY ? std::max(1, int(boxH / unitY_)) : 1);
    canvas_->move(-toPixelsX(this, unitX_ * horizontalBar_->value()),
                  -toPixelsY(this, unitY_ * verticalBar_->value()));
}

void PlanimeterWindow::onScroll() {
    // The canvas moves under a still mouse, so the crosshair would no longer be under it; the next
    // mouse move sets it again.
    canvas_->setCrosshair(std::nullopt);
    canvas_->move(-toPixelsX(this, unitX_ * horizontalBar_->value()),
                  -toPixelsY(this, unitY_ * verticalBar_->value()));
}

// ---- Commands and panels ----

void PlanimeterWindow::updateCommands() {
    const PlanimeterState state = session_.state();
    const bool idle = state == PlanimeterState::Idle;
    const bool closed = state == PlanimeterState::Closed;
    // Each command's menu item and tool button are enabled together, from the idle and closed
    // states below.
    auto set = [this](Item item, bool on) {
        menuAction(item)->setEnabled(on);
        toolButton(item)->setEnabled(on);
    };
    set(Item::Transfer, closed);
    set(Item::InsertBackground, idle);
    set(Item::RemoveBackground, (idle || closed) && canvas_->hasBackground());
    set(Item::Quit, idle || closed);
    // Set after the quit line above, so the quit button stays on even while its menu item is off.
    toolButton(Item::Quit)->setEnabled(true);
    for (Item k : {Item::ScaleSetting, Item::TiltSetting, Item::SelectionColour}) set(k, idle);
    set(Item::ClearSelection, closed);
    set(Item::Help, idle || closed);
    set(Item::Version, idle || closed);
    const PlanimeterMode mode = session_.mode();
    toolButton(Item::ScaleSetting)->setChecked(mode == PlanimeterMode::ScaleSetting);
    toolButton(Item::TiltSetting)->setChecked(mode == PlanimeterMode::TiltSetting);
    // Outside range selection, the tool of the setting in progress is re-enabled so it shows as
    // pressed rather than greyed.
    if (mode != PlanimeterMode::RangeSelection) {
        // A setting in progress shows its button pressed, not greyed.
        toolButton(mode == PlanimeterMode::ScaleSetting ? Item::ScaleSetting : Item::TiltSetting)
            ->setEnabled(true);
    }
}

void PlanimeterWindow::showPanels() {
    panels_[0]->setText(QStringLiteral(" 測点数： %1").arg(session_.points().size()));
    // Panels 1 and 2 are reset only when there are no points; otherwise they keep what the last
    // mouse move wrote.
    if (session_.points().empty()) {
        panels_[1]->setText(QStringLiteral(" 方位角： 0.00 度"));
        panels_[2]->setText(QStringLiteral(" 水平距離： 0.00 ｍ"));
    }
    panels_[3]->setText(QStringLiteral(" 距離累計： %1 ｍ").arg(text(session_.distanceTotal(), 2)));
    panels_[4]->setText(QStringLiteral(" 面積： %1 ha").arg(text(session_.areaHectares(), 4)));
    panels_[5]->setText(
        QStringLiteral(" 状態： %1").arg(QString::fromStdString(session_.stateText())));
}

void PlanimeterWindow::resetPointList() {
    pointList_->setRowCount(1);
    pointList_->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
    pointList_->setItem(0, 1, new QTableWidgetItem(QStringLiteral("0.0")));
    pointList_->setEnabled(false);
    heightBox_->clear();
    heightBox_->setEnabled(false);
    // Setting selectedRow_ to -1 makes selectPointRow skip uncolouring and makes onHeightEntered
    // do nothing until a row is picked.
    selectedRow_ = -1;
    canvas_->setMarker(std::nullopt);
}

void PlanimeterWindow::fillPointList() {
    const auto& heights = session_.heights();
    const int n = static_cast<int>(heights.size());
    // One row for each height, numbered from 0, with the session's text shown as stored.
    pointList_->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        pointList_->setItem(i, 0, new QTableWidgetItem(QString::number(i)));
        pointList_->setItem(
            i, 1,
            new QTableWidgetItem(QString::fromStdString(heights[static_cast<std::size_t>(i)])));
    }
    pointList_->setEnabled(true);
    heightBox_->setEnabled(true);
}

void PlanimeterWindow::selectPointRow(int row, QColor highlight) {
    // The previous row is uncoloured only if it still exists, because the list may have been
    // refilled with fewer rows.
    if (selectedRow_ >= 0 && selectedRow_ < pointList_->rowCount()) {
        for (int c = 0; c < 2; ++c) {
            pointList_->item(selectedRow_, c)->setBackground(Qt::white);
            pointList_->item(selectedRow_, c)->setForeground(Qt::black);
        }
    }
    selectedRow_ = row;
    for (int c = 0; c < 2; ++c) {
        pointList_->item(row, c)->setBackground(highlight);
        pointList_->item(row, c)->setForeground(Qt::white);
    }
    pointList_->scrollToItem(pointList_->item(row, 0));
    // row must be a valid index into the session's points and heights; both callers keep it inside
    // the list.
    const CanvasPoint at = session_.points()[static_cast<std::size_t>(row)];
    canvas_->setMarker(at);
    canvas_->setCrosshair(at);
    heightBox_->setText(QString::fromStdString(session_.heights()[static_cast<std::size_t>(row)]));
    // The text is selected and focused, so typing replaces the old height at once.
    heightBox_->selectAll();
    heightBox_->setFocus();
}

void PlanimeterWindow::onPointClicked(int row) {
    // Rows can be picked only after the figure is closed.
    if (!session_.closed() || row < 0 || row >= pointList_->rowCount()) return;
    selectPointRow(row, kFirstHighlight);
}

void PlanimeterWindow::onHeightEntered() {
    if (!session_.closed() || selectedRow_ < 0) return;
    const int row = selectedRow_;
    QString typed = heightBox_->text();
    // An empty box counts as 0. The session keeps the typed text, and the list shows it read as a
    // number with one decimal.
    if (typed.isEmpty()) typed = QStringLiteral("0");
    session_.setHeight(row, typed.toStdString());
    pointList_->item(row, 1)->setText(text(readTypedNumber(typed.toStdString()), 1));
    // Enter on the last row stays there; with 5 rows, row 4 gives min(5, 4) = 4.
    const int next = std::min(row + 1, pointList_->rowCount() - 1);
    selectPointRow(next, kNextHighlight);
}

bool PlanimeterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && event->type() == QEvent::Wheel) {
        scrollByWheel(*static_cast<QWheelEvent*>(event));
        // Consumed so the canvas never sees the wheel.
        return true;
    }
    if (watched == heightBox_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            onHeightEntered();
            // Consumed so the line edit does not also act on the Enter key.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- The canvas ----

// The wheel scrolls up and down, with Shift (or a sideways wheel) left and right, by
// the desktop's lines per notch in scroll steps; with Ctrl it does nothing, as the
// planimeter has no zoom.
void PlanimeterWindow::scrollByWheel(const QWheelEvent& event) {
    if (event.modifiers() & Qt::ControlModifier) return;
    const QPoint delta = event.angleDelta();
    const bool sideways = (event.modifiers() & Qt::ShiftModifier) || delta.y() == 0;
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    QScrollBar* bar = sideways ? horizontalBar_ : verticalBar_;
    // No bar moves when there is nothing to scroll; the remainder is then left unchanged.
    if (amount == 0 || bar->maximum() == 0) return;
    // Partial notches add up across events. With 3 lines per notch, one 120 notch gives 3 steps,
    // and three 40-unit touchpad events give 1 step between them.
    wheelRest_ += amount * QApplication::wheelScrollLines();
    const int steps = wheelRest_ / 120;  // a notch is 120
    wheelRest_ -= steps * 120;
    // A positive delta, from the wheel turned away from the user, lowers the value and so moves
    // toward the top or left.
    bar->setValue(bar->value() - steps);
}

void PlanimeterWindow::onMouseMoved(CanvasPoint at) {
    canvas_->setCrosshair(at);
    // The band and the live side are shown only while an open figure has points.
    if (session_.points().empty() || session_.closed()) return;
    canvas_->setRubberBand(at);
    const MeasuredSide live = session_.liveSide(at);
    panels_[1]->setText(QStringLiteral(" 方位角： %1 度").arg(text(live.azimuth, 2)));
    panels_[2]->setText(QStringLiteral(" 水平距離： %1 ｍ").arg(text(live.distance, 2)));
}

void PlanimeterWindow::onLeftPressed(CanvasPoint at) {
    const PressOutcome outcome = session_.leftPress(at);
    switch (outcome) {
        case PressOutcome::Ignored:
            return;
        case PressOutcome::Refused:
            ctx_.messages->tell(this,
                                QStringLiteral("これ以上の測点は追加できません。（最大 %1 点）")
                                    .arg(kPlanimeterPointLimit),
                                QStringLiteral("森林ﾌﾟﾗﾆﾒｰﾀｰ"), MessageIcon::Exclamation);
            return;
        case PressOutcome::Added:
            // The band restarts at the new point, so it has zero length until the mouse moves.
            canvas_->setRubberBand(at);
            canvas_->redrawFigure();
            break;
        case PressOutcome::ScaleLineSet: {
            canvas_->setRubberBand(std::nullopt);
            canvas_->redrawFigure();
            showPanels();
            const auto answer =
                askText(this, QStringLiteral("選択した範囲の長さを入力して下さい。（単位：ｍ）"),
                        QStringLiteral("縮尺の設定"), QStringLiteral("100"));
            // A cancelled dialog passes an empty string to the session. The case returns because
            // finishSetting already refreshes the panels and commands.
            session_.applyScaleAnswer(answer ? answer->toStdString() : std::string());
            finishSetting();
            return;
        }
        case PressOutcome::TiltSet:
            canvas_->setRubberBand(std::nullopt);
            canvas_->redrawFigure();
            // Run before the message, so the panels and commands already show the new state behind
            // the message box.
            finishSetting();
            ctx_.messages->tell(this,
                                QStringLiteral("傾きを") + text(session_.tiltShown(), 2) +
                                    QStringLiteral("度 に設定しました    "),
                                QStringLiteral("傾きの設定"), MessageIcon::Information);
            return;
    }
    showPanels();
    updateCommands();
}

void PlanimeterWindow::finishSetting() {
    panels_[1]->setText(QStringLiteral(" 方位角： 0.00 度"));
    panels_[2]->setText(QStringLiteral(" 水平距離： 0.00 ｍ"));
    showPanels();
    updateCommands();
}

void PlanimeterWindow::onDoubleClicked(CanvasPoint) {
    // If the session refuses to close, nothing changes. Otherwise the list is filled and its first
    // point is picked.
    if (!session_.close()) return;
    canvas_->setRubberBand(std::nullopt);
    canvas_->redrawFigure();
    showPanels();
    updateCommands();
    fillPointList();
    selectPointRow(0, kFirstHighlight);
}

void PlanimeterWindow::onRightPressed(CanvasPoint at) {
    // Read before rightPress, which may change it; a figure that was closed gets its point list
    // reset.
    const bool wasClosed = session_.closed();
    session_.rightPress();
    if (wasClosed) resetPointList();
    // The band follows the mouse only while points remain.
    canvas_->setRubberBand(session_.points().empty() ? std::nullopt
                                                     : std::optional<CanvasPoint>(at));
    canvas_->redrawFigure();
    if (session_.points().empty()) {
        panels_[1]->setText(QStringLiteral(" 方位角： 0.00 度"));
        panels_[2]->setText(QStringLiteral(" 水平距離： 0.00 ｍ"));
    }
    showPanels();
    updateCommands();
}

}  // namespace kestrova::app
