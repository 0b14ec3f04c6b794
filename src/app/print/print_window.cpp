#include "app/print/print_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/app_context.h"
#include "app/common/print_job.h"
#include "app/common/twips.h"
#include "app/print/join_window.h"
#include "app/print/page_picture.h"
#include "app/print/printer_group.h"
#include "app/print/step_box.h"
#include "app/settings/folder_picker.h"
#include "core/print/print_layout.h"
#include "core/print/print_run.h"
#include "core/render/map_layout.h"
#include "core/survey/map_style.h"
#include "core/survey/numbers.h"
#include "core/survey/program_settings.h"
#include "core/template/template_file.h"
#include "core/template/template_folder.h"
#include "qtrender/qt_draw_surface.h"

namespace kestrova::app {

namespace {

constexpr double kWindowWidth = 13575;
constexpr double kWindowHeight = 6570;
constexpr double kPreviewFrameSize = 5895;
constexpr double kMagnifierWidth = 5655;
constexpr double kMagnifierHeight = 5535;
constexpr double kShadowOffset = 50;
constexpr double kPreviewDivisor = 5;

const QString kCaption = QStringLiteral("印刷");

QString wholeNumber(double value) {
    return QString::number(static_cast<long long>(std::llround(value)));
}

// A typed position that is not a number yet: a lone sign or nothing.
bool stillTyping(const QString& text) {
    const QString t = QString::fromStdString(asciiFromFullWidth(text.trimmed().toStdString()));
    return t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+");
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

void name(QObject* object, const char* objectName) {
    object->setObjectName(QString::fromLatin1(objectName));
}

}  // namespace

PrintWindow::PrintWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(kCaption);
    setModal(true);
    build();
    connectControls();
    open();
}

PrintWindow::~PrintWindow() {
    // Closing hands the focus on, and a box that loses it reports to this window, whose
    // members are gone by the time QDialog's destructor hides it.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

StoredSheets& PrintWindow::sheets() { return context_.workspace.stored; }

// ---------------------------------------------------------------------------------
// Controls

void PrintWindow::build() {
    auto* left = new QVBoxLayout;
    printerGroup_ = new PrinterGroup(context_.printers, *context_.messages, kCaption, this);
    left->addWidget(printerGroup_);
    left->addWidget(buildTargetGroup(), 1);

    printButton_ = new QPushButton(QStringLiteral("印刷(&P)"), this);
    name(printButton_, "printButton");
    closeButton_ = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    name(closeButton_, "closeButton");
    for (QPushButton* b : {printButton_, closeButton_}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(printButton_);
    buttons->addWidget(closeButton_);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(buildPreviewFrame(), 0, Qt::AlignTop);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(6, 6, 6, 6);
    whole->addLayout(top, 1);
    whole->addLayout(buttons);
    setFixedSize(toPixelsX(this, kWindowWidth), toPixelsY(this, kWindowHeight));
}

QGroupBox* PrintWindow::buildTargetGroup() {
    auto* group = new QGroupBox(QStringLiteral("印刷対象の設定"), this);
    printMap_ = new QCheckBox(QStringLiteral("施業図の印刷(&Z)"), group);
    name(printMap_, "printMapCheck");
    scaleBox_ = new StepBox(500, 500, 10000, group);
    name(scaleBox_, "scaleBox");
    name(scaleBox_->edit(), "scaleEdit");
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(printMap_);
    scaleRow->addStretch(1);
    scaleLabel_ = buddyLabel(QStringLiteral("縮尺(&S)"), scaleBox_->edit(), group);
    name(scaleLabel_, "scaleLabel");
    scaleSlash_ = new QLabel(QStringLiteral("1 /"), group);
    name(scaleSlash_, "scaleSlashLabel");
    scaleRow->addWidget(scaleLabel_);
    scaleRow->addWidget(scaleSlash_);
    scaleRow->addWidget(scaleBox_);
    scaleBox_->setFixedWidth(toPixelsX(this, 1300));

    auto positionRow = [&](QGridLayout* grid, int row, StepBox* topBox, StepBox* leftBox,
                           QWidget* parent) {
        grid->addWidget(new QLabel(QStringLiteral("上位置"), parent), row, 0);
        grid->addWidget(topBox, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("左位置"), parent), row, 2);
        grid->addWidget(leftBox, row, 3);
    };
    auto positionBox = [&](QWidget* parent, const char* objectName) {
        auto* box = new StepBox(100, -kPositionLimit, kPositionLimit, parent);
        name(box, objectName);
        return box;
    };

    templateGroup_ = new QGroupBox(QStringLiteral("様式の設定"), group);
    name(templateGroup_, "templateGroup");
    showTemplate_ = new QCheckBox(QStringLiteral("様式の表示"), templateGroup_);
    name(showTemplate_, "showTemplateCheck");
    templateList_ = new QComboBox(templateGroup_);
    name(templateList_, "templateList");
    // Long template names must not take the width the sheet part's lists need; the open
    // list still shows them whole.
    templateList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    templateList_->setMinimumContentsLength(6);
    templateFolder_ = new QPushButton(QStringLiteral("..."), templateGroup_);
    name(templateFolder_, "templateFolderButton");
    templateFolder_->setToolTip(QStringLiteral("様式のﾌｫﾙﾀﾞ"));
    templateFolder_->setAutoDefault(false);
    templateFolder_->setFixedWidth(toPixelsX(this, 400));
    templateTop_ = positionBox(templateGroup_, "templateTopBox");
    templateLeft_ = positionBox(templateGroup_, "templateLeftBox");
    auto* tg = new QGridLayout(templateGroup_);
    tg->setVerticalSpacing(2);
    tg->addWidget(showTemplate_, 0, 0, 1, 4);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(buddyLabel(QStringLiteral("様式(&K)"), templateList_, templateGroup_));
    listRow->addWidget(templateList_, 1);
    listRow->addWidget(templateFolder_);
    tg->addLayout(listRow, 1, 0, 1, 4);
    positionRow(tg, 2, templateTop_, templateLeft_, templateGroup_);

    scaleMarkGroup_ = new QGroupBox(QStringLiteral("縮尺の設定"), group);
    name(scaleMarkGroup_, "scaleMarkGroup");
    showScaleMark_ = new QCheckBox(QStringLiteral("縮尺の表示"), scaleMarkGroup_);
    name(showScaleMark_, "showScaleMarkCheck");
    scaleMarkTop_ = positionBox(scaleMarkGroup_, "scaleMarkTopBox");
    scaleMarkLeft_ = positionBox(scaleMarkGroup_, "scaleMarkLeftBox");
    auto* sg = new QGridLayout(scaleMarkGroup_);
    sg->setVerticalSpacing(2);
    sg->addWidget(showScaleMark_, 0, 0, 1, 4);
    positionRow(sg, 1, scaleMarkTop_, scaleMarkLeft_, scaleMarkGroup_);

    auto* columns = new QHBoxLayout;
    auto* pageColumn = new QVBoxLayout;
    pageColumn->addWidget(templateGroup_);
    pageColumn->addWidget(scaleMarkGroup_);
    pageColumn->addStretch(1);
    columns->addLayout(pageColumn, 1);
    columns->addWidget(buildSheetPart(), 1);

    auto* v = new QVBoxLayout(group);
    v->setSpacing(4);
    v->addLayout(scaleRow);
    v->addLayout(columns, 1);
    return group;
}

QWidget* PrintWindow::buildSheetPart() {
    auto* part = new QWidget(this);
    sheetTabs_ = new QTabBar(part);
    name(sheetTabs_, "sheetTabs");
    for (int s = 1; s <= kSheetCount; ++s) sheetTabs_->addTab(QStringLiteral("Sheet%1").arg(s));
    sheetTabs_->setUsesScrollButtons(true);
    sheetTabs_->setExpanding(false);

    mapGroup_ = new QGroupBox(QStringLiteral("測量図の設定"), part);
    name(mapGroup_, "mapGroup");
    showMap_ = new QCheckBox(QStringLiteral("測量図の表示"), mapGroup_);
    name(showMap_, "showMapCheck");
    mapKind_ = new QComboBox(mapGroup_);
    name(mapKind_, "mapKindList");
    mapKind_->addItems({QString::fromUtf8(kMeasuredMapKind), QString::fromUtf8(kAdjustedMapKind)});
    mapKind_->setMinimumWidth(mapKind_->sizeHint().width());
    mapKindLabel_ = buddyLabel(QStringLiteral("図面(&H)"), mapKind_, mapGroup_);
    mapTop_ = new StepBox(100, -kPositionLimit, kPositionLimit, mapGroup_);
    name(mapTop_, "mapTopBox");
    mapLeft_ = new StepBox(100, -kPositionLimit, kPositionLimit, mapGroup_);
    name(mapLeft_, "mapLeftBox");
    moveTogetherButton_ = new QPushButton(QStringLiteral("一括移動"), mapGroup_);
    name(moveTogetherButton_, "moveTogetherButton");
    moveTogetherButton_->setCheckable(true);
    moveTogetherButton_->setAutoDefault(false);
    moveTogetherButton_->setToolTip(QStringLiteral("全ての測量図を一緒に移動します"));
    joinButton_ = new QPushButton(QStringLiteral("測点の結合"), mapGroup_);
    name(joinButton_, "joinButton");
    joinButton_->setAutoDefault(false);
    auto* mg = new QGridLayout(mapGroup_);
    mg->setVerticalSpacing(2);
    mg->addWidget(showMap_, 0, 0, 1, 2);
    mg->addWidget(mapKindLabel_, 0, 2);
    mg->addWidget(mapKind_, 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("上位置"), mapGroup_), 1, 0);
    mg->addWidget(mapTop_, 1, 1);
    mg->addWidget(new QLabel(QStringLiteral("左位置"), mapGroup_), 1, 2);
    mg->addWidget(mapLeft_, 1, 3);
    mg->addWidget(moveTogetherButton_, 2, 0, 1, 2);
    mg->addWidget(joinButton_, 2, 2, 1, 2);

    printFieldBook_ = new QCheckBox(QStringLiteral("測量ﾃﾞｰﾀの印刷(&Y)"), part);
    name(printFieldBook_, "printFieldBookCheck");

    auto* v = new QVBoxLayout(part);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(sheetTabs_);
    v->addWidget(mapGroup_);
    v->addSpacing(4);
    v->addWidget(printFieldBook_);
    v->addStretch(1);
    return part;
}

QGroupBox* PrintWindow::buildPreviewFrame() {
    previewFrame_ = new QGroupBox(QStringLiteral("施業図ﾌﾟﾚﾋﾞｭｰ"), this);
    name(previewFrame_, "previewFrame");
    previewFrame_->setFixedSize(toPixelsX(this, kPreviewFrameSize),
                                toPixelsY(this, kPreviewFrameSize));
    shadow_ = new QFrame(previewFrame_);
    name(shadow_, "previewShadow");
    shadow_->setAutoFillBackground(true);
    QPalette grey = shadow_->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    shadow_->setPalette(grey);
    preview_ = new PagePicture(previewFrame_);
    name(preview_, "preview");
    preview_->setCursor(Qt::CrossCursor);
    magnifier_ = new PagePicture(previewFrame_);
    name(magnifier_, "magnifier");
    magnifier_->setSizeTwips(kMagnifierWidth, kMagnifierHeight);
    magnifier_->hide();
    return previewFrame_;
}

void PrintWindow::connectControls() {
    connect(printerGroup_, &PrinterGroup::choosing, this, &PrintWindow::closeMagnifier);
    connect(printerGroup_, &PrinterGroup::chosen, this, &PrintWindow::onPrinterChosen);
    connect(printerGroup_->propertiesButton(), &QPushButton::clicked, this,
            &PrintWindow::onPrinterProperties);
    connect(scaleBox_, &StepBox::changed, this, &PrintWindow::onScaleChanged);
    connect(scaleBox_, &StepBox::left, this, &PrintWindow::onScaleLeft);
    connect(mapTop_, &StepBox::changed, this, [this] { onMapBoxChanged(MapEdge::Top); });
    connect(mapLeft_, &StepBox::changed, this, [this] { onMapBoxChanged(MapEdge::Left); });
    connect(mapTop_, &StepBox::left, this, [this] { onMapBoxLeft(MapEdge::Top); });
    connect(mapLeft_, &StepBox::left, this, [this] { onMapBoxLeft(MapEdge::Left); });
    for (StepBox* box : {templateTop_, templateLeft_, scaleMarkTop_, scaleMarkLeft_}) {
        connect(box, &StepBox::changed, this, [this, box] { onPageBoxChanged(box); });
        connect(box, &StepBox::left, this, [this, box] { onPageBoxLeft(box); });
    }
    connect(sheetTabs_, &QTabBar::currentChanged, this, &PrintWindow::onTabChanged);
    connect(printMap_, &QCheckBox::toggled, this, [this] {
        closeMagnifier();
        updateEnabling();
        updatePrintButton();
        redraw();
    });
    for (QCheckBox* check : {showTemplate_, showScaleMark_}) {
        connect(check, &QCheckBox::toggled, this, [this] {
            closeMagnifier();
            updateEnabling();
            updatePrintButton();
            redraw();
        });
    }
    connect(showMap_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        closeMagnifier();
        sheets()[static_cast<std::size_t>(selectedSheet())].sys.setNumber(20, on ? 1 : 0);
        updateEnabling();
        updatePrintButton();
        redraw();
    });
    connect(printFieldBook_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        closeMagnifier();
        sheets()[static_cast<std::size_t>(selectedSheet())].sys.setNumber(17, on ? 1 : 0);
        updatePrintButton();
    });
    connect(mapKind_, &QComboBox::activated, this, [this] {
        closeMagnifier();
        sheets()[static_cast<std::size_t>(selectedSheet())].sys.setText(
            18, mapKind_->currentText().toStdString());
        redraw();
    });
    connect(templateList_, &QComboBox::activated, this, [this] {
        closeMagnifier();
        loadSelectedTemplate();
        redraw();
    });
    connect(templateFolder_, &QPushButton::clicked, this, &PrintWindow::onTemplateFolder);
    connect(joinButton_, &QPushButton::clicked, this, &PrintWindow::onJoin);
    connect(moveTogetherButton_, &QPushButton::toggled, this, [this](bool on) {
        closeMagnifier();
        moveTogether_ = on;
    });
    connect(preview_, &PagePicture::pressed, this, &PrintWindow::onPreviewClicked);
    connect(magnifier_, &PagePicture::pressed, this, &PrintWindow::onMagnifierPressed);
    connect(magnifier_, &PagePicture::released, this, &PrintWindow::onMagnifierReleased);
    connect(printButton_, &QPushButton::clicked, this, &PrintWindow::print);
    connect(closeButton_, &QPushButton::clicked, this, &PrintWindow::closeWithButton);
}

