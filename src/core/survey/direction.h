#pragma once

namespace kestrova {

struct Direction {
    double length = 0.0;
    double angle = 0.0;  // degrees clockwise from east when dy points north
};

// Length and angle of a vector as the program's direction routine gives them.
Direction twoPointDirection(double dx, double dy);

// Azimuth (clockwise from north) of a vector between map positions in twips, whose
// y runs downwards: 450 - angle, less 360 when that reaches 360.
double mapAzimuth(double dxTwips, double dyTwips);

}  // namespace kestrova
