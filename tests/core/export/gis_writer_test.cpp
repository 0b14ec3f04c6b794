// GIS files read back through GDAL/OGR, as a GIS program reads them, and failed writes.
#include "core/export/gis_writer.h"

#include <fcntl.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Used both as the export's EPSG code and, in readInto, as the grid system that longitude/latitude
// go back to.
constexpr int kZoneIX = 6677;

// A fresh, empty folder of the running test's own.
std::string freshFolder(const std::string& name = "out") {
    const std::string folder = testing::tempPath(name);
    // Clearing first means files left by an earlier run of the same test cannot satisfy or spoil
    // the checks on folder contents.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Lists only the top level, so a leftover hidden temporary folder shows up as one extra name,
// which the folder-content checks then catch.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Grid coordinates near Tokyo in zone IX (X north, Y east).
constexpr double kX0 = -35480.123;
constexpr double kY0 = -13620.456;

GisExport sample() {
    // The fields follow one order, and each feature's values must give one value per field in that
    // same order; "owner" stays empty (std::monostate) to test how each format writes a missing
    // value.
    GisLayer boundary{"boundary",
                      GisGeometry::Polygon,
                      {{"sheet", GisFieldType::Integer},
                       {"area_ha", GisFieldType::Real},
                       {"locality", GisFieldType::Text},
                       {"owner", GisFieldType::Text}},
                      {}};
    // An irregular pentagon, not closed: the writer closes it.
    boundary.features.push_back({{{kX0, kY0},
                                  {kX0 + 41.2371, kY0 + 12.0044},
                                  {kX0 + 63.9, kY0 + 71.3129},
                                  {kX0 + 8.5008, kY0 + 93.77},
                                  {kX0 - 20.1136, kY0 + 40.25}},
                                 {std::int64_t{3}, 0.4321987654321,
                                  std::string("奥多摩町日原 字小川谷"), std::monostate{}}});
    // The single "sheet" field has the boundary's name and type, so a format that puts all layers
    // in one table must merge the two into one integer column.
    GisLayer traverse{"traverse", GisGeometry::LineString, {{"sheet", GisFieldType::Integer}}, {}};
    traverse.features.push_back({{{kX0, kY0},
                                  {kX0 + 41.2372, kY0 + 12.0041},
                                  {kX0 + 63.9004, kY0 + 71.3131},
                                  {kX0 + 8.5, kY0 + 93.7702}},
                                 // Over 32 bits, in a field GeoJSON shares with the boundary's.
                                 {std::int64_t{4294967299}}});
    GisLayer stations{"stations",
                      GisGeometry::Point,
                      {{"number", GisFieldType::Integer},
                       {"measured_x", GisFieldType::Real},
                       {"note", GisFieldType::Text}},
                      {}};
    // Four stations k = 0..3. measured_x is the vertex's X without the 0.0007 offset, so a value
    // swapped with the coordinate would show up. The note of station 2 is left empty.
    for (int k = 0; k < 4; ++k)
        stations.features.push_back(
            {{{kX0 + 10.0 * k + 0.0007, kY0 - 3.3333 * k}},
             {std::int64_t{k}, kX0 + 10.0 * k,
              k == 2 ? GisValue{} : GisValue{"杭 No." + std::to_string(k)}}});
    // All three layers share zone IX.
    return {kZoneIX, {boundary, traverse, stations}};
}

// Half the absolute cross-product sum. The modulo joins the last vertex back to the first, so an
// open ring needs no closing vertex. abs() makes the result the same for either winding. Example:
// (0,0),(2,0),(2,1),(0,1) sums to 4, giving area 2.
double shoelace(const std::vector<GisGridPoint>& points) {
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GisGridPoint& a = points[i];
        const GisGridPoint& b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2.0;
}

// A feature as read back: grid vertices (closed rings keep their closing vertex), the
// values as text by field name, and a polygon's area from the file's own coordinates.
struct ReadFeature {
    // Grid order, X north and Y east, as in GisGridPoint.
    std::vector<GisGridPoint> vertices;
    // Holds only set, non-null values, and never the field that readInto groups by.
    std::map<std::string, std::string> text;
    std::set<std::string> nullFields;
    // Left at 0 unless OGR read the feature as a polygon.
    double planarArea = 0.0;
    // True for polygons and for closed lines, so a polygon read back as a closed line still passes
    // the ring check.
    bool closedRing = false;
};

struct ReadBack {
    std::map<std::string, std::vector<ReadFeature>> layers;
    std::map<std::string, std::string> epsg;  // of each layer, "" when it has no code
};

// Lets unique_ptr release a dataset through GDALClose, including when an ASSERT returns early from
// readInto.
struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(GDALDataset::ToHandle(d)); }
};

