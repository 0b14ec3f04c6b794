#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/survey/sheet_georef.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// ---- Zones ----------------------------------------------------------------------------

// The JGD2011 plane-rectangular coordinate systems. X is north, Y east, in metres.
inline constexpr int kPlaneZoneCount = 19;
inline constexpr int kGeographicEpsg = 6668;  // JGD2011 latitude/longitude

struct PlaneZone {
    int number;         // 1..19
    int epsg;           // 6669..6687
    const char* roman;  // "I".."XIX"
    const char* areas;  // the prefectures (and islands) it covers, as the list shows them
    double originLatitude;
    double originLongitude;  // the central meridian
};

const std::array<PlaneZone, kPlaneZoneCount>& planeZones();
// The zone of that number, or none outside 1..19.
const PlaneZone* planeZone(int number);
// "IX系 (EPSG:6677) 東京都…": one line of the zone list.
std::string planeZoneLabel(const PlaneZone& zone);

// ---- Positions ------------------------------------------------------------------------

// Whether a position lies in the box that holds every zone, from Yonaguni to Minamitorishima
// and from Okinotorishima to Hokkaido, with some room round it.
bool isInJapan(const LatLon& position);

// Meridian convergence and point scale factor of a zone at a position.
struct GridFactors {
    // Degrees. Grid azimuth = true azimuth - convergence: positive east of the central
    // meridian, where true north lies west of grid north.
    double convergence = 0.0;
    double scale = 1.0;
};

// One zone's transformation, opened once and used for many points. Not for use by two
// threads at once; each object has a PROJ context of its own.
class PlaneProjection {
public:
    explicit PlaneProjection(int zone);
    ~PlaneProjection();
    PlaneProjection(PlaneProjection&&) noexcept;
    PlaneProjection& operator=(PlaneProjection&&) noexcept;

    // False for a zone outside 1..19 or when PROJ cannot open it (no proj-data).
    bool valid() const;
    int zone() const { return zone_; }

    // None when the projection is not valid or PROJ fails on the point.
    std::optional<GridXY> toPlane(const LatLon& position) const;
    std::optional<LatLon> toLatLon(const GridXY& position) const;
    std::optional<GridFactors> factors(const LatLon& position) const;

private:
    struct Impl;
    int zone_ = 0;
    std::unique_ptr<Impl> impl_;
};

// ---- Typed angles ---------------------------------------------------------------------

enum class AngleTextError {
    None,
    Empty,
    NotANumber,       // letters, a misplaced sign, more than degrees, minutes and seconds
    MinutesTooLarge,  // 60 or more
    SecondsTooLarge,  // 60 or more
    OutOfRange        // latitude beyond ±90, longitude beyond ±180
};

struct ParsedAngle {
    std::optional<double> degrees;
    AngleTextError error = AngleTextError::None;
};

enum class AngleKind { Latitude, Longitude };

// A typed latitude or longitude: decimal degrees ("35.68") or degrees, minutes and seconds
// ("35°40′48″", "35°40'48\"", "35度40分48秒", "35 40 48", "35-40-48", "35°40.8′"),
// full-width digits and spaces as an input method gives them. A leading "-" is south or
// west.
ParsedAngle parseAngleText(std::string_view typed, AngleKind kind);

// A typed declination, east positive: the forms of parseAngleText after an optional
// "西偏", "西", "W" (west, negative) or "東偏", "東", "E" (east), e.g. "西偏 7°10′" is
// -7.1667. A sign and a side together are refused.
ParsedAngle parseDeclinationText(std::string_view typed);

// A one-line Japanese reason for the dialog; empty for None.
std::string angleTextErrorMessage(AngleTextError error);

// ---- North and declination ------------------------------------------------------------

// The approximate declination for epoch 2010.0 at a position, in degrees east positive
// (Japan's, being west, is negative).
double approximateDeclination2010(const LatLon& position);
inline constexpr const char* kDeclinationEpoch = "2010.0";

// ---- Georeference of a sheet ----------------------------------------------------------

struct PlacedStation {
    GridXY grid;
    LatLon latLon;
};

struct StationPlacement {
    int zone = 0;
    int epsg = 0;
    GridXY reference;  // the reference station in the output zone
    LatLon referenceLatLon;
    GridFactors factors;    // at the reference station
    double rotation = 0.0;  // degrees added to the sheet's azimuths to get grid ones
    // Index k = point k of the sheet, 0..the computed points. Adjusted: the boundary, the
    // stations and the radial shots; measured: the traverse line.
    std::vector<PlacedStation> adjusted;
    std::vector<PlacedStation> measured;
};

enum class PlacementError {
    None,
    BadZone,          // output or position zone outside 1..19
    OutsideJapan,     // the reference position lies outside every zone
    BadStation,       // the reference station is not a point of the sheet
    ProjectionFailed  // PROJ could not open the zone or transform a point
};

struct PlacementResult {
    std::optional<StationPlacement> value;
    PlacementError error = PlacementError::None;
    explicit operator bool() const { return value.has_value(); }
};

// The reference station's position in the georeference's output zone and as
// latitude/longitude, after the checks of placeStations.
struct ReferencePoint {
    GridXY grid;
    LatLon latLon;
};
std::optional<ReferencePoint> referencePoint(const Georeference& georef,
                                             PlacementError* error = nullptr);

// Every point of a computed sheet on the plane: grid = reference + scale x
// rotation(offset from the reference station), and its latitude/longitude.
PlacementResult placeStations(const SurveySheet& sheet, const TraverseResult& traverse,
                              const Georeference& georef);

}  // namespace kestrova
