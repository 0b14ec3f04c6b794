/*
 * Records undoable steps for the shell and keeps the crash-recovery file in step with them.
 * Commands call snapshot() before changing the workspace and record() after; record() pairs each
 * captured sheet's old copy with its current one in the core history. record(), markSaved() and
 * restore() all refresh the undo and redo actions and end in handOverRecovery(), which writes a
 * recovery snapshot while any sheet is unsaved and removes the file once none is. The recovery
 * writer exists only when the constructor got the recovery lock, and setActions must run before
 * anything refreshes the actions.
 */
#include "app/shell/controllers/history_controller.h"

#include <unistd.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QWidget>

#include "app/common/app_context.h"
#include "app/shell/controllers/command_support.h"

namespace kestrova::app {

namespace {

QString stepToolTip(const QString& command, const std::string& step) {
    // For example, an Open step with no step name gives the command name alone; otherwise the
    // result reads "command: step".
    if (step.empty()) return command;
    return command + QStringLiteral(": ") + QString::fromStdString(step);
}

}  // namespace

const SurveySheet& heldSheet(const Workspace& ws, int sheet) {
    // The active sheet lives in working, not in stored; any other value of sheet must be a valid
    // index into stored.
    if (sheet == ws.activeSheet) return ws.working;
    return ws.stored[static_cast<std::size_t>(sheet)];
}

HistoryController::HistoryController(AppContext& context, QWidget* owner,
                                     std::function<GridCursor()> cursor)
    : QObject(owner),
      ctx_(context),
      ws_(context.workspace),
      owner_(owner),
      cursor_(std::move(cursor)) {
    // Recovery file names are made per run from the process id, so two running copies use
    // different files; without the lock, no writer is created.
    recoveryFiles_ =
        recoveryFilesFor(ctx_.programFolder, newRecoveryRunId(static_cast<long>(::getpid())));
    recoveryLock_ = RecoveryLock::acquire(recoveryFiles_);
    if (recoveryLock_) recoveryWriter_ = std::make_unique<RecoveryWriter>(recoveryFiles_);
}

HistoryController::~HistoryController() = default;

void HistoryController::setActions(QAction* undo, QAction* redo, QAction* undoButton,
                                   QAction* redoButton) {
    undo_ = undo;
    redo_ = redo;
    undoButton_ = undoButton;
    redoButton_ = redoButton;
    connect(undo_, &QAction::triggered, this, &HistoryController::undo);
    connect(redo_, &QAction::triggered, this, &HistoryController::redo);
}

HistoryController::Snapshot HistoryController::snapshot(bool allSheets) const {
    Snapshot snapshot;
    // The cursor is read before the command moves it; it becomes the "before" cursor of the active
    // sheet's step.
    snapshot.cursor = cursor_();
    if (allSheets) {
        // An all-sheet snapshot copies every sheet, taking the active one from working, for
        // commands that rewrite more than the active sheet.
        for (int s = 0; s < kSheetCount; ++s) snapshot.sheets.emplace_back(s, heldSheet(ws_, s));
    } else {
        snapshot.sheets.emplace_back(ws_.activeSheet, ws_.working);
    }
    return snapshot;
}

void HistoryController::record(const Snapshot& before, const QString& name) {
    // The cursor after the command, used only for the active sheet's step.
    const GridCursor after = cursor_();
    for (const auto& [sheet, was] : before.sheets) {
        if (sheet == ws_.activeSheet) {
            history_.record(sheet, name.toStdString(), was, heldSheet(ws_, sheet), before.cursor,
                            after);
            continue;
        }
        // A sheet written from another one keeps its own place in its grid.
        const SheetView& view = heldSheet(ws_, sheet).view;
        const GridCursor kept{view.gridRow, view.gridCol, view.gridRowSel, view.gridColSel};
        history_.record(sheet, name.toStdString(), was, heldSheet(ws_, sheet), kept, kept);
    }
    refreshActions();
    handOverRecovery();
}

void HistoryController::undo() {
    // Undo acts on the active sheet only, and moved is emitted only when there was a step to take.
    if (const auto move = history_.undo(ws_.activeSheet, ws_.working)) emit moved(*move);
}

void HistoryController::redo() {
    if (const auto move = history_.redo(ws_.activeSheet, ws_.working)) emit moved(*move);
}

void HistoryController::refreshActions() {
    const int sheet = ws_.activeSheet;
    const QString undoTip = stepToolTip(QStringLiteral("元に戻す"), history_.undoName(sheet));
    const QString redoTip = stepToolTip(QStringLiteral("やり直し"), history_.redoName(sheet));
    undo_->setEnabled(history_.canUndo(sheet));
    redo_->setEnabled(history_.canRedo(sheet));
    undo_->setToolTip(undoTip);
    redo_->setToolTip(redoTip);
    // The toolbar buttons are optional; the menu actions are not.
    if (undoButton_) undoButton_->setToolTip(undoTip);
    if (redoButton_) redoButton_->setToolTip(redoTip);
    emit stepsChanged();
}

void HistoryController::markSaved(bool allSheets) {
    if (allSheets) {
        for (int s = 0; s < kSheetCount; ++s) history_.markSaved(s);
    } else {
        history_.markSaved(ws_.activeSheet);
    }
    refreshActions();
    handOverRecovery();
}

bool HistoryController::holdsUnsavedWork(int sheet) const {
    // A sheet the history calls unsaved still counts as holding no work when it is empty and
    // unnamed, such as the blank sheet left by New.
    if (!history_.unsaved(sheet)) return false;
    const SurveySheet& held = heldSheet(ws_, sheet);
    return !(isEmptySheet(held) && held.fileName.empty());
}

std::vector<int> HistoryController::sheetsWithUnsavedWork() const {
    std::vector<int> sheets;
    for (int s = 0; s < kSheetCount; ++s)
        if (holdsUnsavedWork(s)) sheets.push_back(s);
    return sheets;
}

void HistoryController::handOverRecovery() {
    if (!recoveryWriter_) return;
    // The raw unsaved state decides, so the recovery file exists exactly while any sheet's history
    // differs from its last save.
    if (history_.anyUnsaved())
        recoveryWriter_->write(recoverySnapshot(ws_));
    else
        recoveryWriter_->remove();
}

void HistoryController::writeRecoveryNow() {
    if (!recoveryWriter_) return;
    handOverRecovery();
    // Flushes so the snapshot is on disk before this call returns.
    recoveryWriter_->flush();
}

void HistoryController::endRecovery() {
    if (!recoveryLock_) return;
    recoveryWriter_.reset();  // finishes its last request first
    // This run's files are deleted only after the writer has finished, and the lock is released
    // last.
    removeRecovery(recoveryFiles_, true);
    recoveryLock_.reset();
}

void HistoryController::restore(const Recovered& kept) {
    restoreRecovery(ws_, kept, ctx_.programFolder);
    emit recovered();
    if (kept.georefLost)
        ctx_.messages->tell(owner_, QString::fromUtf8(kRecoveryGeorefLostText),
                            QString::fromUtf8(kRecoveryCaption), MessageIcon::Warning);
    // Restored sheets start with an empty history; any that hold legs are marked unsaved, so
    // holdsUnsavedWork counts them and the recovery file is written again below.
    for (int s = 0; s < kSheetCount; ++s) {
        history_.forget(s);
        if (!isEmptySheet(heldSheet(ws_, s))) history_.markUnsaved(s);
    }
    refreshActions();
    handOverRecovery();
    emit recoverySettled();
}

// At the first activation: the newest recovery a program left that ended without
// closing. Yes puts its sheets back, unsaved; No keeps it aside under a dated name and
// says where.
bool HistoryController::offerRecovery() {
    // The missing-lock warning is given once per run, however often this is called.
    if (!recoveryLock_ && !recoveryUnwritableSaid_) {
        recoveryUnwritableSaid_ = true;
        ctx_.messages->show(
            owner_,
            QString::fromUtf8(kRecoveryUnwritableText) +
                QDir::toNativeSeparators(QString::fromStdString(ctx_.programFolder)),
            QString::fromUtf8(kRecoveryCaption), MessageIcon::Warning, MessageButtons::Ok);
    }
    const std::vector<RecoveryFiles> found = abandonedRecoveries(ctx_.programFolder);
    if (found.empty()) return false;
    const RecoveryFiles& files = found.front();
    const MessageAnswer answer = ctx_.messages->show(
        owner_, QString::fromUtf8(kRecoveryQuestionText), QString::fromUtf8(kRecoveryCaption),
        MessageIcon::Question, MessageButtons::YesNo);
    // The stamp reads as year, month and day, then hours, minutes and seconds, and names a
    // kept-aside copy.
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    // Any answer but Yes keeps the recovery aside; when keeping it fails, no message is shown.
    if (answer != MessageAnswer::Yes) {
        if (const std::optional<std::string> kept = keepRecoveryAside(files, stamp)) {
            ctx_.messages->show(
                owner_, QString::fromUtf8(kRecoveryKeptText) + QString::fromStdString(*kept),
                QString::fromUtf8(kRecoveryCaption), MessageIcon::Information, MessageButtons::Ok);
        }
        return false;
    }
    const ReadResult<Recovered> read = readRecovery(files);
    if (!read) {
        // Damaged: said so, and kept for whoever can mend it; never half-loaded.
        keepRecoveryAside(files, stamp);
        showReadError(*ctx_.messages, owner_, read.error);
        return false;
    }
    restore(*read.value);
    // The old run's files are removed only after their sheets were restored.
    removeRecovery(files, true);
    return true;
}

}  // namespace kestrova::app