// ---------------------------------------------------------------------------------
// Opening

void PrintWindow::open() {
    moveTogether_ = false;
    Workspace& ws = context_.workspace;
    results_ = computeSheetResults(ws.stored);
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    repairTemplateFolder(ws, context_.programFolder);
    rebuildTemplateList();
    fillPageControls(ws.working.sys);

    // The sheet the main window shows: its layout is the one the user means to edit.
    filling_ = true;
    sheetTabs_->setCurrentIndex(std::clamp(ws.activeSheet, 0, kSheetCount - 1));
    filling_ = false;
    fillSheetControls(selectedSheet());

    sizePreview();
    updateEnabling();
    updatePrintButton();
    loaded_ = true;
    redraw();
}

void PrintWindow::rebuildTemplateList() {
    const Workspace& ws = context_.workspace;
    const std::string folder = templateFolderOf(ws.working.sys, context_.programFolder);
    const TemplateList list = listTemplates(folder, readPrintLayout(ws.working.sys).templateName);
    templateList_->clear();
    for (const std::string& n : list.names) templateList_->addItem(QString::fromStdString(n));
    templateList_->setCurrentIndex(list.selected);
    loadSelectedTemplate();
}

void PrintWindow::loadSelectedTemplate() {
    const Workspace& ws = context_.workspace;
    const SysTable& shown = ws.stored[static_cast<std::size_t>(ws.activeSheet)].sys;
    template_ = Template{};
    if (templateList_->currentIndex() < 0) return;
    const std::string path = templateFolderOf(shown, context_.programFolder) +
                             templateList_->currentText().toStdString() + ".syk";
    // A template that cannot be read prints nothing of itself; the page is still useful.
    if (auto read = loadTemplate(path)) template_ = std::move(*read.value);
}

