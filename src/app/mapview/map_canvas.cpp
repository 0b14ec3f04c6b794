/*
 * A widget that shows a recorded picture measured in twips. It sizes itself to the picture at the
 * screen's logical DPI and replays only the part of the picture under each exposed rectangle. It
 * draws one optional overlay line on top and reports mouse presses, moves, releases and leaving,
 * all in twips. Callers set the size with setPictureSize and call pictureChanged after the
 * recording changes.
 */
#include "app/mapview/map_canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "qtrender/qt_draw_surface.h"

namespace kestrova::app {

namespace {

// 1440 twips make an inch, so at 96 logical DPI one pixel is 15 twips.
constexpr double kTwipsPerInch = 1440.0;
// Thick pens and round caps reach a few pixels past a shape's outline.
constexpr int kPenReachPixels = 8;

}  // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
    // Every paint covers its whole rectangle, so Qt need not clear it first; the
    // contents stay put when the widget grows, so only new parts are exposed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_StaticContents);
    setAutoFillBackground(false);
}

void MapCanvas::setPictureSize(double widthTwips, double heightTwips) {
    const SurfaceSize now = picture_.size();
    // Only a change goes into the list; a repeated size would pile up there.
    if (now.width != widthTwips || now.height != heightTwips)
        picture_.setSize(widthTwips, heightTwips);
    fitToPicture();
}

void MapCanvas::pictureChanged() {
    fitToPicture();
    update();
}

void MapCanvas::fitToPicture() {
    const SurfaceSize s = picture_.size();
    const QSize px = pixelSizeFor(s.width, s.height);
    // The size is compared first, so repeated calls leave the widget alone unless the picture's
    // size in pixels changed.
    if (px != size()) resize(px);
}

void MapCanvas::setOverlayLine(std::optional<CanvasLine> line) {
    overlayLine_ = line;
    update();
}

double MapCanvas::twipsPerPixelX() const { return kTwipsPerInch / logicalDpiX(); }
double MapCanvas::twipsPerPixelY() const { return kTwipsPerInch / logicalDpiY(); }

QPointF MapCanvas::toTwips(const QPointF& p) const {
    return {p.x() * twipsPerPixelX(), p.y() * twipsPerPixelY()};
}

QPointF MapCanvas::toPixels(const QPointF& t) const {
    return {t.x() / twipsPerPixelX(), t.y() / twipsPerPixelY()};
}

QSize MapCanvas::pixelSizeFor(double widthTwips, double heightTwips) const {
    const auto pixels = [](double twips, double perPixel) {
        // Negative sizes count as zero, and the result is capped at QWIDGETSIZE_MAX. At 15 twips
        // per pixel, 14400 twips round to 960 pixels.
        const double v = std::round(std::max(0.0, twips) / perPixel);
        return static_cast<int>(std::min(v, static_cast<double>(QWIDGETSIZE_MAX)));
    };
    return {pixels(widthTwips, twipsPerPixelX()), pixels(heightTwips, twipsPerPixelY())};
}

ClipRect MapCanvas::twipsRect(const QRect& r) const {
    // The exposed rectangle is widened by the pen reach on every side, plus one more pixel on the
    // far sides. At 15 twips per pixel, (10,10) 20×20 becomes pixels 2..39, which is twips
    // 30..585.
    const QRect grown =
        r.adjusted(-kPenReachPixels, -kPenReachPixels, kPenReachPixels + 1, kPenReachPixels + 1);
    const QPointF topLeft = toTwips(grown.topLeft());
    const QPointF bottomRight =
        toTwips(QPointF(grown.x() + grown.width(), grown.y() + grown.height()));
    return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

void MapCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.setClipRect(exposed);
    // With opaque painting nothing clears the area first, so it is filled white before the picture
    // is replayed over it.
    painter.fillRect(exposed, Qt::white);
    QtDrawSurface surface(painter);
    picture_.replay(surface, twipsRect(exposed));
    // The overlay is drawn after the replay so it lies on top; it uses pen width 1.
    if (overlayLine_) {
        const CanvasLine& l = *overlayLine_;
        surface.setPen(l.pen, 1);
        surface.setForeColour(l.colour);
        surface.line(l.x1, l.y1, l.x2, l.y2);
    }
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF t = toTwips(event->position());
    // Press and release report the one button that changed; a move reports every button held.
    emit mousePressed(t.x(), t.y(), event->button(), event->modifiers());
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF t = toTwips(event->position());
    emit mouseMoved(t.x(), t.y(), event->buttons(), event->modifiers());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF t = toTwips(event->position());
    emit mouseReleased(t.x(), t.y(), event->button(), event->modifiers());
}

void MapCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit mouseLeft();
}

}  // namespace kestrova::app
