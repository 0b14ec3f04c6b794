#pragma once

#include <string>

#include "app/common/document_opener.h"
#include "app/common/file_dialog_service.h"
#include "app/common/message_service.h"
#include "app/common/printer_choice.h"
#include "core/settings/placement_file.h"
#include "core/survey/traverse_result.h"
#include "core/survey/workspace.h"

namespace kestrova::app {

// What the running program holds besides its windows: the one workspace, the
// program folder, the window placement table and the way it talks to the user.
// Every service starts as the real one, so production can never meet a null service;
// tests point them at scripted stand-ins.
struct AppContext {
    AppContext() = default;
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Workspace workspace;
    std::string programFolder;
    WindowPlacement placement{};
    // The N of the closure limit 1/N: red, warned about and searched below it.
    std::int64_t closureLimit = kPrecisionThreshold;
    QtMessageService realMessages;
    QtFileDialogService realFileDialogs;
    DesktopDocumentOpener realDocuments;
    MessageService* messages = &realMessages;
    FileDialogService* fileDialogs = &realFileDialogs;
    DocumentOpener* documents = &realDocuments;
    PrinterChoice printers;          // the printer the next print run goes to
    bool writeSettingsFiles = true;  // tests may run without touching the folder
};

}  // namespace kestrova::app
