#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/edit/grid_selection.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"

namespace kestrova {

// Copy, paste, insert and delete of whole grid lines. Each command that changes
// lines comes in two steps: `...Prompt` says which message the window shows first
// (none, a refusal, or the radial-release question of slot 10), and the command
// itself runs once the caller has the answer. A command called although its
// refusal applies changes nothing and returns no outcome.

inline constexpr char kPasteCaption[] = "貼り付け";
inline constexpr char kInsertCaption[] = "行の挿入";
inline constexpr char kDeleteCaption[] = "行の削除";

inline constexpr char kPasteLimitText[] =
    "貼り付ける行数が500測点を超える為、貼り付けできませんでした。";
inline constexpr char kPasteReleaseNotice[] =
    "すべての放射は解除されます。貼り付け後、再度設定して下さい。";
inline constexpr char kInsertReleaseNotice[] =
    "すべての放射は解除されます。行を挿入した後、再度設定して下さい。";
inline constexpr char kDeleteReleaseNotice[] =
    "すべての放射は解除されます。行を削除した後、再度設定して下さい。";
inline constexpr char kReleaseQuestionTail[] = "よろしいですか？";

// "挿入できる測点は残り 3 測点です。再度、設定して下さい。"
std::string insertLimitText(int remaining);

// A notice about radial shots as a question: the notice, two line feeds, "よろしいですか？".
std::string releaseQuestionText(std::string_view notice);

// Slot 10: ask before an edit releases the radial shots.
bool asksBeforeRelease(const SurveySheet& sheet);

// Turns every leg 0 .. rowCount back into a traverse leg (end labels stay as they are).
void releaseAllRadials(SurveySheet& sheet);

// The measurements of the selected lines (the open line may be among them) and the
// columns of cursor and selection end. Changes nothing on the sheet.
RowClipboard copyLines(const SurveySheet& sheet, const GridSelection& selection);

// Paste at the cursor line: refused when the sheet would pass 500 legs; otherwise
// the release question when slot 10 asks for it. None for an empty clipboard.
std::optional<Prompt> pastePrompt(const SurveySheet& sheet, const RowClipboard& clipboard);
// Inserts the clipboard's lines before the cursor line and selects them.
std::optional<EditOutcome> pasteLines(SurveySheet& sheet, const GridSelection& selection,
                                      const RowClipboard& clipboard);

// Insert: refused with the number of legs still free when the selection's count of
// blank lines would pass 500 legs; otherwise the release question of slot 10.
std::optional<Prompt> insertPrompt(const SurveySheet& sheet, const GridSelection& selection);
// Blank lines as many as selected, at the top of the selection; cursor and selection
// stay where they were and so cover the new lines.
std::optional<EditOutcome> insertLines(SurveySheet& sheet, const GridSelection& selection);

// Delete: nothing to ask (and nothing to do) with only the open line; otherwise the
// release question of slot 10.
std::optional<Prompt> deletePrompt(const SurveySheet& sheet);
// Removes the selected lines; the open line is never removed. No outcome when only
// the open line is there.
std::optional<EditOutcome> deleteLines(SurveySheet& sheet, const GridSelection& selection);

}  // namespace kestrova
