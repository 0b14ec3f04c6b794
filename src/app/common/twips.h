#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cmath>

namespace kestrova::app {

// Window geometry is kept in twips, as the program's layout tables are; the screen
// decides how many twips a pixel is.
inline double twipsPerPixelX(const QWidget* w) { return 1440.0 / w->logicalDpiX(); }
inline double twipsPerPixelY(const QWidget* w) { return 1440.0 / w->logicalDpiY(); }
inline int toPixelsX(const QWidget* w, double twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixelX(w)));
}
inline int toPixelsY(const QWidget* w, double twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixelY(w)));
}
inline double toTwipsX(const QWidget* w, int pixels) { return pixels * twipsPerPixelX(w); }
inline double toTwipsY(const QWidget* w, int pixels) { return pixels * twipsPerPixelY(w); }

// Places a child at a twip rectangle of its parent.
inline void placeTwips(QWidget* child, double left, double top, double width, double height) {
    const QWidget* ref = child->parentWidget() ? child->parentWidget() : child;
    child->setGeometry(toPixelsX(ref, left), toPixelsY(ref, top), toPixelsX(ref, width),
                       toPixelsY(ref, height));
}

}  // namespace kestrova::app