GDALDataset* openVector(const std::string& path) {
    // Drivers must be registered before GDALOpenEx can recognise any format.
    GDALAllRegister();
    return GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
}

std::vector<GisGridPoint> pointsOf(const OGRSimpleCurve& curve) {
    std::vector<GisGridPoint> points;
    // OGR's x is easting under the traditional axis order, so X (north) comes from getY and Y
    // (east) from getX.
    for (int i = 0; i < curve.getNumPoints(); ++i) points.push_back({curve.getY(i), curve.getX(i)});
    return points;
}

// Reads every layer of `path`; `groupBy` names the field that says a feature's layer when
// the file has one layer for all. Longitude/latitude go back to the grid through OGR.
void readInto(ReadBack& back, const std::string& path, const std::string& groupBy,
              const std::string& renameTo = "") {
    // readInto returns void and fills `back` by reference because gtest's ASSERT and FAIL macros
    // can only return from void functions.
    std::unique_ptr<GDALDataset, DatasetCloser> dataset(openVector(path));
    ASSERT_TRUE(dataset) << path;
    OGRSpatialReference grid;
    grid.importFromEPSG(kZoneIX);
    // Traditional GIS order makes the transformation's output x easting and y northing, matching
    // what pointsOf and the point case expect.
    grid.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    for (OGRLayer* layer : dataset->GetLayers()) {
        const std::string name = renameTo.empty() ? layer->GetName() : renameTo;
        const OGRSpatialReference* srs = layer->GetSpatialRef();
        std::unique_ptr<OGRCoordinateTransformation> toGrid;
        std::string code;
        if (srs) {
            OGRSpatialReference identified(*srs);
            // A system read from a file without an authority code, such as one from a bare
            // projection definition, gets its code by matching against EPSG.
            if (!identified.GetAuthorityCode(nullptr)) identified.AutoIdentifyEPSG();
            if (const char* c = identified.GetAuthorityCode(nullptr)) code = c;
            // Only geographic layers are transformed. Projected layers are read as they are and
            // must already be in grid coordinates.
            if (srs->IsGeographic()) {
                OGRSpatialReference lonLat(*srs);
                lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
                toGrid.reset(OGRCreateCoordinateTransformation(&lonLat, &grid));
                ASSERT_TRUE(toGrid);
            }
        }
        // Every layer gets an entry, empty when no code was found, so the later epsg lookup never
        // reads an absent key as an accident.
        back.epsg[name] = code;
        for (auto& feature : *layer) {
            ReadFeature read;
            OGRGeometry* geometry = feature->GetGeometryRef();
            ASSERT_TRUE(geometry) << name;
            std::unique_ptr<OGRGeometry> copy(geometry->clone());
            if (toGrid) {
                ASSERT_EQ(copy->transform(toGrid.get()), OGRERR_NONE);
            }
            switch (wkbFlatten(copy->getGeometryType())) {
                case wkbPoint: {
                    auto* p = copy->toPoint();
                    read.vertices.push_back({p->getY(), p->getX()});
                    break;
                }
                case wkbLineString:
                    read.vertices = pointsOf(*copy->toLineString());
                    read.closedRing = copy->toLineString()->get_IsClosed();
                    break;
                case wkbPolygon:
                    read.vertices = pointsOf(*copy->toPolygon()->getExteriorRing());
                    read.closedRing = true;
                    // Taken from the untransformed geometry, so it is in the file's units: metres
                    // for grid formats, degrees for longitude/latitude ones.
                    read.planarArea = geometry->toPolygon()->get_Area();
                    break;
                default:
                    FAIL() << name << ": " << copy->getGeometryName();
            }
            std::string group = name;
            for (int i = 0; i < feature->GetFieldCount(); ++i) {
                const std::string field = feature->GetFieldDefnRef(i)->GetNameRef();
                // For GeoJSON and DXF, which hold every layer in one, this field's value replaces
                // the layer name as the group. It is neither stored as a value nor counted as
                // null.
                if (field == groupBy)
                    group = feature->GetFieldAsString(i);
                else if (feature->IsFieldSetAndNotNull(i))
                    read.text[field] = feature->GetFieldAsString(i);
                else
                    read.nullFields.insert(field);
            }
            back.layers[group].push_back(std::move(read));
        }
    }
}

