// The split command: routing, and the preview the split window shows on the map.
#include <QRadioButton>

#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/shell/main_window.h"
#include "app/split/split_window.h"
#include "core/edit/split_survey.h"
#include "core/render/split_preview.h"

namespace kestrova::app {

void MainWindow::splitSurvey() {
    if (!canStartSplit(ws_.working)) return;
    FlagSpan span(ws_.commandInProgress);
    const int cursorLine = grid_->current().line;
    saveOnlyCopy();
    const std::optional<int> freeSheet = freeSheetForSplit(ws_);
    if (!freeSheet) {
        ctx_.messages->tell(this, QString::fromUtf8(kNoFreeSheetText),
                            QString::fromUtf8(kSplitCaption), MessageIcon::Warning);
        entryBox_->setFocus();
        return;
    }
    SplitMapHooks hooks{[this] { redrawMapInView(); },
                        [this](int s, int t) { showSplitPreview(s, t); },
                        [this] { hideSplitCut(); }};
    SplitWindow window(ws_, *freeSheet, cursorLine, selectedView() == MapView::Closure,
                       *ctx_.messages, std::move(hooks), this);
    const EditSnapshot before = snapshotBeforeEdit(true);
    if (window.exec() == QDialog::Accepted) {
        recordEdit(before, commandInfo(Command::SplitSurvey).toolTip);
        refreshTabToolTips();  // the sheet written has no file name any more
        redrawMapInView();
        ctx_.messages->tell(this, QString::fromStdString(splitDoneText(*freeSheet)),
                            QString::fromUtf8(kSplitCaption), MessageIcon::Information);
    }
    entryBox_->setFocus();
}

// The selected view drawn again as it stands (the traverse is current), which drops
// any colouring drawn over it.
void MainWindow::redrawMapInView() {
    drawSelectedView();
    markAndCentre(false);
}

void MainWindow::showSplitPreview(int s, int t) {
    // The marking overlay goes first, so an earlier preview does not pile up under
    // this one.
    markCurrentPoint();
    MapCanvas* canvas = mapPanel_->canvas();
    drawSplitPreview(canvas->picture(), ws_.working, lastLayout_, s, t);
    if (const auto cut = splitPreviewLine(ws_.working, lastLayout_, s, t))
        canvas->setOverlayLine(
            CanvasLine{cut->from.x, cut->from.y, cut->to.x, cut->to.y, cut->colour, cut->pen});
    else
        canvas->setOverlayLine(std::nullopt);
    canvas->update();
}

void MainWindow::hideSplitCut() { mapPanel_->canvas()->setOverlayLine(std::nullopt); }

}  // namespace kestrova::app