void PrintWindow::fillPageControls(const SysTable& sys) {
    const PrintLayout l = readPrintLayout(sys);
    printMap_->setChecked(l.printMap);
    // Filled without announcing it, so the user's first edit rescales from this value.
    lastScale_ = std::round(readLeadingNumber(l.scaleDenominator));
    scaleBox_->fill(wholeNumber(lastScale_));
    showScaleMark_->setChecked(l.showScaleMark);
    scaleMarkTop_->fill(wholeNumber(l.scaleMarkTop));
    scaleMarkLeft_->fill(wholeNumber(l.scaleMarkLeft));
    showTemplate_->setChecked(l.showTemplate);
    templateTop_->fill(wholeNumber(l.templateTop));
    templateLeft_->fill(wholeNumber(l.templateLeft));
}

void PrintWindow::fillSheetControls(int sheet) {
    const PrintLayout l = readPrintLayout(sheets()[static_cast<std::size_t>(sheet)].sys);
    filling_ = true;
    mapTop_->fill(wholeNumber(l.mapTop));
    mapLeft_->fill(wholeNumber(l.mapLeft));
    const int kind = mapKind_->findText(QString::fromStdString(l.mapKind));
    if (kind >= 0) mapKind_->setCurrentIndex(kind);
    showMap_->setChecked(l.showMap);
    printFieldBook_->setChecked(l.printFieldBook.ticked());
    filling_ = false;
}

