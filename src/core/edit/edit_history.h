#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"

namespace kestrova {

// The grid cursor and the other end of its selection, kept with each step so that undo
// and redo put the user back where the edit happened.
struct GridCursor {
    int line = 1;
    int col = 2;
    int lineSel = 1;
    int colSel = 2;
    bool operator==(const GridCursor&) const = default;
};

// What one undo or redo did: where the cursor goes, and the step's name.
struct HistoryMove {
    GridCursor cursor;
    std::string name;
};

// Undo and redo of survey data, one history per sheet. A step holds only what the edit
// changed (the rows, the row count, the settings slots, the file name and the
// georeference, each before and after), so a typed value costs a row and a conversion of 200 legs
// one step of 200 rows; a sheet's view (zoom, scrolling) is not data and is not kept. The steps of
// all sheets together stay within a byte budget: the oldest steps go first.
class EditHistory {
public:
    static constexpr std::size_t kDefaultByteBudget = 40u << 20;
    explicit EditHistory(std::size_t byteBudget = kDefaultByteBudget);

    // Records the change from `before` to `after` of a sheet as one step named `name`
    // ("行の削除") and forgets what could be redone. Nothing is recorded, and false
    // returned, when the data did not change.
    bool record(int sheet, std::string name, const SurveySheet& before, const SurveySheet& after,
                GridCursor cursorBefore, GridCursor cursorAfter);

    // Undoes (redoes) the sheet's last (next) step on `current`, the sheet as it stands;
    // nothing when there is none.
    std::optional<HistoryMove> undo(int sheet, SurveySheet& current);
    std::optional<HistoryMove> redo(int sheet, SurveySheet& current);

    // The names of the steps undo and redo would take; empty when there is none.
    std::string undoName(int sheet) const;
    std::string redoName(int sheet) const;
    bool canUndo(int sheet) const;
    bool canRedo(int sheet) const;

    // The sheet's data as it stands now is what its file holds (opened or saved).
    void markSaved(int sheet);
    // The sheet holds what no file holds (a restored recovery), until it is saved.
    void markUnsaved(int sheet);
    // The sheet differs from what was last saved: undoing back to it clears this.
    bool unsaved(int sheet) const;
    bool anyUnsaved() const;

    // A sheet's history and saved state begin again (a sheet set read over all sheets).
    void forget(int sheet);

    std::size_t bytes() const { return bytes_; }
    std::size_t stepCount() const;

private:
    struct RowChange {
        int index = 0;
        SurveyRow before;
        SurveyRow after;
    };
    struct SlotChange {
        int slot = 0;
        SysValue before;
        SysValue after;
    };
    struct Step {
        std::uint64_t id = 0;
        std::uint64_t previousId = 0;  // the sheet's state before the step
        std::string name;
        int rowCountBefore = 0;
        int rowCountAfter = 0;
        std::vector<RowChange> rows;
        std::vector<SlotChange> slotChanges;
        std::optional<std::pair<std::string, std::string>> fileName;
        std::optional<std::pair<std::optional<Georeference>, std::optional<Georeference>>> georef;
        GridCursor cursorBefore;
        GridCursor cursorAfter;
        std::size_t bytes = 0;
    };
    struct SheetHistory {
        std::deque<Step> undo;
        std::vector<Step> redo;
        std::uint64_t stateId = 0;  // the step the sheet's data stands after (0: none)
        std::uint64_t savedId = 0;
    };

    static void apply(const Step& step, SurveySheet& sheet, bool forward);
    static std::size_t sizeOf(const Step& step);
    SheetHistory& at(int sheet);
    const SheetHistory& at(int sheet) const;
    void dropRedo(SheetHistory& h);
    void keepWithinBudget();

    std::array<SheetHistory, kSheetCount> sheets_{};
    std::uint64_t lastId_ = 0;
    std::size_t bytes_ = 0;
    std::size_t budget_;
};

}  // namespace kestrova
