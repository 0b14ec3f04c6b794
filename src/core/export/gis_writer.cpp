/*
 * Picks a GIS format from a file name and hands the writing to a separately loaded module.
 * gisModule resolves the module's entry symbol once per process through a function-local static,
 * so a failed load is kept and its error repeated on every later call. Without the module,
 * gisFilesFor returns an empty list and writeGisFile returns the load error.
 */
#include "core/export/gis_writer.h"

#include <algorithm>
#include <cctype>

#include "core/export/gis_module.h"
#include "core/modules/program_module.h"

namespace kestrova {

namespace {

struct LoadedGisModule {
    const GisModuleApi* api = nullptr;
    std::string error;
};

// Opened once for the process, the first time a GIS file is asked for.
const LoadedGisModule& gisModule() {
    static const LoadedGisModule loaded = [] {
        ModuleSymbol entry = programModuleSymbol(kGisModule, kGisModuleEntry);
        if (!entry.address) return LoadedGisModule{nullptr, entry.error};
        return LoadedGisModule{reinterpret_cast<GisModuleEntry>(entry.address)(), {}};
    }();
    return loaded;
}

}  // namespace

// Only the last path component is examined, so a dot in a folder name is ignored. A name whose
// only dot is its first character, such as ".shp", has no extension.
std::optional<GisFormat> gisFormatForPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".gpkg") return GisFormat::GeoPackage;
    if (extension == ".shp") return GisFormat::Shapefile;
    if (extension == ".geojson") return GisFormat::GeoJson;
    if (extension == ".kml") return GisFormat::Kml;
    if (extension == ".dxf") return GisFormat::Dxf;
    return std::nullopt;
}

std::vector<std::string> gisFilesFor(const std::string& path, const GisExport& data) {
    const LoadedGisModule& module = gisModule();
    return module.api ? module.api->filesFor(path, data) : std::vector<std::string>{};
}

WriteResult writeGisFile(const std::string& path, const GisExport& data) {
    const LoadedGisModule& module = gisModule();
    if (!module.api) return {"the GIS writer could not be loaded: " + module.error};
    return module.api->write(path, data);
}

}  // namespace kestrova
