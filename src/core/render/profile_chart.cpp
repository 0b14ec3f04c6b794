#include "core/render/profile_chart.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/survey/numbers.h"

namespace kestrova {

namespace {

constexpr double kLeft = 450.0;       // vertical axis
constexpr double kTop = 100.0;        // top of the axis and of the grid lines
constexpr double kBottomGap = 300.0;  // horizontal axis above the bottom edge
constexpr double kRightGap = 250.0;
constexpr double kHeadroom = 10.0;  // metres kept free above and below the profile

constexpr Colour kAxisColour = rgb(0, 0, 0);
constexpr Colour kTextColour = rgb(0, 0, 0);
constexpr Colour kGridColour = rgb(200, 200, 200);
constexpr Colour kProfileColour = rgb(98, 83, 52);

struct MarkerRing {
    double radius;
    Colour outline;
};
constexpr MarkerRing kMarker[] = {
    {30.0, rgb(0, 67, 207)},
    {22.0, rgb(0, 84, 227)},
    {14.0, rgb(2, 106, 254)},
    {6.0, rgb(63, 151, 255)},
};

// Sets colour and pen the first time and then only when they change, so the chart
// owns its state without flooding a display list with repeats.
class ChartPen {
public:
    explicit ChartPen(DrawSurface& surface) : surface_(surface) {}

    void use(Colour colour, PenStyle style) {
        useColour(colour);
        if (style_ != style) {
            surface_.setPen(style, 1);
            style_ = style;
        }
    }
    void useColour(Colour colour) {
        if (colour_ != colour) {
            surface_.setForeColour(colour);
            colour_ = colour;
        }
    }

private:
    DrawSurface& surface_;
    std::optional<Colour> colour_;
    std::optional<PenStyle> style_;
};

}  // namespace

FontSpec profileChartFont() { return FontSpec{"ＭＳ Ｐゴシック", 9.0, false, false}; }

void drawProfileChart(DrawSurface& surface, const SurveyStatistics& stats, double width,
                      double height, Colour fillColour) {
    ChartPen pen(surface);
    const double axisY = height - kBottomGap;
    const double right = width - kRightGap;

    pen.use(kAxisColour, PenStyle::Solid);
    surface.line(kLeft, kTop, kLeft, axisY);
    surface.line(kLeft, axisY, right, axisY);

    const auto& points = stats.profile;
    if (stats.totalHorizontalDistance == 0.0 || points.empty()) return;

    const double sx = (width - 700.0) / stats.totalHorizontalDistance;
    // The lowest point sits kHeadroom metres above the axis, the highest as far below
    // the top margin.
    const double lift = std::fabs(stats.lowestPosition - kHeadroom);
    const double sy = (height - 400.0) / (stats.highestPosition + kHeadroom + lift);
    auto chartX = [&](std::size_t k) { return kLeft + points[k].distance * sx; };
    auto chartY = [&](double h) { return axisY - (h + lift) * sy; };

    const double zeroY = chartY(0.0);
    pen.use(kGridColour, PenStyle::Solid);
    surface.line(kLeft, zeroY, right, zeroY);
    pen.useColour(kTextColour);
    surface.setFont(profileChartFont());
    surface.moveTo(290.0, zeroY - 70.0);
    surface.printText("0");

    // Leg k is drawn together with the grid line and number of its start point, so
    // the last point gets neither.
    for (std::size_t k = 1; k < points.size(); ++k) {
        pen.use(kProfileColour, PenStyle::Solid);
        surface.line(chartX(k - 1), chartY(points[k - 1].height), chartX(k),
                     chartY(points[k].height));
        const std::size_t start = k - 1;
        if (start % 5 == 0) {
            pen.use(kGridColour, PenStyle::Dot);
            surface.line(chartX(start), kTop, chartX(start), axisY);
        }
        if (start % 10 == 0) {
            pen.useColour(kTextColour);
            surface.moveTo(chartX(start) - 120.0, height - 250.0);
            surface.printText(numberText(static_cast<std::int64_t>(start)));
        }
    }

    pen.use(kMarker[0].outline, PenStyle::Solid);
    surface.setFill(FillStyle::Solid, fillColour);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double x = chartX(k);
        const double y = chartY(points[k].height);
        for (const MarkerRing& ring : kMarker) {
            pen.useColour(ring.outline);
            surface.circle(x, y, ring.radius);
        }
    }
}

}  // namespace kestrova
