#include "core/modules/program_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace kestrova {

namespace {

std::string realPath(const char* path) {
    char resolved[PATH_MAX];
    if (!::realpath(path, resolved)) return {};
    return resolved;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string programModuleFolder() {
    const std::string program = folderOf(realPath("/proc/self/exe"));
    const std::string installed = program + "/" + KESTROVA_INSTALLED_MODULE_FOLDER;
    if (std::filesystem::is_directory(installed)) return installed;
    // A binary of the build tree (the program, a test, a benchmark): the build folder is
    // the nearest one above it that holds CMake's cache, and its modules are in "modules".
    // No path of the build machine is compiled in.
    for (std::filesystem::path folder = program; folder.has_relative_path();
         folder = folder.parent_path()) {
        if (std::filesystem::is_regular_file(folder / "CMakeCache.txt"))
            return (folder / "modules").string();
    }
    return installed;
}

ModuleSymbol programModuleSymbol(const char* module, const char* symbol) {
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    std::lock_guard lock(mutex);
    void*& handle = opened[module];
    if (!handle) {
        const std::string path = programModuleFolder() + "/" + module;
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = ::dlerror();
            return {nullptr, reason ? reason : path + ": cannot be opened"};
        }
    }
    ::dlerror();
    void* address = ::dlsym(handle, symbol);
    if (!address) return {nullptr, std::string(module) + ": no " + symbol};
    return {address, {}};
}

}  // namespace kestrova
