/*
 * Turns a sheet's stored style values into drawing state: a stored colour keeps only its low 24
 * bits, and a slot-0 line style becomes the pen of the same kind.
 */
#include "core/render/sheet_style.h"

namespace kestrova {

Colour drawnColour(std::uint32_t stored) { return stored & 0x00FFFFFFu; }

PenStyle penStyleFor(LineStyle style) {
    switch (style) {
        case LineStyle::Solid:
            return PenStyle::Solid;
        case LineStyle::Dash:
            return PenStyle::Dash;
        case LineStyle::Dot:
            return PenStyle::Dot;
        case LineStyle::DashDot:
            return PenStyle::DashDot;
        case LineStyle::DashDotDot:
            return PenStyle::DashDotDot;
        case LineStyle::None:
            break;
    }
    // LineStyle::None, and any value outside the listed cases, draws with an invisible pen.
    return PenStyle::Invisible;
}

}  // namespace kestrova
