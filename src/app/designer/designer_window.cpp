#include "app/designer/designer_window.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/app_context.h"
#include "app/common/manual.h"
#include "app/common/toolbar_icons.h"
#include "app/common/twips.h"
#include "app/designer/designer_text.h"
#include "app/designer/position_dialog.h"
#include "app/print/page_picture.h"
#include "app/print/printer_group.h"
#include "app/print/step_box.h"
#include "core/survey/numbers.h"
#include "core/template/draw_template.h"
#include "qtrender/font_mapping.h"

namespace kestrova::app {

namespace {

constexpr double kWindowWidth = 13920;
constexpr double kWindowHeight = 8145;
constexpr double kPreviewFrameSide = 6615;  // the page centred at (3307.5, 3307.5)
constexpr double kShadowOffset = 50;
constexpr double kSampleWidth = 4695;
constexpr double kSampleHeight = 976;
constexpr double kCoordinateStep = 100;
constexpr double kCoordinateLimit = 99999;

void name(QObject* object, const char* objectName) {
    object->setObjectName(QString::fromLatin1(objectName));
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A box shows the leading-number value of its field: "1500", "12.5".
QString numberShown(double v) { return QString::number(v, 'g', 15); }

// The sample box shows 鎖線 as dashes and 点線 as dots, as the names say; the page keeps
// the patterns templates have always printed with, which have these two the other way.
PenStyle sampleStyle(const std::string& style) {
    if (style == "鎖線") return PenStyle::Dash;
    if (style == "点線") return PenStyle::Dot;
    return templatePenStyle(style).value_or(PenStyle::Solid);
}

// The screen's families by their own names: Qt tells two foundries' fonts of one name
// apart with a tag ("C059 [UKWN]") that is no font name a template could hold.
QStringList screenFamilies() {
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList out;
    for (QString family : QFontDatabase::families()) {
        family.remove(foundry);
        if (!out.contains(family)) out << family;
    }
    return out;
}

}  // namespace

DesignerWindow::DesignerWindow(AppContext& context, QWidget* parent, QString startPath)
    : QDialog(parent), context_(context), startPath_(std::move(startPath)) {
    setWindowTitle(q(kNewDesignCaption));
    setModal(true);
    build();
    connectPanel();

    const auto& stored = context_.workspace.stored;
    layouts_ = readPrintLayouts(stored);
    results_ = computeSheetResults(stored);

    pasteAction_->setEnabled(false);
    // Filling the lists selects their first entries: nothing of that is an edit.
    loading_ = true;
    for (const QString& family : screenFamilies()) fontList_->addItem(family, family);
    for (int size = 2; size <= 30; size += 2) sizeBox_->addItem(QString::number(size));
    fillStyles(ItemKind::Circle);
    loading_ = false;
    sizePreview();
    updateCaption();
    loadItem();
}

DesignerWindow::~DesignerWindow() {
    // Closing hands the focus on and may change the boxes; their reports must not reach a
    // window whose members are gone by the time QDialog's destructor hides it.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------------
// Building

void DesignerWindow::build() {
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(4, 0, 4, 4);
    buildMenusAndToolbar(whole);

    auto* left = new QVBoxLayout;
    left->addWidget(buildItemPanel());
    printerGroup_ =
        new PrinterGroup(context_.printers, *context_.messages, QStringLiteral("様式の作成"), this);
    left->addWidget(printerGroup_);
    left->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(buildPreviewFrame(), 0, Qt::AlignTop);
    whole->addLayout(body, 1);
    setFixedSize(toPixelsX(this, kWindowWidth), toPixelsY(this, kWindowHeight));
}

QAction* DesignerWindow::addCommand(QMenu* menu, const QString& text, const QString& shortcut,
                                    void (DesignerWindow::*slot)()) {
    QAction* a = menu->addAction(text);
    if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
    connect(a, &QAction::triggered, this, slot);
    return a;
}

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
    printerSetup->setObjectName(QStringLiteral("printer"));
    connect(printerSetup, &QAction::triggered, this, &DesignerWindow::onPrinterProperties);
    button("print", QStringLiteral("印"), QStringLiteral("印刷"), printAction);
    toolbar_->addSeparator();
    QAction* zumen = button("zumen", QStringLiteral("図"), QStringLiteral("測量図の表示/非表示"),
                            overlayAction_);
    zumen->setCheckable(true);
    // The toolbar button keeps its own state: New and Open restore the overlay from it.
    disconnect(zumen, &QAction::triggered, overlayAction_, &QAction::trigger);
    connect(zumen, &QAction::triggered, this, &DesignerWindow::toggleMapOverlay);
    overlayButton_ = qobject_cast<QToolButton*>(toolbar_->widgetForAction(zumen));
    button("ins", QStringLiteral("挿"), QStringLiteral("項目の挿入"), insAction);
    button("del", QStringLiteral("削"), QStringLiteral("項目の削除"), delAction);
    button("copy", QStringLiteral("写"), QStringLiteral("項目のｺﾋﾟｰ"), copyAction);
    QAction* paste =
        button("harituke", QStringLiteral("貼"), QStringLiteral("項目の貼り付け"), pasteAction_);
    // A greyed image until something was copied.
    paste->setIcon(toolbarIcon(QStringLiteral("harituke"), QStringLiteral("貼"), true));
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
    readoutX_->setMinimumWidth(toPixelsX(this, 1400));
    readoutY_->setMinimumWidth(toPixelsX(this, 1400));
    toolbar_->addWidget(readoutX_);
    toolbar_->addWidget(readoutY_);
    whole->addWidget(toolbar_);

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
    for (const PlaceholderLabel& p : kPlaceholderLabels) textBox_->addItem(q(p.label));
    textBox_->setInsertPolicy(QComboBox::NoInsert);
    fontList_ = new QComboBox(group);
    name(fontList_, "fontList");
    fontList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontList_->setMinimumContentsLength(12);
    sizeBox_ = new QComboBox(group);
    sizeBox_->setEditable(true);
    sizeBox_->setInsertPolicy(QComboBox::NoInsert);
    name(sizeBox_, "sizeBox");
    styleList_ = new QComboBox(group);
    name(styleList_, "styleList");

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
    for (QPushButton* b : {duplicateButton_, pointButton_, swapButton_}) {
        b->setAutoDefault(false);
        b->setFixedWidth(toPixelsX(this, 420));
    }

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

QWidget* DesignerWindow::buildPreviewFrame() {
    auto* group = new QGroupBox(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"), this);
    previewFrame_ = new QFrame(group);
    name(previewFrame_, "previewFrame");
    previewFrame_->setFixedSize(toPixelsX(this, kPreviewFrameSide),
                                toPixelsY(this, kPreviewFrameSide));
    shadow_ = new QWidget(previewFrame_);
    shadow_->setAutoFillBackground(true);
    QPalette grey = shadow_->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    shadow_->setPalette(grey);
    preview_ = new PagePicture(previewFrame_);
    name(preview_, "preview");
    preview_->setMouseTracking(true);
    preview_->setCursor(Qt::CrossCursor);
    zoomView_ = new PagePicture(previewFrame_);
    name(zoomView_, "zoomView");
    zoomView_->setMouseTracking(true);
    zoomView_->setCursor(Qt::CrossCursor);
    zoomView_->setSizeTwips(kZoomViewWidth, kZoomViewHeight);
    zoomView_->hide();
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(previewFrame_);
    return group;
}

void DesignerWindow::connectPanel() {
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
    connect(textBox_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!beforeEdit()) return;
        setItemText(item(), text.toStdString());
        afterEdit();
    });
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
    connect(styleList_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!beforeEdit() || text.isEmpty()) return;
        item().lineStyle = text.toStdString();
        afterEdit();
    });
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
    connect(endX_, &StepBox::changed, this, [this] {
        if (!beforeEdit()) return;
        setItemEndX(item(), endX_->text().toStdString());
        // A negative radius typed into a circle's box shows as the 0 it became.
        if (itemKind(item()) == ItemKind::Circle && endX_->text().toStdString() != item().endX &&
            item().endX == "0")
            endX_->fill(QStringLiteral("0"));
        afterEdit();
    });

