#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/files/atomic_file.h"

namespace kestrova {

// Layers of features for a GIS file, in plain terms: no survey types, so the writer is
// tested and reused on its own. Coordinates are grid coordinates of one plane
// rectangular zone: x is the northing (X) and y the easting (Y), in metres, as surveyors
// write them.

enum class GisGeometry { Point, LineString, Polygon };

enum class GisFieldType { Integer, Real, Text };

// A field's name is ASCII (letters, digits, '_'); Shapefile takes 10 characters at most.
struct GisField {
    std::string name;
    GisFieldType type = GisFieldType::Text;
};

// No value (null), or one of the field's type; text is UTF-8.
using GisValue = std::variant<std::monostate, std::int64_t, double, std::string>;

struct GisGridPoint {
    double x = 0.0;  // northing, metres
    double y = 0.0;  // easting, metres
};

// A point has one vertex, a line string two or more, a polygon three or more (its ring
// is closed by the writer when the last vertex is not the first). Values follow the
// layer's fields in order.
struct GisFeature {
    std::vector<GisGridPoint> vertices;
    std::vector<GisValue> values;
};

// The name is ASCII (letters, digits, '_'), unique in the export ignoring case: it names
// the table, the folder or the Shapefile set.
struct GisLayer {
    std::string name;
    GisGeometry geometry = GisGeometry::Point;
    std::vector<GisField> fields;
    std::vector<GisFeature> features;
};

struct GisExport {
    int epsg = 0;  // the projected system of the coordinates (6669-6687 for JGD2011 zones)
    std::vector<GisLayer> layers;
};

enum class GisFormat { GeoPackage, Shapefile, GeoJson, Kml, Dxf };

// The format a file name's extension asks for (any case), or none.
std::optional<GisFormat> gisFormatForPath(const std::string& path);

// The field GeoJSON features carry their layer's name in, GeoJSON holding one layer.
inline constexpr char kGisKindField[] = "kind";

// Writes the layers to `path` in the format its extension names:
//   .gpkg     GeoPackage, every layer a table, in the export's EPSG code;
//   .shp      ESRI Shapefile, one set per layer, PATH-without-.shp + "_" + layer
//             (.shp .shx .dbf .prj and a .cpg saying UTF-8), in the export's EPSG code;
//   .geojson  RFC 7946 longitude/latitude with 9 decimals (0.1 mm), one layer whose
//             features carry their layer's name in kGisKindField;
//   .kml      longitude/latitude, every layer a folder;
//   .dxf      grid coordinates for CAD (easting, northing), every layer a CAD layer; DXF
//             holds no coordinate system and no attributes.
// Longitude/latitude are JGD2011 (EPSG:6668) through OGR's coordinate transformation.
// Everything is written in a temporary folder beside the target and renamed into place
// only when complete: a failed write leaves no file of it (no part of a Shapefile set)
// and an existing target untouched. The error is the program's reason (an unknown
// extension, a layer that cannot be written), the system's or GDAL's message.
WriteResult writeGisFile(const std::string& path, const GisExport& data);

// The files writeGisFile makes for `path`, with their folder: one, or a Shapefile set.
std::vector<std::string> gisFilesFor(const std::string& path, const GisExport& data);

}  // namespace kestrova
