#pragma once

#include <array>
#include <vector>

#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

inline constexpr int kSheetCount = 10;

struct ClipboardRow {
    double azimuth = 0.0;
    double slopeDistance = 0.0;
    double verticalAngle = 0.0;
};

// Lines copied for pasting, shared by all sheets: the measurements only, and the
// grid columns of the copy, which the paste gives back to cursor and selection.
struct RowClipboard {
    std::vector<ClipboardRow> rows;  // the copied lines, top first
    int firstLine = 0;               // the line the copy started at
    int cursorCol = 2;               // the azimuth column
    int selectionCol = 2;

    bool empty() const { return rows.empty(); }
};

// All survey state of the running program; the app owns the one instance.
struct Workspace {
    SurveySheet working = makeStartSheet();
    TraverseResult result;
    std::array<SurveySheet, kSheetCount> stored = makeStoredSheets();
    int activeSheet = 0;
    int heldSheet = 0;
    double closureZoom = 1.0;
    RowClipboard rowClipboard;
    bool dirty = false;              // a value entered since the last computation
    bool entryInProgress = false;    // the redraw after a grid entry
    bool commandInProgress = false;  // a command's own recompute: no precision warning
    bool handoffPending = false;     // the planimeter hands a survey over

private:
    static std::array<SurveySheet, kSheetCount> makeStoredSheets() {
        std::array<SurveySheet, kSheetCount> sheets;
        sheets.fill(makeStartSheet());
        return sheets;
    }
};

// Sets one of the workspace's flags for the span of a command and gives it back the
// value it had, however the span ends (spans nest: the save-only copy runs inside
// commands that already hold commandInProgress).
class FlagSpan {
public:
    explicit FlagSpan(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagSpan() { flag_ = old_; }
    FlagSpan(const FlagSpan&) = delete;
    FlagSpan& operator=(const FlagSpan&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace kestrova
