/*
 * Holds one traverse computation: per-point arrays indexed by row slot, plus the closure, length
 * and area figures derived from them. Precision starts at the default limit N of 1/N until a
 * computation replaces it.
 */
#pragma once

#include <array>
#include <cstdint>

#include "core/survey/survey_sheet.h"

namespace kestrova {

// The N of the default closure limit 1/N, used by the precision checks and texts.
inline constexpr std::int64_t kPrecisionThreshold = 300;

struct TraverseResult {
    using PointArray = std::array<double, kRowSlots>;

    PointArray horizontalDistance{};
    PointArray heightDifference{};
    PointArray departure{};
    PointArray latitude{};
    PointArray x{};
    PointArray y{};
    PointArray sideLength{};
    PointArray cumulativeLength{};
    PointArray adjustedX{};
    PointArray adjustedY{};
    PointArray pictureX{};
    PointArray pictureY{};
    PointArray adjustedPictureX{};
    PointArray adjustedPictureY{};

    double closingError = 0.0;
    // 64 bits: a near-exact closure over a long boundary gives N in the billions.
    std::int64_t precision = kPrecisionThreshold;
    double closureX = 0.0;
    double closureY = 0.0;
    double totalLength = 0.0;
    double areaSumA = 0.0;
    double areaSumB = 0.0;
    double area = 0.0;
};

}  // namespace kestrova
