#pragma once

namespace kestrova {

// What the PROJ module (kestrova-proj.so) offers the projection. A zone is opened once
// and used for many points; coordinates are degrees and metres, X north and Y east.
struct ProjModuleApi {
    // Null when PROJ cannot open the zone of that EPSG code (no proj-data).
    void* (*open)(int epsg);
    void (*close)(void* zone);
    bool (*toPlane)(void* zone, double latitude, double longitude, double* x, double* y);
    bool (*toLatLon)(void* zone, double x, double y, double* latitude, double* longitude);
    // Meridian convergence in degrees (grid azimuth = true azimuth - convergence) and the
    // point scale factor.
    bool (*factors)(void* zone, double latitude, double longitude, double* convergence,
                    double* scale);
};

inline constexpr char kProjModule[] = "kestrova-proj.so";
inline constexpr char kProjModuleEntry[] = "kestrova_proj_api_v1";
using ProjModuleEntry = const ProjModuleApi* (*)();

}  // namespace kestrova
