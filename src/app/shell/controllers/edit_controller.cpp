/*
 * Runs the main window's row and entry editing commands against the workspace's working survey.
 * connectCommands ties the menu actions, entry box, grid, history controller and clipboard to the
 * slots here. Most commands share one order: an optional prompt, a history snapshot, a core edit
 * on ws.working, applyEditOutcome to rebuild the grid, a history record, and finishEditCommand to
 * redraw the map and return the focus to the entry box. Two event filters on the entry box decide
 * whether the box or a menu action gets the copy, paste, undo and redo keys.
 */
#include "app/shell/controllers/edit_controller.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSlider>
#include <QTableWidgetItem>
#include <algorithm>
#include <functional>

#include "app/common/file_dialog_service.h"
#include "app/common/message_service.h"
#include "app/common/toolbar_icons.h"
#include "app/edit/increase_decrease_dialog.h"
#include "app/edit/paste_legs_dialog.h"
#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/shell/controllers/command_support.h"
#include "app/shell/controllers/history_controller.h"
#include "app/shell/controllers/map_controller.h"
#include "app/shell/controllers/sheet_controller.h"
#include "app/shell/controllers/shell_parts.h"
#include "core/edit/back_sight.h"
#include "core/edit/grid_entry.h"
#include "core/edit/radial.h"
#include "core/edit/row_commands.h"
#include "core/edit/split_survey.h"
#include "core/edit/traverse_conversion.h"
#include "core/import/import_reason.h"
#include "core/import/leg_import.h"
#include "core/survey/program_settings.h"

