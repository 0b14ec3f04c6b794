#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRawFont>
#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

#include "core/render/draw_surface.h"

class QImage;
class QPaintDevice;
class QPainter;

namespace kestrova {

// A printer pixel on PDF output (1/600 inch): thin lines 0.12 pt, thick (3) 0.36 pt.
inline constexpr double kPdfPenPixelTwips = 2.4;

struct QtDrawSurfaceOptions {
    // The picture point, in twips, that lands on the device's top-left corner: a view
    // of a large picture paints only what is on screen, shifted by its scroll position.
    QPointF originTwips;
    // Extra zoom on top of the device resolution (previews). Pens on screen stay whole
    // device pixels.
    double scale = 1.0;
    // Size of one pen pixel in twips. Unset: 1/600 inch on printers and PDF (a pixel
    // of a 1440 dpi PDF would be a near-hairline), else one device pixel.
    std::optional<double> penPixelTwips;
};

// DrawSurface on a QPainter: widgets, images, printers and PDF pages.
// Twips are turned into device units by the device's logical DPI. The surface never
// changes the caller's painter state for good: it is restored on destruction.
class QtDrawSurface : public DrawSurface {
public:
    // Draws through a painter the caller has begun (and ends).
    explicit QtDrawSurface(QPainter& painter, const QtDrawSurfaceOptions& options = {});
    // Begins its own painter on the device, ended with the surface.
    explicit QtDrawSurface(QPaintDevice& device, const QtDrawSurfaceOptions& options = {});
    ~QtDrawSurface() override;
    QtDrawSurface(const QtDrawSurface&) = delete;
    QtDrawSurface& operator=(const QtDrawSurface&) = delete;

    void clear() override;
    // Drawing outside the size is clipped. Starts as the device's size.
    void setSize(double widthTwips, double heightTwips) override;
    SurfaceSize size() const override { return size_; }

    void setForeColour(Colour colour) override;
    void setPen(PenStyle style, int widthPixels) override;
    void setFill(FillStyle style, Colour colour) override;
    void setFont(const FontSpec& font) override;

    void line(double x1, double y1, double x2, double y2) override;
    void box(double x1, double y1, double x2, double y2, bool filled) override;
    void circle(double x, double y, double radius) override;
    void moveTo(double x, double y) override;
    void printText(const std::string& text) override;
    double textWidth(const std::string& text) override;
    double textHeight(const std::string& text) override;
    void paintPicture(const std::string& imagePath, double x, double y, double w,
                      double h) override;
    // Starts a new page on printers and PDF writers; other devices ignore it.
    void endPage() override;

    QPainter& painter() { return *painter_; }
    // False when the painter could not begin (an unwritable PDF, say): drawing is skipped.
    bool isActive() const { return device_ != nullptr; }
    // Device units per twip (x, y), the extra scale included.
    double unitsPerTwipX() const { return kx_; }
    double unitsPerTwipY() const { return ky_; }
    // One pen pixel in device units.
    double penPixelUnits() const { return penPixel_; }
    QPointF toDevice(double x, double y) const;

    // Images are kept by path (and file time) across surfaces, so a repainted
    // background is not read again; this lets them go.
    static void dropPictureCache();

private:
    void init(const QtDrawSurfaceOptions& options);
    void startPageIfEnded();
    // Sends the texts or the line gathered so far; at most one of them is pending.
    void flushPending();
    void flushTexts();
    void flushLine();
    void applyPen(const QPen& pen);
    const QPen& pen();
    // True when nothing drawn within the bounds (device units) can show on the paper.
    bool offPaper(const QRectF& bounds) const;
    QRectF penBounds(QRectF bounds) const;
    const QFontMetricsF& metrics();
    const QString& textFontKey();

    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    bool pageEnded_ = false;
    QPaintDevice* device_ = nullptr;
    bool paper_ = false;  // a printer or PDF page, where text goes out as drawn
    QPointF origin_;
    double scale_ = 1.0;
    double kx_ = 1.0;
    double ky_ = 1.0;
    double penPixel_ = 1.0;
    SurfaceSize size_;
    bool sizeSet_ = false;

    // The whole paper, its margins too, in the painter's units, and the part of it within
    // the size once that is set. Unset on devices other than paper.
    std::optional<QRectF> paperRect_;
    std::optional<QRectF> visible_;

    Colour fore_ = 0;
    PenStyle penStyle_ = PenStyle::Solid;
    int penWidth_ = 1;
    std::optional<QPen> pen_;  // made from the three above when first needed
    FillStyle fillStyle_ = FillStyle::Transparent;
    Colour fillColour_ = 0;
    QFont font_;
    std::optional<QFontMetricsF> metrics_;
    QString fontKey_;  // the current font in the text caches' keys; empty until asked
    QPointF current_;
    // The outline the last circle on paper was drawn with, for the next of its size.
    QSizeF circleRadii_;
    QPainterPath circlePath_;
    // The pen last handed to the painter; unset forces the next one through.
    std::optional<QPen> sentPen_;
    // Texts on paper drawn one after another in one colour, gathered into glyph runs at
    // their page positions and sent before anything else is drawn: the PDF then holds
    // one text object for a thousand point numbers instead of a thousand. The glyphs are
    // gathered in lists of their own, as growing a QGlyphRun copies it whole.
    struct PendingRun {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<PendingRun> pendingRuns_;
    Colour pendingColour_ = 0;
    // Solid lines on paper that join end to start go out as one polyline: the same ink
    // (round caps and round joins cover the same ground) in a fraction of the PDF.
    QPolygonF pendingLine_;
    QPen pendingLinePen_;
};

}  // namespace kestrova
