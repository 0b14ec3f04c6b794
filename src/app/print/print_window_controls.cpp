// The print window's controls: how they are laid out and what each one sets off.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/common/app_context.h"
#include "app/common/twips.h"
#include "app/print/print_window.h"
#include "app/widgets/page_picture.h"
#include "app/widgets/page_preview_frame.h"
#include "app/widgets/printer_group.h"
#include "app/widgets/step_box.h"
#include "core/print/print_layout.h"

namespace kestrova::app {

namespace {

// Sizes are in twips, turned into pixels by toPixelsX and toPixelsY for this window.
constexpr double kWindowWidth = 13575;
constexpr double kWindowHeight = 6570;
constexpr double kPreviewFrameSize = 5895;
constexpr double kMagnifierWidth = 5655;
constexpr double kMagnifierHeight = 5535;
// Handed to PagePreviewFrame along with the frame and magnifier sizes.
constexpr double kPreviewDivisor = 5;

// The mnemonic in the label's text moves focus to the buddy.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The object name is taken as Latin-1 from a C string.
void name(QObject* object, const char* objectName) {
    object->setObjectName(QString::fromLatin1(objectName));
}

}  // namespace

// The printer group and the target settings stack on the left, the preview sits top-aligned on the
// right, and the buttons run along the bottom.
void PrintWindow::build() {
    auto* left = new QVBoxLayout;
    printerGroup_ = new PrinterGroup(context_.printers, *context_.messages, windowTitle(), this);
    left->addWidget(printerGroup_);
    // Stretch 1 gives the target group all the spare height of the left column.
    left->addWidget(buildTargetGroup(), 1);

    printButton_ = new QPushButton(QStringLiteral("印刷(&P)"), this);
    name(printButton_, "printButton");
    closeButton_ = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    name(closeButton_, "closeButton");
    // With autoDefault off, Enter in a box does not press print or close.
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
    // The size is fixed in twips converted for this window, so the layout cannot be resized.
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
    // The buddy is the inner edit, because that is what takes focus inside the StepBox.
    scaleLabel_ = buddyLabel(QStringLiteral("縮尺(&S)"), scaleBox_->edit(), group);
    name(scaleLabel_, "scaleLabel");
    scaleSlash_ = new QLabel(QStringLiteral("1 /"), group);
    name(scaleSlash_, "scaleSlashLabel");
    scaleRow->addWidget(scaleLabel_);
    scaleRow->addWidget(scaleSlash_);
    scaleRow->addWidget(scaleBox_);
    scaleBox_->setFixedWidth(toPixelsX(this, 1300));

    // Puts a top label and box, then a left label and box, in columns 0 to 3 of the given row.
    auto positionRow = [&](QGridLayout* grid, int row, StepBox* topBox, StepBox* leftBox,
                           QWidget* parent) {
        grid->addWidget(new QLabel(QStringLiteral("上位置"), parent), row, 0);
        grid->addWidget(topBox, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("左位置"), parent), row, 2);
        grid->addWidget(leftBox, row, 3);
    };
    auto positionBox = [&](QWidget* parent, const char* objectName) {
        // Every position box, for the template, the scale mark and the map, shares the range
        // -kPositionLimit to kPositionLimit.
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
    // Reserves room for about six characters; longer names are cut in the closed box.
    templateList_->setMinimumContentsLength(6);
    templateFolder_ = new QPushButton(QStringLiteral("..."), templateGroup_);
    name(templateFolder_, "templateFolderButton");
    templateFolder_->setToolTip(QStringLiteral("様式のﾌｫﾙﾀﾞ"));
    templateFolder_->setAutoDefault(false);
    templateFolder_->setFixedWidth(toPixelsX(this, 400));
    templateTop_ = positionBox(templateGroup_, "templateTopBox");
    templateLeft_ = positionBox(templateGroup_, "templateLeftBox");
    // Row 0 holds the tick across all four columns, row 1 the list with its folder button, and row
    // 2 the two positions.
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
    // Laid out like the template grid but without a list row, so the positions go in row 1.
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
    // Both columns stretch by 1, so page settings and sheet settings get equal widths.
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
    // The tabs are Sheet1 to SheetN, and tab index i is stored sheet i, as selectedSheet and
    // fillSheetControls assume.
    for (int s = 1; s <= kSheetCount; ++s) sheetTabs_->addTab(QStringLiteral("Sheet%1").arg(s));
    // Scroll buttons appear when kSheetCount tabs do not fit the part's width.
    sheetTabs_->setUsesScrollButtons(true);
    sheetTabs_->setExpanding(false);

    mapGroup_ = new QGroupBox(QStringLiteral("測量図の設定"), part);
    name(mapGroup_, "mapGroup");
    showMap_ = new QCheckBox(QStringLiteral("測量図の表示"), mapGroup_);
    name(showMap_, "showMapCheck");
    mapKind_ = new QComboBox(mapGroup_);
    name(mapKind_, "mapKindList");
    // fillSheetControls looks the stored kind up by this text, so a stored kind is shown only when
    // it matches one of these two items exactly.
    mapKind_->addItems({QString::fromUtf8(kMeasuredMapKind), QString::fromUtf8(kAdjustedMapKind)});
    // The minimum width comes from the list's size hint, so the longer kind name is never cut.
    mapKind_->setMinimumWidth(mapKind_->sizeHint().width());
    mapKindLabel_ = buddyLabel(QStringLiteral("図面(&H)"), mapKind_, mapGroup_);
    mapTop_ = new StepBox(100, -kPositionLimit, kPositionLimit, mapGroup_);
    name(mapTop_, "mapTopBox");
    mapLeft_ = new StepBox(100, -kPositionLimit, kPositionLimit, mapGroup_);
    name(mapLeft_, "mapLeftBox");
    moveTogetherButton_ = new QPushButton(QStringLiteral("一括移動"), mapGroup_);
    name(moveTogetherButton_, "moveTogetherButton");
    // Checkable, so its toggled signal carries the on state into moveTogether_.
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
    // The page area covers the whole captioned frame, so the page is centred in it.
    pageFrame_ = new PagePreviewFrame(kPreviewFrameSize, kPreviewDivisor,
                                      {kMagnifierWidth, kMagnifierHeight}, previewFrame_);
    // Both pictures are created and owned by pageFrame_; this window only keeps pointers to them.
    preview_ = pageFrame_->page();
    magnifier_ = pageFrame_->overlay();
    name(magnifier_, "magnifier");
    return previewFrame_;
}

void PrintWindow::connectControls() {
    // The magnifier is closed before the choice, and the paper is re-fitted once the printer is
    // chosen.
    connect(printerGroup_, &PrinterGroup::choosing, this, &PrintWindow::closeMagnifier);
    connect(printerGroup_, &PrinterGroup::chosen, this, &PrintWindow::onPrinterChosen);
    connect(printerGroup_->propertiesButton(), &QPushButton::clicked, this,
            &PrintWindow::onPrinterProperties);
    connect(scaleBox_, &StepBox::changed, this, &PrintWindow::onScaleChanged);
    connect(scaleBox_, &StepBox::left, this, &PrintWindow::onScaleLeft);
    // Each lambda binds its edge, so one handler serves both boxes.
    connect(mapTop_, &StepBox::changed, this, [this] { onMapBoxChanged(MapEdge::Top); });
    connect(mapLeft_, &StepBox::changed, this, [this] { onMapBoxChanged(MapEdge::Left); });
    connect(mapTop_, &StepBox::left, this, [this] { onMapBoxLeft(MapEdge::Top); });
    connect(mapLeft_, &StepBox::left, this, [this] { onMapBoxLeft(MapEdge::Left); });
    for (StepBox* box : {templateTop_, templateLeft_, scaleMarkTop_, scaleMarkLeft_}) {
        // box is captured by value, so each lambda keeps its own box from the loop.
        connect(box, &StepBox::changed, this, [this, box] { onPageBoxChanged(box); });
        connect(box, &StepBox::left, this, [this, box] { onPageBoxLeft(box); });
    }
    connect(sheetTabs_, &QTabBar::currentChanged, this, &PrintWindow::onTabChanged);
    // A change to printMap_ can change what is enabled and whether printing is possible, so all
    // three updates run before the redraw.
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
    // Only the ShowMap field is written, to the chosen tab's stored sheet, from an otherwise
    // default PrintLayout. filling_ keeps fillSheetControls from writing it back.
    connect(showMap_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        closeMagnifier();
        PrintLayout sheet;
        sheet.showMap = on;
        writePrintField(selectedSys(), sheet, PrintField::ShowMap);
        updateEnabling();
        updatePrintButton();
        redraw();
    });
    // Changes only whether printing is possible, so there is no redraw.
    connect(printFieldBook_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        closeMagnifier();
        PrintLayout sheet;
        sheet.printFieldBook = SysSwitch::of(on);
        writePrintField(selectedSys(), sheet, PrintField::PrintFieldBook);
        updatePrintButton();
    });
    // activated fires only on a user choice, not on setCurrentIndex in fillSheetControls, so no
    // filling_ guard is needed.
    connect(mapKind_, &QComboBox::activated, this, [this] {
        closeMagnifier();
        PrintLayout sheet;
        sheet.mapKind = mapKind_->currentText().toStdString();
        writePrintField(selectedSys(), sheet, PrintField::MapKind);
        redraw();
    });
    // Likewise fires only on a user choice, so rebuilding the list does not load the template
    // twice.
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
    // A press on the page opens the magnifier there; on the magnifier, the press and release pair
    // is read as a click or a drag.
    connect(preview_, &PagePicture::pressed, this, &PrintWindow::onPreviewClicked);
    connect(magnifier_, &PagePicture::pressed, this, &PrintWindow::onMagnifierPressed);
    connect(magnifier_, &PagePicture::released, this, &PrintWindow::onMagnifierReleased);
    connect(printButton_, &QPushButton::clicked, this, &PrintWindow::print);
    connect(closeButton_, &QPushButton::clicked, this, &PrintWindow::closeWithButton);
}

}  // namespace kestrova::app