    connect(navigation_[0], &QPushButton::clicked, this, [this] { goToItem(1); });
    connect(navigation_[1], &QPushButton::clicked, this,
            [this] { goToItem(std::max(1, d_.currentItem - 1)); });
    connect(navigation_[2], &QPushButton::clicked, this,
            [this] { goToItem(std::min(kTemplateItemCount, d_.currentItem + 1)); });
    connect(navigation_[3], &QPushButton::clicked, this, [this] { goToItem(kTemplateItemCount); });
    connect(navigation_[4], &QPushButton::clicked, this, &DesignerWindow::goAfterLastUsed);
    connect(itemNumber_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::optional<int> n = typedItemNumber(text.toStdString());
        if (!n) return;
        closeZoom();
        d_.currentItem = *n;
        loadItem();
    });
    connect(itemNumber_, &QLineEdit::editingFinished, this,
            [this] { itemNumber_->setText(QString::number(d_.currentItem)); });

    connect(duplicateButton_, &QPushButton::clicked, this, &DesignerWindow::duplicatePrevious);
    connect(pointButton_, &QPushButton::clicked, this, &DesignerWindow::positionFromSurveyPoint);
    connect(swapButton_, &QPushButton::clicked, this, &DesignerWindow::swapEnds);

    connect(printerGroup_, &PrinterGroup::choosing, this, &DesignerWindow::closeZoom);
    connect(printerGroup_, &PrinterGroup::chosen, this, [this] {
        sizePreview();
        redraw();
    });
    connect(printerGroup_->propertiesButton(), &QPushButton::clicked, this,
            &DesignerWindow::onPrinterProperties);

    connect(preview_, &PagePicture::pressed, this, [this](double x, double y) { openZoom(x, y); });
    connect(preview_, &PagePicture::moved, this, [this](double x, double y) {
        readout_ = previewToPage(x, y);
        readoutX_->setText(QStringLiteral("X : %1").arg(readout_.x));
        readoutY_->setText(QStringLiteral("Y : %1").arg(readout_.y));
    });
    connect(zoomView_, &PagePicture::pressed, this, [this](double, double) { closeZoom(); });
    connect(zoomView_, &PagePicture::moved, this, [this](double x, double y) {
        if (!zoom_) return;
        readout_ = roundedPosition(zoom_->toPage(x, y));
        readoutX_->setText(QStringLiteral("X : %1").arg(readout_.x));
        readoutY_->setText(QStringLiteral("Y : %1").arg(readout_.y));
    });
    auto popup = [this](double, double, QPoint global) { showPopup(global); };
    connect(preview_, &PagePicture::rightPressed, this, popup);
    connect(zoomView_, &PagePicture::rightPressed, this, popup);
}

