#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

#include "core/render/draw_surface.h"

namespace kestrova::app {

// A page drawn once into an image the size of the widget and shown until drawn again:
// the previews, the magnifier and the zoom view. Text is measured with the screen's real
// fonts, as the printed page measures it. Positions are twips of the widget.
class PagePicture : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget* parent = nullptr);

    // Sizes the widget in twips (the image follows at the next draw).
    void setSizeTwips(double widthTwips, double heightTwips);
    double widthTwips() const;
    double heightTwips() const;

    // Clears the picture to white and draws it anew, the layer (if any) over it.
    void draw(const std::function<void(DrawSurface&)>& paint);
    // A layer laid over every drawing until it is cleared (an empty function): content
    // that stays while the picture beneath is redrawn, such as the designer's ten maps
    // under a template being edited. It is drawn once per size, not at every redraw.
    void setLayer(std::function<void(DrawSurface&)> paint);
    const QImage& image() const { return image_; }

signals:
    void pressed(double xTwips, double yTwips);
    void released(double xTwips, double yTwips);
    // Sent only with mouse tracking on, or while a button is held.
    void moved(double xTwips, double yTwips);
    void rightPressed(double xTwips, double yTwips, QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPointF toTwips(const QPointF& pixels) const;

    QImage image_;
    std::function<void(DrawSurface&)> layerPaint_;
    QImage layer_;  // transparent where the layer draws nothing
};

}  // namespace kestrova::app
