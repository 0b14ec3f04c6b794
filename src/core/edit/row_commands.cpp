/*
 * Copies, pastes, inserts and deletes whole grid lines. Each changing command pairs a prompt that
 * the window shows first with a command that repeats the refusal test and returns no outcome when
 * it applies. Paste and insert open a gap with openLines and fill it, while delete shifts the
 * lines below the block up. Only the three measurements move; afterwards releaseAllRadials
 * rebuilds every station and start label, so all radial shots become traverse legs.
 */
#include "core/edit/row_commands.h"

#include <algorithm>

#include "core/survey/map_style.h"

namespace kestrova {

namespace {

SurveyRow& rowAt(SurveySheet& sheet, int k) { return sheet.rows[static_cast<std::size_t>(k)]; }
const SurveyRow& rowAt(const SurveySheet& sheet, int k) {
    return sheet.rows[static_cast<std::size_t>(k)];
}

// Only the measurements move; labels and stations are rebuilt by the release.
void moveMeasurements(SurveySheet& sheet, int to, int from) {
    SurveyRow& t = rowAt(sheet, to);
    const SurveyRow& f = rowAt(sheet, from);
    t.azimuth = f.azimuth;
    t.slopeDistance = f.slopeDistance;
    t.verticalAngle = f.verticalAngle;
}

void clearMeasurements(SurveyRow& row) {
    row.azimuth = 0.0;
    row.slopeDistance = 0.0;
    row.verticalAngle = 0.0;
}

// Opens `count` lines at `at`: legs at..rowCount move down by count, bottom first so
// that nothing is overwritten before it has moved.
void openLines(SurveySheet& sheet, int at, int count) {
    // Example: rowCount 5, at 2 and count 3 copy rows 5..2 into rows 8..5; rows 2..4 keep their
    // old measurements, which the caller must overwrite or clear.
    const int newLast = sheet.rowCount + count;
    for (int i = newLast; i >= at + count; --i) moveMeasurements(sheet, i, i - count);
    sheet.rowCount = newLast;
}

bool passesLimit(const SurveySheet& sheet, int added) {
    // Reaching the limit exactly is allowed: with 498 legs, adding 2 passes and adding 3 is
    // refused.
    return sheet.rowCount + added > kPointLimit;
}

std::optional<Prompt> releaseQuestion(const SurveySheet& sheet, std::string_view notice,
                                      std::string_view caption) {
    // With slot 10 off there is nothing to ask, and the command runs at once.
    if (!asksBeforeRelease(sheet)) return std::nullopt;
    return Prompt{PromptKind::Question, releaseQuestionText(notice), std::string(caption)};
}

}  // namespace

std::string insertLimitText(int remaining) {
    return "挿入できる測点は残り " + std::to_string(remaining) +
           " 測点です。再度、設定して下さい。";
}

std::string releaseQuestionText(std::string_view notice) {
    std::string text(notice);
    text += "\n\n";
    text += kReleaseQuestionTail;
    return text;
}

bool asksBeforeRelease(const SurveySheet& sheet) {
    return readMapStyle(sheet.sys).notifyRadialRelease.on();
}

void releaseAllRadials(SurveySheet& sheet) {
    const int last = std::clamp(sheet.rowCount, 1, kPointLimit);
    // Row 0 and the open line are included; row 0 then gets a mark of 0 rather than the traverse
    // mark.
    for (int i = 0; i <= last; ++i) {
        SurveyRow& r = rowAt(sheet, i);
        r.fromPoint = i;
        r.startLabel = i;
        r.radialMark = kTraverseMark;
    }
    sheet.rows[0].radialMark = 0.0;
}

RowClipboard copyLines(const SurveySheet& sheet, const GridSelection& selection) {
    const GridSelection sel = clampedSelection(sheet, selection);
    RowClipboard clip;
    for (int k = sel.topLine(); k <= sel.bottomLine(); ++k) {
        const SurveyRow& r = rowAt(sheet, k);
        // Rows go in top-to-bottom order, whichever way the selection was dragged.
        clip.rows.push_back({r.azimuth, r.slopeDistance, r.verticalAngle});
    }
    clip.firstLine = sel.topLine();
    clip.cursorCol = sel.cursor.col;
    clip.selectionCol = sel.end.col;
    return clip;
}

std::optional<Prompt> pastePrompt(const SurveySheet& sheet, const RowClipboard& clipboard) {
    if (clipboard.empty()) return std::nullopt;
    // The limit refusal comes before the release question, so a paste that cannot fit never asks.
    if (passesLimit(sheet, static_cast<int>(clipboard.rows.size())))
        return Prompt{PromptKind::Refusal, kPasteLimitText, kPasteCaption};
    return releaseQuestion(sheet, kPasteReleaseNotice, kPasteCaption);
}

std::optional<EditOutcome> pasteLines(SurveySheet& sheet, const GridSelection& selection,
                                      const RowClipboard& clipboard) {
    const int n = static_cast<int>(clipboard.rows.size());
    if (n == 0 || passesLimit(sheet, n)) return std::nullopt;
    // The paste goes in at the cursor line, not at the top of the selection.
    const int at = clampedSelection(sheet, selection).cursor.line;

    openLines(sheet, at, n);
    for (int i = 0; i < n; ++i) {
        SurveyRow& r = rowAt(sheet, at + i);
        const ClipboardRow& c = clipboard.rows[static_cast<std::size_t>(i)];
        r.azimuth = c.azimuth;
        r.slopeDistance = c.slopeDistance;
        r.verticalAngle = c.verticalAngle;
    }
    releaseAllRadials(sheet);

    // The pasted lines come out selected, in the columns of the copy.
    GridSelection after{{at, clipboard.cursorCol}, {at + n - 1, clipboard.selectionCol}};
    return outcomeAt(sheet, after, Redraw::Draw);
}

std::optional<Prompt> insertPrompt(const SurveySheet& sheet, const GridSelection& selection) {
    // Counted after clamping, so a stale selection cannot inflate the count; the refusal names
    // kPointLimit - rowCount free legs.
    const int n = clampedSelection(sheet, selection).lineCount();
    if (passesLimit(sheet, n))
        return Prompt{PromptKind::Refusal, insertLimitText(kPointLimit - sheet.rowCount),
                      kInsertCaption};
    return releaseQuestion(sheet, kInsertReleaseNotice, kInsertCaption);
}

std::optional<EditOutcome> insertLines(SurveySheet& sheet, const GridSelection& selection) {
    const GridSelection sel = clampedSelection(sheet, selection);
    const int n = sel.lineCount();
    if (passesLimit(sheet, n)) return std::nullopt;
    const int at = sel.topLine();

    openLines(sheet, at, n);
    // openLines left the old measurements in the gap.
    for (int i = at; i < at + n; ++i) clearMeasurements(rowAt(sheet, i));
    releaseAllRadials(sheet);
    return outcomeAt(sheet, sel, Redraw::DrawQuietly);
}

std::optional<Prompt> deletePrompt(const SurveySheet& sheet) {
    if (sheet.rowCount <= 1) return std::nullopt;
    return releaseQuestion(sheet, kDeleteReleaseNotice, kDeleteCaption);
}

std::optional<EditOutcome> deleteLines(SurveySheet& sheet, const GridSelection& selection) {
    if (sheet.rowCount <= 1) return std::nullopt;
    // Released over the old length first, so rows between the new and the old count lose their
    // marks, which the release after the shift no longer reaches.
    releaseAllRadials(sheet);

    GridSelection sel = clampedSelection(sheet, selection);
    // The open line stays: a selection reaching it stops one line above.
    const int last = std::min(sheet.rowCount, kPointLimit);
    if (sel.cursor.line == last) --sel.cursor.line;
    if (sel.end.line == last) --sel.end.line;
    const int n = sel.lineCount();
    const int top = sel.topLine();

    for (int i = top; i <= last - n; ++i) moveMeasurements(sheet, i, i + n);
    sheet.rowCount = std::max(last - n, 1);
    releaseAllRadials(sheet);
    // Rows past the new count are zeroed, so no stale measurements remain there.
    for (int i = sheet.rowCount + 1; i <= kPointLimit; ++i) clearMeasurements(rowAt(sheet, i));

    // The cursor goes up by the lines removed when it can, and never below the last
    // line left (a cursor at the bottom of a block that reached line 1 would point
    // past the shortened grid).
    const int c = sel.cursor.line;
    int line = c - n > 0 ? c - n : c;
    line = std::clamp(line, 1, sheet.rowCount);
    return outcomeAt(sheet, singleCell({line, sel.cursor.col}), Redraw::DrawQuietly);
}

}  // namespace kestrova
