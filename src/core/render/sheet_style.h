#pragma once

#include "render/draw_surface.h"
#include "survey/sys_table.h"

namespace kestrova {

// A colour slot of a sheet (3 line colour, 9 number colour) as a 24-bit colour.
Colour slotColour(const SysTable& sys, int slot);

// The pen of a slot-0 line style; "なし" draws with an invisible pen.
PenStyle penStyleFor(LineStyle style);

}  // namespace kestrova
