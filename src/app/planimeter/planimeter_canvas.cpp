/*
 * Paints the planimeter view from a PlanimeterSession that it only reads: a scan, the session's
 * points joined by sides, a rubber band to the mouse, a dotted crosshair and the picked point's
 * marker. The crosshair, marker and rubber band setters invalidate the area of the old position
 * and of the new one. paintEvent then redraws each exposed rectangle from the current state, so
 * each setter stores its new value between the two invalidations. Mouse events are converted to
 * canvas twips and re-emitted as signals for the window to handle.
 */
#include "app/planimeter/planimeter_canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "app/common/twips.h"

namespace kestrova::app {

namespace {

constexpr double kMarkerTwips = 100.0;  // the height marker's side
constexpr int kLineSlack = 2;           // pixels around a line that a repaint must cover

// Scans without a stored resolution are read as screen pictures.
double imageDpi(const QImage& image) {
    // Converts dots per metre to dots per inch, so 11811 dots/m is about 300 dpi. A missing
    // resolution reads as 0 and falls back to 96.
    const double dpi = image.dotsPerMeterX() * 0.0254;
    return dpi >= 1.0 ? dpi : 96.0;
}

}  // namespace

PlanimeterCanvas::PlanimeterCanvas(const PlanimeterSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("Picture1"));
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // Every pixel is painted here: no background fill before each partial repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlanimeterCanvas::setBackground(QImage image) {
    background_ = std::move(image);
    const double dpi = imageDpi(background_);
    // Twips are pixels times 1440 over dpi, so a 3000-pixel-wide scan at 300 dpi is 14400 twips
    // wide. The widget itself is not resized here.
    backgroundTwips_ =
        QSizeF(background_.width() * 1440.0 / dpi, background_.height() * 1440.0 / dpi);
    // At 300 dpi on a 96-dpi screen this gives 3.125 image pixels for each widget pixel.
    imagePixelsPerWidgetPixel_ = dpi / logicalDpiX();
    update();
}

void PlanimeterCanvas::clearBackground() {
    // imagePixelsPerWidgetPixel_ keeps its old value; paintEvent reads it only while a background
    // is set.
    background_ = QImage();
    backgroundTwips_ = QSizeF();
    update();
}

CanvasPoint PlanimeterCanvas::toTwips(QPointF pixel) const {
    return {pixel.x() * twipsPerPixelX(this), pixel.y() * twipsPerPixelY(this)};
}

QPointF PlanimeterCanvas::toPixels(CanvasPoint twips) const {
    return {twips.x / twipsPerPixelX(this), twips.y / twipsPerPixelY(this)};
}

void PlanimeterCanvas::setSizeTwips(double width, double height) {
    // Rounds up so the widget covers the whole requested size; at 15 twips a pixel, 1000 twips
    // becomes 67 pixels.
    resize(static_cast<int>(std::ceil(width / twipsPerPixelX(this))),
           static_cast<int>(std::ceil(height / twipsPerPixelY(this))));
}

QSizeF PlanimeterCanvas::sizeTwips() const {
    return {toTwipsX(this, width()), toTwipsY(this, height())};
}

void PlanimeterCanvas::setSelectionColour(QColor colour) {
    colour_ = colour;
    update();
}

QRect PlanimeterCanvas::markerRect(std::optional<CanvasPoint> at) const {
    // An empty rectangle makes the later update() a no-op, so clearing a marker that does not
    // exist costs nothing.
    if (!at) return {};
    const QPointF origin = toPixels({at->x - kMarkerTwips / 2, at->y - kMarkerTwips / 2});
    const QPointF far = toPixels({at->x + kMarkerTwips / 2, at->y + kMarkerTwips / 2});
    // The square is 100 twips on a side around the point, widened by the slack so its 1-pixel pen
    // edge is repainted too.
    return QRectF(origin, far)
        .toAlignedRect()
        .adjusted(-kLineSlack, -kLineSlack, kLineSlack, kLineSlack);
}

void PlanimeterCanvas::setMarker(std::optional<CanvasPoint> point) {
    // The old square is invalidated before the value changes, so a moved or removed marker leaves
    // no trace.
    update(markerRect(marker_));
    marker_ = point;
    update(markerRect(marker_));
}

QRect PlanimeterCanvas::crosshairRect(std::optional<CanvasPoint> at, bool vertical) const {
    if (!at) return {};
    const QPoint p = toPixels(*at).toPoint();
    // A strip 5 pixels wide, 2 on each side of the line, runs across the whole widget.
    return vertical ? QRect(p.x() - kLineSlack, 0, 2 * kLineSlack + 1, height())
                    : QRect(0, p.y() - kLineSlack, width(), 2 * kLineSlack + 1);
}

void PlanimeterCanvas::setCrosshair(std::optional<CanvasPoint> point) {
    // Skips repeated moves to the same point, which would otherwise invalidate two full strips
    // each time.
    if (point == crosshair_) return;
    QRegion dirty;
    dirty += crosshairRect(crosshair_, true);
    dirty += crosshairRect(crosshair_, false);
    crosshair_ = point;
    dirty += crosshairRect(crosshair_, true);
    dirty += crosshairRect(crosshair_, false);
    update(dirty);
}

