#pragma once

#include <cstdint>

#include "core/render/draw_surface.h"
#include "core/survey/sys_table.h"

namespace kestrova {

// A stored colour of a sheet (MapStyle's line or number colour) as a 24-bit colour.
Colour drawnColour(std::uint32_t stored);

// The pen of a slot-0 line style; "なし" draws with an invisible pen.
PenStyle penStyleFor(LineStyle style);

}  // namespace kestrova
