// Zones, positions through PROJ, typed angles, declination, convergence and the
// placement of a sheet's points on the plane.
#include "core/geo/georeference.h"

#include <geodesic.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "core/files/survey_files.h"
#include "core/survey/traverse.h"
#include "support/sheet_builder.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

constexpr double kPiD = 3.14159265358979323846;

TEST(PlaneZones, NineteenZonesInOrderWithTheirEpsgCodesAndAreas) {
    const auto& zones = planeZones();
    std::set<std::string> romans;
    for (int i = 0; i < kPlaneZoneCount; ++i) {
        const PlaneZone& z = zones[static_cast<std::size_t>(i)];
        EXPECT_EQ(z.number, i + 1);
        EXPECT_EQ(z.epsg, 6669 + i);
        EXPECT_NE(std::string(z.areas), "");
        romans.insert(z.roman);
        EXPECT_EQ(planeZone(i + 1), &z);
    }
    EXPECT_EQ(romans.size(), 19u);
    EXPECT_STREQ(planeZone(9)->roman, "IX");
    EXPECT_NE(std::string(planeZone(9)->areas).find("東京都"), std::string::npos);
    EXPECT_NE(std::string(planeZone(15)->areas).find("沖縄県"), std::string::npos);
    EXPECT_EQ(planeZone(0), nullptr);
    EXPECT_EQ(planeZone(20), nullptr);
    EXPECT_EQ(planeZoneLabel(*planeZone(9)).rfind("IX系 (EPSG:6677) 東京都", 0), 0u);
}

TEST(PlaneZones, EachZonesOriginIsItsOwnZeroThroughProj) {
    // The origins in the table and PROJ's definitions agree, and X is north, Y east.
    for (const PlaneZone& z : planeZones()) {
        PlaneProjection projection(z.number);
        ASSERT_TRUE(projection.valid()) << z.number;
        auto origin = projection.toPlane({z.originLatitude, z.originLongitude});
        ASSERT_TRUE(origin) << z.number;
        EXPECT_NEAR(origin->x, 0.0, 1e-6) << z.number;
        EXPECT_NEAR(origin->y, 0.0, 1e-6) << z.number;
        auto northEast = projection.toPlane({z.originLatitude + 0.01, z.originLongitude + 0.01});
        ASSERT_TRUE(northEast);
        EXPECT_GT(northEast->x, 1000.0) << z.number;
        EXPECT_GT(northEast->y, 800.0) << z.number;
        EXPECT_TRUE(isInJapan({z.originLatitude, z.originLongitude})) << z.number;
    }
    EXPECT_FALSE(PlaneProjection(0).valid());
    EXPECT_FALSE(PlaneProjection(20).valid());
}

TEST(PlaneProjection, KnownPointAndRoundTrip) {
    // 36°N 139°50'E is zone IX's origin; a degree north of it lies about 110.95 km up
    // the central meridian.
    PlaneProjection ix(9);
    auto p = ix.toPlane({37.0, 139.0 + 50.0 / 60.0});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 110950.0, 100.0);
    EXPECT_NEAR(p->y, 0.0, 1e-6);
    LatLon tokyo{35.68, 139.70};
    auto grid = ix.toPlane(tokyo);
    ASSERT_TRUE(grid);
    EXPECT_LT(grid->y, 0.0);  // west of the central meridian
    auto back = ix.toLatLon(*grid);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->latitude, tokyo.latitude, 1e-10);
    EXPECT_NEAR(back->longitude, tokyo.longitude, 1e-10);
}

