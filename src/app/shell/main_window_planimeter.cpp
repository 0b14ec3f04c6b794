// 森林ﾌﾟﾗﾆﾒｰﾀｰ: the planimeter window, opened over a disabled main window, and the
// sheet it hands back.
#include <QAction>
#include <QWindow>

#include "app/entry/entry_box.h"
#include "app/planimeter/planimeter_window.h"
#include "app/shell/main_window.h"

namespace kestrova::app {

// The stored sheets made current, then the planimeter as a window of its own over
// this one, which stays disabled until it closes.
void MainWindow::openPlanimeter() {
    if (planimeter_) return;
    saveOnlyCopy();
    planimeterBefore_ = snapshotBeforeEdit();
    auto* window = new PlanimeterWindow(ctx_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->winId();
    if (window->windowHandle() && windowHandle())
        window->windowHandle()->setTransientParent(windowHandle());
    planimeter_ = window;
    connect(window, &PlanimeterWindow::finished, this, &MainWindow::onPlanimeterFinished);
    connect(window, &PlanimeterWindow::handedOver, this, &MainWindow::onPlanimeterHandedOver);
    setEnabled(false);
    window->show();
    window->activateWindow();
}

// Minimized, the planimeter hands over: this window minimizes in its place and is
// usable again until it is restored.
void MainWindow::onPlanimeterHandedOver() {
    setEnabled(true);
    showMinimized();
}

// This window restored while the planimeter was handed over: it shows again.
bool MainWindow::bringPlanimeterBack() {
    if (!planimeter_ || !planimeter_->handedBack()) return false;
    setEnabled(false);
    planimeter_->comeBack();
    return true;
}

// The active sheet shown again: after a transfer from its first line at 100 % in the
// measured map, else as it was; the figures are recomputed without the low-precision
// warning, which belongs to entries made in the grid.
void MainWindow::onPlanimeterFinished(bool transferred) {
    setEnabled(true);
    if (transferred) {
        afterSheetRead();
        if (planimeterBefore_) recordEdit(*planimeterBefore_, QStringLiteral("測量ﾃﾞｰﾀの移行"));
    } else {
        saveOnlyCopy();
    }
    planimeterBefore_.reset();
    activateWindow();
    entryBox_->setFocus();
}

}  // namespace kestrova::app
