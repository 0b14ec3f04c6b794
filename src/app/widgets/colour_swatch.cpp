/*
 * Shows a stored colour as the background of a small framed box. A left-button release inside the
 * box opens the colour dialog at that colour, and a valid choice replaces it.
 */
#include "app/widgets/colour_swatch.h"

#include <QColorDialog>
#include <QMouseEvent>

namespace kestrova::app {

QColor toQColor(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 20);
    setColour(0);
}

void ColourSwatch::setColour(Colour colour) {
    // Only the low 24 bits are kept, so any high byte is dropped. Every call emits colourChanged,
    // even when the colour is unchanged.
    colour_ = colour & 0xFFFFFFu;
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(colour_));
    setPalette(p);
    emit colourChanged();
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The colour dialog keeps the swatch's colour when cancelled.
    const QColor chosen = QColorDialog::getColor(toQColor(colour_), window());
    if (chosen.isValid()) setColour(rgb(chosen.red(), chosen.green(), chosen.blue()));
}

}  // namespace kestrova::app
