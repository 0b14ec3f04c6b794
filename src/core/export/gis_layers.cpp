/*
 * Builds four GIS layers from computed, placed survey sheets: boundary polygons, traverse lines,
 * station points and radial points. buildGisLayers requires every sheet to share the first sheet's
 * EPSG code. For each sheet it reads the placed station positions, drops consecutive duplicates
 * and adds features tagged with the sheet number. Boundary values follow the field list built from
 * forestDataFieldNames, so forestValues must keep the same order. The first failure stops the
 * build, and result.sheet names the sheet at fault.
 */
#include "core/export/gis_layers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/survey/forest_data.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {

// The number a result box shows, so that a GIS table reads the figure the window does.
double shownFigure(const std::string& text) {
    // from_chars leaves value unchanged when parsing fails, so an empty box reads as 0. Parsing
    // stops at the first character that is not part of a number, so "12.34 ha" reads as 12.34.
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

GisGridPoint gridPoint(const PlacedStation& p) { return {p.grid.x, p.grid.y}; }

// Repeated points (the closing point and the open entry line fall on point 0 or on the
// last point) add nothing to a line or a ring's area; GIS programs flag them as faults.
std::vector<GisGridPoint> withoutRepeats(const std::vector<PlacedStation>& points, int last) {
    std::vector<GisGridPoint> out;
    // Only consecutive repeats are dropped, so A, A, B, A becomes A, B, A. points must hold at
    // least last+1 entries.
    for (int k = 0; k <= last; ++k) {
        const GisGridPoint p = gridPoint(points[static_cast<std::size_t>(k)]);
        if (out.empty() || p.x != out.back().x || p.y != out.back().y) out.push_back(p);
    }
    return out;
}

// The order matches forestDataFieldNames without its last entry, because these values fill the
// Text fields in that order.
std::vector<std::string> forestValues(const ForestData& d) {
    return {d.surveyor,          d.surveyDate,   d.projectName, d.projectCategory,
            d.applicationNumber, d.ownerAddress, d.ownerName,   d.site,
            d.treeSpecies,       d.standAge,     d.area,        d.remarks};
}

}  // namespace

const std::vector<std::string>& forestDataFieldNames() {
    static const std::vector<std::string> names = {
        "surveyor", "survey_dt", "project",   "proj_cat",  "appl_no", "owner_addr", "owner",
        "site",     "species",   "stand_age", "area_text", "remarks", "excluded"};
    return names;
}

GisLayersResult buildGisLayers(const std::vector<GisSheet>& sheets) {
    GisLayersResult result;
    if (sheets.empty()) {
        result.error = GisLayersError::NoSheet;
        return result;
    }

    GisLayer boundary{"boundary",
                      GisGeometry::Polygon,
                      {{"sheet", GisFieldType::Integer},
                       {"file", GisFieldType::Text},
                       {"area_ha", GisFieldType::Real},
                       {"precision", GisFieldType::Integer},
                       {"closing_m", GisFieldType::Real}},
                      {}};
    const auto& forestNames = forestDataFieldNames();
    // Every name except the last becomes a Text field. The last one, excluded, is an Integer that
    // holds the 0/1 flag pushed after the forest texts.
    for (std::size_t i = 0; i + 1 < forestNames.size(); ++i)
        boundary.fields.push_back({forestNames[i], GisFieldType::Text});
    boundary.fields.push_back({forestNames.back(), GisFieldType::Integer});
    GisLayer traverse{"traverse", GisGeometry::LineString, {{"sheet", GisFieldType::Integer}}, {}};
    GisLayer stations{"stations",
                      GisGeometry::Point,
                      {{"sheet", GisFieldType::Integer},
                       {"number", GisFieldType::Integer},
                       {"measured_x", GisFieldType::Real},
                       {"measured_y", GisFieldType::Real}},
                      {}};
    GisLayer radial{"radial",
                    GisGeometry::Point,
                    {{"sheet", GisFieldType::Integer},
                     {"number", GisFieldType::Integer},
                     {"station", GisFieldType::Integer}},
                    {}};

    // Every GisSheet must carry non-null sheet, traverse and placement pointers, because all three
    // are dereferenced directly.
    const int epsg = sheets.front().placement->epsg;
    for (const GisSheet& s : sheets) {
        // This is set before each check so an error names the sheet being processed. It goes back
        // to 0 only on success.
        result.sheet = s.number;
        if (s.placement->epsg != epsg) {
            result.error = GisLayersError::MixedZones;
            return result;
        }
        const SurveySheet& sheet = *s.sheet;
        const TraverseResult& r = *s.traverse;
        const StationPlacement& placed = *s.placement;
        // The points computeTraverse gives, and placeStations placed.
        const int n = std::min(std::clamp(sheet.rowCount, 1, kPointLimit),
                               static_cast<int>(placed.adjusted.size()) - 1);
        const GisValue number{std::int64_t{s.number}};

        // The ring loses trailing copies of its first point, so P0, P1, P2, P0 becomes P0, P1, P2.
        // Fewer than three distinct corners fails the whole export.
        std::vector<GisGridPoint> ring = withoutRepeats(placed.adjusted, n);
        while (ring.size() > 1 && ring.back().x == ring.front().x &&
               ring.back().y == ring.front().y)
            ring.pop_back();
        if (ring.size() < 3) {
            result.error = GisLayersError::TooFewStations;
            return result;
        }
        // Area and closing error pass through their display text and are parsed back, so the table
        // holds the rounded figures the window shows, not the raw doubles.
        const ResultTexts shown = resultTexts(r);
        GisFeature polygon{std::move(ring),
                           {number, s.file, shownFigure(shown.area), std::int64_t{r.precision},
                            shownFigure(formatFixed(r.closingError, 3))}};
        const ForestData forest = readForestData(sheet.sys);
        for (std::string& text : forestValues(forest)) polygon.values.emplace_back(std::move(text));
        polygon.values.emplace_back(std::int64_t{forest.excludedLand ? 1 : 0});
        boundary.features.push_back(std::move(polygon));

        // The traverse line uses measured positions rather than adjusted ones. When they collapse
        // to a single point, the line is skipped without raising an error.
        std::vector<GisGridPoint> line = withoutRepeats(placed.measured, n);
        if (line.size() >= 2) traverse.features.push_back({std::move(line), {number}});

        // A non-radial point past the last measured leg goes into neither point layer. A radial
        // shot is exported at any index.
        const int lastStation = std::min(measuredLegCount(sheet), n);
        for (int k = 0; k <= n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (sheet.isRadial(k)) {
                radial.features.push_back(
                    {{gridPoint(placed.adjusted[i])},
                     {number, std::int64_t{k}, std::int64_t{sheet.rows[i].fromPoint}}});
            } else if (k <= lastStation) {
                stations.features.push_back({{gridPoint(placed.adjusted[i])},
                                             {number, std::int64_t{k}, placed.measured[i].grid.x,
                                              placed.measured[i].grid.y}});
            }
        }
    }
    result.sheet = 0;
    result.value = GisExport{epsg, {boundary, traverse, stations, radial}};
    return result;
}

}  // namespace kestrova