// ---------------------------------------------------------------------------------
// The item panel

void DesignerWindow::fillStyles(ItemKind kind) {
    const bool was = loading_;
    loading_ = true;
    const QString shown = styleList_->currentText();
    styleList_->clear();
    for (std::string_view s : styleNamesFor(kind)) styleList_->addItem(q(s));
    styleList_->setCurrentIndex(std::max(0, styleList_->findText(shown)));
    loading_ = was;
}

void DesignerWindow::loadItem() {
    loading_ = true;
    const ItemPanel p = loadItemPanel(item());
    textBox_->setCurrentText(q(p.text));
    showFont(q(p.fontName));
    sizeBox_->setCurrentText(numberShown(p.fontSize));
    fillStyles(p.allStyles ? ItemKind::Circle : ItemKind::Line);
    styleList_->setCurrentIndex(std::max(0, styleList_->findText(q(p.lineStyle))));
    startX_->fill(numberShown(p.startX));
    startY_->fill(numberShown(p.startY));
    endX_->fill(numberShown(p.endX));
    endY_->fill(numberShown(p.endY));
    switch (p.kind) {
        case ItemKind::Text:
            kindText_->setChecked(true);
            break;
        case ItemKind::Line:
            kindLine_->setChecked(true);
            break;
        case ItemKind::Circle:
            kindCircle_->setChecked(true);
            break;
    }
    refreshPanel();
    loading_ = false;
    redraw();
}

// The item's font by its own name. One the screen lacks joins the list with the font it
// is drawn and printed with, so the user sees both and choosing it again keeps the name.
void DesignerWindow::showFont(const QString& family) {
    int index = fontList_->findData(family);
    if (index < 0) {
        const QString drawnWith =
            QFontInfo(fontForSpec(FontSpec{family.toStdString(), 12, false, false})).family();
        fontList_->addItem(QStringLiteral("%1 (%2 で代用)").arg(family, drawnWith), family);
        index = fontList_->count() - 1;
    }
    fontList_->setCurrentIndex(index);
}

