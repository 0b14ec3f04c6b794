#pragma once

#include <QString>
#include <optional>

#include "core/edit/grid_selection.h"
#include "core/files/read_result.h"

class QWidget;

namespace kestrova::app {

class MessageService;
class SurveyGrid;

// No prompt goes on; a refusal is shown and stops; a question goes on only on Yes.
bool promptAllows(MessageService& messages, QWidget* owner, const std::optional<Prompt>& prompt);

// A device or an endless file is no damaged survey: saying so would mislead.
void showReadError(MessageService& messages, QWidget* owner, const std::optional<FileError>& error);

// True when `path` is free or the user lets it be written over.
bool confirmOverwrite(MessageService& messages, QWidget* owner, const QString& path);

// The grid's cursor cell and the other end of its selection, as the commands read them.
GridSelection selectionOf(const SurveyGrid& grid);

}  // namespace kestrova::app
