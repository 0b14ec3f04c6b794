#include "qtrender/qt_draw_surface.h"

#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <list>

#include "qtrender/font_mapping.h"

namespace kestrova {

namespace {

constexpr double kTwipsPerInch = 1440.0;

QColor toQColor(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// A few pictures are enough: a planimeter background, a template's images.
constexpr std::size_t kPictureCacheEntries = 4;

struct CachedPicture {
    QString path;
    QDateTime modified;
    qint64 bytes = 0;
    QImage image;
};

std::list<CachedPicture>& pictureCache() {
    static std::list<CachedPicture> cache;
    return cache;
}

QImage loadPicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    const QDateTime modified = info.lastModified();
    const qint64 bytes = info.size();
    auto& cache = pictureCache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path != path) continue;
        if (it->modified == modified && it->bytes == bytes) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().image;
        }
        cache.erase(it);
        break;
    }
    QImage image(path);
    if (image.isNull()) return {};
    cache.push_front({path, modified, bytes, image});
    if (cache.size() > kPictureCacheEntries) cache.pop_back();
    return image;
}

// Point numbers are measured and drawn by the thousand at every redraw of a page: their
// widths and laid-out texts are kept by font, device resolution and text.
constexpr qsizetype kTextCacheEntries = 20000;

// A font on a device, as the text caches tell fonts apart.
QString fontKey(const QFont& font, const QPaintDevice* device) {
    return font.key() + QChar(0x1f) + QString::number(device->logicalDpiX()) + QChar('x') +
           QString::number(device->logicalDpiY()) + QChar(0x1f);
}

template <typename Value>
QHash<QString, Value>& bounded(QHash<QString, Value>& cache) {
    if (cache.size() > kTextCacheEntries) cache.clear();
    return cache;
}

QHash<QString, qreal>& widthCache() {
    static QHash<QString, qreal> cache;
    return bounded(cache);
}

// A text shaped for paper: its glyphs about its top-left corner, and a rectangle that
// holds all its ink with room to spare.
struct ShapedText {
    QList<QGlyphRun> runs;
    QRectF bounds;
};

QHash<QString, ShapedText>& glyphRunCache() {
    static QHash<QString, ShapedText> cache;
    return bounded(cache);
}

QHash<QString, QStaticText>& staticTextCache() {
    static QHash<QString, QStaticText> cache;
    return bounded(cache);
}

// The dash patterns of Windows' styled pens, in pen widths.
QList<qreal> dashPattern(PenStyle style) {
    switch (style) {
        case PenStyle::Dash:
            return {18, 6};
        case PenStyle::Dot:
            return {3, 3};
        case PenStyle::DashDot:
            return {9, 6, 3, 6};
        case PenStyle::DashDotDot:
            return {9, 3, 3, 3, 3, 3};
        default:
            return {};
    }
}

}  // namespace

QtDrawSurface::QtDrawSurface(QPainter& painter, const QtDrawSurfaceOptions& options)
    : painter_(&painter) {
    init(options);
}

QtDrawSurface::QtDrawSurface(QPaintDevice& device, const QtDrawSurfaceOptions& options)
    : ownPainter_(std::make_unique<QPainter>(&device)), painter_(ownPainter_.get()) {
    init(options);
}

QtDrawSurface::~QtDrawSurface() {
    if (!device_ || !painter_->isActive()) return;
    flushPending();
    painter_->restore();
    if (ownPainter_) ownPainter_->end();
}

