#include <unistd.h>

#include <QDateTime>
#include <QTimer>

#include "app/sheets/sheet_tabs.h"
#include "app/shell/main_window.h"

namespace kestrova::app {

namespace {

// Typing waits for a pause this long before the sheets are written; commands write at once.
constexpr int kRecoveryDelayMs = 3000;

}  // namespace

void MainWindow::startRecovery() {
    recoveryFiles_ =
        recoveryFilesFor(ctx_.programFolder, newRecoveryRunId(static_cast<long>(::getpid())));
    recoveryLock_ = RecoveryLock::acquire(recoveryFiles_);
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, &MainWindow::writeRecoveryNow);
}

void MainWindow::scheduleRecovery(bool now) {
    if (!recoveryLock_) return;
    if (now) {
        writeRecoveryNow();
    } else {
        recoveryTimer_->start();
    }
}

void MainWindow::writeRecoveryNow() {
    recoveryTimer_->stop();
    if (!recoveryLock_) return;
    if (!history_.anyUnsaved()) {
        removeRecovery(recoveryFiles_, false);
        return;
    }
    // A recovery that cannot be written costs nothing the user has; saving still works.
    (void)writeRecovery(recoveryFiles_, ws_);
}

void MainWindow::endRecovery() {
    if (recoveryTimer_) recoveryTimer_->stop();
    if (!recoveryLock_) return;
    removeRecovery(recoveryFiles_, true);
    recoveryLock_.reset();
}

// At the first activation: the newest recovery a program left that ended without
// closing. Yes puts its sheets back, unsaved; No keeps it aside under a dated name.
bool MainWindow::offerRecovery() {
    const std::vector<RecoveryFiles> found = abandonedRecoveries(ctx_.programFolder);
    if (found.empty()) return false;
    const RecoveryFiles& files = found.front();
    const MessageAnswer answer = ctx_.messages->show(this, QString::fromUtf8(kRecoveryQuestionText),
                                                     QString::fromUtf8(kRecoveryCaption),
                                                     MessageIcon::Question, MessageButtons::YesNo);
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    if (answer != MessageAnswer::Yes) {
        keepRecoveryAside(files, stamp);
        return false;
    }
    const ReadResult<Recovered> read = readRecovery(files);
    if (!read) {
        // Damaged: said so, and kept for whoever can mend it; never half-loaded.
        keepRecoveryAside(files, stamp);
        showReadError(read.error);
        return false;
    }
    restoreRecovery(ws_, *read.value, ctx_.programFolder);
    sheetTabs_->setActiveSheet(ws_.activeSheet);
    updateCaption();
    afterSheetRead();
    refreshTabToolTips();
    for (int s = 0; s < kSheetCount; ++s) {
        history_.forget(s);
        if (!isEmptySheet(sheetData(s))) history_.markUnsaved(s);
    }
    refreshUndoActions();
    removeRecovery(files, true);
    writeRecoveryNow();
    recomputeAndRefresh();
    return true;
}

}  // namespace kestrova::app
