#include "core/modules/program_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/export/gis_writer.h"
#include "core/geo/georeference.h"

namespace kestrova {
namespace {

// Whether a shared library whose name holds `part` is mapped into this process.
bool loaded(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(part) != std::string::npos;
}

// ctest runs each case in a process of its own, so the start of the case is the start of
// a program that links the core.
TEST(ProgramModule, ProjAndGdalAreLoadedOnlyWhenAskedFor) {
    EXPECT_FALSE(loaded("libproj.so"));
    EXPECT_FALSE(loaded("libgdal.so"));

    PlaneProjection zone(9);
    ASSERT_TRUE(zone.valid());
    EXPECT_TRUE(zone.toPlane(LatLon{35.68, 139.70}).has_value());
    EXPECT_TRUE(loaded("libproj.so"));
    EXPECT_FALSE(loaded("libgdal.so"));

    GisExport data;
    data.epsg = 6677;
    data.layers.push_back(GisLayer{"boundary", GisGeometry::Polygon, {}, {}});
    EXPECT_FALSE(gisFilesFor("/tmp/plot.gpkg", data).empty());
    EXPECT_TRUE(loaded("libgdal.so"));
}

TEST(ProgramModule, ABuildTreeProgramTakesTheBuildsModules) {
    const std::filesystem::path folder = programModuleFolder();
    EXPECT_EQ(folder.filename(), "modules");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.parent_path() / "CMakeCache.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "kestrova-proj.so"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "kestrova-gdal.so"));
}

TEST(ProgramModule, AMissingModuleOrSymbolIsAReasonNotACrash) {
    ModuleSymbol none = programModuleSymbol("kestrova-none.so", "entry");
    EXPECT_EQ(none.address, nullptr);
    EXPECT_NE(none.error.find("kestrova-none.so"), std::string::npos);
    ModuleSymbol wrong = programModuleSymbol("kestrova-proj.so", "no_such_entry");
    EXPECT_EQ(wrong.address, nullptr);
    EXPECT_NE(wrong.error.find("no_such_entry"), std::string::npos);
}

}  // namespace
}  // namespace kestrova
