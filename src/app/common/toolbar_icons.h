#pragma once

#include <QIcon>
#include <QString>

namespace kestrova::app {

// A toolbar picture: the command's character on a small tile. `greyed` draws the
// disabled image (the paste button shows it until something was copied).
QIcon commandIcon(const QString& glyph, bool greyed = false);

}  // namespace kestrova::app
