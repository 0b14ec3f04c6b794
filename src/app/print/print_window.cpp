/*
 * Lays out, previews and prints the map page and field books for the stored sheets. open()
 * computes the sheet results once, loads the template list, fills the page-wide controls from the
 * working sheet and the per-sheet controls from the chosen tab's stored sheet, then draws. Each
 * position or scale box has two handlers. "changed" stores what was typed unless it is a lone sign
 * or empty. "left" clamps the value and sets the text again, which re-enters "changed". filling_
 * keeps handlers from writing while controls are filled by code, and loaded_ holds off drawing
 * until open() ends.
 */
#include "app/print/print_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <cmath>

#include "app/common/app_context.h"
#include "app/common/print_runner.h"
#include "app/print/join_window.h"
#include "app/widgets/folder_picker.h"
#include "app/widgets/page_picture.h"
#include "app/widgets/page_preview_frame.h"
#include "app/widgets/printer_group.h"
#include "app/widgets/step_box.h"
#include "core/print/print_layout.h"
#include "core/print/print_run.h"
#include "core/render/map_layout.h"
#include "core/survey/map_style.h"
#include "core/survey/numbers.h"
#include "core/survey/program_settings.h"
#include "core/template/template_file.h"
#include "core/template/template_folder.h"

namespace kestrova::app {

namespace {

const QString kCaption = QStringLiteral("印刷");

// std::llround rounds halves away from zero, so 1234.5 gives "1235" and -2.5 gives "-3", with no
// decimals ever shown.
QString wholeNumber(double value) {
    return QString::number(static_cast<long long>(std::llround(value)));
}

// A typed position that is not a number yet: a lone sign or nothing.
bool stillTyping(const QString& text) {
    // The test is made on the trimmed text after asciiFromFullWidth, not on the raw input, so
    // surrounding spaces do not stop a lone sign from counting.
    const QString t = QString::fromStdString(asciiFromFullWidth(text.trimmed().toStdString()));
    return t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+");
}

}  // namespace

// The widgets are built before any signal is connected. open() runs last, with every handler live;
// filling_ and loaded_ keep those handlers quiet while it fills the controls.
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

// The stored sheets belong to the shared workspace, so per-sheet edits written through this
// reference outlive the window.
StoredSheets& PrintWindow::sheets() { return context_.workspace.stored; }

SysTable& PrintWindow::selectedSys() {
    // selectedSheet() never returns below zero, so this indexes the first sheet even when no tab
    // is current.
    return sheets()[static_cast<std::size_t>(selectedSheet())].sys;
}

// ---------------------------------------------------------------------------------
// Opening

void PrintWindow::open() {
    // Each opening starts with maps moving one sheet at a time.
    moveTogether_ = false;
    Workspace& ws = context_.workspace;
    // Computed once here and reused by every preview and magnifier drawing.
    results_ = computeSheetResults(ws.stored);
    // Centres the dialog on its owner's frame. An owner centred at (800, 500) and a 900×440 dialog
    // put the dialog's corner at (350, 280).
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    // The folder is repaired before rebuildTemplateList reads the list from it.
    repairTemplateFolder(ws, context_.programFolder);
    rebuildTemplateList();
    // Page-wide controls come from the working sheet, while per-sheet ones below come from the
    // stored sheet of the tab.
    fillPageControls(ws.working.sys);

    // The sheet the main window shows: its layout is the one the user means to edit.
    filling_ = true;
    // An out-of-range activeSheet still lands on a tab: 12 becomes kSheetCount - 1. With filling_
    // set, onTabChanged returns at once, and the next line fills the controls.
    sheetTabs_->setCurrentIndex(std::clamp(ws.activeSheet, 0, kSheetCount - 1));
    filling_ = false;
    fillSheetControls(selectedSheet());

    // The page is fitted to the current paper before the first draw, so it is not drawn at a stale
    // size.
    sizePreview();
    updateEnabling();
    updatePrintButton();
    // Set just before the first redraw, so every redraw triggered by the fills above returned
    // without drawing.
    loaded_ = true;
    redraw();
}

void PrintWindow::rebuildTemplateList() {
    const Workspace& ws = context_.workspace;
    const std::string folder = templateFolderOf(ws.working.sys, context_.programFolder);
    // If list.selected is -1, QComboBox shows no item, and loadSelectedTemplate then leaves the
    // template empty.
    const TemplateList list = listTemplates(folder, readPrintLayout(ws.working.sys).templateName);
    templateList_->clear();
    for (const std::string& n : list.names) templateList_->addItem(QString::fromStdString(n));
    templateList_->setCurrentIndex(list.selected);
    loadSelectedTemplate();
}

void PrintWindow::loadSelectedTemplate() {
    const Workspace& ws = context_.workspace;
    // The folder comes from the sheet the main window shows, not from the working sheet that
    // rebuildTemplateList uses.
    const SysTable& shown = ws.stored[static_cast<std::size_t>(ws.activeSheet)].sys;
    // Cleared first, so no choice or a failed read leaves an empty template rather than the
    // previous one.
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
    // fill does not raise "changed", so no rescale runs while the window opens. For example, a
    // stored "2500" makes lastScale_ 2500, and a later 5000 rescales the maps from 2500 to 5000.
    scaleBox_->fill(wholeNumber(lastScale_));
    showScaleMark_->setChecked(l.showScaleMark);
    scaleMarkTop_->fill(wholeNumber(l.scaleMarkTop));
    scaleMarkLeft_->fill(wholeNumber(l.scaleMarkLeft));
    showTemplate_->setChecked(l.showTemplate);
    templateTop_->fill(wholeNumber(l.templateTop));
    templateLeft_->fill(wholeNumber(l.templateLeft));
}

void PrintWindow::fillSheetControls(int sheet) {
    // Reads the stored sheet of the tab, not the working sheet, because per-sheet edits are
    // written there.
    const PrintLayout l = readPrintLayout(sheets()[static_cast<std::size_t>(sheet)].sys);
    // While set, the showMap_, printFieldBook_ and map-box handlers return without writing back
    // the values just read.
    filling_ = true;
    mapTop_->fill(wholeNumber(l.mapTop));
    mapLeft_->fill(wholeNumber(l.mapLeft));
    const int kind = mapKind_->findText(QString::fromStdString(l.mapKind));
    // A stored kind that matches neither list entry leaves the combo box on its previous choice.
    if (kind >= 0) mapKind_->setCurrentIndex(kind);
    showMap_->setChecked(l.showMap);
    printFieldBook_->setChecked(l.printFieldBook.ticked());
    filling_ = false;
}

// ---------------------------------------------------------------------------------
// The page

void PrintWindow::sizePreview() {
    // The magnifier stays below the frame's caption, which stays readable.
    QStyleOptionGroupBox frame;
    // The option is set up like previewFrame_ itself, with its caption, so the style reports the
    // content rectangle below that caption.
    frame.initFrom(previewFrame_);
    frame.text = previewFrame_->title();
    frame.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect inside = previewFrame_->style()->subControlRect(
        QStyle::CC_GroupBox, &frame, QStyle::SC_GroupBoxContents, previewFrame_);
    pageFrame_->setOverlayBand(inside.top(), inside.height());
    // The page is scaled to the current printer's paper size in twips.
    pageFrame_->fitPage(context_.printers.pageSizeTwips());
    printerGroup_->showPaper();
}

// Page-wide settings are read from the controls, not from the stored sheets, so the preview shows
// page-wide edits that have not been stored yet.
PageRequest PrintWindow::pageRequest(PageTarget target) const {
    PageRequest r;
    r.target = target;
    // The scale goes as raw text; composePage parses it.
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
    // Nothing is drawn with map printing off; updateEnabling hides the page in that case.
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

// printMap_ gates every control here, and each section's own tick gates its inner controls. With
// the page ticked and showMap_ unticked, mapGroup_ and showMap_ stay usable, but the kind, join
// and map positions are greyed.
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
    pageFrame_->setPageShown(page);
}

void PrintWindow::updatePrintButton() {
    printButton_->setEnabled(printButtonEnabled(sheets(), pageChecks()));
}

// currentIndex() is -1 when no tab is current, which maps to sheet 0.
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
    // Re-fitted and redrawn after the page setup, so the preview follows any new paper size or
    // orientation.
    sizePreview();
    redraw();
}

