#pragma once

#include <QObject>
#include <QString>

#include "core/edit/edit_history.h"
#include "core/edit/grid_selection.h"
#include "core/import/leg_import.h"

namespace kestrova::app {

class HistoryController;
class MapController;
class SheetController;
struct ShellParts;

// Typing in the entry box, the grid's cursor, and the editing commands of the 編集(&E)
// menu, its toolbar buttons and the grid's pop-up menu. Core changes the sheet; this
// side asks first and shows the result.
class EditController : public QObject {
    Q_OBJECT
public:
    EditController(ShellParts& parts, HistoryController& history, SheetController& sheets,
                   MapController& map, QObject* parent = nullptr);

    // Wires the commands' menu items, the entry box and the grid.
    void connectCommands();

    void copyRows();
    // The program's own copied lines, or legs read from text another program put on
    // the clipboard (a spreadsheet's cells), after a preview.
    void pasteRows();
    void insertRows();
    void deleteRows();
    void toggleRadialLine();
    void convertRadialsToTraverse();
    void backSightRows();
    void increaseDecrease();
    // 測量データの取り込み…: a table or a rangefinder's log, after the same preview as a
    // paste, into the working sheet when it is empty, else into the first free sheet.
    void importLegFile();

    // The sheet as an undone or redone step left it: grid, cursor and selection, name,
    // results and map.
    void showHistoryMove(const HistoryMove& move);

    // 貼り付け is offered once lines were copied here or while the clipboard holds text.
    void refreshPasteAction();

signals:
    // The active sheet's name or saved state may read differently (the caption follows).
    void captionChanged();

private:
    void onEnter();
    void onCellPicked(int line, int col);
    void showCurrentCellInEntryBox();
    // Grid lines rewritten from the working sheet, then cursor, selection and entry box
    // as the command left them.
    void applyEditOutcome(const EditOutcome& outcome);
    void finishEditCommand(Redraw redraw);
    // The clipboard's text when it is newer than the lines copied here, else empty.
    QString clipboardLegText() const;
    void pasteLegs(const QString& text);
    // The count refused when the legs are over a sheet's limit; true when they are not.
    bool withinLegLimit(const ImportResult& result, const QString& caption);

    ShellParts& parts_;
    HistoryController& history_;
    SheetController& sheets_;
    MapController& map_;
    // The clipboard's text when lines were last copied here: until it changes, 貼り付け
    // means those lines.
    QString textAtCopy_;
};

}  // namespace kestrova::app