void DesignerWindow::refreshPanel() {
    const ItemKind kind = itemKind(item());
    const bool text = kind == ItemKind::Text;
    for (QWidget* w : std::initializer_list<QWidget*>{textBox_, fontList_, sizeBox_})
        w->setEnabled(text);
    styleList_->setEnabled(!text);
    endX_->setEnabled(!text);
    endXLabel_->setEnabled(!text);
    endY_->setEnabled(kind == ItemKind::Line);
    endYLabel_->setEnabled(kind == ItemKind::Line);
    endXLabel_->setText(kind == ItemKind::Circle ? QStringLiteral("半径(&R):")
                                                 : QStringLiteral("終了Ｘ位置(&R):"));
    itemNumber_->setText(QString::number(d_.currentItem));
    duplicateButton_->setEnabled(d_.currentItem != 1);
    swapButton_->setEnabled(kind == ItemKind::Line);
    drawSample();
}

void DesignerWindow::drawSample() {
    const ItemKind kind = itemKind(item());
    const std::string style = styleList_->currentText().toStdString();
    const std::string shownText = textBox_->currentText().toStdString();
    const double size = readLeadingNumber(sizeBox_->currentText().toStdString());
    // The item's own font name: the list cannot show a font the screen lacks.
    const std::string font = item().fontName;
    const double radius = endX_->value();
    sample_->draw([&](DrawSurface& s) {
        const SurfaceSize box = s.size();
        s.setForeColour(0);
        if (kind == ItemKind::Text) {
            s.setFont(FontSpec{font, size > 0 ? size : 1.0, false, false});
            s.moveTo(100, (box.height - s.textHeight(shownText)) / 2);
            s.printText(shownText);
            return;
        }
        const bool filled = style == kFilledCircleStyle;
        s.setPen(sampleStyle(style), 1);
        s.setFill(filled ? FillStyle::Solid : FillStyle::Transparent, 0);
        if (kind == ItemKind::Circle) {
            s.circle(box.width / 2, box.height / 2, std::max(0.0, radius));
        } else {
            s.line(100, 488, 4595, 488);
        }
    });
}

bool DesignerWindow::beforeEdit() {
    if (loading_) return false;
    closeZoom();
    return true;
}

void DesignerWindow::afterEdit() {
    refreshPanel();
    redraw();
}

void DesignerWindow::focusKind() {
    if (kindLine_->isChecked()) {
        kindLine_->setFocus();
    } else if (kindCircle_->isChecked()) {
        kindCircle_->setFocus();
    } else {
        kindText_->setFocus();
    }
}

void DesignerWindow::goToItem(int number) {
    closeZoom();
    d_.currentItem = std::clamp(number, 1, kTemplateItemCount);
    loadItem();
    focusKind();
}

void DesignerWindow::goAfterLastUsed() { goToItem(itemAfterLastUsed(d_.tmpl)); }

// ---------------------------------------------------------------------------------
// Item commands

void DesignerWindow::duplicatePrevious() {
    closeZoom();
    if (d_.currentItem == 1) return;
    if (context_.messages->ask(this, q(kDuplicateItemText), q(kDuplicateItemCaption)) ==
        MessageAnswer::Yes)
        duplicatePreviousItem(d_.tmpl, d_.currentItem);
    loadItem();
}

void DesignerWindow::insertCurrentItem() {
    closeZoom();
    if (context_.messages->ask(this, q(kInsertItemText), q(kInsertItemCaption)) ==
        MessageAnswer::Yes)
        insertItem(d_.tmpl, d_.currentItem);
    loadItem();
}

void DesignerWindow::deleteCurrentItem() {
    closeZoom();
    if (context_.messages->ask(this, q(kDeleteItemText), q(kDeleteItemCaption)) ==
        MessageAnswer::Yes)
        deleteItem(d_.tmpl, d_.currentItem);
    loadItem();
}

void DesignerWindow::copyCurrentItem() {
    closeZoom();
    d_.itemClipboard = item();
    pasteAction_->setEnabled(true);
    loadItem();
}

