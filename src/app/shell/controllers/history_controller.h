#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/edit/edit_history.h"
#include "core/workspace/recovery.h"
#include "core/workspace/recovery_writer.h"

class QAction;
class QWidget;

namespace kestrova::app {

struct AppContext;

// A sheet as the commands read it: the working sheet for the active one.
const SurveySheet& heldSheet(const Workspace& ws, int sheet);

// Undo and redo of the sheets' data, and the recovery files written while any sheet
// holds unsaved steps. The window shows what a step brought back.
class HistoryController : public QObject {
    Q_OBJECT
public:
    // The sheets as an edit found them.
    struct Snapshot {
        std::vector<std::pair<int, SurveySheet>> sheets;
        GridCursor cursor;
    };
    HistoryController(AppContext& context, QWidget* owner, std::function<GridCursor()> cursor);
    ~HistoryController() override;

    // The undo and redo menu items and their toolbar buttons (the buttons may be null).
    void setActions(QAction* undo, QAction* redo, QAction* undoButton, QAction* redoButton);

    const EditHistory& history() const { return history_; }
    Snapshot snapshot(bool allSheets = false) const;
    // One step per sheet the edit changed, named as the command.
    void record(const Snapshot& before, const QString& name);
    void undo();
    void redo();
    void markSaved(bool allSheets);
    // Sheets whose data differs from what their files hold; a blank unnamed sheet has
    // nothing to lose.
    bool holdsUnsavedWork(int sheet) const;
    std::vector<int> sheetsWithUnsavedWork() const;
    // The undo and redo items follow the active sheet's steps.
    void refreshActions();

    // Hands the sheets as they stand to the recovery writer, which meets the disk on a
    // thread of its own: every change does, so no keystroke waits and a value is on the
    // disk within a fraction of a second.
    void handOverRecovery();
    // As handOverRecovery, and waits until the sheets are on the disk.
    void writeRecoveryNow();
    // Offers the newest recovery a crashed program left; true when it was restored. A
    // program folder that takes no recovery is said here, once.
    bool offerRecovery();
    // Puts recovered sheets into the workspace, unsaved (a kept recovery opened later).
    void restore(const Recovered& kept);
    // The recovery files go: the program closes normally.
    void endRecovery();

signals:
    // A step undone or redone: the working sheet holds what the step left.
    void moved(const HistoryMove& move);
    // The active sheet's steps or saved state changed (the caption follows).
    void stepsChanged();
    // A recovery was read into the sheets, to be shown; `recoverySettled` follows once
    // its steps are in place.
    void recovered();
    void recoverySettled();

private:
    AppContext& ctx_;
    Workspace& ws_;
    QWidget* owner_;
    std::function<GridCursor()> cursor_;
    EditHistory history_;
    RecoveryFiles recoveryFiles_;
    std::optional<RecoveryLock> recoveryLock_;
    std::unique_ptr<RecoveryWriter> recoveryWriter_;
    bool recoveryUnwritableSaid_ = false;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* undoButton_ = nullptr;
    QAction* redoButton_ = nullptr;
};

}  // namespace kestrova::app
