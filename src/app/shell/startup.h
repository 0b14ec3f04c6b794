#pragma once

#include <QString>

namespace kestrova::app {

struct AppContext;

struct StartupOptions {
    int splashMs = 2000;  // how long the start-up picture stays after the work
    QString programPath;  // the program the file types open; empty: this one
    QString dataHome;     // where the file types go; empty: the user's
    QString dataDirs;     // where packages keep theirs, ":"-separated; empty: $XDG_DATA_DIRS
    bool registerFileTypes = true;
};

// The program's one-time start-up, run before the main window: shows the start-up
// picture, settles the program folder, reads the defaults, makes ".kes" and ".syk"
// open here (or, run from a package that does so, removes the per-user copies that
// would shadow it), reads the window placement, and returns when the picture has closed.
// False when the program cannot go on (no program folder; the user was told).
bool runStartup(AppContext& context, const StartupOptions& options = {});

}  // namespace kestrova::app