// ---------------------------------------------------------------------------------
// The page

void PrintWindow::sizePreview() {
    const QSizeF page = context_.printers.pageSizeTwips();
    const double w = page.width() / kPreviewDivisor;
    const double h = page.height() / kPreviewDivisor;
    preview_->setSizeTwips(w, h);
    // Centred in the frame, the shadow 50 twips to the right and below.
    const int x = (previewFrame_->width() - preview_->width()) / 2;
    const int y = (previewFrame_->height() - preview_->height()) / 2;
    preview_->move(x, y);
    shadow_->setGeometry(x + toPixelsX(this, kShadowOffset), y + toPixelsY(this, kShadowOffset),
                         preview_->width(), preview_->height());
    // Centred below the frame's caption, which stays readable.
    QStyleOptionGroupBox frame;
    frame.initFrom(previewFrame_);
    frame.text = previewFrame_->title();
    frame.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect inside = previewFrame_->style()->subControlRect(
        QStyle::CC_GroupBox, &frame, QStyle::SC_GroupBoxContents, previewFrame_);
    magnifier_->move(
        (previewFrame_->width() - magnifier_->width()) / 2,
        std::max(inside.top(), inside.top() + (inside.height() - magnifier_->height()) / 2));
    printerGroup_->showPaper();
}

