#include "core/survey/zoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// The percent as a whole number and its remainder by the step. Whole numbers are
// kept as doubles so that no zoom, however large, overflows an integer.
struct Percent {
    double whole;
    double remainder;
};

Percent percentOf(double z, double step) {
    double whole = wholeToEven(100.0 * z);
    return {whole, std::fmod(whole, step)};
}

}  // namespace

double wholeToEven(double x) {
    double r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    return r;
}

// Both steps snap on the whole percent rather than on 100 z itself: the sums of
// 0.1 and 0.05 carry a last-digit error that would otherwise build up until a zoom
// shown as 100% counts as above 1 and steps out to 90%.
double zoomIn(double z) {
    double step = 10.0;
    if (z < 1.0) {
        z += 0.05;
        step = 5.0;
    } else {
        z += 0.1;
    }
    Percent p = percentOf(z, step);
    return (p.whole - p.remainder) / 100.0;
}

double zoomOut(double z) {
    double step = 5.0;
    const bool lowered = z > kMinZoom;
    if (z > 1.0) {
        z -= 0.1;
        step = 10.0;
    } else if (lowered) {
        z -= 0.05;
    }
    Percent p = percentOf(z, step);
    if (!std::isfinite(p.whole)) return z;
    if (p.remainder != 0.0)
        z = (p.whole + step - p.remainder) / 100.0;
    else
        z = p.whole / 100.0;
    // A zoom just above 5 % (say 5.2 %) would otherwise land on 0.
    return lowered ? std::max(z, kMinZoom) : z;
}

std::string zoomLabel(double z) { return formatFixed(100.0 * z, 0) + "%"; }

int sliderValueFor(double z, bool closureView) {
    if (closureView) return static_cast<int>(100.0 * kClosureZoom);
    double v = wholeToEven(100.0 * z);
    if (!(v >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(v <= std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace kestrova
