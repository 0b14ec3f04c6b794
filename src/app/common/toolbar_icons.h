#pragma once

#include <QIcon>
#include <QString>

namespace kestrova::app {

// A toolbar picture: the command's character on a small tile. `greyed` draws the
// disabled image (the paste button shows it until something was copied).
QIcon commandIcon(const QString& glyph, bool greyed = false);

// The toolbar picture of the command with this toolbar key: the desktop theme's icon
// where a standard one fits, else one drawn for the program (the survey commands always
// are), else the character tile. `greyed` gives the disabled image as the normal one.
QIcon toolbarIcon(const QString& key, const QString& glyph, bool greyed = false);

// The theme icon name a toolbar key uses, empty for the program's own pictures.
QString themeIconName(const QString& key);

// The program's own icon (window, launcher).
QIcon programIcon();

// Without a desktop session Qt knows no icon theme: take Adwaita (or any installed
// theme that has the standard icons) so the toolbar shows the desktop's pictures.
void chooseIconTheme();

}  // namespace kestrova::app
