/*
 * A modal settings window for the working survey sheet. It builds four tab pages of widgets, fills
 * them from the sheet's SysTable in load(), and writes them back through storeInto() when OK or
 * the store button is pressed. While load() runs, loading_ keeps the coupling and sample handlers
 * quiet, and reformatting_ stops the interval and size handlers from reacting to their own
 * corrections. Typed numbers are checked as they change, or when a calibration box loses focus,
 * and fall back to the sheet's stored value when out of range. The closure limit lives in the
 * context rather than the sheet, and the printer choice goes straight to the context's printer
 * choice.
 */
#include "app/settings/format_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "app/common/app_context.h"
#include "app/common/print_runner.h"
#include "app/common/printer_choice.h"
#include "app/common/twips.h"
#include "app/widgets/colour_swatch.h"
#include "app/widgets/folder_label.h"
#include "app/widgets/folder_picker.h"
#include "app/widgets/paper_names.h"
#include "core/settings/closure_limit_file.h"
#include "core/settings/defaults_file.h"
#include "core/survey/map_style.h"
#include "core/survey/numbers.h"
#include "core/survey/program_settings.h"
#include "core/survey/sheet_switch.h"
#include "core/survey/sys_table.h"
#include "qtrender/font_mapping.h"

namespace kestrova::app {

namespace {

// Fixed item lists for the combo boxes, added in this order by fill(). A stored value outside a
// list is appended by selectOrAdd() instead of being lost.
const char* const kLineStyles[] = {"実線", "鎖線", "点線", "一点鎖線", "二点鎖線", "なし"};
const char* const kMarkers[] = {"点", "小丸", "中丸", "大丸", "なし"};
const char* const kLineWidths[] = {"1", "2"};
const char* const kClosureLimits[] = {"1/100", "1/200", "1/300", "1/500", "1/1000"};
const char* const kFontStyles[] = {"標準", "斜体", "太字", "太字 斜体"};
// Windows names that surveys carry and that this screen draws through substitutes.
const char* const kWindowsFonts[] = {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ 明朝",
                                     "MS UI Gothic"};

// The dialog's minimum size in twips, turned into pixels in the constructor and raised to the
// layout's size hint when that is larger.
constexpr double kDialogWidthTwips = 7605;
constexpr double kDialogHeightTwips = 3975;
// The test square: the program's 10 cm (57.1 twips to the millimetre) from (500, 500).
constexpr double kSquareFrom = 500;
// 6210 = 500 + 100 mm × 57.1, so the square's side is 5710 twips before any calibration factor is
// applied.
constexpr double kSquareTo = 6210;

// Conversions between the core's std::string and Qt strings; both directions use UTF-8, so the
// Japanese list items survive the round trip.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// N is deduced from the array, so every entry is added and callers pass no count.
template <std::size_t N>
void fill(QComboBox* box, const char* const (&items)[N]) {
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
}

// A stored value the list does not hold (a font not installed here, a style written
// by another program) is shown as an extra entry, so that OK keeps it unless changed.
void selectOrAdd(QComboBox* box, const QString& text) {
    // findText matches exactly and case-sensitively. A miss appends the text, and the index then
    // points at that new last entry.
    int index = box->findText(text);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// The whole number a box shows for a typed value, when it lies in [low, high].
std::optional<std::string> wholeNumberIn(const QString& text, int low, int high) {
    // With [1, 999], a typed 12.6 formats to "13" and is returned, while 999.6 formats to "1000"
    // and is refused.
    const std::string formatted = formatFixed(readTypedNumber(ss(text)), 0);
    // Judged after rounding, so 999.6 cannot come out as 1000.
    const double value = readLeadingNumber(formatted);
    if (value < low || value > high) return std::nullopt;
    return formatted;
}

// For example, 300 gives "1/300", the same form the fixed limit list uses, so selectOrAdd() finds
// stored standard limits in the list.
QString closureLimitText(std::int64_t limit) { return QStringLiteral("1/%1").arg(limit); }

// The notice text carries the current limit, so it is rebuilt whenever the limit box holds a new
// valid limit.
QString notifyPrecisionText(std::int64_t limit) {
    return QStringLiteral("測量精度が %1 を超えない場合は通知する(&C)")
        .arg(closureLimitText(limit));
}

// The label's mnemonic moves the focus to its buddy widget.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// findChildren searches recursively, so boxes nested in group boxes and tab pages lose their links
// to this dialog too, including the calibration lambdas.
FormatDialog::~FormatDialog() {
    // Closing hands the focus on, and a calibration box that loses it would commit into a
    // dialog whose members are gone by the time QDialog's destructor hides it.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// Widgets are created first, then load() fills them, and the size is fixed last, so the size hint
// reflects the loaded contents.
FormatDialog::FormatDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("書式"));
    setModal(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    const QString captions[] = {QStringLiteral(" 測量図 "), QStringLiteral("　ﾌｫﾝﾄ　"),
                                QStringLiteral("印刷調整"), QStringLiteral("その他")};
    QWidget* pages[4];
    // Each page index matches its caption index; the build calls below rely on this order.
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(tabs_);
        tabs_->addTab(pages[i], captions[i]);
    }
    buildLineTab(pages[0]);
    buildFontTab(pages[1]);
    buildPrintTab(pages[2]);
    buildOtherTab(pages[3]);
    // The button row below reads ok_, store_ and cancel_, which stay null until buildButtons() has
    // run.
    buildButtons();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {ok_, store_, cancel_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // load() runs only after every page exists, because it writes into widgets from all four tabs.
    load();

    // A fixed dialog of the program's size, or larger when this screen's fonts need it.
    const QSize hint = sizeHint();
    // If, say, 15 twips make a pixel, 7605 twips give 507 pixels, and a 600-pixel hint wins over
    // that.
    setFixedSize(std::max(hint.width(), toPixelsX(this, kDialogWidthTwips)),
                 std::max(hint.height(), toPixelsY(this, kDialogHeightTwips)));
}

// Builds the line group and the numbering group, then links the handlers that keep the line style
// and line width consistent.
void FormatDialog::buildLineTab(QWidget* page) {
    auto* lineGroup = new QGroupBox(QStringLiteral("線の設定"), page);
    lineStyle_ = new QComboBox(lineGroup);
    lineStyle_->setObjectName(QStringLiteral("lineStyleList"));
    fill(lineStyle_, kLineStyles);
    marker_ = new QComboBox(lineGroup);
    marker_->setObjectName(QStringLiteral("markerList"));
    fill(marker_, kMarkers);
    lineWidth_ = new QComboBox(lineGroup);
    lineWidth_->setObjectName(QStringLiteral("lineWidthList"));
    fill(lineWidth_, kLineWidths);
    lineColour_ = new ColourSwatch(lineGroup);
    lineColour_->setObjectName(QStringLiteral("lineColourSwatch"));

    auto* grid = new QGridLayout(lineGroup);
    grid->addWidget(buddyLabel(QStringLiteral("線(&L)"), lineStyle_, lineGroup), 0, 0);
    grid->addWidget(lineStyle_, 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("測点(&K)"), marker_, lineGroup), 1, 0);
    grid->addWidget(marker_, 1, 1);
    grid->addWidget(buddyLabel(QStringLiteral("幅(&B)"), lineWidth_, lineGroup), 0, 2);
    grid->addWidget(lineWidth_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("色"), lineGroup), 1, 2);
    grid->addWidget(lineColour_, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* numberGroup = new QGroupBox(QStringLiteral("測点番号の設定"), page);
    numbering_ = new QCheckBox(QStringLiteral("測点番号を表示する(&E)"), numberGroup);
    numbering_->setObjectName(QStringLiteral("numberingCheck"));
    interval_ = new QLineEdit(numberGroup);
    interval_->setObjectName(QStringLiteral("intervalBox"));
    interval_->setAlignment(Qt::AlignRight);
    interval_->setMaximumWidth(60);
    // The box's background is forced to white whether the window is active or not, and is set
    // apart only when the box is disabled.
    QPalette p = interval_->palette();
    p.setColor(QPalette::Active, QPalette::Base, Qt::white);
    p.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
    // Windows' inactive-border grey marks the box as out of use.
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(212, 208, 200));
    interval_->setPalette(p);