void QtDrawSurface::init(const QtDrawSurfaceOptions& options) {
    scale_ = options.scale;
    font_ = fontForSpec(FontSpec{}, scale_);
    if (!painter_->isActive()) return;
    device_ = painter_->device();
    origin_ = options.originTwips;
    kx_ = device_->logicalDpiX() / kTwipsPerInch * options.scale;
    ky_ = device_->logicalDpiY() / kTwipsPerInch * options.scale;
    paper_ = dynamic_cast<QPagedPaintDevice*>(device_) != nullptr ||
             (painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Pdf);
    if (options.penPixelTwips)
        penPixel_ = *options.penPixelTwips * kx_;
    else if (paper_)
        penPixel_ = kPdfPenPixelTwips * kx_;
    else
        penPixel_ = 1.0;
    size_ = {device_->width() / kx_, device_->height() / ky_};
    painter_->save();
    // What lies wholly off the paper never prints; a PDF would still carry it.
    auto* paged = dynamic_cast<QPagedPaintDevice*>(device_);
    const QTransform& placed = painter_->worldTransform();
    if (paged && device_->logicalDpiX() == device_->logicalDpiY() && placed.isInvertible()) {
        const QPageLayout layout = paged->pageLayout();
        const int dpi = device_->logicalDpiX();
        const QRectF paper = QRectF(layout.fullRectPixels(dpi))
                                 .translated(-QPointF(layout.paintRectPixels(dpi).topLeft()));
        paperRect_ = placed.inverted().mapRect(paper);
        visible_ = paperRect_;
    }
}

QPointF QtDrawSurface::toDevice(double x, double y) const {
    return {(x - origin_.x()) * kx_, (y - origin_.y()) * ky_};
}

void QtDrawSurface::clear() {
    startPageIfEnded();
    if (!device_) return;
    flushPending();  // the whitening may not reach all of it (the paper's margins)
    // The whole device; the size and the caller's clip keep it in bounds.
    painter_->save();
    painter_->resetTransform();
    painter_->fillRect(QRect(0, 0, device_->width(), device_->height()), Qt::white);
    painter_->restore();
    sentPen_.reset();
}

void QtDrawSurface::setSize(double widthTwips, double heightTwips) {
    size_ = {widthTwips, heightTwips};
    if (!device_) return;
    flushPending();  // drawn within the clip they were given
    // Back to the caller's clip, then narrow it to the new size.
    painter_->restore();
    painter_->save();
    const QRectF clip = QRectF(toDevice(0, 0), toDevice(widthTwips, heightTwips)).normalized();
    painter_->setClipRect(clip, Qt::IntersectClip);
    if (paperRect_) visible_ = paperRect_->intersected(clip);
    sentPen_.reset();
}

void QtDrawSurface::setForeColour(Colour colour) {
    fore_ = colour;
    pen_.reset();
}

void QtDrawSurface::setPen(PenStyle style, int widthPixels) {
    penStyle_ = style;
    penWidth_ = std::max(1, widthPixels);
    pen_.reset();
}

void QtDrawSurface::setFill(FillStyle style, Colour colour) {
    fillStyle_ = style;
    fillColour_ = colour;
}

void QtDrawSurface::setFont(const FontSpec& font) {
    font_ = fontForSpec(font, scale_);
    metrics_.reset();
    fontKey_.clear();
}

const QPen& QtDrawSurface::pen() {
    if (pen_) return *pen_;
    if (penStyle_ == PenStyle::Invisible) return pen_.emplace(Qt::NoPen);
    QPen& pen = pen_.emplace(toQColor(fore_), penWidth_ * penPixel_);
    pen.setCosmetic(false);
    const QList<qreal> dashes = dashPattern(penStyle_);
    if (dashes.isEmpty()) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        pen.setDashPattern(dashes);
    }
    return pen;
}

bool QtDrawSurface::offPaper(const QRectF& bounds) const {
    return visible_ && !visible_->intersects(bounds);
}

// Wide enough for the pen's caps and joins on every side.
QRectF QtDrawSurface::penBounds(QRectF bounds) const {
    const double margin = penWidth_ * penPixel_ + 2.0;
    return bounds.normalized().adjusted(-margin, -margin, margin, margin);
}