struct FormatCase {
    const char* name;
    const char* file;
    bool attributes;  // the format keeps the features' values
    bool lonLat;
    const char* epsg;  // the code each layer reads back with
};

class GisFormats : public ::testing::TestWithParam<FormatCase> {};

// The written file as layers, whichever way the format holds them.
ReadBack readBack(const FormatCase& c, const std::string& folder, const GisExport& data) {
    ReadBack back;
    const std::string path = folder + "/" + c.file;
    // A Shapefile export writes one set per layer named parcel_<layer>.shp. OGR names each layer
    // after its file, so renameTo brings back the export's layer name.
    if (std::string(c.name) == "Shapefile") {
        for (const GisLayer& layer : data.layers)
            readInto(back, folder + "/parcel_" + layer.name + ".shp", "", layer.name);
    } else if (std::string(c.name) == "GeoJson") {
        readInto(back, path, kGisKindField);
    } else if (std::string(c.name) == "Dxf") {
        readInto(back, path, "Layer");
    } else {
        readInto(back, path, "");
    }
    return back;
}

TEST_P(GisFormats, LayersFieldsAndCoordinatesReadBackThroughOgr) {
    const FormatCase& c = GetParam();
    const std::string folder = freshFolder();
    const GisExport data = sample();
    const WriteResult written = writeGisFile(folder + "/" + c.file, data);
    ASSERT_TRUE(written) << written.error;

    ReadBack back = readBack(c, folder, data);
    std::set<std::string> expectedLayers;
    for (const GisLayer& layer : data.layers) expectedLayers.insert(layer.name);
    std::set<std::string> layers;
    for (const auto& [name, features] : back.layers) layers.insert(name);
    EXPECT_EQ(layers, expectedLayers);

    for (const GisLayer& layer : data.layers) {
        SCOPED_TRACE(layer.name);
        // Not checked for GeoJSON or DXF; their case leaves the expected code empty.
        if (std::string(c.name) != "GeoJson" && std::string(c.name) != "Dxf") {
            EXPECT_EQ(back.epsg[layer.name], c.epsg);
        }
        const auto& features = back.layers[layer.name];
        // Output order must match input order one to one; the per-vertex and per-value checks
        // depend on it.
        ASSERT_EQ(features.size(), layer.features.size());
        for (std::size_t i = 0; i < features.size(); ++i) {
            const GisFeature& in = layer.features[i];
            const ReadFeature& out = features[i];
            std::vector<GisGridPoint> expected = in.vertices;
            if (layer.geometry == GisGeometry::Polygon) {
                // The writer closes rings, so the expected vertices repeat the first vertex at the
                // end.
                expected.push_back(expected.front());
                ASSERT_TRUE(out.closedRing);
            }
            ASSERT_EQ(out.vertices.size(), expected.size());
            // A format may turn a ring the other way round; it starts where it did.
            const bool reversed = layer.geometry == GisGeometry::Polygon && expected.size() > 2 &&
                                  std::abs(out.vertices[1].x - expected[1].x) > 1.0;
            for (std::size_t v = 0; v < expected.size(); ++v) {
                // Reversed, vertex v is compared with expected[size-1-v]; the closing vertex at
                // index size-1 equals the first, so both ends still line up.
                const GisGridPoint& e = expected[reversed ? expected.size() - 1 - v : v];
                EXPECT_NEAR(out.vertices[v].x, e.x, 0.001) << "vertex " << v;
                EXPECT_NEAR(out.vertices[v].y, e.y, 0.001) << "vertex " << v;
            }
            // Skipped for longitude/latitude formats because planarArea would be in square
            // degrees. The ratio checks the area to one part in a billion against the open input
            // ring.
            if (layer.geometry == GisGeometry::Polygon && !c.lonLat) {
                // A polygon read back as a closed line has no planarArea, so its area comes from
                // its vertices.
                const double area = out.planarArea > 0 ? out.planarArea : shoelace(out.vertices);
                EXPECT_NEAR(area / shoelace(in.vertices), 1.0, 1e-9);
            }
            // Only the vertices are compared for DXF, whose case keeps no values.
            if (!c.attributes) continue;
            for (std::size_t f = 0; f < layer.fields.size(); ++f) {
                const std::string& field = layer.fields[f].name;
                const GisValue& value = in.values[f];
                SCOPED_TRACE(field);
                if (std::holds_alternative<std::monostate>(value)) {
                    // KML leaves an empty value out or writes it empty.
                    EXPECT_TRUE(out.nullFields.count(field) || out.text.count(field) == 0 ||
                                out.text.at(field).empty());
                    continue;
                }
                ASSERT_TRUE(out.text.count(field));
                const std::string& text = out.text.at(field);
                if (const auto* integer = std::get_if<std::int64_t>(&value))
                    EXPECT_EQ(text, std::to_string(*integer));
                else if (const auto* real = std::get_if<double>(&value))
                    EXPECT_NEAR(std::stod(text), *real, 1e-9 * std::max(1.0, std::abs(*real)));
                else
                    EXPECT_EQ(text, std::get<std::string>(value));
            }
        }
    }
    // Only the files of the export are left.
    std::set<std::string> files;
    // gisFilesFor gives the export's own file names; an exact match also proves no temporary
    // folder or stray sidecar file was left.
    for (const std::string& path : gisFilesFor(folder + "/" + c.file, data))
        files.insert(fs::path(path).filename().string());
    EXPECT_EQ(namesIn(folder), files);
}