PageRequest PrintWindow::pageRequest(PageTarget target) const {
    PageRequest r;
    r.target = target;
    r.scaleText = scaleBox_->text().toStdString();
    r.showScaleMark = showScaleMark_->isChecked();
    r.scaleMarkTop = std::round(scaleMarkTop_->value());
    r.scaleMarkLeft = std::round(scaleMarkLeft_->value());
    r.showTemplate = showTemplate_->isChecked();
    r.templateTop = std::round(templateTop_->value());
    r.templateLeft = std::round(templateLeft_->value());
    r.selectedSheet = selectedSheet();
    return r;
}

void PrintWindow::redraw() {
    if (!loaded_ || !printMap_->isChecked()) return;
    StoredSheets& s = sheets();
    const SheetLayouts layouts = readPrintLayouts(s);
    const PageRequest request = pageRequest(PageTarget::Preview);
    preview_->draw([&](DrawSurface& surface) {
        composePage(surface, s, layouts, results_, template_, request);
    });
}

PageChecks PrintWindow::pageChecks() const {
    return {printMap_->isChecked(), showScaleMark_->isChecked(), showTemplate_->isChecked()};
}

void PrintWindow::updateEnabling() {
    const bool page = printMap_->isChecked();
    const bool map = page && showMap_->isChecked();
    const bool mark = page && showScaleMark_->isChecked();
    const bool tmpl = page && showTemplate_->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{scaleBox_, scaleLabel_, scaleSlash_, mapKindLabel_})
        w->setEnabled(page);
    for (QGroupBox* g : {templateGroup_, scaleMarkGroup_, mapGroup_}) g->setEnabled(page);
    for (QWidget* w : std::initializer_list<QWidget*>{mapKind_, joinButton_, mapTop_, mapLeft_})
        w->setEnabled(map);
    for (QWidget* w : std::initializer_list<QWidget*>{scaleMarkTop_, scaleMarkLeft_})
        w->setEnabled(mark);
    for (QWidget* w : std::initializer_list<QWidget*>{templateList_, templateFolder_, templateTop_,
                                                      templateLeft_})
        w->setEnabled(tmpl);
    preview_->setVisible(page);
    shadow_->setVisible(page);
}