void PrintWindow::onScaleChanged() {
    closeMagnifier();
    const double typed = std::round(scaleBox_->value());
    // A scale that rounds to 0, such as empty text, moves no map and keeps lastScale_, but the
    // page is still redrawn.
    if (typed != 0.0) {
        const int anchor = selectedSheet();
        // The anchor's boxes may hold what was typed and not yet stored.
        if (!stillTyping(mapTop_->text()))
            setMapPosition(sheets(), anchor, MapEdge::Top, std::round(mapTop_->value()), false);
        if (!stillTyping(mapLeft_->text()))
            setMapPosition(sheets(), anchor, MapEdge::Left, std::round(mapLeft_->value()), false);
        // Going from lastScale_ 1000 to a typed 2000 rescales the maps for 2000 around the anchor
        // sheet. lastScale_ then becomes 2000, so the next change starts from there.
        rescaleMaps(sheets(), anchor, lastScale_, typed);
        lastScale_ = typed;
        const QString shown = wholeNumber(typed);
        // Text such as "1500.4" is replaced by "1500". fill raises no "changed", so this does not
        // re-enter the handler.
        if (scaleBox_->text() != shown) scaleBox_->fill(shown);
    }
    redraw();
}

void PrintWindow::onScaleLeft() {
    // Text such as "1234.6" becomes "1235" even when it is inside the allowed range.
    const double clamped = clampScale(std::round(scaleBox_->value()));
    const QString shown = wholeNumber(clamped);
    // Through the change handler, so a clamped scale moves the maps like a typed one.
    if (scaleBox_->text() != shown) scaleBox_->edit()->setText(shown);
}

