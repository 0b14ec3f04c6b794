/*
 * Turns the per-sheet georeferences into a line-based sidecar text and back, and keeps that
 * sidecar beside a survey file. formatGeorefSidecar writes a header line, then one blank-separated
 * key=value record per georeferenced sheet. parseGeorefSidecar checks the header, then reads each
 * record, refusing unknown, repeated or out-of-range keys and any record that lacks a required
 * key. writeGeorefSidecar writes the text atomically, or deletes the sidecar when no sheet has a
 * georeference. readGeorefSidecar treats a missing sidecar as every sheet empty and otherwise
 * parses the file's bytes.
 */
#include "core/geo/georef_file.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kestrova {

namespace {

// First line of every sidecar. The parser compares it whole, so any other text there, a different
// number included, is refused as BadEncoding.
constexpr std::string_view kHeader = "kestrova-georef 1";

// Shortest text that reads back to the same double, whatever the process locale.
std::string exactNumber(double value) {
    // std::to_chars with no precision gives the shortest form that reads back to the same double.
    // If it fails, the field falls back to "0", which still parses.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// These are exactly the three words the parser accepts for north=. An enum value outside the three
// is written as "magnetic".
const char* northName(NorthReference north) {
    switch (north) {
        case NorthReference::Magnetic:
            return "magnetic";
        case NorthReference::True:
            return "true";
        case NorthReference::Grid:
            return "grid";
    }
    return "magnetic";
}

// The whole text must be consumed and the value must be finite, so "1.5x", "", "inf" and "nan" all
// give nullopt. from_chars takes no leading '+' or blank, so "+1.5" is refused too.
std::optional<double> finiteNumber(std::string_view text) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> wholeNumber(std::string_view text, int lowest, int highest) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// "a,b" as two finite numbers.
std::optional<std::pair<double, double>> numberPair(std::string_view text) {
    auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto a = finiteNumber(text.substr(0, comma));
    auto b = finiteNumber(text.substr(comma + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

// Always returns at least one part. Adjacent marks give empty parts: "a  b" split on a blank is
// {"a", "", "b"}, and an empty text gives {""}.
std::vector<std::string_view> splitOn(std::string_view text, char mark) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto at = text.find(mark, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

// An error result with no value. Field 0 means the line as a whole.
ReadResult<SheetGeoreferences> failure(FileErrorCode code, int line, int field) {
    ReadResult<SheetGeoreferences> result;
    result.error = FileError{code, line, field};
    return result;
}

}  // namespace

std::string georefSidecarPath(const std::string& surveyPath) { return surveyPath + ".georef"; }

// Sheets without a georeference get no line, so sheet= carries the 1-based index. A
// latitude/longitude record has latlon and no xyzone; a plane record has xy plus xyzone, which is
// the split the parser checks.
std::string formatGeorefSidecar(const SheetGeoreferences& sheets) {
    std::string text(kHeader);
    text += '\n';
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (!sheets[i]) continue;
        const Georeference& g = *sheets[i];
        text += "sheet=" + std::to_string(i + 1);
        text += " station=" + std::to_string(g.station);
        if (g.kind == PositionKind::LatLon) {
            text +=
                " latlon=" + exactNumber(g.latLon.latitude) + "," + exactNumber(g.latLon.longitude);
        } else {
            text += " xy=" + exactNumber(g.planeXY.x) + "," + exactNumber(g.planeXY.y);
            text += " xyzone=" + std::to_string(g.planeZone);
        }
        text += " zone=" + std::to_string(g.zone);
        text += std::string(" north=") + northName(g.north);
        text += " declination=" + exactNumber(g.declination);
        text += '\n';
    }
    return text;
}

ReadResult<SheetGeoreferences> parseGeorefSidecar(std::string_view text) {
    auto lines = splitOn(text, '\n');
    // A final line end leaves an empty last part.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    // CR is stripped so that a file saved with CR LF line ends still matches the header and the
    // keys.
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lines.empty() || lines.front() != kHeader) return failure(FileErrorCode::BadEncoding, 1, 0);

    SheetGeoreferences sheets;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        if (lines[i].empty()) continue;
        Georeference g;
        int sheet = 0;
        bool hasStation = false, hasPosition = false, hasZone = false, hasNorth = false,
             hasDeclination = false, hasXyZone = false;
        // Fields are split on single blanks. Two blanks in a row make an empty field, which has no
        // '=' and fails as BadValue.
        auto fields = splitOn(lines[i], ' ');
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const int fieldNumber = static_cast<int>(f) + 1;
            auto bad = [&] { return failure(FileErrorCode::BadValue, lineNumber, fieldNumber); };
            auto eq = fields[f].find('=');
            if (eq == std::string_view::npos) return bad();
            std::string_view key = fields[f].substr(0, eq);
            std::string_view value = fields[f].substr(eq + 1);
            if (key == "sheet") {
                auto v = wholeNumber(value, 1, kSheetCount);
                // Refuses a second sheet= in the same record and a sheet already filled by an
                // earlier line, so each sheet appears at most once.
                if (!v || sheet != 0 || sheets[static_cast<std::size_t>(*v - 1)]) return bad();
                sheet = *v;
            } else if (key == "station") {
                auto v = wholeNumber(value, 0, kPointLimit);
                if (!v || hasStation) return bad();
                g.station = *v;
                hasStation = true;
            } else if (key == "latlon") {
                auto v = numberPair(value);
                // latlon and xy share hasPosition, so a record carries only one of them.
                if (!v || hasPosition || std::fabs(v->first) > 90.0 || std::fabs(v->second) > 180.0)
                    return bad();
                g.kind = PositionKind::LatLon;
                g.latLon = {v->first, v->second};
                hasPosition = true;
            } else if (key == "xy") {
                auto v = numberPair(value);
                if (!v || hasPosition) return bad();
                g.kind = PositionKind::PlaneXY;
                g.planeXY = {v->first, v->second};
                hasPosition = true;
            } else if (key == "xyzone") {
                auto v = wholeNumber(value, 1, kPlaneZoneCount);
                if (!v || hasXyZone) return bad();
                g.planeZone = *v;
                hasXyZone = true;
            } else if (key == "zone") {
                auto v = wholeNumber(value, 1, kPlaneZoneCount);
                if (!v || hasZone) return bad();
                g.zone = *v;
                hasZone = true;
            } else if (key == "north") {
                if (hasNorth) return bad();
                if (value == "magnetic") {
                    g.north = NorthReference::Magnetic;
                } else if (value == "true") {
                    g.north = NorthReference::True;
                } else if (value == "grid") {
                    g.north = NorthReference::Grid;
                } else {
                    return bad();
                }
                hasNorth = true;
            } else if (key == "declination") {
                auto v = finiteNumber(value);
                if (!v || hasDeclination || std::fabs(*v) > 180.0) return bad();
                g.declination = *v;
                hasDeclination = true;
            } else {
                return bad();
            }
        }
        // A latitude/longitude record must not carry xyzone, and a plane record must. "xy=1,2"
        // without "xyzone=" ends here as TooFewFields.
        const bool positionComplete =
            hasPosition && (g.kind == PositionKind::LatLon ? !hasXyZone : hasXyZone);
        if (sheet == 0 || !hasStation || !positionComplete || !hasZone || !hasNorth ||
            !hasDeclination)
            return failure(FileErrorCode::TooFewFields, lineNumber, 0);
        // Any failure above returns at once without a value, so the caller never gets part of a
        // file.
        sheets[static_cast<std::size_t>(sheet - 1)] = g;
    }
    ReadResult<SheetGeoreferences> result;
    result.value = sheets;
    return result;
}

WriteResult writeGeorefSidecar(const std::string& surveyPath, const SheetGeoreferences& sheets) {
    const std::string path = georefSidecarPath(surveyPath);
    // If every sheet is empty, the sidecar is removed instead of written.
    bool any = false;
    for (const auto& s : sheets) any = any || s.has_value();
    if (!any) {
        // unlink, not remove: a folder in the sidecar's place is not the program's to take.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return {std::strerror(errno)};
        return {};
    }
    return writeFileAtomically(path, formatGeorefSidecar(sheets));
}

ReadResult<SheetGeoreferences> readGeorefSidecar(const std::string& surveyPath) {
    const std::string path = georefSidecarPath(surveyPath);
    std::error_code ec;
    // status with an error_code does not throw. Only a definite not_found counts as no sidecar;
    // any other status outcome goes on to the read, which decides.
    if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) {
        ReadResult<SheetGeoreferences> none;
        none.value = SheetGeoreferences{};
        return none;
    }
    auto bytes = readFileBytes(path);
    if (!bytes) {
        ReadResult<SheetGeoreferences> result;
        result.error = bytes.error;
        return result;
    }
    // The bytes reach the parser as they are, with no decoding step in between.
    return parseGeorefSidecar(*bytes.value);
}

}  // namespace kestrova