    auto* numberLayout = new QGridLayout(numberGroup);
    numberLayout->addWidget(numbering_, 0, 0, 1, 3);
    numberLayout->addWidget(buddyLabel(QStringLiteral("間隔(&I)"), interval_, numberGroup), 1, 0);
    numberLayout->addWidget(interval_, 1, 1);
    numberLayout->setColumnStretch(2, 1);
    numberLayout->setRowStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lineGroup);
    layout->addWidget(numberGroup);
    layout->addStretch();

    // The signals are connected after fill(), so adding the first items does not call the
    // handlers.
    connect(lineStyle_, &QComboBox::currentIndexChanged, this, &FormatDialog::onLineStyleChosen);
    connect(lineWidth_, &QComboBox::currentIndexChanged, this, &FormatDialog::onLineWidthChosen);
    connect(numbering_, &QCheckBox::toggled, this, &FormatDialog::onNumberingToggled);
    // textChanged also fires on setText, including load()'s own setText, which is why
    // onIntervalChanged needs the reformatting_ guard.
    connect(interval_, &QLineEdit::textChanged, this, &FormatDialog::onIntervalChanged);
}

// The font list holds the installed families plus each listed Windows name whose substitute family
// is installed, so a survey's stored font can be picked here.
void FormatDialog::buildFontTab(QWidget* page) {
    auto* fontGroup = new QGroupBox(QStringLiteral("ﾌｫﾝﾄの設定"), page);
    fontName_ = new QComboBox(fontGroup);
    fontName_->setObjectName(QStringLiteral("fontList"));
    QStringList families = QFontDatabase::families();
    for (const char* name : kWindowsFonts) {
        const QString stored = QString::fromUtf8(name);
        // A Windows name is added only when its substitute exists and the name is not already
        // listed, which keeps the list free of duplicates.
        if (QFontDatabase::hasFamily(substituteFamily(stored)) && !families.contains(stored))
            families << stored;
    }
    // The list is sorted after the additions, so the added names fall in among the installed ones.
    families.sort(Qt::CaseInsensitive);
    fontName_->addItems(families);
    fontName_->setMaxVisibleItems(16);
    fontName_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontName_->setMinimumContentsLength(14);
    fontStyle_ = new QComboBox(fontGroup);
    fontStyle_->setObjectName(QStringLiteral("fontStyleList"));
    fill(fontStyle_, kFontStyles);
    fontSize_ = new QComboBox(fontGroup);
    fontSize_->setObjectName(QStringLiteral("fontSizeBox"));
    // The size box is editable, but NoInsert keeps typed sizes out of the item list.
    fontSize_->setEditable(true);
    fontSize_->setInsertPolicy(QComboBox::NoInsert);
    // Offers 2, 4, …, 30, which is 15 entries; onSizeChanged accepts any whole size from 1 to 30.
    for (int size = 2; size <= 30; size += 2) fontSize_->addItem(QString::number(size));
    fontColour_ = new ColourSwatch(fontGroup);
    fontColour_->setObjectName(QStringLiteral("fontColourSwatch"));

    auto* grid = new QGridLayout(fontGroup);
    grid->addWidget(buddyLabel(QStringLiteral("ﾌｫﾝﾄ(&F)"), fontName_, fontGroup), 0, 0);
    grid->addWidget(fontName_, 0, 1, 1, 3);
    grid->addWidget(buddyLabel(QStringLiteral("ｽﾀｲﾙ(&S)"), fontStyle_, fontGroup), 1, 0);
    grid->addWidget(fontStyle_, 1, 1);
    grid->addWidget(buddyLabel(QStringLiteral("ｻｲｽﾞ(&Z)"), fontSize_, fontGroup), 1, 2);
    grid->addWidget(fontSize_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("色"), fontGroup), 2, 0);
    grid->addWidget(fontColour_, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    auto* sampleGroup = new QGroupBox(QStringLiteral("ｻﾝﾌﾟﾙ"), page);
    sample_ = new QLabel(QStringLiteral("Kestrova"), sampleGroup);
    sample_->setObjectName(QStringLiteral("sampleText"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setAutoFillBackground(true);
    sample_->setBackgroundRole(QPalette::Base);
    sample_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Large sizes are cut off rather than stretching the fixed dialog.
    sample_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    sample_->setMinimumSize(150, 60);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(sample_);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(fontGroup, 3);
    layout->addWidget(sampleGroup, 2);

    // Font size changes go through onSizeChanged, which checks the value before it redraws the
    // sample.
    connect(fontName_, &QComboBox::currentIndexChanged, this, &FormatDialog::drawSample);
    connect(fontStyle_, &QComboBox::currentIndexChanged, this, &FormatDialog::drawSample);
    connect(fontSize_, &QComboBox::editTextChanged, this, &FormatDialog::onSizeChanged);
    connect(fontColour_, &ColourSwatch::colourChanged, this, &FormatDialog::drawSample);
}

// Builds the calibration group and the printer group.
void FormatDialog::buildPrintTab(QWidget* page) {
    auto* calibrationGroup = new QGroupBox(QStringLiteral("印刷の調整"), page);
    calibrationHeight_ = new QLineEdit(calibrationGroup);
    calibrationHeight_->setObjectName(QStringLiteral("calibrationHeightBox"));
    calibrationWidth_ = new QLineEdit(calibrationGroup);
    calibrationWidth_->setObjectName(QStringLiteral("calibrationWidthBox"));
    for (QLineEdit* box : {calibrationHeight_, calibrationWidth_}) {
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(70);
        // The dialog filters these boxes' events, so FocusOut commits them in eventFilter().
        box->installEventFilter(this);
    }
    calibrated_ = new QCheckBox(QStringLiteral("調整後の図形を印刷する(&A)"), calibrationGroup);
    calibrated_->setObjectName(QStringLiteral("calibratedCheck"));
    testPrint_ = new QPushButton(QStringLiteral("ﾃｽﾄ印刷(&T)"), calibrationGroup);
    testPrint_->setObjectName(QStringLiteral("testPrintButton"));
    // A button that is not auto-default keeps Enter in a box from pressing it.
    testPrint_->setAutoDefault(false);

    auto* sizes = new QHBoxLayout;
    sizes->addWidget(buddyLabel(QStringLiteral("縦(&H)"), calibrationHeight_, calibrationGroup));
    sizes->addWidget(calibrationHeight_);
    sizes->addWidget(
        buddyLabel(QStringLiteral("cm × 横(&W)"), calibrationWidth_, calibrationGroup));
    sizes->addWidget(calibrationWidth_);
    sizes->addWidget(new QLabel(QStringLiteral("cm"), calibrationGroup));
    sizes->addStretch();
    auto* printRow = new QHBoxLayout;
    printRow->addStretch();
    printRow->addWidget(testPrint_);
    auto* calibrationLayout = new QVBoxLayout(calibrationGroup);
    calibrationLayout->addLayout(sizes);
    calibrationLayout->addWidget(calibrated_);
    calibrationLayout->addStretch();
    calibrationLayout->addLayout(printRow);

    auto* printerGroup = new QGroupBox(QStringLiteral("ﾌﾟﾘﾝﾀ"), page);
    printers_ = new QComboBox(printerGroup);
    printers_->setObjectName(QStringLiteral("printerList"));
    printers_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    printers_->setMinimumContentsLength(12);
    paper_ = new QLabel(printerGroup);
    paper_->setObjectName(QStringLiteral("paperLabel"));
    printerSettings_ = new QPushButton(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ(&P)"), printerGroup);
    printerSettings_->setObjectName(QStringLiteral("printerSettingsButton"));
    printerSettings_->setAutoDefault(false);

    auto* printerLayout = new QGridLayout(printerGroup);
    printerLayout->addWidget(buddyLabel(QStringLiteral("名前(&N):"), printers_, printerGroup), 0,
                             0);
    printerLayout->addWidget(printers_, 0, 1);
    printerLayout->addWidget(new QLabel(QStringLiteral("用紙:"), printerGroup), 1, 0);
    printerLayout->addWidget(paper_, 1, 1);
    printerLayout->setRowStretch(2, 1);
    printerLayout->addWidget(printerSettings_, 3, 1, Qt::AlignRight);
    printerLayout->setColumnStretch(1, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(calibrationGroup);
    layout->addWidget(printerGroup);

    // editingFinished and the FocusOut filter both commit a box. The member pointer picks which
    // stored calibration the box falls back to.
    connect(calibrationHeight_, &QLineEdit::editingFinished, this,
            [this] { commitCalibration(calibrationHeight_, &MapStyle::calibrationHeight); });
    connect(calibrationWidth_, &QLineEdit::editingFinished, this,
            [this] { commitCalibration(calibrationWidth_, &MapStyle::calibrationWidth); });
    connect(testPrint_, &QPushButton::clicked, this, &FormatDialog::testPrint);
    // activated fires only on a user's choice, not on the setCurrentIndex calls in load() and
    // onPrinterChosen, so reselecting there causes no recursion.
    connect(printers_, &QComboBox::activated, this, &FormatDialog::onPrinterChosen);
    connect(printerSettings_, &QPushButton::clicked, this, &FormatDialog::onPrinterSettings);
}

// Builds the notices, the program-wide closure limit, the live-update switch and the two folder
// rows.
void FormatDialog::buildOtherTab(QWidget* page) {
    notifyRadial_ = new QCheckBox(QStringLiteral("放射の解除を通知する(&R)"), page);
    notifyRadial_->setObjectName(QStringLiteral("notifyRadialCheck"));
    // The notice starts with the limit held in the context, before load() selects that limit in
    // the box.
    notifyPrecision_ = new QCheckBox(notifyPrecisionText(context_.closureLimit), page);
    notifyPrecision_->setObjectName(QStringLiteral("notifyPrecisionCheck"));
    // Program-wide, for offices whose rules ask for another limit than 1/300.
    closureLimit_ = new QComboBox(page);
    closureLimit_->setObjectName(QStringLiteral("closureLimitBox"));
    closureLimit_->setEditable(true);
    closureLimit_->setInsertPolicy(QComboBox::NoInsert);
    fill(closureLimit_, kClosureLimits);
    closureLimit_->setToolTip(
        QStringLiteral("これより低い精度を赤で示し、通知し、誤りの候補を探します。"
                       "全ての測量ﾌｧｲﾙに共通です。"));
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(buddyLabel(QStringLiteral("閉合の許容精度(&G)"), closureLimit_, page));
    limitRow->addWidget(closureLimit_);
    limitRow->addStretch();
    liveUpdate_ = new QCheckBox(QStringLiteral("測量ﾃﾞｰﾀの入力と同時に測量図を更新する(&V)"), page);
    liveUpdate_->setObjectName(QStringLiteral("liveUpdateCheck"));

    surveyFolder_ = new FolderLabel(page);
    surveyFolder_->setObjectName(QStringLiteral("surveyFolderLabel"));
    templateFolder_ = new FolderLabel(page);
    templateFolder_->setObjectName(QStringLiteral("templateFolderLabel"));
    auto* surveyBrowse = new QPushButton(QStringLiteral("参照..."), page);
    surveyBrowse->setObjectName(QStringLiteral("surveyFolderButton"));
    auto* templateBrowse = new QPushButton(QStringLiteral("参照..."), page);
    templateBrowse->setObjectName(QStringLiteral("templateFolderButton"));
    for (QPushButton* b : {surveyBrowse, templateBrowse}) b->setAutoDefault(false);

    auto* folders = new QGridLayout;
    // The folder labels' mnemonics focus the browse buttons, because the folder labels themselves
    // take no input.
    folders->addWidget(buddyLabel(QStringLiteral("測量ﾌｧｲﾙの初期ﾌｫﾙﾀﾞ(&S)"), surveyBrowse, page), 0,
                       0, 1, 2);
    folders->addWidget(surveyFolder_, 1, 0);
    folders->addWidget(surveyBrowse, 1, 1);
    folders->addWidget(buddyLabel(QStringLiteral("様式ﾌｧｲﾙ認識ﾌｫﾙﾀﾞ(&Y)"), templateBrowse, page), 2,
                       0, 1, 2);
    folders->addWidget(templateFolder_, 3, 0);
    folders->addWidget(templateBrowse, 3, 1);
    folders->setColumnStretch(0, 1);
    folders->setVerticalSpacing(2);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(notifyRadial_);
    layout->addWidget(notifyPrecision_);
    layout->addLayout(limitRow);
    layout->addWidget(liveUpdate_);
    layout->addSpacing(4);
    layout->addLayout(folders);
    layout->addStretch();

    // currentTextChanged also fires while the user types in the editable box, so the notice
    // follows each keystroke that yields a valid limit.
    connect(closureLimit_, &QComboBox::currentTextChanged, this,
            &FormatDialog::onClosureLimitEdited);
    connect(surveyBrowse, &QPushButton::clicked, this,
            [this] { browse(surveyFolder_, QStringLiteral("測量ﾌｧｲﾙの初期ﾌｫﾙﾀﾞの選択")); });
    connect(templateBrowse, &QPushButton::clicked, this,
            [this] { browse(templateFolder_, QStringLiteral("様式ﾌｧｲﾙ認識ﾌｫﾙﾀﾞの選択")); });
}

// None of the three buttons is auto-default.
void FormatDialog::buildButtons() {
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    store_ = new QPushButton(QStringLiteral("ｼｽﾃﾑ記憶"), this);
    store_->setObjectName(QStringLiteral("storeButton"));
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Enter in a box edits the box; only a click closes the dialog.
    for (QPushButton* b : {ok_, store_, cancel_}) b->setAutoDefault(false);
    // accept is virtual, so this connection runs the override that checks the closure limit before
    // closing.
    connect(ok_, &QPushButton::clicked, this, &FormatDialog::accept);
    connect(store_, &QPushButton::clicked, this, &FormatDialog::storeAsDefaults);
    connect(cancel_, &QPushButton::clicked, this, &FormatDialog::reject);
}

// Fills every widget from the working sheet and the context. The folder step runs before the
// program settings are read, and drawSample() runs once at the end, after loading_ is cleared.
void FormatDialog::load() {
    SysTable& t = context_.workspace.working.sys;
    loading_ = true;

    printers_->addItems(context_.printers.names());
    // If the context's current printer is not in the list, findText gives -1 and max() selects the
    // first printer instead.
    printers_->setCurrentIndex(std::max(0, printers_->findText(context_.printers.current())));
    showPaper();

    const MapStyle style = readMapStyle(t);
    selectOrAdd(lineStyle_, qs(style.lineStyle));
    selectOrAdd(marker_, qs(style.marker));
    selectOrAdd(lineWidth_, qs(style.lineWidth));
    lineColour_->setColour(style.lineColour);
    fontColour_->setColour(style.fontColour);
    numbering_->setChecked(style.showNumbers.ticked());
    notifyRadial_->setChecked(style.notifyRadialRelease.ticked());
    notifyPrecision_->setChecked(style.warnLowPrecision.ticked());
    // The limit comes from the context, not the sheet, because it is shared by all survey files.
    selectOrAdd(closureLimit_, closureLimitText(context_.closureLimit));
    // A folder that has gone is replaced in the working sheet before it is shown.
    replaceMissingFolders(t, context_.programFolder);
    const ProgramSettings program = readProgramSettings(t);
    calibrated_->setChecked(program.calibratedTestPrint.ticked());
    liveUpdate_->setChecked(program.liveUpdate.ticked());
    // Called directly because toggled fires only on a change. A box that stays unchecked would
    // otherwise leave the interval box enabled.
    onNumberingToggled();
    interval_->setText(qs(style.numberInterval));
    selectOrAdd(fontName_, qs(style.fontName));
    selectOrAdd(fontStyle_, qs(style.fontStyle));
    // setEditText emits editTextChanged, so onSizeChanged checks the loaded size, and its
    // drawSample returns early while loading_ is set.
    fontSize_->setEditText(qs(style.fontSize));
    // Calibrations are shown with four decimals, the same form commitCalibration writes, so a
    // later commit leaves an unchanged box alone.
    calibrationHeight_->setText(qs(formatFixed(style.calibrationHeightCm(), 4)));
    calibrationWidth_->setText(qs(formatFixed(style.calibrationWidthCm(), 4)));
    surveyFolder_->setFolder(qs(program.surveyFolder));
    templateFolder_->setFolder(qs(program.templateFolder));

    loading_ = false;
    drawSample();
}

void FormatDialog::onLineStyleChosen() {
    if (loading_) return;
    // Only solid lines can be thick.
    if (!isThickCapable(ss(lineStyle_->currentText())))
        lineWidth_->setCurrentIndex(lineWidth_->findText(QStringLiteral("1")));
}

void FormatDialog::onLineWidthChosen() {
    if (loading_) return;
    // Choosing width 2 with a style that cannot be thick switches the style to solid instead of
    // refusing the width.
    if (lineWidth_->currentText() == QStringLiteral("2") &&
        !isThickCapable(ss(lineStyle_->currentText())))
        lineStyle_->setCurrentIndex(lineStyle_->findText(QStringLiteral("実線")));
}

// A disabled interval box takes the grey ground set in buildLineTab.
void FormatDialog::onNumberingToggled() { interval_->setEnabled(numbering_->isChecked()); }

// Corrects the interval on every change. A valid value is shown in its rounded form; anything
// outside 1 to 999 is replaced by the sheet's stored interval. For example, "12.7" becomes "13",
// and "1000" becomes the stored value.
void FormatDialog::onIntervalChanged() {
    if (reformatting_) return;
    const MapStyle stored = readMapStyle(context_.workspace.working.sys);
    std::string shown =
        wholeNumberIn(interval_->text(), 1, 999).value_or(formatFixed(stored.interval(), 0));
    // Skips the rewrite when nothing changes. This also stops the recursion, since setText emits
    // textChanged again.
    if (qs(shown) == interval_->text()) return;
    reformatting_ = true;
    interval_->setText(qs(shown));
    reformatting_ = false;
}

// Works like onIntervalChanged with the range 1 to 30 and the stored font points. The sample is
// redrawn even when the text was just corrected.
void FormatDialog::onSizeChanged() {
    if (!reformatting_) {
        const MapStyle stored = readMapStyle(context_.workspace.working.sys);
        std::string shown = wholeNumberIn(fontSize_->currentText(), 1, 30)
                                .value_or(formatFixed(stored.fontPoints(), 0));
        if (qs(shown) != fontSize_->currentText()) {
            reformatting_ = true;
            fontSize_->setEditText(qs(shown));
            reformatting_ = false;
        }
    }
    drawSample();
}

// Normalizes a calibration box to four decimals, for example "10" becomes "10.0000". A value
// outside the open range (0, 1000) is replaced by the sheet's stored value for the field named by
// `stored`.
void FormatDialog::commitCalibration(QLineEdit* box, std::string MapStyle::*stored) {
    std::string shown = formatFixed(readTypedNumber(ss(box->text())), 4);
    const double value = readLeadingNumber(shown);
    // Written as a negated range test so a NaN, which fails every comparison, also falls back.
    if (!(value > 0 && value < 1000)) {
        const MapStyle style = readMapStyle(context_.workspace.working.sys);
        shown = formatFixed(readLeadingNumber(style.*stored), 4);
    }
    // The text is set only when it differs, so a box already in normal form keeps its cursor.
    if (qs(shown) != box->text()) box->setText(qs(shown));
}

// Rebuilds the sample's font and colour from the current font boxes, through the same FontSpec
// mapping used for drawing.
void FormatDialog::drawSample() {
    if (loading_) return;
    FontSpec spec;
    spec.name = ss(fontName_->currentText());
    spec.size = readTypedNumber(ss(fontSize_->currentText()));
    const FontStyleFlags style = fontStyleFromName(ss(fontStyle_->currentText()));
    spec.bold = style.bold;
    spec.italic = style.italic;
    sample_->setFont(fontForSpec(spec));
    QPalette p = sample_->palette();
    // On its white ground the label writes in the Text colour.
    p.setColor(QPalette::WindowText, toQColor(fontColour_->colour()));
    p.setColor(QPalette::Text, toQColor(fontColour_->colour()));
    sample_->setPalette(p);
}

void FormatDialog::showPaper() {
    // Shows the paper of the chosen printer's current page layout; it is called after every
    // printer change or page setup.
    paper_->setText(paperName(windowsPaperCode(context_.printers.pageLayout().pageSize())));
}

void FormatDialog::onPrinterChosen(int index) {
    // The printer chosen here is the one the test print and later print runs use.
    context_.printers.choose(printers_->itemText(index));
    // The box is reselected from what the context reports, so it shows the printer actually in use
    // even if the choice did not take.
    printers_->setCurrentIndex(std::max(0, printers_->findText(context_.printers.current())));
    showPaper();
}

void FormatDialog::onPrinterSettings() {
    // The page setup may change the paper, so the label is refreshed afterwards.
    context_.printers.editPageSetup(this);
    showPaper();
}

void FormatDialog::browse(FolderLabel* label, const QString& caption) {
    // The picker starts at the label's folder. The label changes only on acceptance, and nothing
    // is stored until OK or the store button.
    FolderPicker picker(caption, label->folder(), this);
    if (picker.exec() == QDialog::Accepted) label->setFolder(picker.chosenFolder());
}

// Commits a calibration box when it loses focus. The base result is returned, so the event is
// never consumed here.
bool FormatDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == calibrationHeight_)
            commitCalibration(calibrationHeight_, &MapStyle::calibrationHeight);
        else if (watched == calibrationWidth_)
            commitCalibration(calibrationWidth_, &MapStyle::calibrationWidth);
    }
    return QDialog::eventFilter(watched, event);
}

void FormatDialog::onClosureLimitEdited() {
    // The notice's number follows the limit as soon as the box holds one.
    if (auto limit = parseClosureLimit(ss(closureLimit_->currentText())))
        notifyPrecision_->setText(notifyPrecisionText(*limit));
}

// Checks the limit before OK stores anything. A bad limit shows its tab and the rule, then selects
// the text. An unchanged limit writes nothing. A new one is kept in the context, and written to
// its file only when writeSettingsFiles is set.
bool FormatDialog::commitClosureLimit() {
    const std::optional<std::int64_t> limit = parseClosureLimit(ss(closureLimit_->currentText()));
    if (!limit) {
        // The box's parent is the tab page itself, so this switches to the tab that holds the
        // limit.
        tabs_->setCurrentWidget(closureLimit_->parentWidget());
        context_.messages->tell(this, QString::fromUtf8(kClosureLimitRule), QStringLiteral("書式"),
                                MessageIcon::Exclamation);
        closureLimit_->setFocus();
        closureLimit_->lineEdit()->selectAll();
        return false;
    }
    if (*limit == context_.closureLimit) return true;
    context_.closureLimit = *limit;
    // With file writing off, the new limit lasts only for this run.
    if (!context_.writeSettingsFiles) return true;
    // A failed write is reported but still returns true, so OK goes ahead with the limit kept in
    // memory.
    if (WriteResult written = saveClosureLimit(*limit, context_.programFolder); !written)
        context_.messages->tell(
            this,
            QStringLiteral("閉合の許容精度をファイル closure.ini に書き込めませんでした。"
                           "次の起動では 1/300 に戻ります。\n%1")
                .arg(QString::fromStdString(written.error)),
            QStringLiteral("書式"), MessageIcon::Critical);
    return true;
}

// Writes every widget's value into the given table. Both calibration boxes are committed first, so
// only normalized or fallback values are stored.
void FormatDialog::storeInto(SysTable& t) {
    // A box still holding the focus has not been checked yet.
    commitCalibration(calibrationHeight_, &MapStyle::calibrationHeight);
    commitCalibration(calibrationWidth_, &MapStyle::calibrationWidth);
    MapStyle style;  // from the defaults, so slot 14 says the folders and switches follow
    style.lineStyle = ss(lineStyle_->currentText());
    style.marker = ss(marker_->currentText());
    style.lineWidth = ss(lineWidth_->currentText());
    style.lineColour = lineColour_->colour();
    style.showNumbers = SysSwitch::of(numbering_->isChecked());
    style.numberInterval = ss(interval_->text());
    style.fontName = ss(fontName_->currentText());
    style.fontStyle = ss(fontStyle_->currentText());
    style.fontSize = ss(fontSize_->currentText());
    style.fontColour = fontColour_->colour();
    style.notifyRadialRelease = SysSwitch::of(notifyRadial_->isChecked());
    style.warnLowPrecision = SysSwitch::of(notifyPrecision_->isChecked());
    // These texts are already in four-decimal form because of the commits above.
    style.calibrationHeight = ss(calibrationHeight_->text());
    style.calibrationWidth = ss(calibrationWidth_->text());
    writeMapStyle(t, style);
    ProgramSettings program;
    program.surveyFolder = ss(surveyFolder_->folder());
    program.templateFolder = ss(templateFolder_->folder());
    program.calibratedTestPrint = SysSwitch::of(calibrated_->isChecked());
    program.liveUpdate = SysSwitch::of(liveUpdate_->isChecked());
    writeProgramSettings(t, program);
}

void FormatDialog::accept() {
    // The limit is checked first, so a bad limit leaves every sheet untouched and the dialog open.
    if (!commitClosureLimit()) return;
    Workspace& ws = context_.workspace;
    storeInto(ws.working.sys);
    // Runs after storeInto, so the program-wide values are spread from the freshly written working
    // sheet.
    shareProgramWideSlots(ws);
    QDialog::accept();
}

// Asks first, then writes the dialog into the working sheet and the defaults file. The closure
// limit is not committed on this path.
void FormatDialog::storeAsDefaults() {
    const QString question = QStringLiteral("ｼｽﾃﾑの初期値として記憶します。\n\nよろしいですか？");
    if (context_.messages->ask(this, question, QStringLiteral("ｼｽﾃﾑ記憶")) != MessageAnswer::Yes)
        return;
    SysTable& t = context_.workspace.working.sys;
    storeInto(t);
    // The user believes the defaults are kept: a file that could not be written is said.
    if (WriteResult written = writeProgramDefaults(t, context_.programFolder); !written)
        context_.messages->tell(
            this,
            QStringLiteral("初期設定ファイル system.dll に書き込めませんでした。\n%1")
                .arg(QString::fromStdString(written.error)),
            QStringLiteral("ｼｽﾃﾑ記憶"), MessageIcon::Critical);
}

// Asks first, then commits both boxes and prints the square, scaled by 10 cm divided by each
// calibration when calibrated printing is on.
void FormatDialog::testPrint() {
    const bool calibrated = calibrated_->isChecked();
    const QString question = (calibrated ? QStringLiteral("調整後") : QStringLiteral("調整前")) +
                             QStringLiteral("の図形を印刷します。よろしいですか？");
    if (context_.messages->ask(this, question, QStringLiteral("印刷の調整")) != MessageAnswer::Yes)
        return;
    commitCalibration(calibrationHeight_, &MapStyle::calibrationHeight);
    commitCalibration(calibrationWidth_, &MapStyle::calibrationWidth);
    double fx = 1.0;
    double fy = 1.0;
    // For example, a calibration width of 10.2 cm gives fx ≈ 0.9804, so x runs from about 490 to
    // 6088 and the side shrinks from 5710 to about 5598 twips.
    if (calibrated) {
        const double width = readTypedNumber(ss(calibrationWidth_->text()));
        const double height = readTypedNumber(ss(calibrationHeight_->text()));
        // A stored calibration of 0 would put the square at infinity.
        if (width > 0) fx = 10.0 / width;
        if (height > 0) fy = 10.0 / height;
    }
    const QString caption = QStringLiteral("印刷の調整");
    // The caption string is passed twice in the job's arguments; the drawing callback uses fx and
    // fy by reference.
    runPrintJob(context_, this, {caption, surveyFolder_->folder(), caption},
                [&](DrawSurface& surface, const QPageLayout&) {
                    surface.setForeColour(0);
                    surface.setPen(PenStyle::Solid, 1);
                    surface.box(kSquareFrom * fx, kSquareFrom * fy, kSquareTo * fx, kSquareTo * fy,
                                false);
                });
}

}  // namespace kestrova::app