void PrintWindow::updatePrintButton() {
    printButton_->setEnabled(printButtonEnabled(sheets(), pageChecks()));
}

int PrintWindow::selectedSheet() const { return std::max(0, sheetTabs_->currentIndex()); }

StepBox* PrintWindow::mapBox(MapEdge edge) const {
    return edge == MapEdge::Top ? mapTop_ : mapLeft_;
}

// ---------------------------------------------------------------------------------
// Handlers

void PrintWindow::onPrinterChosen() {
    sizePreview();
    redraw();
}

void PrintWindow::onPrinterProperties() {
    closeMagnifier();
    context_.printers.editPageSetup(this);
    sizePreview();
    redraw();
}

void PrintWindow::onScaleChanged() {
    closeMagnifier();
    const double typed = std::round(scaleBox_->value());
    if (typed != 0.0) {
        const int anchor = selectedSheet();
        // The anchor's boxes may hold what was typed and not yet stored.
        if (!stillTyping(mapTop_->text()))
            setMapPosition(sheets(), anchor, MapEdge::Top, std::round(mapTop_->value()), false);
        if (!stillTyping(mapLeft_->text()))
            setMapPosition(sheets(), anchor, MapEdge::Left, std::round(mapLeft_->value()), false);
        rescaleMaps(sheets(), anchor, lastScale_, typed);
        lastScale_ = typed;
        const QString shown = wholeNumber(typed);
        if (scaleBox_->text() != shown) scaleBox_->fill(shown);
    }
    redraw();
}

void PrintWindow::onScaleLeft() {
    const double clamped = clampScale(std::round(scaleBox_->value()));
    const QString shown = wholeNumber(clamped);
    // Through the change handler, so a clamped scale moves the maps like a typed one.
    if (scaleBox_->text() != shown) scaleBox_->edit()->setText(shown);
}