namespace kestrova::app {

namespace {

// The entry box holds the focus nearly all the time, and a line edit claims Ctrl+C and
// Ctrl+V for its own text: the row commands' shortcuts must win while they are enabled.
// `beforePaste` runs first when the paste key is pressed: the clipboard may have changed
// a moment ago, before its notice came. A single value on the clipboard is the box's own:
// the user pastes one figure where one figure is typed.
class MenuShortcutsFirst : public QObject {
public:
    MenuShortcutsFirst(QList<QAction*> actions, QAction* paste, std::function<void()> beforePaste,
                       std::function<bool()> boxTakesPaste, QObject* parent)
        : QObject(parent),
          actions_(std::move(actions)),
          paste_(paste),
          beforePaste_(std::move(beforePaste)),
          boxTakesPaste_(std::move(boxTakesPaste)) {}

protected:
    // For a ShortcutOverride, ignoring the event and returning true hides the key from the line
    // edit, so the action's shortcut fires. Returning false lets the line edit claim the key as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        // The clipboard state is refreshed before the check, so the paste action's enabled state
        // and the single-figure test both see the current text.
        if (pressed == paste_->shortcut()) {
            beforePaste_();
            if (boxTakesPaste_()) return false;
        }
        // Only enabled actions win: with paste disabled, Ctrl+V stays with the box.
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
    QAction* paste_;
    std::function<void()> beforePaste_;
    std::function<bool()> boxTakesPaste_;
};

// Ctrl+Z in the entry box undoes the typing first, as a text box does; with nothing
// typed since the box was filled, the key goes to the sheet's history.
class HistoryKeysAfterTyping : public QObject {
public:
    HistoryKeysAfterTyping(QLineEdit* box, QAction* undo, QAction* redo)
        : QObject(box), box_(box), undo_(undo), redo_(redo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        const bool undo = pressed == undo_->shortcut();
        const bool redo = pressed == redo_->shortcut();
        // Only when the box has typing to undo or redo does it keep the key.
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

// The lowest byte is red, the next green, the third blue. For example, 0x00FF8000 gives red 0x00,
// green 0x80 and blue 0xFF.
QColor colourOf(unsigned bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace

EditController::EditController(ShellParts& parts, HistoryController& history,
                               SheetController& sheets, MapController& map, QObject* parent)
    : QObject(parent), parts_(parts), history_(history), sheets_(sheets), map_(map) {}

void EditController::connectCommands() {
    auto wire = [this](Command command, void (EditController::*slot)()) {
        connect(parts_.action(command), &QAction::triggered, this, slot);
    };
    wire(Command::CopyRows, &EditController::copyRows);
    wire(Command::PasteRows, &EditController::pasteRows);
    wire(Command::InsertRows, &EditController::insertRows);
    wire(Command::DeleteRows, &EditController::deleteRows);
    wire(Command::ToggleRadial, &EditController::toggleRadialLine);
    wire(Command::ConvertToTraverse, &EditController::convertRadialsToTraverse);
    wire(Command::BackSight, &EditController::backSightRows);
    wire(Command::IncreaseDecrease, &EditController::increaseDecrease);
    wire(Command::ImportLegs, &EditController::importLegFile);
    EntryBox* box = parts_.entryBox;
    // The filter takes the box as its QObject parent, so it is deleted with the box.
    box->installEventFilter(new MenuShortcutsFirst(
        {parts_.action(Command::CopyRows), parts_.action(Command::PasteRows)},
        parts_.action(Command::PasteRows), [this] { refreshPasteAction(); },
        [this] {
            // One figure: no line break and nothing that parts figures.
            static const QRegularExpression parts(QStringLiteral("[\\s,;\\x{3000}]"));
            // clipboardLegText returns empty when the copied rows are still pending and the
            // clipboard is unchanged, so that case never counts as one figure.
            const QString text = clipboardLegText().trimmed();
            // "12.5" goes to the box, while "12.5,3" or two lines go to the paste command.
            return !text.isEmpty() && !text.contains(parts);
        },
        box));
    // Installed last, so it sees the undo and redo keys first.
    box->installEventFilter(new HistoryKeysAfterTyping(box, parts_.action(Command::Undo),
                                                       parts_.action(Command::Redo)));
    connect(box, &EntryBox::entered, this, &EditController::onEnter);
    connect(parts_.grid, &SurveyGrid::cellPicked, this, &EditController::onCellPicked);
    connect(&history_, &HistoryController::moved, this, &EditController::showHistoryMove);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &EditController::refreshPasteAction);
}

// Paste is offered when copied rows are held or the system clipboard has non-blank text. The early
// return leaves the toolbar icon alone when the state has not changed.
void EditController::refreshPasteAction() {
    const bool can = !parts_.ws.rowClipboard.empty() ||
                     !QGuiApplication::clipboard()->text().trimmed().isEmpty();
    QAction* paste = parts_.action(Command::PasteRows);
    if (paste->isEnabled() == can) return;
    paste->setEnabled(can);
    if (QAction* button = parts_.toolButton(Command::PasteRows))
        button->setIcon(toolbarIcon(commandInfo(Command::PasteRows).key,
                                    commandInfo(Command::PasteRows).glyph, !can));
}

void EditController::showCurrentCellInEntryBox() {
    GridCell c = parts_.grid->current();
    parts_.entryBox->setText(parts_.grid->cellText(c.line, c.col));
    parts_.entryBox->selectAll();
}

// dirty is set before the value is checked, so a rejected entry still marks the workspace. The
// snapshot is taken before commitEntry, so the record covers exactly this value.
void EditController::onEnter() {
    Workspace& ws = parts_.ws;
    SurveyGrid* grid = parts_.grid;
    GridCell cell = grid->current();
    ws.dirty = true;
    const HistoryController::Snapshot before = history_.snapshot();
    EntryResult r = commitEntry(ws.working, cell, parts_.entryBox->text().toStdString());
    // A rejected value records nothing, and the box goes back to the cell's stored text.
    if (!r.accepted) {
        showCurrentCellInEntryBox();
        return;
    }
    // The filled line becomes a data line and an open line is added below it. That new line's
    // labels come from rows[cell.line].
    if (r.lineAdded) {
        grid->writeValues(ws.working, cell.line);
        grid->setDataLines(grid->rowCount() + 1);
        const SurveyRow& leg = ws.working.rows[static_cast<std::size_t>(cell.line)];
        grid->writeLabels(cell.line + 1, leg.fromPoint, leg.endLabel);
    } else {
        grid->setCellText(cell.line, cell.col, QString::fromStdString(r.cellText));
    }
    grid->setCurrent(r.next);
    history_.record(before, QStringLiteral("値の入力"));
    GridCell next = grid->current();
    parts_.entryBox->setText(grid->cellText(next.line, next.col));
    // The map is recomputed while typing only when the live-update setting is one, with
    // entryInProgress held by the FlagSpan for that span.
    if (readProgramSettings(ws.working.sys).liveUpdate.isOne()) {
        FlagSpan entry(ws.entryInProgress);
        map_.recomputeAndDraw();
    }
    parts_.entryBox->selectAll();
    grid->keepCurrentVisible();
}

void EditController::onCellPicked(int line, int col) {
    parts_.entryBox->setText(parts_.grid->cellText(line, col));
    map_.markCurrentPoint();
    parts_.focusEntry(true);
}

void EditController::showHistoryMove(const HistoryMove& move) {
    SurveyGrid* grid = parts_.grid;
    const int top = grid->topLine();
    grid->rebuild(parts_.ws.working);
    grid->setTopLine(top);
    const int lines = grid->rowCount();
    const GridCell cursor{std::clamp(move.cursor.line, 1, lines),
                          std::clamp(move.cursor.col, int(kColAzimuth), int(kColSlope))};
    grid->setCurrent(cursor, false);
    grid->selectRange(cursor.line, cursor.col, std::clamp(move.cursor.lineSel, 1, lines),
                      std::clamp(move.cursor.colSel, int(kColAzimuth), int(kColSlope)));
    showCurrentCellInEntryBox();
    grid->keepCurrentVisible();
    emit captionChanged();
    sheets_.refreshTabToolTips();
    // The zoom slider stays off in the Closure view or while the working survey is empty.
    parts_.zoomSlider->setEnabled(map_.selectedView() != MapView::Closure &&
                                  !map_.isWorkingEmpty());
    history_.refreshActions();
    history_.handOverRecovery();
    finishEditCommand(Redraw::DrawQuietly);
}

// The entry box text changes only when the outcome carries editText; otherwise the caller decides
// what it shows.
void EditController::applyEditOutcome(const EditOutcome& outcome) {
    SurveyGrid* grid = parts_.grid;
    const int top = grid->topLine();
    grid->rebuild(parts_.ws.working);
    grid->setTopLine(top);
    const GridSelection& sel = outcome.selection;
    grid->setCurrent(sel.cursor, false);
    grid->selectRange(sel.cursor.line, sel.cursor.col, sel.end.line, sel.end.col);
    if (outcome.editText) parts_.entryBox->setText(QString::fromStdString(*outcome.editText));
    grid->keepCurrentVisible();
}

// Draw recomputes now, DrawQuietly does the same with commandInProgress held, and OnFocus defers
// the redraw until the entry box next gets the focus. Every mode ends with the box focused and its
// text selected.
void EditController::finishEditCommand(Redraw redraw) {
    switch (redraw) {
        case Redraw::Draw:
            map_.recomputeAndDraw();
            break;
        case Redraw::DrawQuietly: {
            FlagSpan quiet(parts_.ws.commandInProgress);
            map_.recomputeAndDraw();
            break;
        }
        case Redraw::OnFocus:
            map_.redrawAtNextFocus();
            break;
    }
    parts_.focusEntry(true);
}

void EditController::copyRows() {
    Workspace& ws = parts_.ws;
    ws.rowClipboard = copyLines(ws.working, selectionOf(*parts_.grid));
    // Remembers the system clipboard text at the moment of copying, so clipboardLegText can tell
    // whether newer text has arrived since then.
    textAtCopy_ = QGuiApplication::clipboard()->text();
    refreshPasteAction();
    parts_.focusEntry(true);
}

// Returns empty when the text is blank, or when copied rows exist and the clipboard still holds
// what it held at copy time. In both cases pasteRows uses the copied rows, not the text.
QString EditController::clipboardLegText() const {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) return {};
    if (!parts_.ws.rowClipboard.empty() && text == textAtCopy_) return {};
    return text;
}

// On too many legs, the message is the Japanese reason of the first TooManyLegs problem, followed
// by a full stop, and the caller stops.
bool EditController::withinLegLimit(const ImportResult& result, const QString& caption) {
    if (!result.tooManyLegs()) return true;
    const auto count =
        std::find_if(result.problems.begin(), result.problems.end(),
                     [](const auto& p) { return p.code == ImportErrorCode::TooManyLegs; });
    parts_.ctx.messages->tell(parts_.window, QString::fromStdString(japaneseReason(*count)) + "。",
                              caption, MessageIcon::Exclamation);
    return false;
}

void EditController::importLegFile() {
    Workspace& ws = parts_.ws;
    const QString caption = QStringLiteral("測量データの取り込み");
    FileDialogRequest request;
    request.title = caption;
    request.filter = QStringLiteral(
        "表・距離計ﾃﾞｰﾀ(*.csv;*.tsv;*.txt;*.log)|*.csv;*.tsv;*.txt;*.log|すべてのﾌｧｲﾙ(*.*)|*.*|");
    const QString path = parts_.ctx.fileDialogs->openFile(parts_.window, request);
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        parts_.ctx.messages->tell(parts_.window, QStringLiteral("%1 を読み込めません。").arg(path),
                                  caption, MessageIcon::Exclamation);
        return;
    }
    const QByteArray bytes = file.readAll();
    const ImportResult result =
        readLegFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // The file is parsed and checked against the leg limit before any sheet is touched or a dialog
    // is shown.
    if (!withinLegLimit(result, caption)) return;