void PrintWindow::onMapBoxChanged(MapEdge edge) {
    // Skipped while fillSheetControls loads a tab, so the values just read are not written back.
    if (filling_) return;
    closeMagnifier();
    StepBox* box = mapBox(edge);
    // Typing "-5" passes through "-" without storing anything; the sheet keeps its last position
    // until a number is there.
    if (stillTyping(box->text())) return;
    const double value = std::round(box->value());
    const QString shown = wholeNumber(value);
    if (box->text() != shown) box->fill(shown);
    // Passes moveTogether_, which the toggle button sets, whereas onScaleChanged always passes
    // false for the same call.
    setMapPosition(sheets(), selectedSheet(), edge, value, moveTogether_);
    redraw();
}

void PrintWindow::onMapBoxLeft(MapEdge edge) {
    StepBox* box = mapBox(edge);
    const QString shown = wholeNumber(clampPosition(std::round(box->value())));
    // setText re-enters onMapBoxChanged, which stores and draws the clamped value.
    if (box->text() != shown) box->edit()->setText(shown);
}

void PrintWindow::onPageBoxChanged(StepBox* box) {
    closeMagnifier();
    if (stillTyping(box->text())) return;
    // Nothing is stored here: page-wide values are read back from the boxes by pageRequest and, on
    // closing, by storePageFields.
    const QString shown = wholeNumber(box->value());
    if (box->text() != shown) box->fill(shown);
    redraw();
}

void PrintWindow::onPageBoxLeft(StepBox* box) {
    const QString shown = wholeNumber(clampPosition(std::round(box->value())));
    if (box->text() != shown) box->edit()->setText(shown);
}

void PrintWindow::onTabChanged(int sheet) {
    // Guards against the tab switch made by open().
    if (filling_) return;
    closeMagnifier();
    fillSheetControls(sheet);
    updateEnabling();
    redraw();
}

void PrintWindow::onTemplateFolder() {
    closeMagnifier();
    FolderPicker picker(context_.workspace, this);
    // The picker works on the workspace; the list is reloaded only when the picker is accepted.
    if (picker.exec() != QDialog::Accepted) return;
    rebuildTemplateList();
    redraw();
}

void PrintWindow::onJoin() {
    closeMagnifier();
    JoinWindow join(sheets(), selectedSheet(), scaleBox_->text(), this);
    // Cancelling, or a join that yields no offsets, leaves both boxes as they were.
    if (join.exec() != QDialog::Accepted || !join.offsets()) return;
    // As typed: the boxes store them (whole numbers) and redraw.
    mapTop_->edit()->setText(QString::number(join.offsets()->top, 'f', 9));
    mapLeft_->edit()->setText(QString::number(join.offsets()->left, 'f', 9));
}

// ---------------------------------------------------------------------------------
// The magnifier

bool PrintWindow::magnifierShown() const { return pageFrame_->overlayShown(); }

void PrintWindow::onPreviewClicked(double x, double y) {
    magnifierX_ = x;
    magnifierY_ = y;
    showMagnifier();
}

void PrintWindow::showMagnifier() {
    // The calibration comes from the working sheet's map style, so it is the same whichever tab is
    // chosen.
    const MapCalibration cal = mapCalibration(readMapStyle(context_.workspace.working.sys));
    const MagnifierView view =
        magnifierView(magnifierX_, magnifierY_, preview_->widthTwips(), preview_->heightTwips(),
                      magnifier_->widthTwips(), magnifier_->heightTwips(), cal.fx, cal.fy);
    // The centre is replaced by the one magnifierView returns, so the next drag starts from what
    // is actually shown.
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
    pageFrame_->showOverlay();
}

void PrintWindow::closeMagnifier() { pageFrame_->hideOverlay(); }

