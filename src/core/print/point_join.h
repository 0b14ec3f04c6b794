#pragma once

#include <optional>
#include <string>

#include "core/print/layout_edits.h"

namespace kestrova {

// The print window's map offsets of a sheet (slot 21 上位置, slot 22 左位置).
struct MapOffsets {
    double top = 0.0;
    double left = 0.0;
};

// The offsets that put point `pointA` of sheet `a` exactly on point `pointB` of sheet
// `b` on the page, at the scale the scale box holds ("" or 0 standing for 1000). Both
// sheets are computed afresh from their own rows, whether their maps are shown or not.
// No value when a sheet has no legs or lacks the point.
std::optional<MapOffsets> joinOffsets(const StoredSheets& sheets, int a, int pointA, int b,
                                      int pointB, const std::string& scaleText);

}  // namespace kestrova