void PrintWindow::onMapBoxChanged(MapEdge edge) {
    if (filling_) return;
    closeMagnifier();
    StepBox* box = mapBox(edge);
    if (stillTyping(box->text())) return;
    const double value = std::round(box->value());
    const QString shown = wholeNumber(value);
    if (box->text() != shown) box->fill(shown);
    setMapPosition(sheets(), selectedSheet(), edge, value, moveTogether_);
    redraw();
}

void PrintWindow::onMapBoxLeft(MapEdge edge) {
    StepBox* box = mapBox(edge);
    const QString shown = wholeNumber(clampPosition(std::round(box->value())));
    if (box->text() != shown) box->edit()->setText(shown);
}

void PrintWindow::onPageBoxChanged(StepBox* box) {
    closeMagnifier();
    if (stillTyping(box->text())) return;
    const QString shown = wholeNumber(box->value());
    if (box->text() != shown) box->fill(shown);
    redraw();
}

void PrintWindow::onPageBoxLeft(StepBox* box) {
    const QString shown = wholeNumber(clampPosition(std::round(box->value())));
    if (box->text() != shown) box->edit()->setText(shown);
}

void PrintWindow::onTabChanged(int sheet) {
    if (filling_) return;
    closeMagnifier();
    fillSheetControls(sheet);
    updateEnabling();
    redraw();
}

void PrintWindow::onTemplateFolder() {
    closeMagnifier();
    FolderPicker picker(context_.workspace, this);
    if (picker.exec() != QDialog::Accepted) return;
    rebuildTemplateList();
    redraw();
}

void PrintWindow::onJoin() {
    closeMagnifier();
    JoinWindow join(sheets(), selectedSheet(), scaleBox_->text(), this);
    if (join.exec() != QDialog::Accepted || !join.offsets()) return;
    // As typed: the boxes store them (whole numbers) and redraw.
    mapTop_->edit()->setText(QString::number(join.offsets()->top, 'f', 9));
    mapLeft_->edit()->setText(QString::number(join.offsets()->left, 'f', 9));
}

// ---------------------------------------------------------------------------------
// The magnifier

bool PrintWindow::magnifierShown() const { return magnifier_->isVisible(); }

void PrintWindow::onPreviewClicked(double x, double y) {
    magnifierX_ = x;
    magnifierY_ = y;
    showMagnifier();
}

void PrintWindow::showMagnifier() {
    const MapCalibration cal = mapCalibration(readMapStyle(context_.workspace.working.sys));
    const MagnifierView view =
        magnifierView(magnifierX_, magnifierY_, preview_->widthTwips(), preview_->heightTwips(),
                      magnifier_->widthTwips(), magnifier_->heightTwips(), cal.fx, cal.fy);
    magnifierX_ = view.centreX;
    magnifierY_ = view.centreY;
    StoredSheets& s = sheets();
    const SheetLayouts layouts = readPrintLayouts(s);
    PageRequest request = pageRequest(PageTarget::Magnifier);
    request.shiftX = view.shiftX;
    request.shiftY = view.shiftY;
    magnifier_->draw([&](DrawSurface& surface) {
        composePage(surface, s, layouts, results_, template_, request);
    });
    magnifier_->show();
    magnifier_->raise();
}

void PrintWindow::closeMagnifier() { magnifier_->hide(); }

void PrintWindow::onMagnifierPressed(double x, double y) {
    pressX_ = x;
    pressY_ = y;
}

void PrintWindow::onMagnifierReleased(double x, double y) {
    if (x == pressX_ && y == pressY_) {
        closeMagnifier();
        return;
    }
    // The page follows the mouse.
    magnifierX_ -= (x - pressX_) / kPreviewDivisor;
    magnifierY_ -= (y - pressY_) / kPreviewDivisor;
    showMagnifier();
}

// ---------------------------------------------------------------------------------
// Printing and closing

