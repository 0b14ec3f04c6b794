// A placed survey as GIS layers, and those layers read back through GDAL/OGR in every
// format: where the stations land, what the boundary encloses, what the tables say.
#include "core/export/gis_layers.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/files/survey_files.h"
#include "core/geo/georeference.h"
#include "core/survey/traverse.h"
#include "support/sheet_builder.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A sheet computed and placed, kept together for the layers' pointers.
struct Placed {
    // The traverse computed from sheet.
    SurveySheet sheet;
    // Where the stations land on the grid. GisSheet points at all three members, so a Placed must
    // outlive the layers built from it.
    TraverseResult traverse;
    StationPlacement placement;
};

// A latitude and longitude in zone 9, read against magnetic north with a declination of -7.05.
// station is the point the position belongs to.
Georeference tokyo(int station = 0) {
    Georeference g;
    g.kind = PositionKind::LatLon;
    g.latLon = {35.68, 139.70};
    g.zone = 9;
    g.station = station;
    g.north = NorthReference::Magnetic;
    g.declination = -7.05;
    return g;
}

// This computes the traverse and places the copied sheet's stations. A failure is recorded, but
// the default parts are still returned so that the test goes on.
Placed place(const SurveySheet& sheet, const Georeference& georef) {
    Placed p{sheet, {}, {}};
    auto traverse = computeTraverse(sheet);
    EXPECT_TRUE(traverse);
    if (traverse) p.traverse = *traverse;
    // The Placed's own copies are passed, so the placement refers to what the layers will later
    // point at.
    auto placement = placeStations(p.sheet, p.traverse, georef);
    EXPECT_TRUE(placement);
    if (placement) p.placement = *placement.value;
    return p;
}

SurveySheet squareSheet() {
    // std::get takes the sheet alternative; a file read back as a set would throw
    // bad_variant_access.
    auto read = readSurveyOrSet(testing::dataPath("survey/square.kes"));
    EXPECT_TRUE(read);
    return std::get<SurveySheet>(*read.value);
}

// A triangle whose fourth point is a radial shot from station 1, then back to 0.
SurveySheet radialSheet() {
    // Row 3 is the shot from station 1; row 4 is the leg back to point 0.
    return testing::SheetBuilder()
        .leg(30, 5.5, 50.25)
        .leg(150, -0.25, 50.25)
        .radial(1, 200.5, -3, 12.125)
        .leg(270, 0.5, 50.25)
        .sheet();
}

// number is the sheet number the layers report, and file is the name put in the file field.
GisSheet input(const Placed& p, int number, const std::string& file = "plot.kes") {
    return {number, file, &p.sheet, &p.traverse, &p.placement};
}

// ---- Reading back ---------------------------------------------------------------------

struct ReadFeature {
    // The stored geometry with the file's Y as x and its X as y, after any transform to the grid.
    std::vector<GisGridPoint> vertices;  // rings keep their closing vertex
    // Only fields that are set and not null, so a missing key means an absent value.
    std::map<std::string, std::string> text;
    double planarArea = 0.0;  // of a polygon, from the file's own coordinates
};

// Features keyed by layer or group name.
struct ReadBack {
    std::map<std::string, std::vector<ReadFeature>> layers;
    // The authority code found for each layer's spatial reference, when there is one.
    std::map<std::string, std::string> epsg;
};

// Lets unique_ptr close the dataset through GDALClose.
struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(GDALDataset::ToHandle(d)); }
};

std::vector<GisGridPoint> pointsOf(const OGRSimpleCurve& curve) {
    std::vector<GisGridPoint> points;
    // The file's Y goes into x and its X into y, so points compare directly with the placement's
    // grid coordinates.
    for (int i = 0; i < curve.getNumPoints(); ++i) points.push_back({curve.getY(i), curve.getX(i)});
    return points;
}

