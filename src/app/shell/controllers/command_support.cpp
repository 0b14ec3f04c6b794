/*
 * Small helpers shared by the shell controllers. promptAllows and confirmOverwrite turn a core
 * prompt or an existing file into a yes/no through MessageService and return whether the caller
 * may go on. showReadError chooses its message from a file error code. selectionOf turns the
 * grid's selection rectangle into the cursor cell and its opposite corner.
 */
#include "app/shell/controllers/command_support.h"

#include <QFileInfo>

#include "app/common/message_service.h"
#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/shell/controllers/shell_parts.h"

namespace kestrova::app {

namespace {

const char* kReadErrorText =
    "ファイルを正しく読み込まれませんでした。ファイルが壊れている可能性があります。";
const char* kNotAFileText = "ファイルではないため読み込めません。";
const char* kTooLargeText = "ファイルが大きすぎるため読み込めません。";

}  // namespace

// Adjusted maps to viewOptions[1] and Closure to [2]. Measured, and any other value, falls through
// to [0].
QRadioButton* ShellParts::viewOption(MapView view) const {
    switch (view) {
        case MapView::Adjusted:
            return viewOptions[1];
        case MapView::Closure:
            return viewOptions[2];
        case MapView::Measured:
            break;
    }
    return viewOptions[0];
}

void ShellParts::focusEntry(bool select) const {
    entryBox->setFocus();
    if (select) entryBox->selectAll();
}

// A refusal shows a warning and returns false without asking; any other kind becomes a question
// that returns true only on Yes.
bool promptAllows(MessageService& messages, QWidget* owner, const std::optional<Prompt>& prompt) {
    if (!prompt) return true;
    const QString text = QString::fromStdString(prompt->text);
    const QString caption = QString::fromStdString(prompt->caption);
    if (prompt->kind == PromptKind::Refusal) {
        messages.tell(owner, text, caption, MessageIcon::Warning);
        return false;
    }
    return messages.ask(owner, text, caption) == MessageAnswer::Yes;
}

void showReadError(MessageService& messages, QWidget* owner,
                   const std::optional<FileError>& error) {
    // This text is kept when there is no error object or its code is neither of the two checked
    // below.
    const char* text = kReadErrorText;
    if (error && error->code == FileErrorCode::NotARegularFile) text = kNotAFileText;
    if (error && error->code == FileErrorCode::TooLarge) text = kTooLargeText;
    messages.tell(owner, QString::fromUtf8(text), QStringLiteral("読み込みエラー"),
                  MessageIcon::Warning);
}

bool confirmOverwrite(MessageService& messages, QWidget* owner, const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    return messages.ask(owner,
                        QStringLiteral("すでに同じファイルが存在します。\n上書き保存しますか？"),
                        QStringLiteral("ファイルの上書き確認")) == MessageAnswer::Yes;
}

GridSelection selectionOf(const SurveyGrid& grid) {
    const GridCell cursor = grid.current();
    const SurveyGrid::Selection s = grid.selection();
    GridCell end{s.lineFrom == cursor.line ? s.lineTo : s.lineFrom,
                 s.colFrom == cursor.col ? s.colTo : s.colFrom};
    return {cursor, end};
}

}  // namespace kestrova::app