// The KML file name is upper case on purpose: the extension must be recognised in any case.
INSTANTIATE_TEST_SUITE_P(
    AllFormats, GisFormats,
    ::testing::Values(FormatCase{"GeoPackage", "parcel.gpkg", true, false, "6677"},
                      FormatCase{"Shapefile", "parcel.shp", true, false, "6677"},
                      FormatCase{"GeoJson", "parcel.geojson", true, true, ""},
                      FormatCase{"Kml", "parcel.KML", true, true, "4326"},
                      FormatCase{"Dxf", "parcel.dxf", false, false, ""}),
    [](const ::testing::TestParamInfo<FormatCase>& param) {
        // The format name becomes the test's suffix, e.g. AllFormats/GisFormats.Kml.
        return std::string(param.param.name);
    });

TEST(GisWriter, GeoJsonIsRfc7946LongitudeLatitudeWithNineDecimals) {
    const std::string folder = freshFolder();
    ASSERT_TRUE(writeGisFile(folder + "/p.geojson", sample()));
    const std::string text = testing::bytesOf(folder + "/p.geojson");
    // Longitude first (139.7...), then latitude (35.6...), nine decimals each.
    EXPECT_NE(text.find("[ 139."), std::string::npos) << text.substr(0, 600);
    const std::size_t at = text.find("[ 139.");
    ASSERT_NE(at, std::string::npos);
    // Cuts from just after "[ " up to the comma. "139.123456789" has 13 characters with the dot at
    // index 3, so 13 - 3 - 1 = 9 decimals.
    const std::string lon = text.substr(at + 2, text.find(',', at) - at - 2);
    EXPECT_EQ(lon.size() - lon.find('.') - 1, 9u) << lon;
    // RFC 7946 has no "crs" member.
    EXPECT_EQ(text.find("\"crs\""), std::string::npos);
}

TEST(GisWriter, ShapefileSetsSayUtf8AndCarryTheZone) {
    const std::string folder = freshFolder();
    ASSERT_TRUE(writeGisFile(folder + "/p.shp", sample()));
    // Each layer's set is named after the target's stem plus "_" and the layer name.
    EXPECT_EQ(testing::bytesOf(folder + "/p_boundary.cpg"), "UTF-8");
    EXPECT_NE(testing::bytesOf(folder + "/p_stations.prj").find("JGD_2011"), std::string::npos);
}