// Every layer of `path`, grouped by the field `groupBy` when the file holds one layer for
// all; longitude/latitude are taken back to zone IX through OGR.
void readInto(ReadBack& back, const std::string& path, const std::string& groupBy,
              const std::string& renameTo = "") {
    // The drivers must be registered before GDALOpenEx can recognize any format.
    GDALAllRegister();
    std::unique_ptr<GDALDataset, DatasetCloser> dataset(GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    // An ASSERT in a void function only returns from readInto; the test then fails on the missing
    // layers.
    ASSERT_TRUE(dataset) << path;
    OGRSpatialReference grid;
    // EPSG 6677 is the code buildGisLayers reports for these sheets; geographic layers are
    // transformed into it.
    grid.importFromEPSG(6677);
    // Traditional GIS order keeps x as easting or longitude, whatever axis order the authority
    // defines.
    grid.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    for (OGRLayer* layer : dataset->GetLayers()) {
        const std::string name = renameTo.empty() ? layer->GetName() : renameTo;
        std::unique_ptr<OGRCoordinateTransformation> toGrid;
        if (const OGRSpatialReference* srs = layer->GetSpatialRef()) {
            OGRSpatialReference identified(*srs);
            // Formats that store only a definition without a code are matched against EPSG; if
            // nothing matches, no code is recorded.
            if (!identified.GetAuthorityCode(nullptr)) identified.AutoIdentifyEPSG();
            if (const char* code = identified.GetAuthorityCode(nullptr)) back.epsg[name] = code;
            // Layers in longitude and latitude are brought into the zone's grid so their points
            // can be compared in metres. Projected layers are read as they are.
            if (srs->IsGeographic()) {
                OGRSpatialReference lonLat(*srs);
                lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
                toGrid.reset(OGRCreateCoordinateTransformation(&lonLat, &grid));
                ASSERT_TRUE(toGrid);
            }
        }
        for (auto& feature : *layer) {
            ReadFeature read;
            const OGRGeometry* geometry = feature->GetGeometryRef();
            ASSERT_TRUE(geometry) << name;
            // transform changes the geometry in place, so it works on a clone. That leaves the
            // original in the file's coordinates for the area.
            std::unique_ptr<OGRGeometry> copy(geometry->clone());
            if (toGrid) {
                ASSERT_EQ(copy->transform(toGrid.get()), OGRERR_NONE);
            }
            switch (wkbFlatten(copy->getGeometryType())) {
                case wkbPoint:
                    read.vertices.push_back({copy->toPoint()->getY(), copy->toPoint()->getX()});
                    break;
                case wkbLineString:
                    read.vertices = pointsOf(*copy->toLineString());
                    break;
                case wkbPolygon:
                    read.vertices = pointsOf(*copy->toPolygon()->getExteriorRing());
                    // The area comes from the untransformed geometry, so it is in the file's own
                    // units; it is only compared for grid formats.
                    read.planarArea = geometry->toPolygon()->get_Area();
                    break;
                // Any other geometry type fails the read.
                default:
                    FAIL() << name << ": " << copy->getGeometryName();
            }
            std::string group = name;
            // A field named groupBy sends the feature to a group named by its value instead of the
            // layer name. This is how single-layer formats separate their kinds.
            for (int i = 0; i < feature->GetFieldCount(); ++i) {
                const std::string field = feature->GetFieldDefnRef(i)->GetNameRef();
                if (field == groupBy)
                    group = feature->GetFieldAsString(i);
                else if (feature->IsFieldSetAndNotNull(i))
                    read.text[field] = feature->GetFieldAsString(i);
            }
            back.layers[group].push_back(std::move(read));
        }
    }
}

struct FormatCase {
    const char* name;
    const char* file;
    // When false, only geometry is compared.
    bool attributes;   // the format keeps the features' values
    bool grid;         // coordinates are the zone's own, so areas are exact
    const char* epsg;  // the code each layer reads back with, "" for none
};

// A Shapefile is written as one file per layer named plot_<layer>.shp, and a layer's file may be
// absent. GeoJSON is grouped by the kind field and DXF by its Layer field.
ReadBack readBack(const FormatCase& c, const std::string& folder, const GisExport& data) {
    ReadBack back;
    const std::string path = folder + "/" + c.file;
    const std::string name = c.name;
    if (name == "Shapefile") {
        for (const GisLayer& layer : data.layers)
            if (fs::exists(folder + "/plot_" + layer.name + ".shp"))
                readInto(back, folder + "/plot_" + layer.name + ".shp", "", layer.name);
    } else {
        readInto(back, path, name == "GeoJson" ? kGisKindField : name == "Dxf" ? "Layer" : "");
    }
    return back;
}

// Clearing the folder keeps files from an earlier format or test from being read back.
std::string freshFolder() {
    const std::string folder = testing::tempPath("out");
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

class PlacedSquareInEveryFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PlacedSquareInEveryFormat, LayersLandWhereTheStationsWerePlaced) {
    const FormatCase& c = GetParam();
    const Placed square = place(squareSheet(), tokyo());
    GisLayersResult built = buildGisLayers({input(square, 1, "square.kes")});
    ASSERT_TRUE(built);
    const GisExport& data = *built.value;
    EXPECT_EQ(data.epsg, 6677);

    const std::string folder = freshFolder();
    const WriteResult written = writeGisFile(folder + "/" + c.file, data);
    ASSERT_TRUE(written) << written.error;
    ReadBack back = readBack(c, folder, data);

    // An empty layer has no feature to name it where the layer is a field.
    std::set<std::string> layers;
    for (const auto& [name, features] : back.layers) layers.insert(name);
    EXPECT_TRUE(layers.count("boundary") && layers.count("traverse") && layers.count("stations"));
    // back.epsg[name] yields an empty string for a layer without a code, so a lost code fails the
    // comparison.
    for (const auto& name : {"boundary", "traverse", "stations", "radial"})
        if (*c.epsg) {
            EXPECT_EQ(back.epsg[name], c.epsg) << name;
        }
    ASSERT_EQ(back.layers["boundary"].size(), 1u);
    ASSERT_EQ(back.layers["traverse"].size(), 1u);
    ASSERT_EQ(back.layers["stations"].size(), 5u);  // 0..4, 4 closing on 0
    EXPECT_EQ(back.layers["radial"].size(), 0u);

    const StationPlacement& placed = square.placement;
    // The ring starts at the reference station and runs 0, 1, 2, 3 (then back to 0).
    const ReadFeature& boundary = back.layers["boundary"][0];
    ASSERT_EQ(boundary.vertices.size(), 5u);
    EXPECT_NEAR(boundary.vertices[0].x, placed.reference.x, 0.001);
    EXPECT_NEAR(boundary.vertices[0].y, placed.reference.y, 0.001);
    // A format may turn the ring round; it still starts where it did.
    const bool reversed = std::abs(boundary.vertices[1].x - placed.adjusted[1].grid.x) > 1.0;
    for (int k = 0; k < 4; ++k) {
        const GridXY& e = placed.adjusted[static_cast<std::size_t>(k)].grid;
        const GisGridPoint& v =
            boundary.vertices[static_cast<std::size_t>(reversed && k ? 4 - k : k)];
        EXPECT_NEAR(v.x, e.x, 0.001) << k;
        EXPECT_NEAR(v.y, e.y, 0.001) << k;
    }
    // On the zone's grid the planar area is the traverse area scaled by the placement's scale
    // factor squared.
    if (c.grid) {
        const double scale = placed.factors.scale;
        EXPECT_NEAR(boundary.planarArea / (square.traverse.area * scale * scale), 1.0, 1e-9);
    }
    for (std::size_t k = 0; k < 5; ++k) {
        const ReadFeature& s = back.layers["stations"][k];
        EXPECT_NEAR(s.vertices[0].x, placed.adjusted[k].grid.x, 0.001) << k;
        EXPECT_NEAR(s.vertices[0].y, placed.adjusted[k].grid.y, 0.001) << k;
        if (!c.attributes) continue;
        EXPECT_EQ(s.text.at("number"), std::to_string(k));
        // Station features carry the measured, unadjusted grid positions as attributes.
        EXPECT_NEAR(std::stod(s.text.at("measured_x")), placed.measured[k].grid.x, 1e-6);
        EXPECT_NEAR(std::stod(s.text.at("measured_y")), placed.measured[k].grid.y, 1e-6);
    }
    // The traverse line follows the measured positions rather than the adjusted ones.
    const ReadFeature& line = back.layers["traverse"][0];
    ASSERT_EQ(line.vertices.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(line.vertices[k].x, placed.measured[k].grid.x, 0.001) << k;
        EXPECT_NEAR(line.vertices[k].y, placed.measured[k].grid.y, 0.001) << k;
    }
    // DXF keeps no feature values, so nothing after this point applies to it.
    if (!c.attributes) return;
    // sheet and file come from input(); the other values come from the square's data file.
    const std::map<std::string, std::string> expected = {{"sheet", "1"},
                                                         {"file", "square.kes"},
                                                         {"precision", "300"},
                                                         {"surveyor", "山田 太郎"},
                                                         {"survey_dt", "2024/05/17"},
                                                         {"project", "森林整備事業"},
                                                         {"owner", "森林所有者"},
                                                         {"species", "スギ"},
                                                         {"stand_age", "45"},
                                                         {"remarks", "北側, 沢沿い"},
                                                         {"excluded", "0"}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(boundary.text.count(field) ? boundary.text.at(field) : "(none)", value) << field;
    // The figures of the result boxes, whatever decimals a format writes them with.
    const std::map<std::string, double> figures = {{"area_ha", 1.0}, {"closing_m", 0.0}};
    for (const auto& [field, value] : figures) {
        ASSERT_TRUE(boundary.text.count(field)) << field;
        EXPECT_EQ(std::stod(boundary.text.at(field)), value) << field;
    }
    for (const auto& name : {"traverse", "stations"})
        EXPECT_EQ(back.layers[name][0].text.at("sheet"), "1") << name;
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PlacedSquareInEveryFormat,
                         ::testing::Values(FormatCase{"GeoPackage", "plot.gpkg", true, true,
                                                      "6677"},
                                           FormatCase{"Shapefile", "plot.shp", true, true, "6677"},
                                           FormatCase{"GeoJson", "plot.geojson", true, false, ""},
                                           FormatCase{"Kml", "plot.kml", true, false, ""},
                                           FormatCase{"Dxf", "plot.dxf", false, true, ""}),
                         [](const ::testing::TestParamInfo<FormatCase>& param) {
                             // The format name becomes the test's parameter name.
                             return std::string(param.param.name);
                         });

// ---- The layers themselves ------------------------------------------------------------

TEST(GisLayers, RadialShotsAreBoundaryPointsAsTheAreaTakesThemAndPointsOfTheirOwn) {
    // Placed off point 2, east of zone IX's meridian, against true north.
    Georeference g = tokyo(2);
    // A different position, read against true north, so the placement differs from tokyo().
    g.latLon = {35.9, 140.3};
    g.north = NorthReference::True;
    const Placed p = place(radialSheet(), g);
    GisLayersResult built = buildGisLayers({input(p, 3)});
    ASSERT_TRUE(built);
    const GisExport& data = *built.value;
    // In this list, index 0 is the boundary, 2 the stations and 3 the radial shots.
    ASSERT_EQ(data.layers.size(), 4u);
    const GisLayer& boundary = data.layers[0];
    const GisLayer& stations = data.layers[2];
    const GisLayer& radial = data.layers[3];
    EXPECT_EQ(boundary.name, "boundary");
    EXPECT_EQ(radial.name, "radial");

    // Points 0, 1, 2, 3 (the radial shot); the adjustment closes 4, the last leg's end, and
    // 5, the open line, onto 0.
    ASSERT_EQ(boundary.features.size(), 1u);
    const auto& ring = boundary.features[0].vertices;
    // The in-memory ring has no repeated closing vertex, unlike one read back from a file.
    ASSERT_EQ(ring.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        // Nothing has been written to a file yet, so the coordinates must match exactly.
        EXPECT_EQ(ring[k].x, p.placement.adjusted[k].grid.x) << k;
        EXPECT_EQ(ring[k].y, p.placement.adjusted[k].grid.y) << k;
    }

    // Its planar area, as a GIS program takes it, is the program's on the grid's scale.
    const std::string folder = freshFolder();
    // The GeoPackage round trip shows that the area a GIS program measures agrees with the
    // traverse area on the grid's scale.
    ASSERT_TRUE(writeGisFile(folder + "/plot.gpkg", data));
    ReadBack back;
    readInto(back, folder + "/plot.gpkg", "");
    ASSERT_EQ(back.layers["boundary"].size(), 1u);
    const double scale = p.placement.factors.scale;
    EXPECT_NEAR(back.layers["boundary"][0].planarArea / (p.traverse.area * scale * scale), 1.0,
                1e-9);

    ASSERT_EQ(radial.features.size(), 1u);
    // Sheet 3 and point 3, followed by 1, the station radialSheet shoots from.
    EXPECT_EQ(radial.features[0].values,
              (std::vector<GisValue>{std::int64_t{3}, std::int64_t{3}, std::int64_t{1}}));
    EXPECT_EQ(radial.features[0].vertices[0].x, p.placement.adjusted[3].grid.x);
    std::vector<std::int64_t> numbers;
    for (const GisFeature& f : stations.features)
        numbers.push_back(std::get<std::int64_t>(f.values[1]));
    // Point 3 is the shot and goes to the radial layer instead. Point 4, the closing end, stays
    // among the stations.
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{0, 1, 2, 4}));
}

