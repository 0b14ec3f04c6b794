#pragma once

namespace kestrova {

// Map twips that one kilometre of ground takes at zoom 1: the scale between the
// traverse's metres and the drawn and digitised pictures.
inline constexpr double kTwipsPerKmAtZoom1 = 57100.0;

// The steepest vertical angle a leg keeps, in degrees either way: the last half degree
// below the vertical, so that a horizontal distance still gives a slope distance.
inline constexpr double kSteepestVerticalAngle = 89.5;

}  // namespace kestrova
