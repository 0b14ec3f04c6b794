/*
 * Shows a page rendered into an off-screen image and reports mouse presses, releases and moves in
 * twips. draw clears the image to white, runs the given painter on a surface sized in twips, then
 * lays the cached layer over it. paintEvent only copies the image to the screen. The layer is
 * rendered again only after the image size changes or setLayer replaces it.
 */
#include "app/widgets/page_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/common/twips.h"
#include "qtrender/qt_draw_surface.h"

namespace kestrova::app {

namespace {

constexpr double kInchesPerMetre = 1.0 / 0.0254;

}  // namespace

PagePicture::PagePicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PagePicture::setSizeTwips(double widthTwips, double heightTwips) {
    resize(toPixelsX(this, widthTwips), toPixelsY(this, heightTwips));
}

double PagePicture::widthTwips() const { return toTwipsX(this, width()); }
double PagePicture::heightTwips() const { return toTwipsY(this, height()); }

void PagePicture::draw(const std::function<void(DrawSurface&)>& paint) {
    // The image is remade only when the widget size changed, and it is at least 1×1 so a
    // zero-sized widget still gets an image.
    if (image_.size() != size()) {
        image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // The image measures twips as the screen does, so text and lines keep their size.
        image_.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() * kInchesPerMetre)));
        image_.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() * kInchesPerMetre)));
    }
    image_.fill(Qt::white);
    {
        QtDrawSurface surface(image_);
        surface.setSize(widthTwips(), heightTwips());
        paint(surface);
    }
    if (layerPaint_) {
        // setLayer empties layer_, so this branch also runs after a new layer function is set.
        if (layer_.size() != image_.size()) {
            layer_ = QImage(image_.size(), QImage::Format_ARGB32_Premultiplied);
            layer_.setDotsPerMeterX(image_.dotsPerMeterX());
            layer_.setDotsPerMeterY(image_.dotsPerMeterY());
            layer_.fill(Qt::transparent);
            QtDrawSurface surface(layer_);
            surface.setSize(widthTwips(), heightTwips());
            layerPaint_(surface);
        }
        QPainter painter(&image_);
        painter.drawImage(0, 0, layer_);
    }
    update();
}

void PagePicture::setLayer(std::function<void(DrawSurface&)> paint) {
    layerPaint_ = std::move(paint);
    layer_ = QImage();
}

void PagePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, image_);
}

QPointF PagePicture::toTwips(const QPointF& p) const {
    return {p.x() * twipsPerPixelX(this), p.y() * twipsPerPixelY(this)};
}

void PagePicture::mousePressEvent(QMouseEvent* event) {
    const QPointF t = toTwips(event->position());
    // A right press reports the twips together with the global screen point. Only a left press
    // sends pressed.
    if (event->button() == Qt::RightButton)
        emit rightPressed(t.x(), t.y(), event->globalPosition().toPoint());
    if (event->button() != Qt::LeftButton) return;
    emit pressed(t.x(), t.y());
}

void PagePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF t = toTwips(event->position());
    emit released(t.x(), t.y());
}

void PagePicture::mouseMoveEvent(QMouseEvent* event) {
    const QPointF t = toTwips(event->position());
    emit moved(t.x(), t.y());
}

}  // namespace kestrova::app
