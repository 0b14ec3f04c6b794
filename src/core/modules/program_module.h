#pragma once

#include <string>

namespace kestrova {

// GDAL and PROJ load some hundred and forty shared libraries, which took every start of
// the program and of each command-line call a tenth of a second. They live in modules
// of the program's own that are opened the first time a position or a GIS file is asked
// for.

// The folder the program's modules are read from: the installed one beside the program
// (lib/kestrova/modules beside its bin folder), or for a program run from its build tree the
// build's "modules" folder. Nothing a user or another program can set chooses it.
std::string programModuleFolder();

struct ModuleSymbol {
    void* address = nullptr;
    std::string error;  // why it could not be had, when address is null
};

// The symbol `symbol` of the module file `module` ("kestrova-proj.so") in
// programModuleFolder(). A module once opened stays open for the process; safe to call
// from several threads.
ModuleSymbol programModuleSymbol(const char* module, const char* symbol);

}  // namespace kestrova