void PrintWindow::onMagnifierPressed(double x, double y) {
    pressX_ = x;
    pressY_ = y;
}

void PrintWindow::onMagnifierReleased(double x, double y) {
    // A press and release at the same point is a click, which closes the magnifier.
    if (x == pressX_ && y == pressY_) {
        closeMagnifier();
        return;
    }
    // The page follows the mouse.
    magnifierX_ -= (x - pressX_) / pageFrame_->divisor();
    magnifierY_ -= (y - pressY_) / pageFrame_->divisor();
    showMagnifier();
}

// ---------------------------------------------------------------------------------
// Printing and closing

void PrintWindow::runPendingClamps() {
    // A box still being edited may not have reported leaving it. The scale runs first, so the maps
    // are rescaled before their positions are clamped and stored.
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
    // Any answer other than Yes cancels, with the clamps already applied.
    if (context_.messages->ask(this, question, kCaption) != MessageAnswer::Yes) return;

    // A PDF goes beside the survey by default, as the workbook does.
    const Workspace& ws = context_.workspace;
    const QString surveyFile = QString::fromStdString(ws.working.fileName);
    // An unsaved survey has no file name, so the survey folder from the program settings is used
    // instead.
    const QString folder =
        surveyFile.isEmpty()
            ? QString::fromStdString(readProgramSettings(ws.working.sys).surveyFolder)
            : QFileInfo(surveyFile).absolutePath();
    const bool started = runPrintJob(
        context_, this, {QStringLiteral("施業図"), folder, kCaption},
        [this](DrawSurface& surface, const QPageLayout& paper) {
            // The field book breaks its pages by the paper's full height.
            const double paperHeight = paper.fullRect(QPageLayout::Point).height() * 20.0;
            StoredSheets& s = sheets();
            // The sheets and controls are read when the job calls this, not when print() started.
            printRun(surface, s, readPrintLayouts(s), template_, pageRequest(PageTarget::Printer),
                     printMap_->isChecked(), paperHeight);
        });
    // When the job does not start, the preview is left as it was.
    if (!started) return;
    redraw();
}

void PrintWindow::storePageFields() {
    PrintLayout page;
    page.templateName = templateList_->currentText().toStdString();
    page.printMap = printMap_->isChecked();
    // The scale is stored as whole-number text, for example "2500".
    page.scaleDenominator = wholeNumber(std::round(scaleBox_->value())).toStdString();
    page.showScaleMark = showScaleMark_->isChecked();
    page.scaleMarkTop = std::round(scaleMarkTop_->value());
    page.scaleMarkLeft = std::round(scaleMarkLeft_->value());
    page.showTemplate = showTemplate_->isChecked();
    page.templateTop = std::round(templateTop_->value());
    page.templateLeft = std::round(templateLeft_->value());
    const int selected = selectedSheet();
    // Page-wide fields go to every sheet, but the template name goes only to the chosen tab's
    // sheet.
    for (int i = 0; i < kSheetCount; ++i) {
        SysTable& sys = sheets()[static_cast<std::size_t>(i)].sys;
        for (PrintField field : kPageWideFields) writePrintField(sys, page, field);
        if (i == selected) writePrintField(sys, page, PrintField::TemplateName);
    }
}

// The working sheet takes its stored sheet's layout again: the window wrote only there.
void PrintWindow::reloadWorkingLayout() {
    Workspace& ws = context_.workspace;
    // heldSheet picks the stored sheet whose layout the working sheet takes.
    copyPrintLayout(ws.stored[static_cast<std::size_t>(ws.heldSheet)].sys, ws.working.sys);
}

void PrintWindow::closeWithButton() {
    closeMagnifier();
    // Clamps run before storing, so the stored page-wide values are the clamped ones; the reload
    // comes last so the working sheet gets them.
    runPendingClamps();
    storePageFields();
    reloadWorkingLayout();
    accept();
}

void PrintWindow::reject() {
    closeMagnifier();
    // The clamps still run because their map-box handlers store per-sheet positions. Page-wide
    // values are dropped only because storePageFields is not called.
    runPendingClamps();
    reloadWorkingLayout();
    QDialog::reject();
}

void PrintWindow::focusInEvent(QFocusEvent* event) {
    QDialog::focusInEvent(event);
    // Re-fits the page when focus returns, since the paper may have changed.
    sizePreview();
}

bool PrintWindow::event(QEvent* event) {
    // The printer's paper may have changed elsewhere while the window was in the back.
    if (event->type() == QEvent::WindowActivate && loaded_) sizePreview();
    return QDialog::event(event);
}

}  // namespace kestrova::app
