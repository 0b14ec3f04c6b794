#pragma once

#include <string>

#include "print/printer_choice.h"
#include "settings/placement_file.h"
#include "shell/file_dialog_service.h"
#include "shell/message_service.h"
#include "survey/workspace.h"

namespace kestrova::app {

// What the running program holds besides its windows: the one workspace, the
// program folder, the window placement table and the way it talks to the user.
struct AppContext {
    Workspace workspace;
    std::string programFolder;
    WindowPlacement placement{};
    MessageService* messages = nullptr;
    FileDialogService* fileDialogs = nullptr;
    PrinterChoice printers;  // the printer the next print run goes to
    bool writeSettingsFiles = true;  // tests may run without touching the folder
};

}  // namespace kestrova::app
