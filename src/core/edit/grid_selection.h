#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/edit/grid_entry.h"
#include "core/survey/survey_sheet.h"

namespace kestrova {

// The survey grid's cursor (Row, Col) and the other end of its selection (RowSel,
// ColSel). The selected lines run from one to the other, in either direction.
struct GridSelection {
    GridCell cursor;
    GridCell end;

    int topLine() const { return std::min(cursor.line, end.line); }
    int bottomLine() const { return std::max(cursor.line, end.line); }
    int lineCount() const { return std::abs(end.line - cursor.line) + 1; }

    bool operator==(const GridSelection&) const = default;
};

// A selection of the one cell `cell`.
inline GridSelection singleCell(GridCell cell) { return {cell, cell}; }

inline GridSelection selectionOf(const SheetView& view) {
    return {{view.gridRow, view.gridCol}, {view.gridRowSel, view.gridColSel}};
}

inline void storeSelection(SheetView& view, const GridSelection& selection) {
    view.gridRow = selection.cursor.line;
    view.gridCol = selection.cursor.col;
    view.gridRowSel = selection.end.line;
    view.gridColSel = selection.end.col;
}

// Lines brought onto the sheet's data lines 1 .. rowCount (the grid cannot select
// its heading line, but a stale selection must not reach past the rows).
inline GridSelection clampedSelection(const SurveySheet& sheet, GridSelection selection) {
    const int last = std::clamp(sheet.rowCount, 1, kPointLimit);
    selection.cursor.line = std::clamp(selection.cursor.line, 1, last);
    selection.end.line = std::clamp(selection.end.line, 1, last);
    return selection;
}

// A message the window shows before a command goes on.
enum class PromptKind {
    Refusal,   // warning icon, OK; the command stops with nothing changed
    Question,  // warning icon, Yes/No; anything but Yes stops with nothing changed
};

struct Prompt {
    PromptKind kind = PromptKind::Question;
    std::string text;
    std::string caption;

    bool operator==(const Prompt&) const = default;
};

// How a command ends once the sheet is changed and the grid lines are rewritten.
enum class Redraw {
    Draw,         // the draw command; the low-precision warning may appear
    DrawQuietly,  // the draw command with commandInProgress set around it
    OnFocus,      // set redrawOnFocus: the entry box's next focus recomputes
};

// What the window applies after a command changed the sheet: rewrite grid lines
// 1 .. rowCount from the sheet (labels in red where a leg is a radial shot), place
// cursor and selection, fill the entry box when there is a text, then redraw.
struct EditOutcome {
    GridSelection selection;
    std::optional<std::string> editText;  // only when the cursor is on a value cell
    Redraw redraw = Redraw::Draw;

    bool operator==(const EditOutcome&) const = default;
};

// The entry box's text for a cursor on `cell`: the value cells' formats, nothing
// for the label columns.
inline std::optional<std::string> editTextAt(const SurveySheet& sheet, GridCell cell) {
    if (cell.col < kColAzimuth || cell.col > kColSlope) return std::nullopt;
    return cellTextFor(sheet, cell.line, cell.col);
}

inline EditOutcome outcomeAt(const SurveySheet& sheet, GridSelection selection, Redraw redraw) {
    return {selection, editTextAt(sheet, selection.cursor), redraw};
}

}  // namespace kestrova
