// The editing commands: rows, radial shots, traverse conversion, back-sight and
// increase/decrease. Core changes the sheet; this side asks first and shows the result.
#include <QAction>
#include <QKeyEvent>
#include <QTableWidgetItem>

#include "app/common/toolbar_icons.h"
#include "app/edit/increase_decrease_dialog.h"
#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/shell/main_window.h"
#include "core/edit/back_sight.h"
#include "core/edit/radial.h"
#include "core/edit/row_commands.h"
#include "core/edit/traverse_conversion.h"

namespace kestrova::app {

namespace {

// The entry box holds the focus nearly all the time, and a line edit claims Ctrl+C and
// Ctrl+V for its own text: the row commands' shortcuts must win while they are enabled.
class MenuShortcutsFirst : public QObject {
public:
    MenuShortcutsFirst(QList<QAction*> actions, QObject* parent)
        : QObject(parent), actions_(std::move(actions)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* a : actions_) {
            if (a->isEnabled() && a->shortcut() == pressed) {
                event->ignore();  // not taken by the box, so the shortcut goes through
                return true;
            }
        }
        return false;
    }

private:
    QList<QAction*> actions_;
};

QColor colourOf(unsigned bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace

void MainWindow::connectEditCommands() {
    connect(action(Command::CopyRows), &QAction::triggered, this, &MainWindow::copyRows);
    connect(action(Command::PasteRows), &QAction::triggered, this, &MainWindow::pasteRows);
    connect(action(Command::InsertRows), &QAction::triggered, this, &MainWindow::insertRows);
    connect(action(Command::DeleteRows), &QAction::triggered, this, &MainWindow::deleteRows);
    connect(action(Command::ToggleRadial), &QAction::triggered, this,
            &MainWindow::toggleRadialLine);
    connect(action(Command::ConvertToTraverse), &QAction::triggered, this,
            &MainWindow::convertRadialsToTraverse);
    connect(action(Command::BackSight), &QAction::triggered, this, &MainWindow::backSightRows);
    connect(action(Command::IncreaseDecrease), &QAction::triggered, this,
            &MainWindow::increaseDecrease);
    entryBox_->installEventFilter(
        new MenuShortcutsFirst({action(Command::CopyRows), action(Command::PasteRows)}, entryBox_));
}

// The grid's cursor cell and the other end of its selection, as the commands read them.
GridSelection MainWindow::gridSelection() const {
    const GridCell cursor = grid_->current();
    const SurveyGrid::Selection s = grid_->selection();
    GridCell end{s.lineFrom == cursor.line ? s.lineTo : s.lineFrom,
                 s.colFrom == cursor.col ? s.colTo : s.colFrom};
    return {cursor, end};
}

// No prompt goes on; a refusal is shown and stops; a question goes on only on Yes.
bool MainWindow::promptAllows(const std::optional<Prompt>& prompt) {
    if (!prompt) return true;
    const QString text = QString::fromStdString(prompt->text);
    const QString caption = QString::fromStdString(prompt->caption);
    if (prompt->kind == PromptKind::Refusal) {
        ctx_.messages->tell(this, text, caption, MessageIcon::Warning);
        return false;
    }
    return ctx_.messages->ask(this, text, caption) == MessageAnswer::Yes;
}

// Grid lines rewritten from the working sheet (red labels for radial shots), then
// cursor, selection and entry box as the command left them.
void MainWindow::applyEditOutcome(const EditOutcome& outcome) {
    const int top = grid_->topLine();
    grid_->rebuild(ws_.working);
    grid_->setTopLine(top);
    const GridSelection& sel = outcome.selection;
    grid_->setCurrent(sel.cursor, false);
    grid_->selectRange(sel.cursor.line, sel.cursor.col, sel.end.line, sel.end.col);
    if (outcome.editText) entryBox_->setText(QString::fromStdString(*outcome.editText));
    grid_->keepCurrentVisible();
}

void MainWindow::finishEditCommand(Redraw redraw) {
    switch (redraw) {
        case Redraw::Draw:
            recomputeAndDraw();
            break;
        case Redraw::DrawQuietly: {
            FlagSpan quiet(ws_.commandInProgress);
            recomputeAndDraw();
            break;
        }
        case Redraw::OnFocus:
            redrawOnFocus_ = true;
            break;
    }
    entryBox_->setFocus();
    entryBox_->selectAll();
}

void MainWindow::copyRows() {
    ws_.rowClipboard = copyLines(ws_.working, gridSelection());
    action(Command::PasteRows)->setEnabled(true);
    if (QAction* button = toolButtons_[indexOf(Command::PasteRows)])
        button->setIcon(toolbarIcon(commandInfo(Command::PasteRows).key,
                                    commandInfo(Command::PasteRows).glyph));
    entryBox_->setFocus();
    entryBox_->selectAll();
}

void MainWindow::pasteRows() {
    if (ws_.rowClipboard.empty()) return;
    if (!promptAllows(pastePrompt(ws_.working, ws_.rowClipboard))) return;
    const EditSnapshot before = snapshotBeforeEdit();
    const auto outcome = pasteLines(ws_.working, gridSelection(), ws_.rowClipboard);
    if (!outcome) return;
    applyEditOutcome(*outcome);
    recordEdit(before, commandInfo(Command::PasteRows).toolTip);
    finishEditCommand(outcome->redraw);
}

void MainWindow::insertRows() {
    const GridSelection sel = gridSelection();
    if (!promptAllows(insertPrompt(ws_.working, sel))) return;
    const EditSnapshot before = snapshotBeforeEdit();
    const auto outcome = insertLines(ws_.working, sel);
    if (!outcome) return;
    applyEditOutcome(*outcome);
    recordEdit(before, commandInfo(Command::InsertRows).toolTip);
    finishEditCommand(outcome->redraw);
}

void MainWindow::deleteRows() {
    // Only the open line: nothing to delete, nothing to ask.
    if (ws_.working.rowCount <= 1) return;
    const GridSelection sel = gridSelection();
    if (!promptAllows(deletePrompt(ws_.working))) return;
    const EditSnapshot before = snapshotBeforeEdit();
    const auto outcome = deleteLines(ws_.working, sel);
    if (!outcome) return;
    applyEditOutcome(*outcome);
    recordEdit(before, commandInfo(Command::DeleteRows).toolTip);
    finishEditCommand(outcome->redraw);
}

void MainWindow::toggleRadialLine() {
    const EditSnapshot before = snapshotBeforeEdit();
    const auto outcome = toggleRadial(ws_.working, gridSelection());
    if (!outcome) return;
    applyEditOutcome(*outcome);
    recordEdit(before, commandInfo(Command::ToggleRadial).toolTip);
    finishEditCommand(outcome->redraw);
}

void MainWindow::convertRadialsToTraverse() {
    // The save-only copy moves the grid's selection through the stored view; the
    // user's own is the one to keep.
    const GridSelection sel = gridSelection();
    saveOnlyCopy();
    if (!promptAllows(conversionPrompt())) return;
    EditSnapshot before = snapshotBeforeEdit();
    before.cursor = {sel.cursor.line, sel.cursor.col, sel.end.line, sel.end.col};
    const EditOutcome outcome = convertToTraverse(ws_.working, sel);
    applyEditOutcome(outcome);
    recordEdit(before, commandInfo(Command::ConvertToTraverse).toolTip);
    finishEditCommand(outcome.redraw);
}

void MainWindow::backSightRows() {
    const GridSelection sel = gridSelection();
    if (!promptAllows(backSightPrompt(ws_.working))) return;
    const EditSnapshot before = snapshotBeforeEdit();
    const EditOutcome outcome = backSight(ws_.working, sel);
    applyEditOutcome(outcome);
    recordEdit(before, commandInfo(Command::BackSight).toolTip);
    finishEditCommand(outcome.redraw);
}

void MainWindow::increaseDecrease() {
    auto applied = [this](const EditOutcome& outcome) {
        applyEditOutcome(outcome);
        // The changed cursor cell stands out until the cursor moves on.
        const GridCell c = outcome.selection.cursor;
        if (QTableWidgetItem* item = grid_->item(c.line - 1, c.col)) {
            item->setBackground(colourOf(kIncreaseDecreaseCursorColour));
            item->setForeground(Qt::white);
        }
        finishEditCommand(outcome.redraw);
    };
    IncreaseDecreaseDialog dialog(increaseAmounts_, ws_.working, gridSelection(), *ctx_.messages,
                                  applied, this);
    // Every change the dialog made is one step.
    const EditSnapshot before = snapshotBeforeEdit();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    recordEdit(before, commandInfo(Command::IncreaseDecrease).toolTip);
    if (!accepted) return;
    // The entry box's focus redraws the map; when the focus never left it (or comes
    // back only later) the redraw is made here, once.
    entryBox_->setFocus();
    if (redrawOnFocus_) onEntryFocused();
}

}  // namespace kestrova::app
