// kestrova-cli export-gis as a user runs it: the georeference from the sidecar or the
// command line, the layers GDAL's own ogrinfo reads, and bad input refused with nothing
// written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/geo/georef_file.h"
#include "core/survey/sheet_switch.h"
#include "core/workspace/workspace_commands.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using kestrova::Georeference;
using kestrova::SheetGeoreferences;

// status stays -1 when popen fails or the child does not exit normally.
struct CliOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

CliOutcome shellRun(const std::string& command) {
    CliOutcome r;
    const std::string errFile = kestrova::testing::tempPath("stderr.txt");
    // Unlike cli_test's merged stream, standard error goes to its own file, so out and err can be
    // checked apart.
    FILE* p = popen((command + " 2>'" + errFile + "'").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // A missing stderr file becomes text no expected value matches, so the case fails instead of
    // passing as empty.
    r.err = kestrova::readWholeFile(errFile).value_or("<no stderr file>");
    fs::remove(errFile);
    return r;
}

CliOutcome exportGis(const std::string& args) {
    return shellRun(std::string(KESTROVA_CLI) + " export-gis " + args);
}

std::string freshFolder(const std::string& name = "out") {
    const std::string folder = kestrova::testing::tempPath(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A copy of a test survey in its own folder, so that a sidecar can sit beside it.
std::string copyOf(const std::string& data, const std::string& folder) {
    // The copy keeps the data file's name, and its sidecar sits beside it as that path plus
    // ".georef".
    const std::string path = folder + "/" + fs::path(data).filename().string();
    fs::copy_file(kestrova::testing::dataPath(data), path);
    return path;
}

// The same placement that kGeo gives on the command line: latitude 35.68, longitude 139.70, zone
// 9, declination -7.05.
Georeference tokyo() {
    Georeference g;
    g.kind = kestrova::PositionKind::LatLon;
    g.latLon = {35.68, 139.70};
    g.zone = 9;
    g.declination = -7.05;
    return g;
}

bool haveOgrinfo() { return std::system("ogrinfo --version >/dev/null 2>&1") == 0; }

std::string ogrinfo(const std::string& args) { return shellRun("ogrinfo " + args).out; }

int count(const std::string& text, const std::string& part) {
    int n = 0;
    // Each search restarts one character past the last match, so overlapping matches count too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const std::string kGeo = "--origin-latlon 35.68,139.70 --zone 9 --declination -7.05";

TEST(CliExportGis, TheSquarePlacedNearTokyoListsItsFourLayersInZoneIX) {
    if (!haveOgrinfo()) GTEST_SKIP() << "no gdal-bin";
    const std::string folder = freshFolder();
    const std::string out = folder + "/square.gpkg";
    CliOutcome r =
        exportGis(kestrova::testing::dataPath("survey/square.kes") + " " + out + " " + kGeo);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    const std::string summary = ogrinfo("-al -so " + out);
    for (const char* layer : {"boundary", "traverse", "stations", "radial"})
        EXPECT_NE(summary.find(std::string("Layer name: ") + layer), std::string::npos) << layer;
    // Each of the four layers reports EPSG 6677 as its CRS, the code for zone IX.
    EXPECT_EQ(count(summary, "ID[\"EPSG\",6677]]"), 4) << summary;
    // The boundary starts at the reference station: 35.68 N 139.70 E in zone IX.
    const std::string boundary = ogrinfo("-q " + out + " boundary");
    // ogrinfo lists the grid Y first, then X; the "a grid position" case shows --origin-xy
    // -35000,-12000 coming out as (-12000 -35000).
    EXPECT_NE(boundary.find("POLYGON ((-12069.000994"), std::string::npos) << boundary;
    EXPECT_NE(boundary.find(" -35494.191033"), std::string::npos) << boundary;
    EXPECT_NE(boundary.find("owner (String) = 森林所有者"), std::string::npos) << boundary;
}

TEST(CliExportGis, TheSidecarPlacesTheSheetsAndTheCommandLineOverridesIt) {
    if (!haveOgrinfo()) GTEST_SKIP() << "no gdal-bin";
    const std::string folder = freshFolder("in");
    const std::string square = copyOf("survey/square.kes", folder);
    const std::string set = copyOf("survey/sheets.kws", folder);
    // Index 0 of SheetGeoreferences is sheet 1 and index 3 is sheet 4, matching the sheet values
    // "1" and "4" expected below.
    SheetGeoreferences one{};
    one[0] = tokyo();
    ASSERT_TRUE(kestrova::writeGeorefSidecar(square, one));
    SheetGeoreferences two{};
    two[0] = tokyo();
    two[3] = tokyo();
    // Sheet 4 stands apart from sheet 1, so the two boundaries do not coincide.
    two[3]->latLon = {35.70, 139.72};
    ASSERT_TRUE(kestrova::writeGeorefSidecar(set, two));

    // epsg is the CRS every layer must report; sheets lists the boundary features by their sheet
    // number.
    struct Case {
        const char* name;
        std::string args;
        std::string epsg;
        std::vector<std::string> sheets;  // the boundary's `sheet` values
        std::vector<std::string> told;    // in ogrinfo's listing of every feature
    } cases[] = {
        {"the sidecar alone", square, "6677", {"1"}, {"POLYGON ((-12069.000994"}},
        {"another output zone", square + " --zone 10", "6678", {"1"}, {}},
        // The typed grid position is the reference station's, point 0 or point 2.
        {"a grid position",
         square + " --origin-xy -35000,-12000",
         "6677",
         {"1"},
         {"POLYGON ((-12000 -35000,"}},
        {"another reference station",
         square + " --origin-xy -35000,-12000 --station 2",
         "6677",
         {"1"},
         {"number (Integer) = 2\n  measured_x (Real) = -35000\n", "POINT (-12000 -35000)"}},
        {"every georeferenced sheet of a set", set, "6677", {"1", "4"}, {}},
        {"one sheet of a set", set + " --sheet 4", "6677", {"4"}, {}},
    };
    // Each case writes to a fresh output folder, so one case's layers cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = freshFolder() + "/plot.gpkg";
        CliOutcome r = exportGis(c.args + " " + out);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string summary = ogrinfo("-al -so " + out);
        // Four matches: one per layer, all in the same zone.
        EXPECT_EQ(count(summary, "ID[\"EPSG\"," + c.epsg + "]]"), 4) << summary;
        const std::string boundary = ogrinfo("-q " + out + " boundary");
        // The number of boundary features must equal the number of expected sheets, and each
        // listed sheet must be among them.
        EXPECT_EQ(count(boundary, "sheet (Integer) = "), static_cast<int>(c.sheets.size()));
        for (const std::string& sheet : c.sheets)
            EXPECT_NE(boundary.find("sheet (Integer) = " + sheet), std::string::npos) << sheet;
        const std::string all = ogrinfo("-q -al " + out);
        for (const std::string& part : c.told)
            EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    }
}

// A sheet set as the program saves it, georeferences set on two of its sheets, exports
// those two without any option.
TEST(CliExportGis, ASheetSetSavedByTheProgramExportsItsGeoreferencedSheets) {
    if (!haveOgrinfo()) GTEST_SKIP() << "no gdal-bin";
    const std::string folder = freshFolder("in");
    kestrova::Workspace ws;
    ASSERT_TRUE(
        kestrova::openFromPath(ws, kestrova::testing::dataPath("survey/sheets.kws"), folder + "/"));
    // The working sheet is stored separately from ws.stored, so storeWorkingSheet must copy it
    // back before ws.stored is written, or sheet 1's georeference would not reach the file.
    ws.working.georef = tokyo();  // Sheet1, the working sheet
    ws.stored[3].georef = tokyo();
    ws.stored[3].georef->latLon = {35.70, 139.72};
    kestrova::storeWorkingSheet(ws);
    const std::string set = folder + "/saved.kws";
    ASSERT_TRUE(kestrova::writeSheetSetAndGeoref(set, ws.stored));

    const std::string out = freshFolder() + "/plot.gpkg";
    CliOutcome r = exportGis(set + " " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string boundary = ogrinfo("-q " + out + " boundary");
    EXPECT_EQ(count(boundary, "sheet (Integer) = "), 2) << boundary;
    for (const char* sheet : {"1", "4"})
        EXPECT_NE(boundary.find(std::string("sheet (Integer) = ") + sheet), std::string::npos)
            << sheet;
}

TEST(CliExportGis, BadInputIsOneLineAndWritesNothing) {
    const std::string in = freshFolder("in");
    const std::string square = copyOf("survey/square.kes", in);
    const std::string blank = copyOf("survey/blank.kes", in);
    const std::string truncated = copyOf("survey/truncated.kes", in);
    const std::string broken = copyOf("survey/square.kes", freshFolder("broken"));
    kestrova::testing::writeBytes(broken + ".georef", "not a georeference\n");
    // status 1 marks a usage error in the options; 2 marks input that cannot be used or output
    // that cannot be written.
    struct Case {
        const char* name;
        std::string input;
        std::string out;  // in the output folder
        std::string options;
        int status;
        std::string message;  // part of the last line
        // Most errors are one line; the broken sidecar is reported on a line of its own before the
        // "not georeferenced" line.
        int lines = 1;
    } cases[] = {
        {"zone 20", square, "p.gpkg", "--origin-latlon 35.68,139.70 --zone 20", 1,
         "--zone: 20 is not a zone (1-19)"},
        {"zone 0", square, "p.gpkg", "--origin-latlon 35.68,139.70 --zone 0", 1,
         "--zone: 0 is not a zone"},
        {"Paris", square, "p.gpkg", "--origin-latlon 48.85,2.35 --zone 9", 1,
         "--origin-latlon: 48.85,2.35 lies outside Japan's zones"},
        {"no longitude", square, "p.gpkg", "--origin-latlon 35.68 --zone 9", 1,
         "--origin-latlon: 35.68 is not a latitude,longitude"},
        {"grid far out at sea", square, "p.gpkg", "--origin-xy 2000000,0 --zone 9", 2,
         "lies outside Japan's zones"},
        {"two origins", square, "p.gpkg", "--origin-latlon 35.68,139.70 --origin-xy 0,0 --zone 9",
         1, "--origin-latlon and --origin-xy cannot be given together"},
        {"unknown extension", square, "p.txt", kGeo, 1, "names no GIS format"},
        {"no extension", square, "p", kGeo, 1, "names no GIS format"},
        {"not georeferenced", square, "p.gpkg", "", 2, "not georeferenced"},
        // Reported on a line of its own, then left aside.
        {"a broken sidecar", broken, "p.gpkg", "", 2, "square.kes.georef: ", 2},
        {"no zone", square, "p.gpkg", "--origin-latlon 35.68,139.70", 1, "give --zone"},
        {"north sideways", square, "p.gpkg", kGeo + " --north sideways", 1,
         "--north: sideways is not magnetic, true or grid"},
        {"a station the sheet lacks", square, "p.gpkg", kGeo + " --station 9", 2,
         "there is no point 9"},
        {"a bad declination", square, "p.gpkg", kGeo + " --declination west", 1,
         "--declination: west is not a declination"},
        {"nothing measured", blank, "p.gpkg", kGeo, 2, "fewer than 3 stations"},
        {"an unreadable survey", truncated, "p.gpkg", kGeo, 2, "truncated.kes: "},
        {"sheet 2 of a survey", square, "p.gpkg", kGeo + " --sheet 2", 1,
         "a survey file holds one sheet"},
        {"a folder that is not there", square, "no/such/p.gpkg", kGeo, 2, "p.gpkg: "},
        {"a Shapefile set in no folder", square, "no/p.shp", kGeo, 2, "p.shp: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = freshFolder();
        CliOutcome r = exportGis(c.input + " " + folder + "/" + c.out + " " + c.options);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Every line of standard error is one of the program's own, and the first begins with its
        // name.
        EXPECT_EQ(count(r.err, "\n"), c.lines) << r.err;
        EXPECT_EQ(count(r.err, "kestrova-cli: "), c.lines) << r.err;
        EXPECT_EQ(r.err.rfind("kestrova-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // Nothing may appear in the output folder, not even a partial Shapefile set.
        EXPECT_TRUE(fs::is_empty(folder)) << c.out;
    }
}

TEST(CliExportGis, HelpTellsTheOptionsAndTheFormats) {
    CliOutcome r = shellRun(std::string(KESTROVA_CLI) + " export-gis --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* part :
         {"Usage: kestrova-cli export-gis", "OUT", "--sheet N", "--origin-latlon LAT,LON",
          "--origin-xy X,Y", "--zone N", "--station K", "--declination DEG",
          "--north magnetic|true|grid", ".gpkg", ".shp", ".geojson", ".kml", ".dxf"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    // Options of other commands stay off this page.
    EXPECT_EQ(r.out.find("--json"), std::string::npos);
}

}  // namespace
