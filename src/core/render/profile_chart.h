#pragma once

#include "core/render/draw_surface.h"
#include "core/survey/statistics.h"

namespace kestrova {

// Size of the profile picture of the survey detail window, in twips.
inline constexpr double kProfileChartWidth = 6825.0;
inline constexpr double kProfileChartHeight = 2805.0;

// Font of the chart's "0" and point numbers; set by the chart itself so that it
// looks the same whatever was drawn on the surface before.
FontSpec profileChartFont();

// The height profile along the survey: axes, the height of point 0, the profile
// line with grid lines and numbers, and a marker on every point. Draws over what is
// there (the caller clears). `fillColour` is the picture's fill colour, used inside
// the point markers.
void drawProfileChart(DrawSurface& surface, const SurveyStatistics& stats,
                      double width = kProfileChartWidth, double height = kProfileChartHeight,
                      Colour fillColour = 0);

}  // namespace kestrova