// The band repaints as a chain of thin boxes along it, so a long slanting band does
// not repaint the whole square it spans.
void PlanimeterCanvas::setRubberBand(std::optional<CanvasPoint> point) {
    if (point == rubberEnd_) return;
    auto along = [this](std::optional<CanvasPoint> end) {
        QRegion region;
        // No band exists without an end or without a last point to start from.
        if (!end || session_.points().empty()) return region;
        const QPointF a = toPixels(session_.points().back());
        const QPointF b = toPixels(*end);
        // One box for each 32 pixels of the longer axis, kept within 1 to 64. A band of 200 x 50
        // pixels gives 6 boxes, and any band longer than 2048 pixels gives 64.
        const int pieces = std::clamp(
            static_cast<int>(std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y())) / 32), 1,
            64);
        for (int i = 0; i < pieces; ++i) {
            const QPointF p = a + (b - a) * (double(i) / pieces);
            const QPointF q = a + (b - a) * (double(i + 1) / pieces);
            region += QRectF(p, q).normalized().toAlignedRect().adjusted(-kLineSlack, -kLineSlack,
                                                                         kLineSlack, kLineSlack);
        }
        return region;
    };
    // The old band's boxes are joined to the new band's boxes, so the band is both erased and
    // redrawn in one update.
    QRegion dirty = along(rubberEnd_);
    rubberEnd_ = point;
    dirty += along(rubberEnd_);
    update(dirty);
}

void PlanimeterCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposed = event->rect();
    // The widget is opaque-painted, so white fills any exposed part the scan does not cover.
    p.fillRect(exposed, Qt::white);
    if (!background_.isNull()) {
        // Only the exposed part of the scan, taken straight from its own pixels.
        const QRectF shown(0, 0, background_.width() / imagePixelsPerWidgetPixel_,
                           background_.height() / imagePixelsPerWidgetPixel_);
        const QRectF target = shown.intersected(QRectF(exposed));
        if (!target.isEmpty()) {
            // Maps the visible target back into scan pixels with the same scale.
            const QRectF source(target.x() * imagePixelsPerWidgetPixel_,
                                target.y() * imagePixelsPerWidgetPixel_,
                                target.width() * imagePixelsPerWidgetPixel_,
                                target.height() * imagePixelsPerWidgetPixel_);
            const QImage::Format format = background_.format();
            if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) {
                // At a scale of exactly 1, drawing at a point copies pixels unscaled; otherwise
                // the source is stretched into the target.
                if (imagePixelsPerWidgetPixel_ == 1.0)
                    p.drawImage(target.topLeft(), background_, source);
                else
                    p.drawImage(target, background_, source);
            } else {
                // Grey and palette scans stay as they are in memory; only the part shown
                // is converted for the screen, never the whole picture.
                const QRect part = source.toAlignedRect() & background_.rect();
                // The screen rectangle is rebuilt from the aligned and clipped part, so the
                // converted piece lands where its pixels belong.
                const QRectF onScreen(part.x() / imagePixelsPerWidgetPixel_,
                                      part.y() / imagePixelsPerWidgetPixel_,
                                      part.width() / imagePixelsPerWidgetPixel_,
                                      part.height() / imagePixelsPerWidgetPixel_);
                p.drawImage(onScreen, background_.copy(part).convertToFormat(QImage::Format_RGB32));
            }
        }
    }

    const auto& points = session_.points();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour_, 1));
    p.setBrush(Qt::NoBrush);
    auto circle = [&](CanvasPoint at, double radiusTwips) {
        const QPointF c = toPixels(at);
        // Only the X scale is used, so the circles stay round even if the two axes scale
        // differently.
        const double r = radiusTwips / twipsPerPixelX(this);
        p.drawEllipse(c, r, r);
    };
    for (std::size_t k = 0; k < points.size(); ++k) {
        circle(points[k], 50);
        // The first point gets a second circle, 100 twips across the radius, which marks where the
        // figure starts.
        if (k == 0) circle(points[k], 100);
        if (k > 0) p.drawLine(toPixels(points[k - 1]), toPixels(points[k]));
    }
    // The closing side from the last point back to the first is drawn only once the session is
    // closed.
    if (session_.closed() && points.size() > 1)
        p.drawLine(toPixels(points.back()), toPixels(points.front()));
    // The band is drawn only while the figure is still open.
    if (rubberEnd_ && !points.empty() && !session_.closed())
        p.drawLine(toPixels(points.back()), toPixels(*rubberEnd_));

    if (crosshair_) {
        const QPointF c = toPixels(*crosshair_);
        p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        p.drawLine(QPointF(c.x(), 0), QPointF(c.x(), height()));
        p.drawLine(QPointF(0, c.y()), QPointF(width(), c.y()));
    }
    if (marker_) {
        const QRectF square(
            toPixels({marker_->x - kMarkerTwips / 2, marker_->y - kMarkerTwips / 2}),
            toPixels({marker_->x + kMarkerTwips / 2, marker_->y + kMarkerTwips / 2}));
        p.setPen(QPen(Qt::red, 1));
        // The marker is drawn last and filled with white, so it covers the lines and circles under
        // it.
        p.setBrush(Qt::white);
        p.drawRect(square);
    }
}

void PlanimeterCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking was turned on in the constructor, so moves arrive without a button being
    // held.
    emit mouseMoved(toTwips(event->position()));
}

void PlanimeterCanvas::mousePressEvent(QMouseEvent* event) {
    const CanvasPoint at = toTwips(event->position());
    if (event->button() == Qt::LeftButton) emit leftPressed(at);
    if (event->button() == Qt::RightButton) emit rightPressed(at);
}

// The first click of a double click already came as a press; the second only closes.
void PlanimeterCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked(toTwips(event->position()));
    // The first right click of a double click was already sent as a press, so a right double click
    // gives two right presses.
    if (event->button() == Qt::RightButton) emit rightPressed(toTwips(event->position()));
}

void PlanimeterCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit mouseLeft();
}

}  // namespace kestrova::app
