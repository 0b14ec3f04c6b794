// The GDAL module: GIS files written through GDAL/OGR, opened by the program on first use
// so that GDAL and what it links are loaded only by those who export.
#include <cpl_error.h>
#include <cpl_string.h>
#include <dirent.h>
#include <fcntl.h>
#include <gdal.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

#include "core/export/gis_module.h"

namespace kestrova {

namespace {

// JGD2011 longitude/latitude, the datum of the zones' grids.
constexpr int kLonLatEpsg = 6668;
// GDAL's GeoJSON default of 7 decimals is a centimetre; 9 are a tenth of a millimetre.
constexpr char kGeoJsonDecimals[] = "9";
// A DBF text field holds at most 254 bytes.
constexpr std::size_t kMaxDbfTextBytes = 254;
constexpr std::size_t kMaxDbfNameBytes = 10;
constexpr char kTemporaryMark[] = ".kestrova-gis-";

std::string systemReason(int error) { return std::system_category().message(error); }

std::string toLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name without its extension.
std::string stemOf(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

const char* typeName(GisFieldType type) {
    switch (type) {
        case GisFieldType::Integer:
            return "integer";
        case GisFieldType::Real:
            return "real";
        case GisFieldType::Text:
            return "text";
    }
    return "";
}

std::size_t verticesNeeded(GisGeometry geometry) {
    switch (geometry) {
        case GisGeometry::Point:
            return 1;
        case GisGeometry::LineString:
            return 2;
        case GisGeometry::Polygon:
            return 3;
    }
    return 1;
}

bool valueFits(const GisValue& value, GisFieldType type) {
    if (std::holds_alternative<std::monostate>(value)) return true;
    switch (type) {
        case GisFieldType::Integer:
            return std::holds_alternative<std::int64_t>(value);
        case GisFieldType::Real:
            return std::holds_alternative<double>(value);
        case GisFieldType::Text:
            return std::holds_alternative<std::string>(value);
    }
    return false;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Why the export cannot be written in this format, or "" when it can; checked before
// anything is written.
std::string refusal(const GisExport& data, GisFormat format) {
    if (data.layers.empty()) return "there is no layer to export";
    std::set<std::string> layerNames;
    std::map<std::string, std::pair<GisFieldType, std::string>> sharedFields;
    for (const GisLayer& layer : data.layers) {
        const std::string where = "layer " + quoted(layer.name);
        if (!isPlainName(layer.name))
            return where + ": a layer name is made of ASCII letters, digits and '_'";
        if (!layerNames.insert(toLower(layer.name)).second) return where + " is named twice";
        std::set<std::string> fieldNames;
        for (const GisField& field : layer.fields) {
            if (!isPlainName(field.name))
                return where + ", field " + quoted(field.name) +
                       ": a field name is made of ASCII letters, digits and '_'";
            if (!fieldNames.insert(toLower(field.name)).second)
                return where + ": field " + quoted(field.name) + " is named twice";
            // GDAL would cut a longer name, and rename clashes, without a word.
            if (format == GisFormat::Shapefile && field.name.size() > kMaxDbfNameBytes)
                return where + ": field " + quoted(field.name) +
                       " is longer than a Shapefile field name (10 characters)";
            if (format == GisFormat::GeoJson) {
                if (toLower(field.name) == kGisKindField)
                    return where + ": field " + quoted(field.name) +
                           " is taken by the layer's name in GeoJSON";
                // GeoJSON's one layer has one type per field name.
                auto [it, added] =
                    sharedFields.emplace(toLower(field.name), std::pair{field.type, layer.name});
                if (!added && it->second.first != field.type)
                    return "field " + quoted(field.name) + " is " + typeName(field.type) +
                           " in layer " + quoted(layer.name) + " but " +
                           typeName(it->second.first) + " in layer " + quoted(it->second.second);
            }
        }
        const std::size_t needed = verticesNeeded(layer.geometry);
        for (std::size_t i = 0; i < layer.features.size(); ++i) {
            const GisFeature& feature = layer.features[i];
            const std::string what = where + ", feature " + std::to_string(i + 1);
            if (layer.geometry == GisGeometry::Point ? feature.vertices.size() != 1
                                                     : feature.vertices.size() < needed)
                return what + " has " + std::to_string(feature.vertices.size()) + " vertices, a " +
                       (layer.geometry == GisGeometry::Point        ? "point has 1"
                        : layer.geometry == GisGeometry::LineString ? "line needs 2 or more"
                                                                    : "polygon needs 3 or more");
            for (const GisGridPoint& p : feature.vertices)
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    return what + " has a coordinate that is not a number";
            if (feature.values.size() != layer.fields.size())
                return what + " has " + std::to_string(feature.values.size()) + " values for " +
                       std::to_string(layer.fields.size()) + " fields";
            for (std::size_t f = 0; f < layer.fields.size(); ++f) {
                const GisValue& value = feature.values[f];
                if (!valueFits(value, layer.fields[f].type))
                    return what + ": field " + quoted(layer.fields[f].name) + " holds " +
                           typeName(layer.fields[f].type) + " values";
                if (const double* real = std::get_if<double>(&value); real && !std::isfinite(*real))
                    return what + ": field " + quoted(layer.fields[f].name) +
                           " holds a value that is not a number";
                if (const std::string* text = std::get_if<std::string>(&value);
                    text && format == GisFormat::Shapefile && text->size() > kMaxDbfTextBytes)
                    return what + ": field " + quoted(layer.fields[f].name) + " holds " +
                           std::to_string(text->size()) +
                           " bytes, a Shapefile text holds 254 at most";
            }
        }
    }
    return {};
}

// A message for one line of a message box or stderr.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void registerDrivers() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's messages while one write runs, kept from the terminal: the first failure is the
// write's reason. The handler stack is the thread's own.
class GdalMessages {
public:
    GdalMessages() { CPLPushErrorHandlerEx(&GdalMessages::collect, this); }
    ~GdalMessages() { CPLPopErrorHandler(); }
    GdalMessages(const GdalMessages&) = delete;
    GdalMessages& operator=(const GdalMessages&) = delete;

    bool failed() const { return !failure_.empty(); }
    // GDAL's reason, or `fallback` when a call failed without one.
    std::string reason(const std::string& fallback) const {
        return failure_.empty() ? fallback : failure_;
    }

private:
    static void CPL_STDCALL collect(CPLErr level, CPLErrorNum, const char* message) {
        auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
        if (self && level >= CE_Failure && self->failure_.empty())
            self->failure_ = message && *message ? oneLine(message) : "GDAL failed";
    }

    std::string failure_;
};

struct DatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(GDALDataset::ToHandle(dataset)); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// Both systems take x = easting and y = northing (longitude, latitude): EPSG:66xx and
// EPSG:6668 list northing/latitude first, and one order throughout keeps a swap from
// slipping in between the grid, the transformation and the files.
OGRSpatialReference systemOf(int epsg) {
    OGRSpatialReference srs;
    srs.importFromEPSG(epsg);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

OGRwkbGeometryType geometryType(GisGeometry geometry) {
    switch (geometry) {
        case GisGeometry::Point:
            return wkbPoint;
        case GisGeometry::LineString:
            return wkbLineString;
        case GisGeometry::Polygon:
            return wkbPolygon;
    }
    return wkbUnknown;
}

// Whether every value of the integer fields called `name` fits 32 bits, in all layers:
// GeoJSON's layers share one field of a name.
bool fitsInt32(const GisExport& data, const std::string& name) {
    for (const GisLayer& layer : data.layers)
        for (std::size_t f = 0; f < layer.fields.size(); ++f) {
            if (toLower(layer.fields[f].name) != toLower(name)) continue;
            for (const GisFeature& feature : layer.features)
                if (const auto* value = std::get_if<std::int64_t>(&feature.values[f]);
                    value && (*value < INT32_MIN || *value > INT32_MAX))
                    return false;
        }
    return true;
}

// Integers are 32-bit where the values allow: KML and DBF readers know those as plain
// integers, 64-bit ones as text or wide numbers.
OGRFieldType fieldType(const GisField& field, const GisExport& data) {
    switch (field.type) {
        case GisFieldType::Integer:
            return fitsInt32(data, field.name) ? OFTInteger : OFTInteger64;
        case GisFieldType::Real:
            return OFTReal;
        case GisFieldType::Text:
            return OFTString;
    }
    return OFTString;
}

// Where the files' coordinates come from: the grid as it is, or through a transformation.
class Coordinates {
public:
    explicit Coordinates(OGRCoordinateTransformation* toLonLat) : toLonLat_(toLonLat) {}

    // The feature's geometry, x = easting/longitude, y = northing/latitude; null when the
    // transformation fails.
    std::unique_ptr<OGRGeometry> geometry(GisGeometry kind, const GisFeature& feature) const {
        std::vector<double> xs;
        std::vector<double> ys;
        for (const GisGridPoint& p : feature.vertices) {
            xs.push_back(p.y);
            ys.push_back(p.x);
        }
        if (kind == GisGeometry::Polygon &&
            (feature.vertices.front().x != feature.vertices.back().x ||
             feature.vertices.front().y != feature.vertices.back().y)) {
            xs.push_back(xs.front());
            ys.push_back(ys.front());
        }
        if (toLonLat_ && !toLonLat_->Transform(static_cast<int>(xs.size()), xs.data(), ys.data()))
            return nullptr;
        switch (kind) {
            case GisGeometry::Point:
                return std::make_unique<OGRPoint>(xs[0], ys[0]);
            case GisGeometry::LineString: {
                auto line = std::make_unique<OGRLineString>();
                line->setPoints(static_cast<int>(xs.size()), xs.data(), ys.data());
                return line;
            }
            case GisGeometry::Polygon: {
                auto ring = std::make_unique<OGRLinearRing>();
                ring->setPoints(static_cast<int>(xs.size()), xs.data(), ys.data());
                auto polygon = std::make_unique<OGRPolygon>();
                polygon->addRingDirectly(ring.release());
                return polygon;
            }
        }
        return nullptr;
    }

private:
    OGRCoordinateTransformation* toLonLat_;
};

// What a layer in the file holds besides the layer's own fields.
struct LayerPlan {
    // A text field set to the layer's name in every feature ("kind", DXF's "Layer").
    std::string nameField;
    bool createNameField = false;
    // The layer's own fields are created (DXF has none of its own).
    bool ownFields = true;
};

std::string fieldsFailure(const GdalMessages& messages, const std::string& layer) {
    return messages.reason("layer " + quoted(layer) + " could not be written");
}

// Creates `layer`'s fields in `out` (those not there yet), returning each field's index
// there.
std::optional<std::vector<int>> createFields(OGRLayer* out, const GisLayer& layer,
                                             const GisExport& data, GisFormat format) {
    std::vector<int> indices;
    for (const GisField& field : layer.fields) {
        int index = out->GetLayerDefn()->GetFieldIndex(field.name.c_str());
        if (index < 0) {
            OGRFieldDefn definition(field.name.c_str(), fieldType(field, data));
            if (format == GisFormat::Shapefile && field.type == GisFieldType::Text) {
                // DBF texts have a fixed width: the longest value's bytes.
                std::size_t width = 1;
                const std::size_t f = indices.size();
                for (const GisFeature& feature : layer.features)
                    if (const auto* text = std::get_if<std::string>(&feature.values[f]))
                        width = std::max(width, text->size());
                definition.SetWidth(static_cast<int>(width));
            }
            if (out->CreateField(&definition) != OGRERR_NONE) return std::nullopt;
            index = out->GetLayerDefn()->GetFieldCount() - 1;
        }
        indices.push_back(index);
    }
    return indices;
}

std::string writeFeatures(OGRLayer* out, const GisLayer& layer, const LayerPlan& plan,
                          const std::vector<int>& indices, const Coordinates& coordinates,
                          const GdalMessages& messages) {
    const int nameIndex =
        plan.nameField.empty() ? -1 : out->GetLayerDefn()->GetFieldIndex(plan.nameField.c_str());
    for (const GisFeature& feature : layer.features) {
        OGRFeature written(out->GetLayerDefn());
        std::unique_ptr<OGRGeometry> geometry = coordinates.geometry(layer.geometry, feature);
        if (!geometry)
            return messages.reason("layer " + quoted(layer.name) +
                                   ": a coordinate could not be transformed");
        written.SetGeometryDirectly(geometry.release());
        if (nameIndex >= 0) written.SetField(nameIndex, layer.name.c_str());
        for (std::size_t f = 0; f < indices.size(); ++f) {
            const GisValue& value = feature.values[f];
            if (const auto* integer = std::get_if<std::int64_t>(&value))
                written.SetField(indices[f], static_cast<GIntBig>(*integer));
            else if (const auto* real = std::get_if<double>(&value))
                written.SetField(indices[f], *real);
            else if (const auto* text = std::get_if<std::string>(&value))
                written.SetField(indices[f], text->c_str());
            else
                written.SetFieldNull(indices[f]);
        }
        if (out->CreateFeature(&written) != OGRERR_NONE) return fieldsFailure(messages, layer.name);
    }
    return {};
}

const char* driverName(GisFormat format) {
    switch (format) {
        case GisFormat::GeoPackage:
            return "GPKG";
        case GisFormat::Shapefile:
            return "ESRI Shapefile";
        case GisFormat::GeoJson:
            return "GeoJSON";
        case GisFormat::Kml:
            return "KML";
        case GisFormat::Dxf:
            return "DXF";
    }
    return "";
}

// Writes the export in `folder` under the files' final names; "" or the reason.
std::string writeInto(const std::string& folder, const std::string& name, GisFormat format,
                      const GisExport& data) {
    registerDrivers();
    GdalMessages messages;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName(format));
    if (!driver) return std::string("GDAL has no ") + driverName(format) + " driver";

    // GDAL 3.6 takes the systems of new layers as non-const.
    OGRSpatialReference grid = systemOf(data.epsg);
    OGRSpatialReference lonLat = systemOf(kLonLatEpsg);
    const bool inLonLat = format == GisFormat::GeoJson || format == GisFormat::Kml;
    std::unique_ptr<OGRCoordinateTransformation> toLonLat;
    if (inLonLat) {
        toLonLat.reset(OGRCreateCoordinateTransformation(&grid, &lonLat));
        if (!toLonLat) return messages.reason("no transformation to longitude/latitude");
    }
    const Coordinates coordinates(toLonLat.get());
    OGRSpatialReference& system = inLonLat ? lonLat : grid;

    auto create = [&](const std::string& file) {
        return Dataset(
            driver->Create((folder + "/" + file).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    };
    auto closed = [&](Dataset dataset) {
        // Shapefile, GeoJSON, KML and DXF finish their files on closing.
        dataset.reset();
        return messages.failed() ? messages.reason("") : std::string();
    };

    if (format == GisFormat::Shapefile) {
        const std::string stem = stemOf(name);
        for (const GisLayer& layer : data.layers) {
            const std::string setName = stem + "_" + layer.name;
            Dataset dataset = create(setName + ".shp");
            if (!dataset) return messages.reason("the Shapefile could not be made");
            CPLStringList options;
            options.SetNameValue("ENCODING", "UTF-8");
            OGRLayer* out = dataset->CreateLayer(setName.c_str(), &system,
                                                 geometryType(layer.geometry), options.List());
            if (!out) return fieldsFailure(messages, layer.name);
            auto indices = createFields(out, layer, data, format);
            if (!indices) return fieldsFailure(messages, layer.name);
            if (auto failure = writeFeatures(out, layer, {}, *indices, coordinates, messages);
                !failure.empty())
                return failure;
            if (auto failure = closed(std::move(dataset)); !failure.empty()) return failure;
        }
        return {};
    }

    Dataset dataset = create(name);
    if (!dataset) return messages.reason("the file could not be made");

    if (format == GisFormat::GeoJson || format == GisFormat::Dxf) {
        // One layer for all: GeoJSON names each feature's layer in "kind", DXF in the CAD
        // layer of each entity (its driver's "Layer" field).
        CPLStringList options;
        LayerPlan plan;
        std::string layerName = stemOf(name);
        if (format == GisFormat::GeoJson) {
            options.SetNameValue("RFC7946", "YES");
            options.SetNameValue("COORDINATE_PRECISION", kGeoJsonDecimals);
            plan.nameField = kGisKindField;
            plan.createNameField = true;
        } else {
            layerName = "entities";
            plan.nameField = "Layer";
            plan.ownFields = false;
        }
        OGRLayer* out = dataset->CreateLayer(layerName.c_str(), inLonLat ? &system : nullptr,
                                             wkbUnknown, options.List());
        if (!out) return fieldsFailure(messages, layerName);
        if (plan.createNameField) {
            OGRFieldDefn kind(plan.nameField.c_str(), OFTString);
            if (out->CreateField(&kind) != OGRERR_NONE) return fieldsFailure(messages, layerName);
        }
        for (const GisLayer& layer : data.layers) {
            std::vector<int> indices;
            if (plan.ownFields) {
                auto created = createFields(out, layer, data, format);
                if (!created) return fieldsFailure(messages, layer.name);
                indices = *created;
            }
            GisLayer geometryOnly;
            const GisLayer* source = &layer;
            if (!plan.ownFields) {
                // DXF keeps no attributes: the features go without their values.
                geometryOnly.name = layer.name;
                geometryOnly.geometry = layer.geometry;
                for (const GisFeature& feature : layer.features)
                    geometryOnly.features.push_back({feature.vertices, {}});
                source = &geometryOnly;
            }
            if (auto failure = writeFeatures(out, *source, plan, indices, coordinates, messages);
                !failure.empty())
                return failure;
        }
        return closed(std::move(dataset));
    }

    // GeoPackage and KML: a layer each. One transaction makes a GeoPackage's thousands of
    // rows one write.
    const bool transaction =
        dataset->TestCapability(ODsCTransactions) && dataset->StartTransaction() == OGRERR_NONE;
    for (const GisLayer& layer : data.layers) {
        OGRLayer* out = dataset->CreateLayer(layer.name.c_str(), &system,
                                             geometryType(layer.geometry), nullptr);
        if (!out) return fieldsFailure(messages, layer.name);
        auto indices = createFields(out, layer, data, format);
        if (!indices) return fieldsFailure(messages, layer.name);
        if (auto failure = writeFeatures(out, layer, {}, *indices, coordinates, messages);
            !failure.empty())
            return failure;
    }
    if (transaction && dataset->CommitTransaction() != OGRERR_NONE)
        return messages.reason("the GeoPackage could not be completed");
    return closed(std::move(dataset));
}

// GDAL's GeoJSON and KML writers do not report a write that fails (a full disk), so
// their files are read back: a file cut short holds fewer features or does not parse.
std::string checkReadBack(const std::string& path, GisFormat format, const GisExport& data) {
    if (format != GisFormat::GeoJson && format != GisFormat::Kml) return {};
    GdalMessages messages;
    const std::string cutShort = "the file could not be written completely";
    Dataset dataset(GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    if (!dataset) return cutShort;
    if (format == GisFormat::GeoJson) {
        std::size_t features = 0;
        for (const GisLayer& layer : data.layers) features += layer.features.size();
        OGRLayer* layer = dataset->GetLayerCount() == 1 ? dataset->GetLayer(0) : nullptr;
        if (!layer || layer->GetFeatureCount() != static_cast<GIntBig>(features)) return cutShort;
        return {};
    }
    for (const GisLayer& layer : data.layers) {
        OGRLayer* read = dataset->GetLayerByName(layer.name.c_str());
        if (!read || read->GetFeatureCount() != static_cast<GIntBig>(layer.features.size()))
            return cutShort;
    }
    return {};
}

// The names writeGisFile puts in the target's folder.
std::vector<std::string> fileNames(const std::string& name, GisFormat format,
                                   const GisExport& data) {
    if (format != GisFormat::Shapefile) return {name};
    std::vector<std::string> names;
    for (const GisLayer& layer : data.layers)
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            names.push_back(stemOf(name) + "_" + layer.name + extension);
    return names;
}

// Removes the files in the folder `dir` holds open, and the folder.
void removeFolder(int parent, const std::string& name, int dir) {
    if (DIR* listing = ::fdopendir(::dup(dir))) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string file = entry->d_name;
            if (file != "." && file != "..") ::unlinkat(dir, file.c_str(), 0);
        }
        ::closedir(listing);
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ".NAME.kestrova-gis-XXXXXX" as mkdtemp fills it in.
bool isTemporaryFolderName(const std::string& name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (name.empty() || name.front() != '.' || mark == std::string::npos || mark < 2) return false;
    const std::string unique = name.substr(mark + std::string(kTemporaryMark).size());
    return unique.size() == 6 && std::all_of(unique.begin(), unique.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c));
           });
}

// Removes the temporary folders of writes that were killed. A write holds a lock on its
// folder until it ends, and the lock goes with its process: a folder whose lock can be
// taken has no writer. Only this user's folders of this naming are touched.
void removeStaleFolders(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    const int parent = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!isTemporaryFolderName(name)) continue;
        const int dir =
            ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0) continue;
        struct stat opened;
        struct stat named;
        if (::fstat(dir, &opened) == 0 && opened.st_uid == ::geteuid() &&
            ::flock(dir, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(opened, named))
            removeFolder(parent, name, dir);
        ::close(dir);
    }
    ::closedir(listing);
}

// The first `limit` bytes of a UTF-8 name, not cutting a character in two.
std::string startOfName(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// A folder of this write's own beside the target, locked while it lives, removed with
// what is left in it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& target) : parent_(folderOf(target)) {
        removeStaleFolders(parent_);
        // A cleaner of another process may take the new folder before it is locked; then
        // another is made.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string pattern =
                parent_ + "/." + startOfName(nameOf(target), 200) + kTemporaryMark + "XXXXXX";
            if (!::mkdtemp(pattern.data())) {
                error_ = errno;
                return;
            }
            const int dir =
                ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (dir < 0) continue;
            struct stat opened;
            struct stat named;
            if (::flock(dir, LOCK_EX | LOCK_NB) == 0 && ::fstat(dir, &opened) == 0 &&
                ::lstat(pattern.c_str(), &named) == 0 && sameFile(opened, named)) {
                path_ = pattern;
                fd_ = dir;
                return;
            }
            ::close(dir);
        }
        error_ = EEXIST;
    }
    ~TemporaryFolder() {
        if (fd_ < 0) return;
        const int parent = ::open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent >= 0) {
            removeFolder(parent, nameOf(path_), fd_);
            ::close(parent);
        }
        ::close(fd_);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    int error() const { return error_; }

private:
    std::string parent_;
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

WriteResult syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return {systemReason(errno)};
    const int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    // Some file systems cannot sync a folder at all; that is no failed write.
    if (error != 0 && error != EINVAL) return {systemReason(error)};
    return {};
}

