#include <unistd.h>

#include <QDateTime>
#include <QDir>

#include "app/sheets/sheet_tabs.h"
#include "app/shell/main_window.h"

namespace kestrova::app {

void MainWindow::startRecovery() {
    recoveryFiles_ =
        recoveryFilesFor(ctx_.programFolder, newRecoveryRunId(static_cast<long>(::getpid())));
    recoveryLock_ = RecoveryLock::acquire(recoveryFiles_);
    if (recoveryLock_) recoveryWriter_ = std::make_unique<RecoveryWriter>(recoveryFiles_);
}

// Every change hands the sheets over at once; the writer's thread meets the disk, so a
// value is on it within a fraction of a second and no keystroke waits for it.
void MainWindow::scheduleRecovery() {
    if (!recoveryWriter_) return;
    if (history_.anyUnsaved())
        recoveryWriter_->write(Recovered{sheetsAsTheyStand(ws_), ws_.activeSheet});
    else
        recoveryWriter_->remove();
}

void MainWindow::writeRecoveryNow() {
    if (!recoveryWriter_) return;
    scheduleRecovery();
    recoveryWriter_->flush();
}

void MainWindow::endRecovery() {
    if (!recoveryLock_) return;
    recoveryWriter_.reset();  // finishes its last request first
    removeRecovery(recoveryFiles_, true);
    recoveryLock_.reset();
}

void MainWindow::applyRecovered(const Recovered& recovered) {
    restoreRecovery(ws_, recovered, ctx_.programFolder);
    sheetTabs_->setActiveSheet(ws_.activeSheet);
    updateCaption();
    afterSheetRead();
    refreshTabToolTips();
    for (int s = 0; s < kSheetCount; ++s) {
        history_.forget(s);
        if (!isEmptySheet(sheetData(s))) history_.markUnsaved(s);
    }
    refreshUndoActions();
    scheduleRecovery();
    recomputeAndRefresh();
}

// At the first activation: the newest recovery a program left that ended without
// closing. Yes puts its sheets back, unsaved; No keeps it aside under a dated name and
// says where. A folder that takes no recovery is said here, once.
bool MainWindow::offerRecovery() {
    if (!recoveryLock_ && !recoveryUnwritableSaid_) {
        recoveryUnwritableSaid_ = true;
        ctx_.messages->show(
            this,
            QString::fromUtf8(kRecoveryUnwritableText) +
                QDir::toNativeSeparators(QString::fromStdString(ctx_.programFolder)),
            QString::fromUtf8(kRecoveryCaption), MessageIcon::Warning, MessageButtons::Ok);
    }
    const std::vector<RecoveryFiles> found = abandonedRecoveries(ctx_.programFolder);
    if (found.empty()) return false;
    const RecoveryFiles& files = found.front();
    const MessageAnswer answer = ctx_.messages->show(this, QString::fromUtf8(kRecoveryQuestionText),
                                                     QString::fromUtf8(kRecoveryCaption),
                                                     MessageIcon::Question, MessageButtons::YesNo);
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    if (answer != MessageAnswer::Yes) {
        if (const std::optional<std::string> kept = keepRecoveryAside(files, stamp)) {
            ctx_.messages->show(
                this, QString::fromUtf8(kRecoveryKeptText) + QString::fromStdString(*kept),
                QString::fromUtf8(kRecoveryCaption), MessageIcon::Information, MessageButtons::Ok);
        }
        return false;
    }
    const ReadResult<Recovered> read = readRecovery(files);
    if (!read) {
        // Damaged: said so, and kept for whoever can mend it; never half-loaded.
        keepRecoveryAside(files, stamp);
        showReadError(read.error);
        return false;
    }
    applyRecovered(*read.value);
    removeRecovery(files, true);
    return true;
}

void MainWindow::openKeptRecovery() {
    // All ten sheets are replaced: unsaved work in any of them is named first.
    if (const std::vector<int> unsaved = sheetsWithUnsavedWork();
        !unsaved.empty() && !settleUnsavedWork(unsaved))
        return;
    FileDialogRequest request;
    request.title = QString::fromUtf8(kOpenRecoveryCaption);
    request.filter =
        QStringLiteral("復元データ(%1)|%1|").arg(QString::fromUtf8(kKeptRecoveryPattern));
    request.folder = QString::fromStdString(ctx_.programFolder);
    const QString path = ctx_.fileDialogs->openFile(this, request);
    if (path.isEmpty()) return;
    const ReadResult<Recovered> read = readKeptRecovery(path.toStdString());
    if (!read) {
        showReadError(read.error);
        return;
    }
    applyRecovered(*read.value);
}

}  // namespace kestrova::app
