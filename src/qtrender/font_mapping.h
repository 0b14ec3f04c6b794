#pragma once

#include <QFont>
#include <QString>
#include <string>

#include "core/render/draw_surface.h"

namespace kestrova {

// Survey files and templates name the Windows Japanese fonts. Those names stay as
// stored; Qt resolves them to the IPA fonts through font substitutions.
// Idempotent; call once at start (QtDrawSurface also makes sure of it).
void installFontSubstitutions();

// The family a stored font name is drawn with here ("ＭＳ Ｐゴシック" -> "IPAPGothic"),
// or the name itself when it is not one of the mapped Windows fonts.
QString substituteFamily(const QString& storedName);

// A QFont for a FontSpec. The family keeps the stored name, so reading it back gives
// the name to store again; the size is in points times `scale`.
QFont fontForSpec(const FontSpec& spec, double scale = 1.0);

}  // namespace kestrova