WriteResult syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {systemReason(errno)};
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (error != 0) return {systemReason(error)};
    return {};
}

std::vector<std::string> filesFor(const std::string& path, const GisExport& data) {
    const auto format = gisFormatForPath(path);
    if (!format) return {};
    std::vector<std::string> paths;
    for (const std::string& name : fileNames(nameOf(path), *format, data))
        paths.push_back(folderOf(path) + "/" + name);
    return paths;
}

WriteResult write(const std::string& path, const GisExport& data) {
    const auto format = gisFormatForPath(path);
    if (!format)
        return {
            "the file name's extension names no GIS format (.gpkg, .shp, .geojson, .kml, "
            ".dxf)"};
    {
        registerDrivers();
        OGRSpatialReference grid;
        GdalMessages quiet;
        if (grid.importFromEPSG(data.epsg) != OGRERR_NONE || !grid.IsProjected())
            return {"EPSG:" + std::to_string(data.epsg) + " is no projected coordinate system"};
    }
    if (std::string refused = refusal(data, *format); !refused.empty()) return {refused};

    const std::string folder = folderOf(path);
    const std::string name = nameOf(path);
    TemporaryFolder temporary(path);
    if (temporary.path().empty()) return {systemReason(temporary.error())};
    if (std::string failure = writeInto(temporary.path(), name, *format, data); !failure.empty())
        return {failure};
    if (std::string failure = checkReadBack(temporary.path() + "/" + name, *format, data);
        !failure.empty())
        return {failure};

    // Every file complete and on disk before the first one takes its place.
    const std::vector<std::string> names = fileNames(name, *format, data);
    for (const std::string& file : names)
        if (WriteResult synced = syncFile(temporary.path() + "/" + file); !synced)
            return {file + ": " + synced.error};
    for (const std::string& file : names)
        if (::rename((temporary.path() + "/" + file).c_str(), (folder + "/" + file).c_str()) != 0)
            return {file + ": " + systemReason(errno)};
    if (*format == GisFormat::Shapefile) {
        // A spatial index of the set replaced would send readers to the old shapes.
        for (const GisLayer& layer : data.layers)
            for (const char* extension : {".qix", ".sbn", ".sbx"})
                ::unlink((folder + "/" + stemOf(name) + "_" + layer.name + extension).c_str());
    }
    return syncFolder(folder);
}

constexpr GisModuleApi kApi{write, filesFor};

}  // namespace

}  // namespace kestrova

extern "C" __attribute__((visibility("default"))) const kestrova::GisModuleApi*
kestrova_gis_api_v1() {
    return &kestrova::kApi;
}
