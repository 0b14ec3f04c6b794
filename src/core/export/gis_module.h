#pragma once

#include <string>
#include <vector>

#include "core/export/gis_writer.h"

namespace kestrova {

// What the GDAL module (kestrova-gdal.so) offers: writeGisFile and gisFilesFor.
struct GisModuleApi {
    WriteResult (*write)(const std::string& path, const GisExport& data);
    std::vector<std::string> (*filesFor)(const std::string& path, const GisExport& data);
};

inline constexpr char kGisModule[] = "kestrova-gdal.so";
inline constexpr char kGisModuleEntry[] = "kestrova_gis_api_v1";
using GisModuleEntry = const GisModuleApi* (*)();

}  // namespace kestrova
