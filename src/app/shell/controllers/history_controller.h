#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/edit/edit_history.h"
#include "core/workspace/recovery.h"

class QAction;
class QTimer;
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
    // When a recorded step reaches the recovery files: a command at once, typing after
    // a pause.
    enum class Write { Now, AfterPause };

    HistoryController(AppContext& context, QWidget* owner, std::function<GridCursor()> cursor);
    ~HistoryController() override;

    // The undo and redo menu items and their toolbar buttons (the buttons may be null).
    void setActions(QAction* undo, QAction* redo, QAction* undoButton, QAction* redoButton);

    const EditHistory& history() const { return history_; }
    Snapshot snapshot(bool allSheets = false) const;
    // One step per sheet the edit changed, named as the command.
    void record(const Snapshot& before, const QString& name, Write write = Write::Now);
    void undo();
    void redo();
    void markSaved(bool allSheets);
    // Sheets whose data differs from what their files hold; a blank unnamed sheet has
    // nothing to lose.
    bool holdsUnsavedWork(int sheet) const;
    std::vector<int> sheetsWithUnsavedWork() const;
    // The undo and redo items follow the active sheet's steps.
    void refreshActions();

    // The workspace written for recovery now (typing waits for a pause of 3 s).
    void writeRecoveryNow();
    // Offers the newest recovery a crashed program left; true when it was restored.
    bool offerRecovery();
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
    void scheduleRecovery(Write write);

    AppContext& ctx_;
    Workspace& ws_;
    QWidget* owner_;
    std::function<GridCursor()> cursor_;
    EditHistory history_;
    RecoveryFiles recoveryFiles_;
    std::optional<RecoveryLock> recoveryLock_;
    QTimer* recoveryTimer_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* undoButton_ = nullptr;
    QAction* redoButton_ = nullptr;
};

}  // namespace kestrova::app
