#pragma once

#include <QPointF>
#include <QRect>
#include <QWidget>
#include <optional>

#include "core/render/recording_surface.h"

namespace kestrova::app {

// A line object lying over the picture (Line17, the cut of a split): kept apart from
// the display list, so that redrawing the map leaves it where it is until it is hidden.
struct CanvasLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // picture twips
    Colour colour = 0;
    PenStyle pen = PenStyle::Solid;
};

// The map picture: keeps what is drawn on it as a display list and repaints only the
// exposed part, so the widget can be far larger than the screen (its parent moves it
// to scroll) without a bitmap of its own. Positions are twips of the picture, whose
// top-left corner is the widget's.
class MapCanvas : public QWidget {
    Q_OBJECT

public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // Draw here, then call pictureChanged().
    RecordingSurface& picture() { return picture_; }
    const RecordingSurface& picture() const { return picture_; }
    // Sizes the picture in twips and the widget to match.
    void setPictureSize(double widthTwips, double heightTwips);
    SurfaceSize pictureSize() const { return picture_.size(); }
    // Takes the picture's size (it may have been set while drawing) and repaints.
    void pictureChanged();

    // Shows, moves or (with no value) hides the line over the picture.
    void setOverlayLine(std::optional<CanvasLine> line);
    const std::optional<CanvasLine>& overlayLine() const { return overlayLine_; }

    double twipsPerPixelX() const;
    double twipsPerPixelY() const;
    QPointF toTwips(const QPointF& widgetPos) const;
    QPointF toPixels(const QPointF& twips) const;
    QSize pixelSizeFor(double widthTwips, double heightTwips) const;
    // The part of the picture a widget rectangle shows, with room for thick pens.
    ClipRect twipsRect(const QRect& widgetRect) const;

signals:
    void mousePressed(double xTwips, double yTwips, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers);
    void mouseMoved(double xTwips, double yTwips, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers);
    void mouseReleased(double xTwips, double yTwips, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers);
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void fitToPicture();

    RecordingSurface picture_;
    std::optional<CanvasLine> overlayLine_;
};

}  // namespace kestrova::app
