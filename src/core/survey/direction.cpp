/*
 * Turns a vector into its length and an angle in degrees, returning angle 0 for a zero vector, and
 * mapAzimuth turns that angle for map twips, whose y runs down, into an azimuth from north.
 */
#include "core/survey/direction.h"

#include <cmath>

namespace kestrova {

namespace {
constexpr double kDegree = 0.0174532925;
constexpr double kHalfTurn = 3.14159265;
}  // namespace

Direction twoPointDirection(double dx, double dy) {
    Direction d;
    d.length = std::sqrt(dx * dx + dy * dy);
    double a = 0.0;
    // A zero vector returns before any division by dx, with length 0 and angle 0.
    if (dx == 0.0 && dy == 0.0) {
        return d;
    } else if (dx == 0.0) {
        a = dy < 0.0 ? 90.0 : 270.0;
    } else if (dx > 0.0) {
        a = 360.0 - std::atan(dy / dx) / kDegree;
    } else {
        a = (std::atan(dy / -dx) + kHalfTurn) / kDegree;
    }
    a = std::fabs(a);
    // The wrap keeps the angle below 360: dx = 1 and dy = 0 give 360 - 0 = 360, which becomes 0.
    if (a >= 360.0) {
        // Whole number nearest a (halves to even), integer-divided by 360.
        double turns = std::trunc(std::nearbyint(a) / 360.0);
        a = a - turns * 360.0;
    }
    d.angle = a;
    return d;
}

double mapAzimuth(double dxTwips, double dyTwips) {
    // Example: straight up the map (dx 0, dy < 0) has angle 90, so 450 - 90 = 360, which becomes
    // azimuth 0.
    double azimuth = 450.0 - twoPointDirection(dxTwips, dyTwips).angle;
    if (azimuth >= 360.0) azimuth -= 360.0;
    return azimuth;
}

}  // namespace kestrova
