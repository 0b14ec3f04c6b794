#pragma once

#include <QColor>
#include <QFrame>

#include "core/render/draw_surface.h"

namespace kestrova::app {

// A colour sample; a click asks for another colour.
class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    Colour colour() const { return colour_; }  // &H00BBGGRR
    void setColour(Colour colour);

signals:
    void colourChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Colour colour_ = 0;
};

// The screen colour of a stored colour.
QColor toQColor(Colour colour);

}  // namespace kestrova::app
