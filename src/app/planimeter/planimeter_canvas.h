#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

#include "core/planimeter/planimeter_session.h"

namespace kestrova::app {

// Picture1 of the planimeter: the background at its own resolution, the clicked
// points and sides, the rubber band, the crosshair and the height marker. Positions
// leave and enter it in canvas twips. Only what changes is repainted, and only the
// part of the background that shows is drawn, so a large scan stays quick.
class PlanimeterCanvas : public QWidget {
    Q_OBJECT
public:
    PlanimeterCanvas(const PlanimeterSession& session, QWidget* parent = nullptr);

    // The scan, kept as decoded (no copy at another depth); its size in twips comes
    // from its resolution.
    void setBackground(QImage image);
    void clearBackground();
    bool hasBackground() const { return !background_.isNull(); }
    const QImage& background() const { return background_; }
    // The background's size in canvas twips (0 x 0 without one).
    QSizeF backgroundTwips() const { return backgroundTwips_; }

    // Canvas twips <-> widget pixels.
    CanvasPoint toTwips(QPointF pixel) const;
    QPointF toPixels(CanvasPoint twips) const;
    // Takes this size in twips.
    void setSizeTwips(double width, double height);
    QSizeF sizeTwips() const;

    void setSelectionColour(QColor colour);
    QColor selectionColour() const { return colour_; }
    // The square of the point picked in the list, or none.
    void setMarker(std::optional<CanvasPoint> point);
    std::optional<CanvasPoint> marker() const { return marker_; }
    // The crosshair through a canvas point, or none.
    void setCrosshair(std::optional<CanvasPoint> point);
    std::optional<CanvasPoint> crosshair() const { return crosshair_; }
    // The rubber band's far end, or none.
    void setRubberBand(std::optional<CanvasPoint> point);
    std::optional<CanvasPoint> rubberBand() const { return rubberEnd_; }
    // The polygon changed: everything is repainted.
    void redrawFigure() { update(); }

signals:
    void mouseMoved(CanvasPoint at);
    void leftPressed(CanvasPoint at);
    void rightPressed(CanvasPoint at);
    void doubleClicked(CanvasPoint at);
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect crosshairRect(std::optional<CanvasPoint> at, bool vertical) const;
    QRect markerRect(std::optional<CanvasPoint> at) const;

    const PlanimeterSession& session_;
    QImage background_;
    QSizeF backgroundTwips_;
    double imagePixelsPerWidgetPixel_ = 1.0;
    QColor colour_ = Qt::black;
    std::optional<CanvasPoint> marker_;
    std::optional<CanvasPoint> crosshair_;
    std::optional<CanvasPoint> rubberEnd_;
};

}  // namespace kestrova::app
