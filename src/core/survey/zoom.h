#pragma once

#include <string>

namespace kestrova {

// The zoom never steps below 5 %; the closure view always shows 500 %.
inline constexpr double kMinZoom = 0.05;
inline constexpr double kClosureZoom = 5.0;

// A value taken to a whole number as the controls take it: halves go to the even
// neighbour (2.5 gives 2, 3.5 gives 4).
double wholeToEven(double x);

// One click of zoom in (sykpurasu): +5 % below 100 %, else +10 %, then back down
// to a multiple of that step. No upper limit; the map view lowers a zoom whose
// picture cannot be made.
double zoomIn(double z);

// One click of zoom out (sykmainasu): -10 % above 100 %, else -5 % while above
// 5 %, then up to the next multiple of the step. Never steps below 5 %.
double zoomOut(double z);

// The zoom label: "100%", "95%", "500%".
std::string zoomLabel(double z);

// The slider's value for a zoom: 100 z to a whole number, 500 in the closure view.
// Not clamped to the slider's range (the slider does that).
int sliderValueFor(double z, bool closureView);

}  // namespace kestrova