void QtDrawSurface::applyPen(const QPen& pen) {
    if (sentPen_ && *sentPen_ == pen) return;
    // QPainter drops a pen equal to its current one, and the PDF engine then never
    // writes it: a first line in the painter's initial pen came out as a hairline.
    if (!sentPen_ && painter_->pen() == pen)
        painter_->setPen(pen.style() == Qt::NoPen ? QPen(Qt::black) : QPen(Qt::NoPen));
    painter_->setPen(pen);
    sentPen_ = pen;
}

void QtDrawSurface::line(double x1, double y1, double x2, double y2) {
    startPageIfEnded();
    if (!device_ || penStyle_ == PenStyle::Invisible) return;
    const QPointF from = toDevice(x1, y1);
    const QPointF to = toDevice(x2, y2);
    if (offPaper(penBounds(QRectF(from, to)))) return;
    if (paper_ && penStyle_ == PenStyle::Solid) {
        // Dashes would start afresh at every corner of a polyline; solid lines look the same.
        if (!pendingLine_.isEmpty() && pendingLine_.last().x() == from.x() &&
            pendingLine_.last().y() == from.y() && pendingLinePen_ == pen()) {
            pendingLine_ << to;
            return;
        }
        flushPending();
        pendingLine_ << from << to;
        pendingLinePen_ = pen();
        return;
    }
    flushPending();
    applyPen(pen());
    painter_->drawLine(QLineF(from, to));
}

void QtDrawSurface::box(double x1, double y1, double x2, double y2, bool filled) {
    startPageIfEnded();
    if (!device_) return;
    const QRectF r = QRectF(toDevice(x1, y1), toDevice(x2, y2)).normalized();
    if (offPaper(penBounds(r))) return;
    flushPending();
    if (filled) painter_->fillRect(r, toQColor(fore_));
    if (penStyle_ == PenStyle::Invisible) return;
    applyPen(pen());
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(r);
}

void QtDrawSurface::circle(double x, double y, double radius) {
    startPageIfEnded();
    if (!device_) return;
    const bool fill = fillStyle_ == FillStyle::Solid;
    if (!fill && penStyle_ == PenStyle::Invisible) return;
    const double r = std::fabs(radius);
    const QPointF centre = toDevice(x, y);
    if (offPaper(penBounds(
            QRectF(centre.x() - r * kx_, centre.y() - r * ky_, 2 * r * kx_, 2 * r * ky_))))
        return;
    flushPending();
    applyPen(pen());
    painter_->setBrush(fill ? QBrush(toQColor(fillColour_)) : QBrush(Qt::NoBrush));
    if (!paper_) {
        painter_->drawEllipse(centre, r * kx_, r * ky_);
        return;
    }
    // On paper the circle is drawn about the origin and moved into place: the PDF then
    // holds one outline many times over instead of thousands of different ones, which is
    // what makes a page of markers slow to compress. The page is the same.
    const QTransform placed = painter_->worldTransform();
    painter_->setWorldTransform(QTransform(placed).translate(centre.x(), centre.y()));
    const QSizeF radii(r * kx_, r * ky_);
    if (radii != circleRadii_) {
        circleRadii_ = radii;
        circlePath_ = QPainterPath();
        circlePath_.addEllipse(QPointF(0, 0), radii.width(), radii.height());
    }
    painter_->drawPath(circlePath_);
    painter_->setWorldTransform(placed);
}

void QtDrawSurface::moveTo(double x, double y) { current_ = {x, y}; }