TEST(IsInJapan, TheFarPointsOfTheZonesAreInsideAndOthersOutside) {
    struct Case {
        LatLon p;
        bool inside;
    };
    const Case cases[] = {
        {{35.68, 139.70}, true},   {{20.42, 136.08}, true},   {{24.28, 153.98}, true},
        {{24.47, 122.94}, true},   {{45.52, 141.94}, true},   {{51.5, -0.1}, false},
        {{35.68, -139.70}, false}, {{-35.68, 139.70}, false}, {{37.5, 127.0}, true},
        {{NAN, 139.0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isInJapan(c.p), c.inside) << c.p.latitude << " " << c.p.longitude;
}

TEST(AngleText, AcceptedForms) {
    struct Case {
        const char* typed;
        double degrees;
    };
    const double dms = 35.0 + 40.0 / 60.0 + 48.0 / 3600.0;
    const Case cases[] = {
        {"35.68", 35.68},
        {"  35.68 ", 35.68},
        {"35°40′48″", dms},
        {"35°40'48\"", dms},
        {"35度40分48秒", dms},
        {"35 40 48", dms},
        {"35-40-48", dms},
        {"35°40′48.5″", dms + 0.5 / 3600.0},
        {"35°40.8′", dms},
        {"35 40", 35.0 + 40.0 / 60.0},
        {"３５°４０′４８″", dms},
        {"３５．６８", 35.68},
        {"３５　４０　４８", dms},
        {"-35.5", -35.5},
        {"\u221235.5", -35.5},
        {"－35-40-48", -dms},
        {"35°", 35.0},
    };
    for (const auto& c : cases) {
        auto parsed = parseAngleText(c.typed, AngleKind::Latitude);
        ASSERT_TRUE(parsed.degrees) << c.typed;
        EXPECT_NEAR(*parsed.degrees, c.degrees, 1e-12) << c.typed;
        EXPECT_EQ(parsed.error, AngleTextError::None) << c.typed;
    }
    auto lon = parseAngleText("139°42′", AngleKind::Longitude);
    ASSERT_TRUE(lon.degrees);
    EXPECT_NEAR(*lon.degrees, 139.7, 1e-12);
}

TEST(AngleText, Refusals) {
    struct Case {
        const char* typed;
        AngleKind kind;
        AngleTextError error;
    };
    const Case cases[] = {
        {"", AngleKind::Latitude, AngleTextError::Empty},
        {"   ", AngleKind::Latitude, AngleTextError::Empty},
        {"abc", AngleKind::Latitude, AngleTextError::NotANumber},
        {"35.6.8", AngleKind::Latitude, AngleTextError::NotANumber},
        {"35N", AngleKind::Latitude, AngleTextError::NotANumber},
        {"35 40 48 10", AngleKind::Latitude, AngleTextError::NotANumber},
        {"35.5 30", AngleKind::Latitude, AngleTextError::NotANumber},
        {"35--40", AngleKind::Latitude, AngleTextError::NotANumber},
        {"-", AngleKind::Latitude, AngleTextError::NotANumber},
        {"1e2", AngleKind::Latitude, AngleTextError::NotANumber},
        {"35 60", AngleKind::Latitude, AngleTextError::MinutesTooLarge},
        {"35 40 60", AngleKind::Latitude, AngleTextError::SecondsTooLarge},
        {"90.5", AngleKind::Latitude, AngleTextError::OutOfRange},
        {"180.01", AngleKind::Longitude, AngleTextError::OutOfRange},
    };
    for (const auto& c : cases) {
        auto parsed = parseAngleText(c.typed, c.kind);
        EXPECT_FALSE(parsed.degrees) << c.typed;
        EXPECT_EQ(parsed.error, c.error) << c.typed;
        EXPECT_NE(angleTextErrorMessage(parsed.error), "") << c.typed;
    }
    EXPECT_TRUE(parseAngleText("139.7", AngleKind::Longitude).degrees);
}

TEST(AngleText, DeclinationWithItsSide) {
    const double west710 = -(7.0 + 10.0 / 60.0);
    struct Case {
        const char* typed;
        std::optional<double> degrees;
    };
    const Case cases[] = {
        {"西偏 7°10′", west710},
        {"西偏7°10'", west710},
        {"西 7 10", west710},
        {"W7.5", -7.5},
        {"東偏 0°30′", 0.5},
        {"E 1", 1.0},
        {"-7.1667", -7.1667},
        {"\u22127.05", -7.05},
        {"７°１０′", 7.0 + 10.0 / 60.0},
        {"西偏 -7", std::nullopt},
        {"西偏", std::nullopt},
        {"北 7", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = parseDeclinationText(c.typed);
        EXPECT_EQ(parsed.degrees.has_value(), c.degrees.has_value()) << c.typed;
        if (parsed.degrees && c.degrees) {
            EXPECT_NEAR(*parsed.degrees, *c.degrees, 1e-12) << c.typed;
        }
    }
}

TEST(Declination, TheWorkedExampleAndTheFormulasTerms) {
    // 35.68 N 139.70 E: 7°03.1' west, east-positive degrees negative.
    double d = approximateDeclination2010({35.68, 139.70});
    double westMinutes = -d * 60.0;
    EXPECT_NEAR(westMinutes, 7 * 60 + 3.1, 0.05);
    // At the formula's own origin only the constant term is left.
    EXPECT_NEAR(approximateDeclination2010({37.0, 138.0}), -(7.0 + 40.585 / 60.0), 1e-12);
    // One degree north adds 19.003' + 0.009' of westerly declination.
    EXPECT_NEAR(approximateDeclination2010({38.0, 138.0}), -(7.0 + (40.585 + 19.012) / 60.0),
                1e-12);
    // One degree east takes 6.265' and adds -0.591'.
    EXPECT_NEAR(approximateDeclination2010({37.0, 139.0}), -(7.0 + (40.585 - 6.265 - 0.591) / 60.0),
                1e-12);
}

// The grid azimuth of true north at a position, from PROJ's forward transformation of a
// short step up the meridian: an independent look at the convergence.
double gridAzimuthOfTrueNorth(const PlaneProjection& projection, LatLon p) {
    auto a = projection.toPlane(p);
    auto b = projection.toPlane({p.latitude + 1e-4, p.longitude});
    return std::atan2(b->y - a->y, b->x - a->x) * 180.0 / kPiD;
}

TEST(GridFactors, ConvergenceSignEastAndWestOfTheCentralMeridian) {
    PlaneProjection ix(9);  // central meridian 139°50'
    struct Case {
        LatLon p;
        int sign;
    };
    const Case cases[] = {
        {{35.68, 140.60}, +1}, {{35.68, 139.10}, -1}, {{36.5, 139.0 + 50.0 / 60.0}, 0}};
    for (const auto& c : cases) {
        auto f = ix.factors(c.p);
        ASSERT_TRUE(f);
        const double northInGrid = gridAzimuthOfTrueNorth(ix, c.p);
        // East of the meridian true north lies west of grid north: its grid azimuth is
        // negative and the convergence positive.
        if (c.sign == 0) {
            EXPECT_NEAR(f->convergence, 0.0, 1e-9);
        } else {
            EXPECT_EQ(f->convergence > 0, c.sign > 0) << c.p.longitude;
            EXPECT_EQ(northInGrid<0, c.sign> 0) << c.p.longitude;
        }
        EXPECT_NEAR(-f->convergence, northInGrid, 1e-5) << c.p.longitude;
        // About Δλ sin φ.
        const double approx =
            (c.p.longitude - (139.0 + 50.0 / 60.0)) * std::sin(c.p.latitude * kPiD / 180);
        EXPECT_NEAR(f->convergence, approx, 0.01);
        // 0.9999 on the central meridian, growing away from it.
        EXPECT_GE(f->scale, 0.9999 - 1e-9);
        EXPECT_LT(f->scale, 1.0003);
    }
    EXPECT_NEAR(ix.factors({36.0, 139.0 + 50.0 / 60.0})->scale, 0.9999, 1e-9);
}

// The point `distance` metres from p at a true azimuth, along the ellipsoid's geodesic.
LatLon geodesicStep(LatLon p, double azimuth, double distance) {
    geod_geodesic g;
    geod_init(&g, 6378137.0, 1 / 298.257222101);  // GRS80, the ellipsoid of JGD2011
    double lat = 0, lon = 0;
    geod_direct(&g, p.latitude, p.longitude, azimuth, distance, &lat, &lon, nullptr);
    return {lat, lon};
}

Georeference at(LatLon p, int zone, NorthReference north, double declination = 0.0) {
    Georeference g;
    g.kind = PositionKind::LatLon;
    g.latLon = p;
    g.zone = zone;
    g.north = north;
    g.declination = declination;
    return g;
}

TEST(PlaceStations, PointsOnTheGroundLandWhereProjPutsTheirGeodesicPositions) {
    // A point 100 m from the reference, off the central meridian, read against true
    // north and against magnetic north with the declination: each must land where PROJ's
    // forward transformation of the geodesic point puts it.
    const LatLon ref{35.68, 139.40};  // 0.43° west of zone IX's meridian
    struct Case {
        const char* name;
        NorthReference north;
        double declination;
        double sheetAzimuth;
        double trueAzimuth;
    };
    const Case cases[] = {
        {"true north", NorthReference::True, 0.0, 0.0, 0.0},
        {"true east", NorthReference::True, 0.0, 90.0, 90.0},
        {"magnetic north, west declination", NorthReference::Magnetic, -7.05, 7.05, 0.0},
        {"magnetic 120", NorthReference::Magnetic, -7.05, 120.0, 112.95},
    };
    PlaneProjection ix(9);
    for (const auto& c : cases) {
        auto sheet = SheetBuilder().leg(c.sheetAzimuth, 0, 100).sheet();
        auto traverse = computeTraverse(sheet);
        ASSERT_TRUE(traverse);
        auto placed = placeStations(sheet, *traverse, at(ref, 9, c.north, c.declination));
        ASSERT_TRUE(placed) << c.name;
        auto expected = ix.toPlane(geodesicStep(ref, c.trueAzimuth, 100.0));
        ASSERT_TRUE(expected);
        // Measured and adjusted: a single open leg has no closure to spread.
        const PlacedStation& p = placed.value->measured[1];
        EXPECT_NEAR(p.grid.x, expected->x, 1e-3) << c.name;
        EXPECT_NEAR(p.grid.y, expected->y, 1e-3) << c.name;
        auto geodesic = geodesicStep(ref, c.trueAzimuth, 100.0);
        EXPECT_NEAR(p.latLon.latitude, geodesic.latitude, 1e-8) << c.name;
        EXPECT_NEAR(p.latLon.longitude, geodesic.longitude, 1e-8) << c.name;
    }
}

TEST(PlaceStations, GridNorthOnlyScalesAndTheReferenceIsExact) {
    // A square read against grid north: no turn, offsets times the point scale factor.
    auto sheet =
        SheetBuilder().leg(90, 0, 50).leg(180, 0, 50).leg(270, 0, 50).leg(0, 0, 50).sheet();
    auto traverse = computeTraverse(sheet);
    ASSERT_TRUE(traverse);
    const LatLon ref{35.68, 140.3};
    auto placed = placeStations(sheet, *traverse, at(ref, 9, NorthReference::Grid, -7.0));
    ASSERT_TRUE(placed);
    const auto& v = *placed.value;
    EXPECT_EQ(v.rotation, 0.0);
    EXPECT_EQ(v.epsg, 6677);
    PlaneProjection ix(9);
    const GridXY r = *ix.toPlane(ref);
    EXPECT_EQ(v.reference, r);
    EXPECT_EQ(v.adjusted[0].grid, r);
    EXPECT_EQ(v.adjusted[0].latLon, ref);
    const double k = *(&ix.factors(ref)->scale);
    const double north[] = {0, 0, -50, -50, 0};
    const double east[] = {0, 50, 50, 0, 0};
    for (int i = 0; i <= 4; ++i) {
        EXPECT_NEAR(v.adjusted[static_cast<std::size_t>(i)].grid.x - r.x, k * north[i], 1e-9) << i;
        EXPECT_NEAR(v.adjusted[static_cast<std::size_t>(i)].grid.y - r.y, k * east[i], 1e-9) << i;
    }
}

TEST(PlaceStations, MagneticOnTheCentralMeridianTurnsByTheDeclinationAlone) {
    const LatLon ref{36.2, 139.0 + 50.0 / 60.0};
    auto sheet = SheetBuilder().leg(0, 0, 100).sheet();
    auto traverse = computeTraverse(sheet);
    auto placed = placeStations(sheet, *traverse, at(ref, 9, NorthReference::Magnetic, -7.5));
    ASSERT_TRUE(placed);
    const auto& v = *placed.value;
    EXPECT_NEAR(v.rotation, -7.5, 1e-9);
    const double k = v.factors.scale;
    const double a = -7.5 * kPiD / 180;
    EXPECT_NEAR(v.measured[1].grid.x - v.reference.x, k * 100 * std::cos(a), 1e-9);
    EXPECT_NEAR(v.measured[1].grid.y - v.reference.y, k * 100 * std::sin(a), 1e-9);
}

TEST(PlaceStations, AdjustedAndMeasuredFromAnyReferenceStation) {
    // A boundary that misses its start by 1 m, with a radial shot; the reference is
    // station 2. Both sets keep the sheet's shape about that station.
    auto sheet = SheetBuilder()
                     .leg(90, 0, 50)
                     .leg(180, 0, 50)
                     .radial(2, 270, 0, 20)
                     .leg(270, 0, 50)
                     .leg(0, 0, 49)
                     .sheet();
    auto traverse = computeTraverse(sheet);
    ASSERT_TRUE(traverse);
    Georeference g = at({35.68, 139.70}, 9, NorthReference::Grid);
    g.station = 2;
    auto placed = placeStations(sheet, *traverse, g);
    ASSERT_TRUE(placed);
    const auto& v = *placed.value;
    ASSERT_EQ(v.adjusted.size(), v.measured.size());
    ASSERT_EQ(v.adjusted.size(), static_cast<std::size_t>(sheet.rowCount) + 1);
    EXPECT_EQ(v.adjusted[2].grid, v.reference);
    EXPECT_EQ(v.measured[2].grid, v.reference);
    const double k = v.factors.scale;
    for (std::size_t i = 0; i < v.adjusted.size(); ++i) {
        EXPECT_NEAR(v.adjusted[i].grid.y - v.reference.y,
                    k * (traverse->adjustedX[i] - traverse->adjustedX[2]), 1e-9)
            << i;
        EXPECT_NEAR(v.adjusted[i].grid.x - v.reference.x,
                    -k * (traverse->adjustedY[i] - traverse->adjustedY[2]), 1e-9)
            << i;
        EXPECT_NEAR(v.measured[i].grid.y - v.reference.y, k * (traverse->x[i] - traverse->x[2]),
                    1e-9)
            << i;
        EXPECT_NEAR(v.measured[i].grid.x - v.reference.x, -k * (traverse->y[i] - traverse->y[2]),
                    1e-9)
            << i;
    }
    // The two sets differ where the closure was spread.
    EXPECT_GT(std::fabs(v.adjusted[4].grid.x - v.measured[4].grid.x), 0.1);
}

TEST(PlaceStations, TheSquareFixtureStartsAtTheReferenceStation) {
    // The 100 m square placed at 35.68 N 139.70 E in zone IX, read against magnetic north
    // with 7.05° west: the boundary's first point is the reference station, its sides
    // keep their length times the scale factor, and the turn is the declination less
    // the convergence.
    auto sheet = readSurveyFile(testing::dataPath("survey/square.kes"));
    ASSERT_TRUE(sheet) << sheet.error.describe();
    auto traverse = computeTraverse(*sheet.value);
    ASSERT_TRUE(traverse);
    auto placed = placeStations(*sheet.value, *traverse,
                                at({35.68, 139.70}, 9, NorthReference::Magnetic, -7.05));
    ASSERT_TRUE(placed);
    const auto& v = *placed.value;
    PlaneProjection ix(9);
    EXPECT_EQ(v.epsg, 6677);
    EXPECT_EQ(v.adjusted[0].grid, *ix.toPlane({35.68, 139.70}));
    EXPECT_NEAR(v.rotation, -7.05 - ix.factors({35.68, 139.70})->convergence, 1e-12);
    const auto& p0 = v.adjusted[0].grid;
    const auto& p1 = v.adjusted[1].grid;
    EXPECT_NEAR(std::hypot(p1.x - p0.x, p1.y - p0.y), 100.0 * v.factors.scale, 1e-9);
    // Leg 1 was read at magnetic north: its grid azimuth is the rotation.
    EXPECT_NEAR(std::atan2(p1.y - p0.y, p1.x - p0.x) * 180 / kPiD, v.rotation, 1e-9);
    // Every point's latitude/longitude goes back to its grid X/Y through PROJ.
    for (const auto& s : v.adjusted) {
        auto grid = ix.toPlane(s.latLon);
        EXPECT_NEAR(grid->x, s.grid.x, 1e-6);
        EXPECT_NEAR(grid->y, s.grid.y, 1e-6);
    }
}

TEST(PlaceStations, PlaneXYInAnotherZoneIsCarriedOver) {
    // A reference typed as zone IX figures, output in zone VIII: the same place.
    PlaneProjection ix(9);
    PlaneProjection viii(8);
    const LatLon ref{35.9, 139.1};
    Georeference g;
    g.kind = PositionKind::PlaneXY;
    g.planeXY = *ix.toPlane(ref);
    g.planeZone = 9;
    g.zone = 8;
    g.north = NorthReference::True;
    auto point = referencePoint(g);
    ASSERT_TRUE(point);
    const GridXY expected = *viii.toPlane(ref);
    EXPECT_NEAR(point->grid.x, expected.x, 1e-6);
    EXPECT_NEAR(point->grid.y, expected.y, 1e-6);
    EXPECT_NEAR(point->latLon.latitude, ref.latitude, 1e-10);
    // In its own zone the typed figures are the reference as they are.
    g.zone = 9;
    EXPECT_EQ(referencePoint(g)->grid, g.planeXY);
}

TEST(PlaceStations, Refusals) {
    auto sheet = SheetBuilder().leg(90, 0, 50).leg(180, 0, 50).sheet();
    auto traverse = computeTraverse(sheet);
    struct Case {
        const char* name;
        Georeference g;
        PlacementError error;
    };
    Georeference badZone = at({35.68, 139.70}, 20, NorthReference::True);
    Georeference zeroZone = at({35.68, 139.70}, 0, NorthReference::True);
    Georeference london = at({51.5, -0.12}, 9, NorthReference::True);
    Georeference station = at({35.68, 139.70}, 9, NorthReference::True);
    station.station = 4;
    Georeference negative = station;
    negative.station = -1;
    Georeference xyZone = at({35.68, 139.70}, 9, NorthReference::True);
    xyZone.kind = PositionKind::PlaneXY;
    xyZone.planeZone = 0;
    Georeference farXY = xyZone;
    farXY.planeZone = 9;
    farXY.planeXY = {5.0e6, 0.0};
    const Case cases[] = {
        {"zone 20", badZone, PlacementError::BadZone},
        {"zone 0", zeroZone, PlacementError::BadZone},
        {"London", london, PlacementError::OutsideJapan},
        {"station past the sheet", station, PlacementError::BadStation},
        {"negative station", negative, PlacementError::BadStation},
        {"X/Y zone 0", xyZone, PlacementError::BadZone},
        {"X/Y far north", farXY, PlacementError::OutsideJapan},
    };
    for (const auto& c : cases) {
        auto placed = placeStations(sheet, *traverse, c.g);
        EXPECT_FALSE(placed) << c.name;
        EXPECT_EQ(placed.error, c.error) << c.name;
    }
}

}  // namespace
}  // namespace kestrova