TEST(GisLayers, SheetsShareTheLayersAndSayWhichTheyAre) {
    const Placed first = place(squareSheet(), tokyo());
    Georeference other = tokyo();
    other.latLon = {35.70, 139.72};
    const Placed second = place(radialSheet(), other);
    // The sheets are numbered 1 and 4 so each feature's first value shows where it came from.
    GisLayersResult built = buildGisLayers({input(first, 1), input(second, 4)});
    ASSERT_TRUE(built);
    for (const GisLayer& layer : built.value->layers) {
        std::multiset<std::int64_t> sheets;
        for (const GisFeature& f : layer.features)
            sheets.insert(std::get<std::int64_t>(f.values[0]));
        SCOPED_TRACE(layer.name);
        EXPECT_EQ(layer.fields[0].name, "sheet");
        if (layer.name == "stations") {
            // Five stations come from the square and four from the radial sheet, whose shot is not
            // a station.
            EXPECT_EQ(sheets, (std::multiset<std::int64_t>{1, 1, 1, 1, 1, 4, 4, 4, 4}));
        } else if (layer.name == "radial") {
            // Only the second sheet has a radial shot.
            EXPECT_EQ(sheets, (std::multiset<std::int64_t>{4}));
        } else {
            // Boundary and traverse have one feature per sheet.
            EXPECT_EQ(sheets, (std::multiset<std::int64_t>{1, 4}));
        }
    }
}