void QtDrawSurface::printText(const std::string& text) {
    startPageIfEnded();
    if (!device_ || text.empty()) return;
    const QPointF at = toDevice(current_.x(), current_.y());
    const QString value = QString::fromStdString(text);
    if (paper_) {
        // Shaped once: the glyphs go to the page exactly as a drawn text would put them.
        auto& runs = glyphRunCache();
        const QString key = textFontKey() + value;
        auto it = runs.find(key);
        if (it == runs.end()) {
            QTextLayout layout(value, font_, device_);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            ShapedText shaped{layout.glyphRuns(), line.naturalTextRect()};
            for (const QGlyphRun& run : shaped.runs) shaped.bounds |= run.boundingRect();
            const double em = metrics().height();
            shaped.bounds.adjust(-em, -em, em, em);
            it = runs.insert(key, shaped);
        }
        if (offPaper(it->bounds.translated(at))) return;
        flushLine();
        if (!pendingRuns_.empty() && pendingColour_ != fore_) flushTexts();
        pendingColour_ = fore_;
        for (const QGlyphRun& run : it->runs) {
            const QRawFont font = run.rawFont();
            if (pendingRuns_.empty() || pendingRuns_.back().font != font ||
                pendingRuns_.back().flags != run.flags())
                pendingRuns_.push_back({font, run.flags(), {}, {}});
            PendingRun& last = pendingRuns_.back();
            last.glyphs += run.glyphIndexes();
            for (const QPointF& p : run.positions()) last.positions << p + at;
        }
        return;
    }
    flushPending();
    applyPen(QPen(toQColor(fore_)));
    painter_->setFont(font_);
    // On screen a text laid out once is drawn again as it is.
    auto& cache = staticTextCache();
    const QString key = textFontKey() + value;
    auto it = cache.find(key);
    if (it == cache.end()) {
        QStaticText laidOut(value);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font_);
        it = cache.insert(key, laidOut);
    }
    painter_->drawStaticText(at, *it);
}

const QString& QtDrawSurface::textFontKey() {
    if (fontKey_.isEmpty()) fontKey_ = fontKey(font_, device_);
    return fontKey_;
}

const QFontMetricsF& QtDrawSurface::metrics() {
    if (!metrics_) metrics_.emplace(font_, device_);
    return *metrics_;
}

double QtDrawSurface::textWidth(const std::string& text) {
    if (!device_) return 0.0;
    const QString value = QString::fromStdString(text);
    auto& cache = widthCache();
    const QString key = textFontKey() + value;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, metrics().horizontalAdvance(value));
    return *it / kx_;
}

double QtDrawSurface::textHeight(const std::string&) {
    if (!device_) return 0.0;
    return metrics().height() / ky_;
}

void QtDrawSurface::paintPicture(const std::string& imagePath, double x, double y, double w,
                                 double h) {
    startPageIfEnded();
    if (!device_) return;
    const QImage image = loadPicture(QString::fromStdString(imagePath));
    if (image.isNull()) return;
    flushPending();
    painter_->drawImage(QRectF(toDevice(x, y), toDevice(x + w, y + h)).normalized(), image);
}

// A page is sent when the next one starts, so the last page of a run leaves no empty
// page behind it.
void QtDrawSurface::endPage() {
    flushPending();
    if (dynamic_cast<QPagedPaintDevice*>(device_)) pageEnded_ = true;
}

void QtDrawSurface::startPageIfEnded() {
    if (!pageEnded_) return;
    pageEnded_ = false;
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(device_)) {
        paged->newPage();
        sentPen_.reset();
    }
}

void QtDrawSurface::flushPending() {
    flushLine();
    flushTexts();
}

void QtDrawSurface::flushLine() {
    if (pendingLine_.isEmpty()) return;
    applyPen(pendingLinePen_);
    painter_->drawPolyline(pendingLine_);
    pendingLine_.clear();
}

void QtDrawSurface::flushTexts() {
    if (pendingRuns_.empty()) return;
    std::vector<PendingRun> runs;
    runs.swap(pendingRuns_);
    applyPen(QPen(toQColor(pendingColour_)));
    for (PendingRun& pending : runs) {
        QGlyphRun run;
        run.setRawFont(pending.font);
        run.setFlags(pending.flags);
        run.setGlyphIndexes(pending.glyphs);
        run.setPositions(pending.positions);
        painter_->drawGlyphRun(QPointF(0, 0), run);
    }
}

void QtDrawSurface::dropPictureCache() { pictureCache().clear(); }

}  // namespace kestrova
