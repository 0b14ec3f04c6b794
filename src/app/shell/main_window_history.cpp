/*
 * Keeps one undo history per sheet and ties it to the menus, the toolbar and the entry box. An
 * edit takes a snapshot of the sheets it may touch before changing them, and recordEdit then hands
 * each before-and-after pair, with the cursor, to history_. The snapshot and the record must
 * bracket the change in that order. Undo and redo rewrite ws_.working, and showHistoryMove
 * rebuilds the grid, cursor and captions from it. After each step, refreshUndoActions reads the
 * active sheet's history into the actions and tooltips, and the recovery copy is handed over
 * again.
 */
#include <QAction>
#include <QKeyEvent>
#include <algorithm>

#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/shell/main_window.h"

namespace kestrova::app {

namespace {

// Ctrl+Z in the entry box undoes the typing first, as a text box does; with nothing
// typed since the box was filled, the key goes to the sheet's history.
class HistoryKeysAfterTyping : public QObject {
public:
    // Parented to the box, so the filter is destroyed with it.
    HistoryKeysAfterTyping(QLineEdit* box, QAction* undo, QAction* redo)
        : QObject(box), box_(box), undo_(undo), redo_(redo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only ShortcutOverride is examined: it reaches the focused widget before a shortcut
        // fires, so deciding here picks between the box's own undo and the menu action.
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        const bool undo = pressed == undo_->shortcut();
        const bool redo = pressed == redo_->shortcut();
        // Returning false lets the event reach the box, which keeps the key for its own text undo
        // or redo.
        if ((undo && box_->isUndoAvailable()) || (redo && box_->isRedoAvailable())) return false;
        if (undo || redo) {
            event->ignore();  // not the box's: the menu's shortcut takes it
            return true;
        }
        return false;
    }

private:
    QLineEdit* box_;
    QAction* undo_;
    QAction* redo_;
};

// For example, "元に戻す" with the step "値の入力" gives "元に戻す: 値の入力"; with no step name only the command
// is shown.
QString stepToolTip(const QString& command, const std::string& step) {
    if (step.empty()) return command;
    return command + QStringLiteral(": ") + QString::fromStdString(step);
}

}  // namespace

void MainWindow::connectHistoryCommands() {
    connect(action(Command::Undo), &QAction::triggered, this, &MainWindow::undoEdit);
    connect(action(Command::Redo), &QAction::triggered, this, &MainWindow::redoEdit);
    entryBox_->installEventFilter(
        new HistoryKeysAfterTyping(entryBox_, action(Command::Undo), action(Command::Redo)));
    // The actions start in the state of the active sheet's history.
    refreshUndoActions();
}

// The active sheet is edited in ws_.working, so its entry in ws_.stored is not read. The sheet
// number is used unchecked as an index and must lie in 0..kSheetCount-1.
const SurveySheet& MainWindow::sheetData(int sheet) const {
    if (sheet == ws_.activeSheet) return ws_.working;
    return ws_.stored[static_cast<std::size_t>(sheet)];
}

GridCursor MainWindow::gridCursor() const {
    const GridSelection s = gridSelection();
    return {s.cursor.line, s.cursor.col, s.end.line, s.end.col};
}

// With allSheets, every one of the kSheetCount sheets is copied, for commands that write beyond
// the active sheet; otherwise only the working copy is taken.
MainWindow::EditSnapshot MainWindow::snapshotBeforeEdit(bool allSheets) const {
    EditSnapshot snapshot;
    snapshot.cursor = gridCursor();
    if (allSheets) {
        for (int s = 0; s < kSheetCount; ++s) snapshot.sheets.emplace_back(s, sheetData(s));
    } else {
        snapshot.sheets.emplace_back(ws_.activeSheet, ws_.working);
    }
    return snapshot;
}

// Must run after the change, so that sheetData gives the new state beside the snapshot's old one.
// Each snapshotted sheet gets its own step under the same name.
void MainWindow::recordEdit(const EditSnapshot& before, const QString& name) {
    const GridCursor after = gridCursor();
    for (const auto& [sheet, was] : before.sheets) {
        if (sheet == ws_.activeSheet) {
            history_.record(sheet, name.toStdString(), was, sheetData(sheet), before.cursor, after);
            continue;
        }
        // A sheet written from another one keeps its own place in its grid.
        const SheetView& view = sheetData(sheet).view;
        const GridCursor kept{view.gridRow, view.gridCol, view.gridRowSel, view.gridColSel};
        history_.record(sheet, name.toStdString(), was, sheetData(sheet), kept, kept);
    }
    refreshUndoActions();
    scheduleRecovery();
}

void MainWindow::undoEdit() {
    if (const auto move = history_.undo(ws_.activeSheet, ws_.working)) showHistoryMove(*move);
}

void MainWindow::redoEdit() {
    if (const auto move = history_.redo(ws_.activeSheet, ws_.working)) showHistoryMove(*move);
}

// The sheet as the step left it: grid, cursor and selection, name, results and map.
void MainWindow::showHistoryMove(const HistoryMove& move) {
    // The top line is kept across the rebuild so the grid does not jump.
    const int top = grid_->topLine();
    grid_->rebuild(ws_.working);
    grid_->setTopLine(top);
    const int lines = grid_->rowCount();
    // The recorded cursor may lie outside the rebuilt grid. A line of 12 in a grid of 8 rows
    // becomes 8, and columns are held between kColAzimuth and kColSlope.
    const GridCell cursor{std::clamp(move.cursor.line, 1, lines),
                          std::clamp(move.cursor.col, int(kColAzimuth), int(kColSlope))};
    grid_->setCurrent(cursor, false);
    grid_->selectRange(cursor.line, cursor.col, std::clamp(move.cursor.lineSel, 1, lines),
                       std::clamp(move.cursor.colSel, int(kColAzimuth), int(kColSlope)));
    showCurrentCellInEntryBox();
    grid_->keepCurrentVisible();
    updateCaption();
    refreshTabToolTips();
    zoomSlider_->setEnabled(selectedView() != MapView::Closure && !isWorkingEmpty());
    refreshUndoActions();
    scheduleRecovery();
    finishEditCommand(Redraw::DrawQuietly);
}

void MainWindow::refreshUndoActions() {
    const int sheet = ws_.activeSheet;
    const QString undoTip = stepToolTip(QStringLiteral("元に戻す"), history_.undoName(sheet));
    const QString redoTip = stepToolTip(QStringLiteral("やり直し"), history_.redoName(sheet));
    action(Command::Undo)->setEnabled(history_.canUndo(sheet));
    action(Command::Redo)->setEnabled(history_.canRedo(sheet));
    action(Command::Undo)->setToolTip(undoTip);
    action(Command::Redo)->setToolTip(redoTip);
    if (QAction* b = toolButtons_[indexOf(Command::Undo)]) b->setToolTip(undoTip);
    if (QAction* b = toolButtons_[indexOf(Command::Redo)]) b->setToolTip(redoTip);
    updateCaption();
}

// With allSheets every sheet's history is marked saved, else only the active one. The recovery
// copy is then handed over again and is removed once nothing is unsaved.
void MainWindow::markSheetsSaved(bool allSheets) {
    if (allSheets) {
        for (int s = 0; s < kSheetCount; ++s) history_.markSaved(s);
    } else {
        history_.markSaved(ws_.activeSheet);
    }
    refreshUndoActions();
    scheduleRecovery();
}

}  // namespace kestrova::app
