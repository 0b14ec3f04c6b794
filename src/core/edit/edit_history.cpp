/*
 * Keeps per-sheet undo and redo stacks of diff steps, each stamped with a global, always
 * increasing id. A sheet counts as saved by comparing the id of the step it stands after with the
 * id noted at save. record builds a step from before and after copies, apply writes one side of it
 * back, and undo and redo move steps between the two stacks. A running byte total over all sheets
 * is trimmed from the oldest undo steps after each record.
 */
#include "core/edit/edit_history.h"

#include <algorithm>
#include <limits>

namespace kestrova {

namespace {

// Uses the capacity plus the object itself, so reserved but unused space counts too.
std::size_t stringBytes(const std::string& s) { return s.capacity() + sizeof(std::string); }

std::size_t valueBytes(const SysValue& v) { return sizeof(SysValue) + v.fileText().size(); }

}  // namespace

EditHistory::EditHistory(std::size_t byteBudget) : budget_(byteBudget) {}

// vector-style at() throws std::out_of_range for an index outside the sheets; a negative index
// wraps to a huge size_t and throws as well.
EditHistory::SheetHistory& EditHistory::at(int sheet) {
    return sheets_.at(static_cast<std::size_t>(sheet));
}

const EditHistory::SheetHistory& EditHistory::at(int sheet) const {
    return sheets_.at(static_cast<std::size_t>(sheet));
}

// Counts vector capacity, not size, which is why record shrinks the vectors before measuring.
std::size_t EditHistory::sizeOf(const Step& step) {
    std::size_t n = sizeof(Step) + stringBytes(step.name) +
                    step.rows.capacity() * sizeof(RowChange) +
                    step.slotChanges.capacity() * sizeof(SlotChange);
    for (const SlotChange& c : step.slotChanges) n += valueBytes(c.before) + valueBytes(c.after);
    if (step.fileName) n += stringBytes(step.fileName->first) + stringBytes(step.fileName->second);
    return n;
}

bool EditHistory::record(int sheet, std::string name, const SurveySheet& before,
                         const SurveySheet& after, GridCursor cursorBefore,
                         GridCursor cursorAfter) {
    Step step;
    // Compares all kRowSlots rows, not only those below rowCount, so changes past the count are
    // kept too.
    for (int k = 0; k < kRowSlots; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (before.rows[i] != after.rows[i])
            step.rows.push_back({k, before.rows[i], after.rows[i]});
    }
    for (int s = 0; s < kSysSlotCount; ++s) {
        if (!(before.sys[s] == after.sys[s]))
            step.slotChanges.push_back({s, before.sys[s], after.sys[s]});
    }
    if (before.fileName != after.fileName) step.fileName = {before.fileName, after.fileName};
    if (before.georef != after.georef) step.georef = {before.georef, after.georef};
    // A change in the row count alone, such as an added empty line, is still recorded.
    if (step.rows.empty() && step.slotChanges.empty() && !step.fileName && !step.georef &&
        before.rowCount == after.rowCount)
        return false;

    SheetHistory& h = at(sheet);
    // A new edit makes the redo steps unreachable, and dropping them keeps bytes_ matching what is
    // held.
    dropRedo(h);
    step.rows.shrink_to_fit();
    step.slotChanges.shrink_to_fit();
    step.id = ++lastId_;
    // previousId lets undo restore stateId, so undoing back to the saved step makes unsaved()
    // false again.
    step.previousId = h.stateId;
    step.name = std::move(name);
    step.rowCountBefore = before.rowCount;
    step.rowCountAfter = after.rowCount;
    step.cursorBefore = cursorBefore;
    step.cursorAfter = cursorAfter;
    step.bytes = sizeOf(step);
    bytes_ += step.bytes;
    h.stateId = step.id;
    h.undo.push_back(std::move(step));
    // If this step alone exceeds the budget and no older undo step exists, the trim removes the
    // step just recorded.
    keepWithinBudget();
    return true;
}

void EditHistory::apply(const Step& step, SurveySheet& sheet, bool forward) {
    for (const RowChange& c : step.rows)
        sheet.rows[static_cast<std::size_t>(c.index)] = forward ? c.after : c.before;
    for (const SlotChange& c : step.slotChanges) sheet.sys[c.slot] = forward ? c.after : c.before;
    if (step.fileName) sheet.fileName = forward ? step.fileName->second : step.fileName->first;
    if (step.georef) sheet.georef = forward ? step.georef->second : step.georef->first;
    // The row count is set in both directions, because the step stores both counts even when they
    // are equal.
    sheet.rowCount = forward ? step.rowCountAfter : step.rowCountBefore;
}

std::optional<HistoryMove> EditHistory::undo(int sheet, SurveySheet& current) {
    SheetHistory& h = at(sheet);
    if (h.undo.empty()) return std::nullopt;
    // The step is moved between stacks rather than dropped, so its bytes stay counted in bytes_.
    Step step = std::move(h.undo.back());
    h.undo.pop_back();
    apply(step, current, false);
    h.stateId = step.previousId;
    HistoryMove move{step.cursorBefore, step.name};
    h.redo.push_back(std::move(step));
    return move;
}

std::optional<HistoryMove> EditHistory::redo(int sheet, SurveySheet& current) {
    SheetHistory& h = at(sheet);
    if (h.redo.empty()) return std::nullopt;
    Step step = std::move(h.redo.back());
    h.redo.pop_back();
    apply(step, current, true);
    h.stateId = step.id;
    HistoryMove move{step.cursorAfter, step.name};
    h.undo.push_back(std::move(step));
    return move;
}

std::string EditHistory::undoName(int sheet) const {
    const SheetHistory& h = at(sheet);
    return h.undo.empty() ? std::string() : h.undo.back().name;
}

std::string EditHistory::redoName(int sheet) const {
    const SheetHistory& h = at(sheet);
    return h.redo.empty() ? std::string() : h.redo.back().name;
}

bool EditHistory::canUndo(int sheet) const { return !at(sheet).undo.empty(); }
bool EditHistory::canRedo(int sheet) const { return !at(sheet).redo.empty(); }

void EditHistory::markSaved(int sheet) {
    SheetHistory& h = at(sheet);
    h.savedId = h.stateId;
}

void EditHistory::markUnsaved(int sheet) {
    // No state ever has this id, so only a save clears it.
    at(sheet).savedId = std::numeric_limits<std::uint64_t>::max();
}

bool EditHistory::unsaved(int sheet) const {
    const SheetHistory& h = at(sheet);
    return h.stateId != h.savedId;
}

bool EditHistory::anyUnsaved() const {
    return std::any_of(sheets_.begin(), sheets_.end(),
                       [](const SheetHistory& h) { return h.stateId != h.savedId; });
}

void EditHistory::forget(int sheet) {
    SheetHistory& h = at(sheet);
    dropRedo(h);
    for (const Step& s : h.undo) bytes_ -= s.bytes;
    h.undo.clear();
    // A fresh id marks the sheet clean, and no remaining step leads back to that id.
    h.stateId = h.savedId = ++lastId_;
}

std::size_t EditHistory::stepCount() const {
    std::size_t n = 0;
    for (const SheetHistory& h : sheets_) n += h.undo.size() + h.redo.size();
    return n;
}

void EditHistory::dropRedo(SheetHistory& h) {
    for (const Step& s : h.redo) bytes_ -= s.bytes;
    h.redo.clear();
}

// The oldest undo step of all sheets goes first; what can be redone is newer than
// anything undoable and stays.
void EditHistory::keepWithinBudget() {
    // With a budget of 100 and steps of 60 (id 1, sheet 0) and 50 (id 2, sheet 1), bytes_ is 110,
    // so id 1 goes and 50 remain.
    while (bytes_ > budget_) {
        SheetHistory* oldest = nullptr;
        std::uint64_t oldestId = std::numeric_limits<std::uint64_t>::max();
        for (SheetHistory& h : sheets_) {
            if (!h.undo.empty() && h.undo.front().id < oldestId) {
                oldestId = h.undo.front().id;
                oldest = &h;
            }
        }
        // Returns with bytes_ still over the budget, and the next record tries again.
        if (!oldest) return;
        bytes_ -= oldest->undo.front().bytes;
        oldest->undo.pop_front();
    }
}

}  // namespace kestrova