    // An empty working sheet takes the legs; otherwise they go where a split would.
    std::optional<int> target;
    // A sheet that already holds data is saved first, and the legs then need a free sheet. If
    // there is none, the user is warned and nothing changes.
    if (!isEmptySheet(ws.working)) {
        sheets_.saveOnlyCopy();
        target = freeSheetForSplit(ws);
        if (!target) {
            parts_.ctx.messages->tell(
                parts_.window,
                QStringLiteral(
                    "Sheetに空きがありません。取り込むには１以上のSheetの空きが必要です。"),
                caption, MessageIcon::Warning);
            parts_.focusEntry(true);
            return;
        }
    }
    PasteLegsDialog preview(caption, result, 1, parts_.window);
    if (preview.exec() != QDialog::Accepted) {
        parts_.focusEntry(true);
        return;
    }
    // The switch to the free sheet happens only after the preview is accepted, so a cancel leaves
    // the current sheet showing.
    if (target) sheets_.onTabClicked(*target);
    const HistoryController::Snapshot before = history_.snapshot();
    // When the write fails, the function returns without a history record or a redraw.
    if (!writeImportedLegs(ws.working, 1, result.legs)) return;
    ws.working.fileName.clear();  // an unsaved survey: 上書保存 asks for a name
    ws.dirty = true;
    EditOutcome outcome;
    // The cursor goes to the open line after the legs, at rowCount.
    const GridCell next{ws.working.rowCount, kColAzimuth};
    outcome.selection = {next, next};
    applyEditOutcome(outcome);
    showCurrentCellInEntryBox();
    history_.record(before, caption);
    emit captionChanged();
    sheets_.refreshTabToolTips();
    finishEditCommand(outcome.redraw);
}

void EditController::pasteLegs(const QString& text) {
    Workspace& ws = parts_.ws;
    const QString caption = QStringLiteral("貼り付け");
    const ImportResult result = readPastedLegs(text.toStdString());
    // A paste with no legs and no problems does nothing and says nothing.
    if (result.legs.empty() && result.problems.empty()) return;
    if (!withinLegLimit(result, caption)) return;
    const int line = parts_.grid->current().line;
    const int count = static_cast<int>(result.legs.size());
    if (count > 0 && line + count - 1 > kPointLimit) {
        parts_.ctx.messages->tell(parts_.window,
                                  QStringLiteral("%1行目から%2測点を書き込むと、%3測点を超えます。")
                                      .arg(line)
                                      .arg(count)
                                      .arg(kPointLimit),
                                  caption, MessageIcon::Exclamation);
        return;
    }
    PasteLegsDialog preview(caption, result, line, parts_.window);
    if (preview.exec() != QDialog::Accepted) {
        parts_.focusEntry(true);
        return;
    }
    const HistoryController::Snapshot before = history_.snapshot();
    if (!writeImportedLegs(ws.working, line, result.legs)) return;
    ws.dirty = true;
    EditOutcome outcome;
    const GridCell next{std::min(line + count, ws.working.rowCount), kColAzimuth};
    outcome.selection = {next, next};
    applyEditOutcome(outcome);
    // The open line's cells are blank, as after typing the last value.
    showCurrentCellInEntryBox();
    history_.record(before, commandInfo(Command::PasteRows).toolTip);
    finishEditCommand(outcome.redraw);
}

void EditController::pasteRows() {
    Workspace& ws = parts_.ws;
    // Fresh clipboard text takes priority over the copied rows.
    if (const QString text = clipboardLegText(); !text.isEmpty()) {
        pasteLegs(text);
        return;
    }
    if (ws.rowClipboard.empty()) return;
    if (!promptAllows(*parts_.ctx.messages, parts_.window,
                      pastePrompt(ws.working, ws.rowClipboard)))
        return;
    const HistoryController::Snapshot before = history_.snapshot();
    const auto outcome = pasteLines(ws.working, selectionOf(*parts_.grid), ws.rowClipboard);
    if (!outcome) return;
    applyEditOutcome(*outcome);
    history_.record(before, commandInfo(Command::PasteRows).toolTip);
    finishEditCommand(outcome->redraw);
}

void EditController::insertRows() {
    Workspace& ws = parts_.ws;
    const GridSelection sel = selectionOf(*parts_.grid);
    if (!promptAllows(*parts_.ctx.messages, parts_.window, insertPrompt(ws.working, sel))) return;
    const HistoryController::Snapshot before = history_.snapshot();
    const auto outcome = insertLines(ws.working, sel);
    if (!outcome) return;
    applyEditOutcome(*outcome);
    history_.record(before, commandInfo(Command::InsertRows).toolTip);
    finishEditCommand(outcome->redraw);
}

void EditController::deleteRows() {
    Workspace& ws = parts_.ws;
    // Only the open line: nothing to delete, nothing to ask.
    if (ws.working.rowCount <= 1) return;
    const GridSelection sel = selectionOf(*parts_.grid);
    if (!promptAllows(*parts_.ctx.messages, parts_.window, deletePrompt(ws.working))) return;
    const HistoryController::Snapshot before = history_.snapshot();
    const auto outcome = deleteLines(ws.working, sel);
    if (!outcome) return;
    applyEditOutcome(*outcome);
    history_.record(before, commandInfo(Command::DeleteRows).toolTip);
    finishEditCommand(outcome->redraw);
}

void EditController::toggleRadialLine() {
    const HistoryController::Snapshot before = history_.snapshot();
    // An empty outcome means nothing changed, so nothing is recorded.
    const auto outcome = toggleRadial(parts_.ws.working, selectionOf(*parts_.grid));
    if (!outcome) return;
    applyEditOutcome(*outcome);
    history_.record(before, commandInfo(Command::ToggleRadial).toolTip);
    finishEditCommand(outcome->redraw);
}

void EditController::convertRadialsToTraverse() {
    // The save-only copy moves the grid's selection through the stored view; the
    // user's own is the one to keep.
    const GridSelection sel = selectionOf(*parts_.grid);
    sheets_.saveOnlyCopy();
    if (!promptAllows(*parts_.ctx.messages, parts_.window, conversionPrompt())) return;
    HistoryController::Snapshot before = history_.snapshot();
    // The snapshot's cursor is replaced with the selection read before saveOnlyCopy, so undo
    // restores that selection.
    before.cursor = {sel.cursor.line, sel.cursor.col, sel.end.line, sel.end.col};
    const EditOutcome outcome = convertToTraverse(parts_.ws.working, sel);
    applyEditOutcome(outcome);
    history_.record(before, commandInfo(Command::ConvertToTraverse).toolTip);
    finishEditCommand(outcome.redraw);
}

void EditController::backSightRows() {
    const GridSelection sel = selectionOf(*parts_.grid);
    if (!promptAllows(*parts_.ctx.messages, parts_.window, backSightPrompt(parts_.ws.working)))
        return;
    const HistoryController::Snapshot before = history_.snapshot();
    const EditOutcome outcome = backSight(parts_.ws.working, sel);
    applyEditOutcome(outcome);
    history_.record(before, commandInfo(Command::BackSight).toolTip);
    finishEditCommand(outcome.redraw);
}

void EditController::increaseDecrease() {
    auto applied = [this](const EditOutcome& outcome) {
        applyEditOutcome(outcome);
        // The changed cursor cell stands out until the cursor moves on.
        const GridCell c = outcome.selection.cursor;
        // Grid lines start at 1 while table rows start at 0, hence c.line - 1.
        if (QTableWidgetItem* item = parts_.grid->item(c.line - 1, c.col)) {
            item->setBackground(colourOf(kIncreaseDecreaseCursorColour));
            item->setForeground(Qt::white);
        }
        finishEditCommand(outcome.redraw);
    };
    IncreaseDecreaseDialog dialog(sheets_.increaseAmounts(), parts_.ws.working,
                                  selectionOf(*parts_.grid), *parts_.ctx.messages, applied,
                                  parts_.window);
    // Every change the dialog made is one step.
    const HistoryController::Snapshot before = history_.snapshot();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The record is made even after a cancel, because the dialog may already have applied changes
    // through the applied callback.
    history_.record(before, commandInfo(Command::IncreaseDecrease).toolTip);
    if (!accepted) return;
    // The entry box's focus redraws the map; when the focus never left it (or comes
    // back only later) the redraw is made here, once.
    parts_.entryBox->setFocus();
    // The map is redrawn only when a redraw is still pending.
    if (map_.redrawPending()) map_.onEntryFocused();
}

}  // namespace kestrova::app
