/*
 * Runs the template designer dialog: a panel that edits one numbered template item at a time, a
 * scaled page preview and an optional full-size zoom view. loadItem() fills the panel from the
 * current item under the loading_ guard, so the boxes' change reports are not taken as edits;
 * beforeEdit() returns false while that guard is set and closes the zoom, and afterEdit()
 * refreshes the panel and redraws. Item commands work on d_.tmpl and d_.currentItem and end by
 * reloading the panel. The preview redraws the template each time but keeps the stored sheets'
 * maps as a separate layer, replaced only when the overlay is switched.
 */
#include "app/designer/designer_window.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <cmath>

#include "app/common/app_context.h"
#include "app/designer/designer_text.h"
#include "app/designer/position_dialog.h"
#include "app/widgets/page_picture.h"
#include "app/widgets/page_preview_frame.h"
#include "app/widgets/printer_group.h"
#include "app/widgets/step_box.h"
#include "core/survey/numbers.h"
#include "core/template/draw_template.h"
#include "qtrender/font_mapping.h"

namespace kestrova::app {

namespace {

// A box shows the leading-number value of its field: "1500", "12.5".
QString numberShown(double v) { return QString::number(v, 'g', 15); }

// The sample box shows 鎖線 as dashes and 点線 as dots, as the names say; the page keeps
// the patterns templates have always printed with, which have these two the other way.
PenStyle sampleStyle(const std::string& style) {
    if (style == "鎖線") return PenStyle::Dash;
    if (style == "点線") return PenStyle::Dot;
    // Any other name takes the page's own mapping; an unknown name draws solid.
    return templatePenStyle(style).value_or(PenStyle::Solid);
}

// The screen's families by their own names: Qt tells two foundries' fonts of one name
// apart with a tag ("C059 [UKWN]") that is no font name a template could hold.
QStringList screenFamilies() {
    // Strips one trailing bracketed tag and the spaces before it; static so the pattern is
    // compiled once.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList out;
    for (QString family : QFontDatabase::families()) {
        family.remove(foundry);
        // Two foundries of one family collapse into a single entry, kept in the order the database
        // gives.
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

    // Print layouts and sheet results are read once here; the map overlay reuses them while the
    // dialog is open.
    const auto& stored = context_.workspace.stored;
    layouts_ = readPrintLayouts(stored);
    results_ = computeSheetResults(stored);

    // Stays disabled until copyCurrentItem() fills the item clipboard.
    pasteAction_->setEnabled(false);
    // Filling the lists selects their first entries: nothing of that is an edit.
    loading_ = true;
    for (const QString& family : screenFamilies()) fontList_->addItem(family, family);
    // Fifteen sizes, 2 to 30 in steps of 2.
    for (int size = 2; size <= 30; size += 2) sizeBox_->addItem(QString::number(size));
    // The circle kind lists every style, which loadItem() relies on when allStyles is set.
    fillStyles(ItemKind::Circle);
    loading_ = false;
    // The preview is sized to the printer page before the first item is drawn into it.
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
// The item panel

void DesignerWindow::fillStyles(ItemKind kind) {
    // Saves loading_ rather than clearing it, since loadItem() calls this while already loading.
    const bool was = loading_;
    loading_ = true;
    const QString shown = styleList_->currentText();
    styleList_->clear();
    for (std::string_view s : styleNamesFor(kind)) styleList_->addItem(q(s));
    // Keeps the shown style when the new list has it; otherwise findText() gives −1 and max()
    // falls back to the first entry.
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
    // Set after fillStyles(), which could only keep the previously shown style.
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
    // refreshPanel() still runs under the guard, so its enabling changes and sample drawing raise
    // no edits.
    refreshPanel();
    loading_ = false;
    // The guard is off before the preview redraws.
    redraw();
}

// The item's font by its own name. One the screen lacks joins the list with the font it
// is drawn and printed with, so the user sees both and choosing it again keeps the name.
void DesignerWindow::showFont(const QString& family) {
    // Matched by item data, the real name, so an entry added for a missing font is found again: a
    // missing "Foo" is listed as "Foo (X で代用)" with data "Foo", X being the font drawn instead.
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
    // End Y applies only to a line; for a circle end X is the radius, and its label changes to say
    // so.
    endY_->setEnabled(kind == ItemKind::Line);
    endYLabel_->setEnabled(kind == ItemKind::Line);
    endXLabel_->setText(kind == ItemKind::Circle ? QStringLiteral("半径(&R):")
                                                 : QStringLiteral("終了Ｘ位置(&R):"));
    itemNumber_->setText(QString::number(d_.currentItem));
    // Item 1 has no previous item to duplicate.
    duplicateButton_->setEnabled(d_.currentItem != 1);
    swapButton_->setEnabled(kind == ItemKind::Line);
    drawSample();
}

void DesignerWindow::drawSample() {
    const ItemKind kind = itemKind(item());
    const std::string style = styleList_->currentText().toStdString();
    const std::string shownText = textBox_->currentText().toStdString();
    // The leading number of the size text; zero or less is drawn as size 1.
    const double size = readLeadingNumber(sizeBox_->currentText().toStdString());
    // The item's own font name: the list cannot show a font the screen lacks.
    const std::string font = item().fontName;
    // For a circle the end-X box holds the radius; a negative value draws radius 0.
    const double radius = endX_->value();
    sample_->draw([&](DrawSurface& s) {
        const SurfaceSize box = s.size();
        s.setForeColour(0);
        if (kind == ItemKind::Text) {
            s.setFont(FontSpec{font, size > 0 ? size : 1.0, false, false});
            // Text starts 100 units in and is centred vertically by its measured height.
            s.moveTo(100, (box.height - s.textHeight(shownText)) / 2);
            s.printText(shownText);
            return;
        }
        // Only the filled-circle style gives a solid fill.
        const bool filled = style == kFilledCircleStyle;
        s.setPen(sampleStyle(style), 1);
        s.setFill(filled ? FillStyle::Solid : FillStyle::Transparent, 0);
        if (kind == ItemKind::Circle) {
            s.circle(box.width / 2, box.height / 2, std::max(0.0, radius));
        } else {
            // A line sample is a fixed horizontal stroke that shows only the pen style.
            s.line(100, 488, 4595, 488);
        }
    });
}

bool DesignerWindow::beforeEdit() {
    // False while the panel is being filled, so a change made by loading is not taken as an edit.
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
    // Numbers outside 1..kTemplateItemCount are clamped: 0 goes to item 1.
    d_.currentItem = std::clamp(number, 1, kTemplateItemCount);
    loadItem();
    focusKind();
}

void DesignerWindow::goAfterLastUsed() { goToItem(itemAfterLastUsed(d_.tmpl)); }

// ---------------------------------------------------------------------------------
// Item commands

void DesignerWindow::duplicatePrevious() {
    closeZoom();
    // Item 1 has no previous item, so nothing is asked.
    if (d_.currentItem == 1) return;
    if (context_.messages->ask(this, q(kDuplicateItemText), q(kDuplicateItemCaption)) ==
        MessageAnswer::Yes)
        duplicatePreviousItem(d_.tmpl, d_.currentItem);
    // The panel is reloaded whatever the answer.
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
    // Copies the whole item; a later paste overwrites the current item with it.
    d_.itemClipboard = item();
    pasteAction_->setEnabled(true);
    loadItem();
}

void DesignerWindow::pasteItem() {
    closeZoom();
    // Nothing has been copied yet.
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
    // Assigns readout_ to the part `target` names, then returns focus to the kind buttons as
    // goToItem() does.
    assignItemPosition(item(), target, readout_);
    loadItem();
    focusKind();
}

void DesignerWindow::showPopup(const QPoint& global) {
    const bool line = itemKind(item()) == ItemKind::Line;
    // The end and both-ends entries apply only to lines.
    assignEnd_->setVisible(line);
    assignBoth_->setVisible(line);
    coordMenu_->popup(global);
}

// ---------------------------------------------------------------------------------
// Preview and zoom view

void DesignerWindow::sizePreview() {
    // The preview frame takes the printable area of the current printer, in twips.
    previewFrame_->fitPage(context_.printers.pageSizeTwips());
    printerGroup_->showPaper();
}

void DesignerWindow::redraw() {
    const Workspace& ws = context_.workspace;
    TemplateDrawOptions options;
    options.divisor = kDesignerPreviewDivisor;
    options.sysTable = &ws.working.sys;
    options.highlightItem = d_.currentItem;
    // The ten maps do not change while the designer is open: they are drawn once, as a
    // layer over the template, and a keystroke redraws the template alone.
    if (overlay_ != previewHasMaps_) {
        previewHasMaps_ = overlay_;
        if (overlay_) {
            preview_->setLayer([this](DrawSurface& surface) {
                // Reads the stored sheets whenever the layer is drawn, at the preview's divisor
                // and with no shift.
                composeMapOverlay(surface, context_.workspace.stored, layouts_, results_,
                                  kDesignerPreviewDivisor, 0, 0);
            });
        } else {
            preview_->setLayer({});
        }
    }
    preview_->draw([&](DrawSurface& surface) { drawTemplate(surface, d_.tmpl, options); });
    // An open zoom view follows every redraw.
    if (zoom_) drawZoom();
}

void DesignerWindow::openZoom(double x, double y) {
    // Opened at the page point (x, y), given the preview's size in twips.
    zoom_ = openZoomView(x, y, preview_->widthTwips(), preview_->heightTwips(),
                         context_.workspace.working.sys);
    previewFrame_->showOverlay();
    drawZoom();
}

void DesignerWindow::drawZoom() {
    const Workspace& ws = context_.workspace;
    // The page point (0, 0) in zoom-view twips; the page is drawn at full size.
    const MapPoint origin = zoom_->fromPage(0, 0);
    TemplateDrawOptions options;
    // Divisor 1 draws at full size; the template and the map overlay both shift by origin so they
    // line up.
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
    // An empty zoom_ is what redraw() and every later closeZoom() test.
    zoom_.reset();
    previewFrame_->hideOverlay();
}

void DesignerWindow::toggleMapOverlay() {
    closeZoom();
    overlay_ = !overlay_;
    overlayAction_->setChecked(overlay_);
    // The button may be absent, so it is synced only when present.
    if (overlayButton_) overlayButton_->setChecked(overlay_);
    refreshPanel();
    redraw();
}

void DesignerWindow::restoreOverlayFromButton() {
    // A missing button reads as overlay off.
    overlay_ = overlayButton_ && overlayButton_->isChecked();
    overlayAction_->setChecked(overlay_);
    redraw();
}

}  // namespace kestrova::app