// The old GeoPackage is not a valid file. The old traverse index no longer fits the new .shp and
// must go with it, while a file with an unrelated name must survive.
TEST(GisWriter, ReplacesAnOldFileAndAnOldShapefileSetWithItsStaleIndex) {
    const std::string folder = freshFolder();
    testing::writeBytes(folder + "/p.gpkg", "old");
    testing::writeBytes(folder + "/p_traverse.shp", "old");
    testing::writeBytes(folder + "/p_traverse.qix", "old index");
    testing::writeBytes(folder + "/keep.txt", "not ours");
    ASSERT_TRUE(writeGisFile(folder + "/p.gpkg", sample()));
    ASSERT_TRUE(writeGisFile(folder + "/p.shp", sample()));
    std::unique_ptr<GDALDataset, DatasetCloser> gpkg(openVector(folder + "/p.gpkg"));
    ASSERT_TRUE(gpkg);
    EXPECT_EQ(gpkg->GetLayerCount(), 3);
    EXPECT_FALSE(fs::exists(folder + "/p_traverse.qix"));
    EXPECT_EQ(testing::bytesOf(folder + "/keep.txt"), "not ours");
    std::unique_ptr<GDALDataset, DatasetCloser> shp(openVector(folder + "/p_traverse.shp"));
    ASSERT_TRUE(shp);
    // One feature means the old .shp was replaced by the sample's single traverse line, not
    // appended to.
    EXPECT_EQ(shp->GetLayer(0)->GetFeatureCount(), 1);
}

TEST(GisWriter, RemovesTheTemporaryFoldersOfKilledWritesOnly) {
    const std::string folder = freshFolder();
    // Temporary folders are named "." + target file name + ".kestrova-gis-" + a six-character
    // suffix. The one-character suffix of notOurs breaks that pattern, and the test expects it to
    // be kept.
    const std::string killed = folder + "/.p.gpkg.kestrova-gis-AbC123";
    const std::string running = folder + "/.q.shp.kestrova-gis-xYz789";
    const std::string notOurs = folder + "/.p.gpkg.kestrova-gis-x";
    for (const std::string& f : {killed, running, notOurs}) {
        fs::create_directory(f);
        testing::writeBytes(f + "/part.gpkg", "half");
    }
    // A write still running holds its folder's lock.
    const int lock = ::open(running.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // A write to p.kml must also clean up the temporary folders of other targets such as q.shp,
    // but only those whose lock it can take.
    ASSERT_TRUE(writeGisFile(folder + "/p.kml", sample()));
    ::close(lock);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"p.kml", fs::path(running).filename(),
                                                      fs::path(notOurs).filename()}));
    EXPECT_TRUE(fs::exists(running + "/part.gpkg"));
}

// Input the writer refuses before writing anything, in any folder.
struct Refusal {
    const char* name;
    const char* file;
    // Turns a valid sample into the bad input; each case starts from a fresh sample().
    std::function<void(GisExport&)> spoil;
    const char* reason;  // a part of the error
};