TEST(GisLayers, RefusesWhatCannotBeOneFileOfPolygons) {
    Georeference zoneX = tokyo();
    // Zone 10 at a point in that zone, so the sheet lies on a different grid from the others.
    zoneX.zone = 10;
    zoneX.latLon = {39.7, 141.1};
    // Out and back along one line: the boundary has two distinct points.
    const Placed line =
        place(testing::SheetBuilder().leg(45, 0, 30).leg(225, 0, 30).sheet(), tokyo());
    const Placed square = place(squareSheet(), tokyo());
    const Placed north = place(squareSheet(), zoneX);
    struct Case {
        const char* name;
        std::vector<GisSheet> sheets;
        GisLayersError error;
        int sheet;
    } cases[] = {
        {"a line", {input(square, 1), input(line, 2)}, GisLayersError::TooFewStations, 2},
        {"two zones", {input(square, 1), input(north, 5)}, GisLayersError::MixedZones, 5},
        {"nothing", {}, GisLayersError::NoSheet, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GisLayersResult built = buildGisLayers(c.sheets);
        EXPECT_FALSE(built);
        EXPECT_EQ(built.error, c.error);
        EXPECT_EQ(built.sheet, c.sheet);
    }
}

TEST(GisLayers, ForestDataFieldsFitAShapefile) {
    std::set<std::string> seen;
    for (const std::string& name : forestDataFieldNames()) {
        // Shapefile attributes are stored in a dBase table, whose field names hold at most 10
        // characters.
        EXPECT_LE(name.size(), 10u) << name;
        EXPECT_TRUE(seen.insert(name).second) << name;
        for (char ch : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
    }
    EXPECT_EQ(seen.size(), 13u);
}

}  // namespace
}  // namespace kestrova