void DesignerWindow::pasteItem() {
    closeZoom();
    if (!d_.itemClipboard) return;
    item() = *d_.itemClipboard;
    loadItem();
}

void DesignerWindow::swapEnds() {
    closeZoom();
    swapItemEnds(item());
    loadItem();
}

void DesignerWindow::positionFromSurveyPoint() {
    closeZoom();
    const auto& stored = context_.workspace.stored;
    PositionDialog dialog(surveyPointChoices(stored), itemKind(item()), this);
    if (dialog.exec() == QDialog::Accepted) {
        if (const std::optional<SurveyPointChoice> point = dialog.chosenPoint()) {
            const std::optional<MapPoint> page =
                surveyPointOnPage(stored[static_cast<std::size_t>(point->sheet)], point->point);
            if (page) assignItemPosition(item(), dialog.chosenTarget(), *page);
        }
    }
    loadItem();
}

void DesignerWindow::assignReadout(PositionTarget target) {
    closeZoom();
    assignItemPosition(item(), target, readout_);
    loadItem();
    focusKind();
}

void DesignerWindow::showPopup(const QPoint& global) {
    const bool line = itemKind(item()) == ItemKind::Line;
    assignEnd_->setVisible(line);
    assignBoth_->setVisible(line);
    coordMenu_->popup(global);
}

// ---------------------------------------------------------------------------------
// Preview and zoom view

void DesignerWindow::sizePreview() {
    const QSizeF page = context_.printers.pageSizeTwips();
    preview_->setSizeTwips(page.width() / kDesignerPreviewDivisor,
                           page.height() / kDesignerPreviewDivisor);
    const int x = (previewFrame_->width() - preview_->width()) / 2;
    const int y = (previewFrame_->height() - preview_->height()) / 2;
    preview_->move(x, y);
    shadow_->setGeometry(x + toPixelsX(this, kShadowOffset), y + toPixelsY(this, kShadowOffset),
                         preview_->width(), preview_->height());
    zoomView_->move((previewFrame_->width() - zoomView_->width()) / 2,
                    (previewFrame_->height() - zoomView_->height()) / 2);
    printerGroup_->showPaper();
}

void DesignerWindow::redraw() {
    const Workspace& ws = context_.workspace;
    TemplateDrawOptions options;
    options.divisor = kDesignerPreviewDivisor;
    options.sysTable = &ws.working.sys;
    options.highlightItem = d_.currentItem;
    preview_->draw([&](DrawSurface& surface) {
        drawTemplate(surface, d_.tmpl, options);
        if (overlay_)
            composeMapOverlay(surface, ws.stored, layouts_, results_, kDesignerPreviewDivisor, 0,
                              0);
    });
    if (zoom_) drawZoom();
}

void DesignerWindow::openZoom(double x, double y) {
    zoom_ = openZoomView(x, y, preview_->widthTwips(), preview_->heightTwips(),
                         context_.workspace.working.sys);
    zoomView_->show();
    zoomView_->raise();
    drawZoom();
}

void DesignerWindow::drawZoom() {
    const Workspace& ws = context_.workspace;
    // The page point (0, 0) in zoom-view twips; the page is drawn at full size.
    const MapPoint origin = zoom_->fromPage(0, 0);
    TemplateDrawOptions options;
    options.divisor = 1;
    options.shiftX = origin.x;
    options.shiftY = origin.y;
    options.sysTable = &ws.working.sys;
    options.highlightItem = d_.currentItem;
    zoomView_->draw([&](DrawSurface& surface) {
        drawTemplate(surface, d_.tmpl, options);
        if (overlay_)
            composeMapOverlay(surface, ws.stored, layouts_, results_, 1, origin.x, origin.y);
    });
}

void DesignerWindow::closeZoom() {
    if (!zoom_) return;
    zoom_.reset();
    zoomView_->hide();
}

void DesignerWindow::toggleMapOverlay() {
    closeZoom();
    overlay_ = !overlay_;
    overlayAction_->setChecked(overlay_);
    if (overlayButton_) overlayButton_->setChecked(overlay_);
    refreshPanel();
    redraw();
}

void DesignerWindow::restoreOverlayFromButton() {
    overlay_ = overlayButton_ && overlayButton_->isChecked();
    overlayAction_->setChecked(overlay_);
    redraw();
}

}  // namespace kestrova::app
