// The template designer's controls: the menus, the toolbar, the item panel and the
// preview, how they are laid out and what each one sets off.
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/app_context.h"
#include "app/common/manual.h"
#include "app/common/toolbar_icons.h"
#include "app/common/twips.h"
#include "app/designer/designer_text.h"
#include "app/designer/designer_window.h"
#include "app/widgets/page_picture.h"
#include "app/widgets/page_preview_frame.h"
#include "app/widgets/printer_group.h"
#include "app/widgets/step_box.h"

namespace kestrova::app {

namespace {

// Window size, in the units toPixelsX and toPixelsY turn into screen pixels; build fixes the
// dialog at this size, so it can't be resized.
constexpr double kWindowWidth = 13920;
constexpr double kWindowHeight = 8145;
// Side of the square preview frame handed to PagePreviewFrame, in the same units.
constexpr double kPreviewFrameSide = 6615;  // the page centred at (3307.5, 3307.5)
constexpr double kSampleWidth = 4695;
// Size of the sample picture under the item panel; only used in setFixedSize on sample_.
constexpr double kSampleHeight = 976;
// Each coordinate StepBox steps by 100 and accepts values from -99999 to 99999.
constexpr double kCoordinateStep = 100;
constexpr double kCoordinateLimit = 99999;

// Every lookup key passed here is a plain ASCII literal, so the Latin-1 conversion keeps it as
// written.
void name(QObject* object, const char* objectName) {
    object->setObjectName(QString::fromLatin1(objectName));
}

// The & letter in the label's text moves focus to the buddy. For a StepBox the buddy is its
// edit(), so the typing field gets focus.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Fills every widget pointer, printerGroup_ included, that connectPanel later dereferences, so
// build must run before connectPanel. The menu bar and toolbar go in first, at the top of the
// single vertical layout. The item panel and printer group stack in a stretching left column. The
// preview frame sits on the right, pinned to the top.
void DesignerWindow::build() {
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(4, 0, 4, 4);
    buildMenusAndToolbar(whole);

    auto* left = new QVBoxLayout;
    left->addWidget(buildItemPanel());
    // Created after buildItemPanel and kept in a member, since connectPanel needs both its signals
    // and its properties button.
    printerGroup_ =
        new PrinterGroup(context_.printers, *context_.messages, QStringLiteral("様式の作成"), this);
    left->addWidget(printerGroup_);
    left->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(buildPreviewFrame(), 0, Qt::AlignTop);
    whole->addLayout(body, 1);
    // Sizes the window through this widget, so the pixel size follows the screen the dialog is on.
    setFixedSize(toPixelsX(this, kWindowWidth), toPixelsY(this, kWindowHeight));
}

// Adds a menu entry wired to a no-argument member. The bool that triggered carries is dropped. An
// empty shortcut string leaves the action with no shortcut.
QAction* DesignerWindow::addCommand(QMenu* menu, const QString& text, const QString& shortcut,
                                    void (DesignerWindow::*slot)()) {
    QAction* a = menu->addAction(text);
    if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
    connect(a, &QAction::triggered, this, slot);
    return a;
}

// Most toolbar buttons mirror a menu action rather than calling the slot directly, so the menu
// keeps enabled and checked state for both. Only the 座標 popup's three actions are kept for later
// use.
void DesignerWindow::buildMenusAndToolbar(QVBoxLayout* whole) {
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* newAction = addCommand(file, QStringLiteral("新規作成(&N)"), QStringLiteral("Ctrl+N"),
                                    &DesignerWindow::newTemplate);
    QAction* openAction = addCommand(file, QStringLiteral("開く(&O)"), QStringLiteral("Ctrl+O"),
                                     &DesignerWindow::openTemplate);
    QAction* resaveAction = addCommand(file, QStringLiteral("上書保存(&S)"),
                                       QStringLiteral("Ctrl+S"), &DesignerWindow::saveTemplateOver);
    QAction* saveAction = addCommand(file, QStringLiteral("名前を付けて保存(&A)"), {},
                                     &DesignerWindow::saveTemplateAs);
    file->addSeparator();
    QAction* printAction = addCommand(file, QStringLiteral("印刷(&P)"), QStringLiteral("Ctrl+P"),
                                      &DesignerWindow::testPrint);
    file->addSeparator();
    QAction* endAction = addCommand(file, QStringLiteral("終了(&X)"), {}, &DesignerWindow::finish);

    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    overlayAction_ = addCommand(edit, QStringLiteral("測量図の表示/非表示(&P)"), {},
                                &DesignerWindow::toggleMapOverlay);
    // A checkable QAction flips its check state on each trigger, so the menu entry shows whether
    // the maps are on.
    overlayAction_->setCheckable(true);
    edit->addSeparator();
    QAction* insAction = addCommand(edit, QStringLiteral("項目の挿入(&I)"),
                                    QStringLiteral("Ctrl+I"), &DesignerWindow::insertCurrentItem);
    QAction* delAction = addCommand(edit, QStringLiteral("項目の削除(&D)"),
                                    QStringLiteral("Ctrl+D"), &DesignerWindow::deleteCurrentItem);
    edit->addSeparator();
    QAction* copyAction =
        addCommand(edit, QStringLiteral("項目のｺﾋﾟｰ(&C)"), {}, &DesignerWindow::copyCurrentItem);
    pasteAction_ =
        addCommand(edit, QStringLiteral("項目の貼り付け(&H)"), {}, &DesignerWindow::pasteItem);
    QMenu* help = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    // Built by hand rather than through addCommand, because its handler is a lambda that needs
    // context_.
    QAction* helpAction = help->addAction(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    helpAction->setObjectName(QStringLiteral("designerHelp"));
    helpAction->setShortcut(QKeySequence(QStringLiteral("F1")));
    connect(helpAction, &QAction::triggered, this, [this] { showManual(context_, this); });
    QAction* versionAction = help->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&V)"));
    versionAction->setObjectName(QStringLiteral("designerVersion"));
    connect(versionAction, &QAction::triggered, this,
            [this] { showVersionWindow(context_, this); });
    whole->setMenuBar(bar);

    toolbar_ = new QToolBar(this);
    name(toolbar_, "designerToolbar");
    toolbar_->setIconSize(QSize(20, 20));
    // A click on the toolbar button triggers the menu action, which runs the real slot once. The
    // changed link copies later enable and check changes from the action onto the button. The
    // setEnabled call below copies the state at creation, because changed only fires on later
    // changes.
    auto button = [this](const char* key, const QString& glyph, const QString& tip,
                         QAction* target) {
        QAction* b = toolbar_->addAction(toolbarIcon(QString::fromLatin1(key), glyph), tip);
        b->setObjectName(QString::fromLatin1(key));
        connect(b, &QAction::triggered, target, &QAction::trigger);
        connect(target, &QAction::changed, b, [b, target] {
            b->setEnabled(target->isEnabled());
            if (target->isCheckable()) b->setChecked(target->isChecked());
        });
        b->setEnabled(target->isEnabled());
        return b;
    };
    button("new", QStringLiteral("新"), QStringLiteral("新規作成"), newAction);
    button("open", QStringLiteral("開"), QStringLiteral("開く"), openAction);
    button("resave", QStringLiteral("上"), QStringLiteral("上書保存"), resaveAction);
    button("save", QStringLiteral("名"), QStringLiteral("名前を付けて保存"), saveAction);
    toolbar_->addSeparator();
    QAction* printerSetup =
        toolbar_->addAction(toolbarIcon(QStringLiteral("printer"), QStringLiteral("設")),
                            QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
    // Unlike the other buttons this has no menu twin, so it goes straight to onPrinterProperties.
    // The printer group's properties button reaches the same slot.
    printerSetup->setObjectName(QStringLiteral("printer"));
    connect(printerSetup, &QAction::triggered, this, &DesignerWindow::onPrinterProperties);
    button("print", QStringLiteral("印"), QStringLiteral("印刷"), printAction);
    toolbar_->addSeparator();
    QAction* zumen = button("zumen", QStringLiteral("図"), QStringLiteral("測量図の表示/非表示"),
                            overlayAction_);
    zumen->setCheckable(true);
    // The toolbar button keeps its own state: New and Open restore the overlay from it.
    disconnect(zumen, &QAction::triggered, overlayAction_, &QAction::trigger);
    // With the forwarding cut, a click runs toggleMapOverlay exactly once, with the button's own
    // new check state. Without the disconnect, the click would also trigger overlayAction_ and
    // toggle twice. A change to overlayAction_ from the menu still reaches the button through the
    // changed link.
    connect(zumen, &QAction::triggered, this, &DesignerWindow::toggleMapOverlay);
    // Kept so the overlay can be restored from this button. qobject_cast gives null if the
    // toolbar's widget for the action is not a QToolButton.
    overlayButton_ = qobject_cast<QToolButton*>(toolbar_->widgetForAction(zumen));
    button("ins", QStringLiteral("挿"), QStringLiteral("項目の挿入"), insAction);
    button("del", QStringLiteral("削"), QStringLiteral("項目の削除"), delAction);
    button("copy", QStringLiteral("写"), QStringLiteral("項目のｺﾋﾟｰ"), copyAction);
    QAction* paste =
        button("harituke", QStringLiteral("貼"), QStringLiteral("項目の貼り付け"), pasteAction_);
    // A greyed image until something was copied.
    paste->setIcon(toolbarIcon(QStringLiteral("harituke"), QStringLiteral("貼"), true));
    // The last argument is true when the action is disabled, so the icon goes grey exactly while
    // pasting is off. The initial greyed icon above is set whatever the action's state is at
    // creation.
    connect(pasteAction_, &QAction::changed, paste, [paste, this] {
        paste->setIcon(toolbarIcon(QStringLiteral("harituke"), QStringLiteral("貼"),
                                   !pasteAction_->isEnabled()));
    });
    toolbar_->addSeparator();
    button("help", QStringLiteral("？"), QStringLiteral("ﾍﾙﾌﾟ"), helpAction);
    button("version", QStringLiteral("版"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"), versionAction);
    button("end", QStringLiteral("終"), QStringLiteral("終了"), endAction);
    toolbar_->addSeparator();
    readoutX_ = new QLabel(QStringLiteral("X : "), toolbar_);
    readoutY_ = new QLabel(QStringLiteral("Y :"), toolbar_);
    name(readoutX_, "readoutX");
    name(readoutY_, "readoutY");
    // A minimum width keeps the toolbar from shifting as the numbers in the readout change length.
    readoutX_->setMinimumWidth(toPixelsX(this, 1400));
    readoutY_->setMinimumWidth(toPixelsX(this, 1400));
    toolbar_->addWidget(readoutX_);
    toolbar_->addWidget(readoutY_);
    whole->addWidget(toolbar_);

    // Never added to the menu bar. It is the right-click popup that showPopup opens over the
    // preview or the zoom view. Each entry copies the current readout into the start, the end or
    // both ends.
    coordMenu_ = new QMenu(QStringLiteral("座標"), this);
    assignStart_ = coordMenu_->addAction(QStringLiteral("開始位置に代入(&S)"), this,
                                         [this] { assignReadout(PositionTarget::Start); });
    assignEnd_ = coordMenu_->addAction(QStringLiteral("終了位置に代入(&E)"), this,
                                       [this] { assignReadout(PositionTarget::End); });
    assignBoth_ = coordMenu_->addAction(QStringLiteral("両位置に代入(&R)"), this,
                                        [this] { assignReadout(PositionTarget::Both); });
}

QWidget* DesignerWindow::buildItemPanel() {
    auto* group = new QGroupBox(QStringLiteral("項目"), this);
    kindText_ = new QRadioButton(QStringLiteral("文字(&W)"), group);
    kindLine_ = new QRadioButton(QStringLiteral("線(&L)"), group);
    kindCircle_ = new QRadioButton(QStringLiteral("円(&C)"), group);
    name(kindText_, "kindText");
    name(kindLine_, "kindLine");
    name(kindCircle_, "kindCircle");
    auto* kinds = new QHBoxLayout;
    for (QRadioButton* r : {kindText_, kindLine_, kindCircle_}) kinds->addWidget(r);
    kinds->addStretch(1);

    textBox_ = new QComboBox(group);
    textBox_->setEditable(true);
    name(textBox_, "textBox");
    // The editable box lists the placeholder labels but also takes free text. NoInsert keeps typed
    // text out of the list, so the list stays the fixed set of labels.
    for (const PlaceholderLabel& p : kPlaceholderLabels) textBox_->addItem(q(p.label));
    textBox_->setInsertPolicy(QComboBox::NoInsert);
    fontList_ = new QComboBox(group);
    name(fontList_, "fontList");
    // Sized for 12 characters rather than for the longest font name, so long family names don't
    // widen the panel.
    fontList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontList_->setMinimumContentsLength(12);
    sizeBox_ = new QComboBox(group);
    sizeBox_->setEditable(true);
    sizeBox_->setInsertPolicy(QComboBox::NoInsert);
    name(sizeBox_, "sizeBox");
    styleList_ = new QComboBox(group);
    name(styleList_, "styleList");

    // Each coordinate box gets the same step and range and a fixed width. The lambda captures by
    // reference only for group, which outlives the calls.
    auto stepBox = [&](const char* objectName) {
        auto* box = new StepBox(kCoordinateStep, -kCoordinateLimit, kCoordinateLimit, group);
        name(box, objectName);
        box->setFixedWidth(toPixelsX(this, 1500));
        return box;
    };
    startX_ = stepBox("startX");
    startY_ = stepBox("startY");
    endX_ = stepBox("endX");
    endY_ = stepBox("endY");
    // Kept as members, unlike the other labels that only the layout holds, so they stay reachable
    // after building.
    endXLabel_ = buddyLabel(QStringLiteral("終了Ｘ位置(&R):"), endX_->edit(), group);
    endYLabel_ = buddyLabel(QStringLiteral("終了Ｙ位置(&S):"), endY_->edit(), group);

    duplicateButton_ = new QPushButton(QStringLiteral("複"), group);
    pointButton_ = new QPushButton(QStringLiteral("測"), group);
    swapButton_ = new QPushButton(QStringLiteral("⇔"), group);
    name(duplicateButton_, "duplicateButton");
    name(pointButton_, "pointButton");
    name(swapButton_, "swapButton");
    duplicateButton_->setToolTip(QStringLiteral("前の項目を複製します"));
    pointButton_->setToolTip(QStringLiteral("測点の位置座標を代入します"));
    swapButton_->setToolTip(QStringLiteral("開始位置と終了位置を入れ替えます"));
    // QDialog makes push buttons auto-default. Turning that off stops Enter in a field from
    // pressing one of these.
    for (QPushButton* b : {duplicateButton_, pointButton_, swapButton_}) {
        b->setAutoDefault(false);
        b->setFixedWidth(toPixelsX(this, 420));
    }

    // Five columns: labels in 0, fields in 1 and 4, and a stretching spacer column 2 that takes
    // spare width between the start and end pairs.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    grid->addWidget(buddyLabel(QStringLiteral("文字・項目(&P):"), textBox_, group), 0, 0);
    grid->addWidget(textBox_, 0, 1, 1, 4);
    grid->addWidget(buddyLabel(QStringLiteral("フォント(&F):"), fontList_, group), 1, 0);
    grid->addWidget(fontList_, 1, 1, 1, 2);
    grid->addWidget(buddyLabel(QStringLiteral("サイズ(&Z):"), sizeBox_, group), 1, 3);
    grid->addWidget(sizeBox_, 1, 4);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(styleList_, 1);
    for (QPushButton* b : {duplicateButton_, pointButton_, swapButton_}) styleRow->addWidget(b);
    grid->addWidget(buddyLabel(QStringLiteral("線種(&L):"), styleList_, group), 2, 0);
    grid->addLayout(styleRow, 2, 1, 1, 4);
    grid->addWidget(buddyLabel(QStringLiteral("開始Ｘ位置(&L):"), startX_->edit(), group), 3, 0);
    grid->addWidget(startX_, 3, 1);
    grid->addWidget(buddyLabel(QStringLiteral("開始Ｙ位置(&U):"), startY_->edit(), group), 3, 3);
    grid->addWidget(startY_, 3, 4);
    grid->addWidget(endXLabel_, 4, 0);
    grid->addWidget(endX_, 4, 1);
    grid->addWidget(endYLabel_, 4, 3);
    grid->addWidget(endY_, 4, 4);
    grid->setColumnStretch(2, 1);

    auto* sampleFrame = new QGroupBox(QStringLiteral("サンプル"), group);
    sample_ = new PagePicture(sampleFrame);
    name(sample_, "sample");
    sample_->setFixedSize(toPixelsX(this, kSampleWidth), toPixelsY(this, kSampleHeight));
    auto* sampleLayout = new QHBoxLayout(sampleFrame);
    sampleLayout->addWidget(sample_, 0, Qt::AlignCenter);

    itemNumber_ = new QLineEdit(group);
    name(itemNumber_, "itemNumber");
    itemNumber_->setFixedWidth(toPixelsX(this, 700));
    itemNumber_->setAlignment(Qt::AlignRight);
    // The order is first, previous, next, last, and after the last used item. Index i gives both
    // the layout position and the object name nav0 to nav4.
    const std::array<std::pair<QString, QString>, 5> nav = {{
        {QStringLiteral("|◀"), QStringLiteral("先頭の項目に移動します")},
        {QStringLiteral("◀"), QStringLiteral("前項目に移動します")},
        {QStringLiteral("▶"), QStringLiteral("次項目に移動します")},
        {QStringLiteral("▶|"), QStringLiteral("最後尾の項目に移動します")},
        {QStringLiteral("▶*"), QStringLiteral("最後に登録された次の項目に移動します")},
    }};
    auto* navRow = new QHBoxLayout;
    for (std::size_t i = 0; i < nav.size(); ++i) {
        auto* b = new QPushButton(nav[i].first, group);
        b->setToolTip(nav[i].second);
        b->setAutoDefault(false);
        b->setFixedWidth(toPixelsX(this, 480));
        b->setObjectName(QStringLiteral("nav%1").arg(i));
        navigation_[i] = b;
        // The item-number field goes just before the next button, so it sits between the backward
        // and forward pairs.
        if (i == 2) {
            navRow->addWidget(new QLabel(QStringLiteral("("), group));
            navRow->addWidget(itemNumber_);
            navRow->addWidget(new QLabel(QStringLiteral("/   500   )"), group));
        }
        navRow->addWidget(b);
    }
    navRow->addStretch(1);

    auto* v = new QVBoxLayout(group);
    v->addLayout(kinds);
    v->addLayout(grid);
    v->addWidget(sampleFrame);
    v->addLayout(navRow);
    return group;
}

// The frame owns both pictures: page() is the preview, and overlay() is the zoom view drawn over
// it.
QWidget* DesignerWindow::buildPreviewFrame() {
    auto* group = new QGroupBox(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"), this);
    previewFrame_ = new PagePreviewFrame(kPreviewFrameSide, kDesignerPreviewDivisor,
                                         {kZoomViewWidth, kZoomViewHeight}, group);
    name(previewFrame_, "previewFrame");
    previewFrame_->setShadowColour(Qt::gray);
    preview_ = previewFrame_->page();
    // Mouse tracking makes moves arrive with no button held, which is what keeps the coordinate
    // readout live.
    preview_->setMouseTracking(true);
    zoomView_ = previewFrame_->overlay();
    name(zoomView_, "zoomView");
    zoomView_->setMouseTracking(true);
    zoomView_->setCursor(Qt::CrossCursor);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(previewFrame_);
    return group;
}

void DesignerWindow::connectPanel() {
    // beforeEdit returns false while the panel is being loaded, so programmatic changes don't
    // write back into the item. A kind change reloads the whole panel from the item, where the
    // other edits only call afterEdit.
    connect(kindText_, &QRadioButton::clicked, this, [this] {
        if (!beforeEdit()) return;
        setItemKind(item(), ItemKind::Text);
        loadItem();
    });
    connect(kindLine_, &QRadioButton::clicked, this, [this] {
        if (!beforeEdit()) return;
        setItemKind(item(), ItemKind::Line);
        loadItem();
    });
    connect(kindCircle_, &QRadioButton::clicked, this, [this] {
        if (!beforeEdit()) return;
        setItemKind(item(), ItemKind::Circle);
        loadItem();
    });
    // An editable combo emits this on every keystroke as well as on picking a label, so the item
    // text follows each key.
    connect(textBox_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!beforeEdit()) return;
        setItemText(item(), text.toStdString());
        afterEdit();
    });
    // An index of -1 comes while the list is empty. The stored font is the entry's item data, not
    // its shown text.
    connect(fontList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || !beforeEdit()) return;
        item().fontName = fontList_->itemData(index).toString().toStdString();
        afterEdit();
    });
    connect(sizeBox_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!beforeEdit()) return;
        item().fontSize = text.toStdString();
        afterEdit();
    });
    // An empty text, as when the style list is emptied, leaves lineStyle as it was.
    connect(styleList_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!beforeEdit() || text.isEmpty()) return;
        item().lineStyle = text.toStdString();
        afterEdit();
    });
    // A member pointer lets one lambda write whichever text field the box stands for. The item
    // keeps coordinates as text exactly as typed.
    auto coordinate = [this](StepBox* box, std::string TemplateItem::*field) {
        connect(box, &StepBox::changed, this, [this, box, field] {
            if (!beforeEdit()) return;
            item().*field = box->text().toStdString();
            afterEdit();
        });
    };
    coordinate(startX_, &TemplateItem::startX);
    coordinate(startY_, &TemplateItem::startY);
    coordinate(endY_, &TemplateItem::endY);
    // End X goes through setItemEndX instead, which may store something other than the typed text.
    // For a circle, a typed -300 is stored as "0".
    connect(endX_, &StepBox::changed, this, [this] {
        if (!beforeEdit()) return;
        setItemEndX(item(), endX_->text().toStdString());
        // A negative radius typed into a circle's box shows as the 0 it became.
        if (itemKind(item()) == ItemKind::Circle && endX_->text().toStdString() != item().endX &&
            item().endX == "0")
            endX_->fill(QStringLiteral("0"));
        afterEdit();
    });

    // Clamped to 1..kTemplateItemCount. Previous on item 1 stays on 1, and next on the last item
    // stays there.
    connect(navigation_[0], &QPushButton::clicked, this, [this] { goToItem(1); });
    connect(navigation_[1], &QPushButton::clicked, this,
            [this] { goToItem(std::max(1, d_.currentItem - 1)); });
    connect(navigation_[2], &QPushButton::clicked, this,
            [this] { goToItem(std::min(kTemplateItemCount, d_.currentItem + 1)); });
    connect(navigation_[3], &QPushButton::clicked, this, [this] { goToItem(kTemplateItemCount); });
    connect(navigation_[4], &QPushButton::clicked, this, &DesignerWindow::goAfterLastUsed);
    // textEdited fires only for typing, not for setText, so loadItem's own updates don't loop
    // back. Text typedItemNumber rejects leaves the current item alone.
    connect(itemNumber_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::optional<int> n = typedItemNumber(text.toStdString());
        if (!n) return;
        closeZoom();
        d_.currentItem = *n;
        loadItem();
    });
    // When editing ends, the field is rewritten with the real current item, so a rejected or
    // partial entry such as "abc" reverts.
    connect(itemNumber_, &QLineEdit::editingFinished, this,
            [this] { itemNumber_->setText(QString::number(d_.currentItem)); });

    connect(duplicateButton_, &QPushButton::clicked, this, &DesignerWindow::duplicatePrevious);
    connect(pointButton_, &QPushButton::clicked, this, &DesignerWindow::positionFromSurveyPoint);
    connect(swapButton_, &QPushButton::clicked, this, &DesignerWindow::swapEnds);

    // The zoom view closes before a printer is picked. After the pick the preview is resized to
    // the new page and redrawn.
    connect(printerGroup_, &PrinterGroup::choosing, this, &DesignerWindow::closeZoom);
    connect(printerGroup_, &PrinterGroup::chosen, this, [this] {
        sizePreview();
        redraw();
    });
    connect(printerGroup_->propertiesButton(), &QPushButton::clicked, this,
            &DesignerWindow::onPrinterProperties);

    // A left press on the preview opens the zoom view at that point. A press on the zoom view
    // closes it again.
    connect(preview_, &PagePicture::pressed, this, [this](double x, double y) { openZoom(x, y); });
    connect(preview_, &PagePicture::moved, this, [this](double x, double y) {
        // Each move over the preview converts the picture position to a page position and shows it
        // in both readout labels.
        readout_ = previewToPage(x, y);
        readoutX_->setText(QStringLiteral("X : %1").arg(readout_.x));
        readoutY_->setText(QStringLiteral("Y : %1").arg(readout_.y));
    });
    connect(zoomView_, &PagePicture::pressed, this, [this](double, double) { closeZoom(); });
    // Moves can arrive after the zoom has closed, so they are ignored when zoom_ is empty. The
    // zoom view's mapped point is rounded so the readout keeps whole values, as readout()
    // promises.
    connect(zoomView_, &PagePicture::moved, this, [this](double x, double y) {
        if (!zoom_) return;
        readout_ = roundedPosition(zoom_->toPage(x, y));
        readoutX_->setText(QStringLiteral("X : %1").arg(readout_.x));
        readoutY_->setText(QStringLiteral("Y : %1").arg(readout_.y));
    });
    // Both pictures share one handler. The local coordinates are ignored, and the popup opens at
    // the global screen point.
    auto popup = [this](double, double, QPoint global) { showPopup(global); };
    connect(preview_, &PagePicture::rightPressed, this, popup);
    connect(zoomView_, &PagePicture::rightPressed, this, popup);
}

}  // namespace kestrova::app
