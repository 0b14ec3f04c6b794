// The PROJ module: the zones' transformations, opened by the program on first use so that
// PROJ and what it links are loaded only by those who place stations.
#include "core/geo/proj_module.h"

#include <proj.h>

#include <cmath>
#include <string>

namespace {

// Real π: positions go to PROJ, which has no figures of the past to match.
constexpr double kTruePi = 3.14159265358979323846;
double toRadians(double degrees) { return degrees * kTruePi / 180.0; }
double toDegrees(double radians) { return radians * 180.0 / kTruePi; }

struct Zone {
    PJ_CONTEXT* context = nullptr;
    PJ* transform = nullptr;   // JGD2011 geographic -> the zone, normalised for visualisation
    PJ* projection = nullptr;  // the zone's bare projection, for proj_factors

    ~Zone() {
        if (transform) proj_destroy(transform);
        if (projection) proj_destroy(projection);
        if (context) proj_context_destroy(context);
    }
};

void* openZone(int epsg) {
    auto* zone = new Zone;
    auto fail = [zone]() -> void* {
        delete zone;
        return nullptr;
    };
    zone->context = proj_context_create();
    if (!zone->context) return fail();
    // The program needs no grids from the network: the transformation within JGD2011 is a
    // projection alone.
    proj_context_set_enable_network(zone->context, 0);
    const std::string target = "EPSG:" + std::to_string(epsg);
    PJ* raw = proj_create_crs_to_crs(zone->context, "EPSG:6668", target.c_str(), nullptr);
    if (!raw) return fail();
    // EPSG orders JGD2011 as latitude, longitude and the zones as X (north), Y (east).
    // Normalised for visualisation the transformation takes longitude, latitude in degrees
    // and gives easting, northing: the code below swaps explicitly on both sides.
    zone->transform = proj_normalize_for_visualization(zone->context, raw);
    proj_destroy(raw);
    if (!zone->transform) return fail();
    // proj_factors of PROJ 9.1 given the projected CRS itself mistakes the zones' axis
    // order (X north first) and fails or gives nonsense; the CRS's own PROJ.4 definition,
    // as an operation rather than a CRS, is the bare projection, which it handles.
    PJ* crs = proj_create(zone->context, target.c_str());
    if (!crs) return fail();
    const char* definition = proj_as_proj_string(zone->context, crs, PJ_PROJ_4, nullptr);
    std::string bare = definition ? definition : "";
    proj_destroy(crs);
    if (auto at = bare.find(" +type=crs"); at != std::string::npos) bare.erase(at, 10);
    if (bare.empty()) return fail();
    zone->projection = proj_create(zone->context, bare.c_str());
    if (!zone->projection) return fail();
    return zone;
}

void closeZone(void* zone) { delete static_cast<Zone*>(zone); }

bool toPlane(void* opened, double latitude, double longitude, double* x, double* y) {
    auto* zone = static_cast<Zone*>(opened);
    PJ_COORD out = proj_trans(zone->transform, PJ_FWD, proj_coord(longitude, latitude, 0, 0));
    *x = out.xy.y;
    *y = out.xy.x;
    return std::isfinite(*x) && std::isfinite(*y);
}

bool toLatLon(void* opened, double x, double y, double* latitude, double* longitude) {
    auto* zone = static_cast<Zone*>(opened);
    PJ_COORD out = proj_trans(zone->transform, PJ_INV, proj_coord(y, x, 0, 0));
    *latitude = out.lp.phi;
    *longitude = out.lp.lam;
    return std::isfinite(*latitude) && std::isfinite(*longitude);
}

bool factors(void* opened, double latitude, double longitude, double* convergence, double* scale) {
    auto* zone = static_cast<Zone*>(opened);
    // The bare projection takes longitude, latitude in radians.
    PJ_FACTORS f =
        proj_factors(zone->projection, proj_coord(toRadians(longitude), toRadians(latitude), 0, 0));
    if (proj_errno(zone->projection) != 0) {
        proj_errno_reset(zone->projection);
        return false;
    }
    // PROJ's meridian_convergence is -atan2(dx/dphi, dy/dphi) with x east, y north: the
    // angle from true north to grid north, clockwise, positive east of the central
    // meridian (where the meridian leans west towards it). Grid azimuth = true azimuth -
    // convergence; the tests hold PROJ to this on both sides of a central meridian.
    *convergence = toDegrees(f.meridian_convergence);
    // Conformal: the meridional and the parallel scale are the one point scale factor.
    *scale = f.parallel_scale;
    return true;
}

constexpr kestrova::ProjModuleApi kApi{openZone, closeZone, toPlane, toLatLon, factors};

}  // namespace

extern "C" __attribute__((visibility("default"))) const kestrova::ProjModuleApi*
kestrova_proj_api_v1() {
    return &kApi;
}