void PrintWindow::runPendingClamps() {
    onScaleLeft();
    onMapBoxLeft(MapEdge::Top);
    onMapBoxLeft(MapEdge::Left);
    for (StepBox* box : {templateTop_, templateLeft_, scaleMarkTop_, scaleMarkLeft_})
        onPageBoxLeft(box);
}

void PrintWindow::print() {
    closeMagnifier();
    runPendingClamps();
    const QString question = QStringLiteral("印刷を実行します。よろしいですか？　　　");
    if (context_.messages->ask(this, question, kCaption) != MessageAnswer::Yes) return;

    // A PDF goes beside the survey by default, as the workbook does.
    const Workspace& ws = context_.workspace;
    const QString surveyFile = QString::fromStdString(ws.working.fileName);
    const QString folder =
        surveyFile.isEmpty()
            ? QString::fromStdString(readProgramSettings(ws.working.sys).surveyFolder)
            : QFileInfo(surveyFile).absolutePath();
    std::unique_ptr<PrintJob> job =
        context_.printers.startRun(this, context_.fileDialogs, QStringLiteral("施業図"), folder);
    if (!job) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StoredSheets& s = sheets();
    const SheetLayouts layouts = readPrintLayouts(s);
    QPainter painter;
    bool painted = painter.begin(&job->device());
    if (painted) {
        // The field book breaks its pages by the paper's full height.
        const double paperHeight =
            job->device().pageLayout().fullRect(QPageLayout::Point).height() * 20.0;
        {
            QtDrawSurface surface(painter);
            printRun(surface, s, layouts, template_, pageRequest(PageTarget::Printer),
                     printMap_->isChecked(), paperHeight);
        }
        painted = painter.end();
    }
    const WriteResult done = job->finish(painted);
    QApplication::restoreOverrideCursor();
    job->tell(this, *context_.messages, kCaption, done);
    redraw();
}

void PrintWindow::storePageFields() {
    const int selected = selectedSheet();
    const std::string templateName = templateList_->currentText().toStdString();
    for (int i = 0; i < kSheetCount; ++i) {
        SysTable& sys = sheets()[static_cast<std::size_t>(i)].sys;
        sys.setNumber(26, showTemplate_->isChecked() ? 1 : 0);
        sys.setNumber(27, std::round(templateTop_->value()));
        sys.setNumber(28, std::round(templateLeft_->value()));
        sys.setNumber(23, showScaleMark_->isChecked() ? 1 : 0);
        sys.setNumber(24, std::round(scaleMarkTop_->value()));
        sys.setNumber(25, std::round(scaleMarkLeft_->value()));
        sys.setNumber(16, printMap_->isChecked() ? 1 : 0);
        sys.setNumber(19, std::round(scaleBox_->value()));
        if (i == selected) sys.setText(15, templateName);
    }
}

// The working sheet takes its stored sheet's layout again: the window wrote only there.
void PrintWindow::reloadWorkingLayout() {
    Workspace& ws = context_.workspace;
    const SysTable& stored = ws.stored[static_cast<std::size_t>(ws.heldSheet)].sys;
    for (int slot = 15; slot <= 28; ++slot) ws.working.sys[slot] = stored[slot];
}

void PrintWindow::closeWithButton() {
    closeMagnifier();
    runPendingClamps();
    storePageFields();
    reloadWorkingLayout();
    accept();
}

void PrintWindow::reject() {
    closeMagnifier();
    runPendingClamps();
    reloadWorkingLayout();
    QDialog::reject();
}

void PrintWindow::focusInEvent(QFocusEvent* event) {
    QDialog::focusInEvent(event);
    sizePreview();
}

bool PrintWindow::event(QEvent* event) {
    // The printer's paper may have changed elsewhere while the window was in the back.
    if (event->type() == QEvent::WindowActivate && loaded_) sizePreview();
    return QDialog::event(event);
}

}  // namespace kestrova::app