TEST(GisWriter, RefusesWhatItCannotWriteAndLeavesNothing) {
    const std::vector<Refusal> cases = {
        {"unknown extension", "p.txt", [](GisExport&) {}, "extension"},
        {"no extension", "parcel", [](GisExport&) {}, "extension"},
        {"dot file", ".gpkg", [](GisExport&) {}, "extension"},
        {"geographic system", "p.gpkg", [](GisExport& d) { d.epsg = 6668; }, "EPSG:6668"},
        {"unknown code", "p.gpkg", [](GisExport& d) { d.epsg = 0; }, "EPSG:0"},
        {"no layers", "p.gpkg", [](GisExport& d) { d.layers.clear(); }, "no layer"},
        {"layer name", "p.shp", [](GisExport& d) { d.layers[0].name = "../x"; }, "layer name"},
        {"layer twice", "p.gpkg", [](GisExport& d) { d.layers[1].name = "Boundary"; },
         "named twice"},
        {"field twice", "p.gpkg", [](GisExport& d) { d.layers[2].fields[2].name = "Number"; },
         "named twice"},
        {"field name", "p.gpkg", [](GisExport& d) { d.layers[2].fields[2].name = "面積"; },
         "field name"},
        {"missing value", "p.gpkg", [](GisExport& d) { d.layers[2].features[1].values.pop_back(); },
         "2 values for 3 fields"},
        {"value of another type", "p.gpkg",
         [](GisExport& d) { d.layers[2].features[1].values[0] = 1.5; }, "integer values"},
        {"point with two vertices", "p.kml",
         [](GisExport& d) {
             d.layers[2].features[0].vertices.push_back({0, 0});
         },
         "a point has 1"},
        {"line of one vertex", "p.dxf",
         [](GisExport& d) { d.layers[1].features[0].vertices.resize(1); }, "line needs 2"},
        {"polygon of two vertices", "p.gpkg",
         [](GisExport& d) { d.layers[0].features[0].vertices.resize(2); }, "polygon needs 3"},
        {"coordinate not a number", "p.gpkg",
         [](GisExport& d) { d.layers[1].features[0].vertices[1].y = NAN; }, "not a number"},
        {"kind in GeoJSON", "p.geojson", [](GisExport& d) { d.layers[1].fields[0].name = "Kind"; },
         "GeoJSON"},
        {"one field two types in GeoJSON", "p.geojson",
         [](GisExport& d) {
             d.layers[1].fields[0].type = GisFieldType::Text;
             d.layers[1].features[0].values[0] = std::string("3");
         },
         "is text in layer \"traverse\" but integer in layer \"boundary\""},
        {"field name over a DBF field name", "p.shp",
         [](GisExport& d) { d.layers[2].fields[1].name = "measured_xy"; }, "10 characters"},
        {"text over a DBF field", "p.shp",
         [](GisExport& d) { d.layers[0].features[0].values[2] = std::string(255, 'a'); },
         "254 at most"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = freshFolder();
        GisExport data = sample();
        c.spoil(data);
        const WriteResult written = writeGisFile(folder + "/" + c.file, data);
        EXPECT_FALSE(written);
        EXPECT_NE(written.error.find(c.reason), std::string::npos) << written.error;
        // Even a refused write leaves no temporary folder behind.
        EXPECT_TRUE(namesIn(folder).empty());
    }
}

TEST(GisWriter, AnUnwritableFolderIsReportedAndLeavesNothing) {
    const std::string folder = freshFolder();
    testing::writeBytes(folder + "/file", "x");
    // A missing parent and a parent that is a plain file must both fail with a message.
    for (const std::string& path : {folder + "/missing/p.gpkg", folder + "/file/p.shp"}) {
        const WriteResult written = writeGisFile(path, sample());
        EXPECT_FALSE(written) << path;
        EXPECT_FALSE(written.error.empty());
    }
    // Root writes anywhere; a read-only folder stops everybody else.
    if (::geteuid() != 0) {
        const std::string locked = folder + "/locked";
        fs::create_directory(locked);
        ::chmod(locked.c_str(), 0500);
        EXPECT_FALSE(writeGisFile(locked + "/p.gpkg", sample()));
        ::chmod(locked.c_str(), 0700);
        EXPECT_TRUE(namesIn(locked).empty());
    }
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"file"});
}

// A process file-size limit makes the disk refuse part way through, wherever GDAL is.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // With SIGXFSZ ignored, going over the limit makes write() fail with EFBIG instead of
        // ending the test process.
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        // Only the soft limit changes. The saved hard limit stays, so the destructor can restore
        // the old value.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_);
    }

private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

GisExport manyStations(int count) {
    GisExport data = sample();
    GisLayer& stations = data.layers[2];
    stations.features.clear();
    for (int k = 0; k < count; ++k)
        stations.features.push_back(
            {{{kX0 + k * 0.01, kY0 - k * 0.02}}, {std::int64_t{k}, 0.5 * k, std::string(40, 'n')}});
    return data;
}

TEST(GisWriter, AWriteThatFailsPartWayLeavesTheOldFilesAsTheyWere) {
    for (const char* file : {"p.gpkg", "p.shp", "p.geojson", "p.kml", "p.dxf"}) {
        SCOPED_TRACE(file);
        const std::string folder = freshFolder();
        const std::string path = folder + "/" + file;
        ASSERT_TRUE(writeGisFile(path, sample()));
        std::map<std::string, std::string> before;
        for (const std::string& name : namesIn(folder))
            before[name] = testing::bytesOf(folder + "/" + name);

        // The first layers fit, the thousands of stations do not.
        WriteResult written;
        {
            // The block ends before the files are read back, so the limit covers only the failing
            // write.
            FileSizeLimit limit(256 * 1024);
            written = writeGisFile(path, manyStations(40000));
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(written.error.empty());
        std::map<std::string, std::string> after;
        for (const std::string& name : namesIn(folder))
            after[name] = testing::bytesOf(folder + "/" + name);
        // Byte-for-byte equal contents and identical names mean the old export is untouched and
        // the failed write left no file of its own.
        EXPECT_EQ(after, before);
    }
}

}  // namespace
}  // namespace kestrova
