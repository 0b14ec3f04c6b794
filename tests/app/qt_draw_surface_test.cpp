/*
 * Tests the Qt drawing surface, which takes drawing calls in twips and paints them onto a QImage
 * or, through a QPainter, onto a PDF printer. It also tests the map canvas, which replays a
 * recorded picture. Image tests paint on white 96 dpi images, where 15 twips make a pixel, then
 * probe single pixels, inked areas and runs along a row. Paper tests print at 1440 dpi, so a
 * device unit is a twip. They read the PDF back through its strokes, its uncompressed streams and
 * the poppler tools, and skip when those tools are missing. Each surface lives in its own braces,
 * so it has gone out of scope before any pixel or file is checked.
 */
#include "qtrender/qt_draw_surface.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <variant>

#include "app/mapview/map_canvas.h"
#include "core/render/recording_surface.h"
#include "qtrender/font_mapping.h"
#include "support/pdf_svg.h"

using namespace kestrova;
using kestrova::app::MapCanvas;

namespace {

constexpr Colour kBlack = 0;
// Tests compare pixels against qRgb values, so each Colour built here must come out as exactly
// that RGB on the image.
constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kGreen = rgb(0, 255, 0);
constexpr Colour kBlue = rgb(0, 0, 255);

// 96 dpi: 15 twips to the pixel, as on a Windows screen.
QImage whiteImage(int w, int h) {
    // Format_RGB32 stores opaque pixels, so pixel() returns the same value as qRgb, which also
    // carries full alpha, and exact comparisons hold.
    QImage image(w, h, QImage::Format_RGB32);
    // 3780 dots per metre times 0.0254 is about 96 dpi. That density makes a 200 px image report
    // 3000 twips, which is why every twip value in the image tests divides by 15.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    // A white background lets any other pixel count as ink in isWhite, inkIn and runs.
    image.fill(Qt::white);
    return image;
}

// The comparison is exact, so antialiased grey or tinted edge pixels count as ink.
bool isWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

// Non-white pixels inside a rectangle.
int inkIn(const QImage& image, const QRect& r) {
    int n = 0;
    // Clipping to the image lets callers pass rectangles that stick out. For example, QRect(90, 0,
    // 110, 100) on a 200 px wide image covers columns 90 to 199.
    const QRect area = r.intersected(image.rect());
    // QRect's bottom() and right() are inclusive, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!isWhite(image, x, y)) ++n;
    return n;
}

// Lengths of the inked and blank runs along a row, from the first ink on.
QList<int> runs(const QImage& image, int y, int from, int to) {
    QList<int> out;
    int x = from;
    while (x < to && isWhite(image, x, y)) ++x;
    while (x < to) {
        const bool ink = !isWhite(image, x, y);
        int n = 0;
        // A run lasts while each pixel's ink state matches the run's first pixel. A dashed row
        // therefore yields 18, 6, 18, 6 and so on, and a trailing blank run up to `to` is counted
        // as well.
        while (x < to && !isWhite(image, x, y) == ink) {
            ++n;
            ++x;
        }
        out << n;
    }
    return out;
}

// Only Line, Box, Circle and Text count. State changes such as colour and pen are left out, so the
// replay test can treat the remainder as state operations.
int drawingOps(const RecordingSurface& s) {
    int n = 0;
    for (const DrawOp& op : s.ops())
        if (std::holds_alternative<draw_op::Line>(op) || std::holds_alternative<draw_op::Box>(op) ||
            std::holds_alternative<draw_op::Circle>(op) ||
            std::holds_alternative<draw_op::Text>(op))
            ++n;
    return n;
}

// One stroked path as read from the PDF, in points, already multiplied by the path's scale.
struct Stroke {
    double width = 0;      // points
    QList<double> dashes;  // points
};

// The stroke widths and dash patterns on each page of a PDF.
QList<QList<Stroke>> pdfStrokes(const QString& pdf, const QString& svg) {
    // Both patterns read lengths out of an SVG style string. Dash lengths come as a
    // comma-separated list.
    const QRegularExpression width(QStringLiteral(R"(stroke-width:([0-9.]+))"));
    const QRegularExpression dashes(QStringLiteral(R"(stroke-dasharray:([0-9.,]+))"));
    QList<QList<Stroke>> pages;
    // Each element of the outer list is taken as one page, each inner element as one stroked path
    // on it.
    for (const auto& page : app::testing::pdfStrokedPaths(pdf, svg)) {
        QList<Stroke> strokes;
        for (const app::testing::SvgStroke& path : page) {
            // The first matrix entry is used as the factor turning the style's lengths into
            // points.
            const double scale = path.matrix[0];
            Stroke stroke;
            stroke.width = width.match(path.style).captured(1).toDouble() * scale;
            const auto d = dashes.match(path.style);
            // With no dash array the list stays empty, which is how the tests recognise a solid
            // stroke.
            if (d.hasMatch())
                for (const QString& v : d.captured(1).split(QLatin1Char(',')))
                    stroke.dashes << v.toDouble() * scale;
            strokes << stroke;
        }
        pages << strokes;
    }
    return pages;
}

// A printer writing `pdf` at 1440 dpi, where a device unit is a twip.
void printToPdf(QPrinter& printer, const QString& pdf) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // At 1440 dpi the surface reports one unit per twip. A one-pixel pen then comes out as 0.12 pt
    // in the PDF tests.
    printer.setResolution(1440);
}

// The uncompressed streams of a PDF, one after another.
QByteArray pdfStreams(const QByteArray& pdf) {
    QByteArray out;
    // Each search finds the keyword "stream" with its newline. Adding 7 skips exactly those 7
    // characters to the data.
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        // A stream without endstream stops the scan rather than reading to the end of the file.
        if (end < 0) break;
        // qUncompress wants the zlib data behind a four-byte size hint.
        QByteArray packed("\x00\x10\x00\x00", 4);
        packed += pdf.mid(at, end - at);
        // Data that is not zlib makes qUncompress return an empty array, so such streams add
        // nothing to the result.
        out += qUncompress(packed);
        // Skipping the 9 characters of "endstream" matters, because "endstream\n" itself contains
        // "stream\n" and would otherwise be matched as the start of a new stream.
        at = end + 9;
    }
    return out;
}

}  // namespace

// QTEST_MAIN runs each private slot as a test. A slot ending in _data supplies the rows for the
// slot of the same name.
class QtDrawSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    // Substitutions are installed once, before any test, so the requested font names resolve to
    // the families checked in the font test.
    void initTestCase() { installFontSubstitutions(); }

    void lineAndBoxLandOnTheirPixels() {
        QImage image = whiteImage(200, 120);
        {
            QtDrawSurface s(image);
            // Size is reported in twips: 200 px times 15 gives 3000.
            QCOMPARE(s.size().width, 200 * 15.0);
            s.setForeColour(kBlack);
            s.setPen(PenStyle::Solid, 1);
            s.line(150, 150, 1500, 150);       // (10,10)-(100,10)
            s.line(1650, 300, 1650, 1200);     // (110,20)-(110,80)
            s.box(300, 450, 900, 900, false);  // (20,30)-(60,60)
            s.setForeColour(kRed);
            s.box(1950, 450, 2550, 900, true);  // (130,30)-(170,60)
        }
        // Only pixels 11 to 99 of the 10 to 100 span are required, leaving each end free for the
        // rasteriser's rounding.
        for (int x = 11; x < 100; ++x)
            QVERIFY2(!isWhite(image, x, 10), qPrintable(QString::number(x)));
        QVERIFY(isWhite(image, 50, 9));
        QVERIFY(isWhite(image, 50, 11));
        // Column 104 must stay white, so the line may not overshoot its end by more than a few
        // pixels.
        QVERIFY(isWhite(image, 104, 10));
        for (int y = 21; y < 80; ++y) QVERIFY(!isWhite(image, 110, y));
        // The vertical line is one pixel wide: the columns on both sides stay white.
        QVERIFY(isWhite(image, 109, 50) && isWhite(image, 111, 50));

        // Outline only: the edges are inked, the inside and the outside are not.
        for (int i = 21; i < 59; ++i) {
            QVERIFY(!isWhite(image, i, 30) && !isWhite(image, i, 60));
            // This checks the left edge at x = 20 for y from 30 to 60. The OR lets rows past y =
            // 60, below the box, pass.
            QVERIFY(!isWhite(image, 20, i + 9) || i + 9 > 60);
        }
        QVERIFY(!isWhite(image, 60, 45));
        // The rectangle spans x 22 to 58 and y 32 to 58: the inside of the outline less a pixel on
        // each side.
        QCOMPARE(inkIn(image, QRect(22, 32, 37, 27)), 0);
        // Columns 14 to 18 and rows 24 to 63, just left of the box, stay blank.
        QCOMPARE(inkIn(image, QRect(14, 24, 5, 40)), 0);

        // Filled in the foreground colour, edge to edge.
        QCOMPARE(image.pixel(150, 45), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(131, 31), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(169, 59), qRgb(255, 0, 0));
        // Row 28 above the box and column 172 to its right stay white.
        QVERIFY(isWhite(image, 150, 28) && isWhite(image, 172, 45));
    }

    void circleHasRadiusInTwipsOutlineAndFill() {
        QImage image = whiteImage(120, 120);
        {
            QtDrawSurface s(image);
            s.setForeColour(kBlue);
            s.setPen(PenStyle::Solid, 1);
            s.setFill(FillStyle::Solid, kGreen);
            // 900 / 15 = 60 and 450 / 15 = 30.
            s.circle(900, 900, 450);  // centre (60,60), radius 30 px
            s.setFill(FillStyle::Transparent, kGreen);
            // A transparent fill paints only the outline. 150 twips is a 10 px radius.
            s.circle(900, 900, 150);  // ring of 10 px inside the green disc
        }
        QCOMPARE(image.pixel(60, 60), qRgb(0, 255, 0));
        // 20 px from the centre lies between the two rings. It is still green, so the transparent
        // circle painted nothing inside itself.
        QCOMPARE(image.pixel(60 + 20, 60), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(60 + 10, 60), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(60, 60 - 10), qRgb(0, 0, 255));
        // The outer outline is in the blue foreground, not the green fill.
        QCOMPARE(image.pixel(60 + 30, 60), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(60, 60 + 30), qRgb(0, 0, 255));
        QVERIFY(isWhite(image, 60 + 32, 60));
        QVERIFY(isWhite(image, 60, 60 - 32));
        // (85, 85) is 25√2 ≈ 35.4 px from the centre, beyond the 30 px radius. This proves the
        // circle is round, not its bounding square.
        QVERIFY(isWhite(image, 60 + 25, 60 + 25));  // outside the disc, inside its box
    }

    // The style column holds PenStyle values as integers. The pattern holds the expected run
    // lengths for a one-pixel pen, starting with the first inked run.
    void penStyles_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("pattern");  // inked, blank, ... in pixels
        QTest::newRow("solid") << 0 << QList<int>{};
        QTest::newRow("dash") << 1 << QList<int>{18, 6};
        QTest::newRow("dot") << 2 << QList<int>{3, 3};
        QTest::newRow("dash-dot") << 3 << QList<int>{9, 6, 3, 6};
        QTest::newRow("dash-dot-dot") << 4 << QList<int>{9, 3, 3, 3, 3, 3};
        QTest::newRow("invisible") << 5 << QList<int>{};
    }

    void penStyles() {
        QFETCH(int, style);
        QFETCH(QList<int>, pattern);
        QImage image = whiteImage(320, 20);
        {
            QtDrawSurface s(image);
            s.setPen(static_cast<PenStyle>(style), 1);
            // 150 to 4650 twips is x 10 to 310 px on row 10.
            s.line(150, 150, 4650, 150);  // 300 px
            s.setPen(static_cast<PenStyle>(style), 1);
            // Centre (300, 10) with a 3 px radius. For style 5 the whole-image check covers this
            // circle too.
            s.circle(4500, 150, 45);  // the style reaches circles too (pen 5: nothing)
        }
        // Row 10 is scanned from x 0 to 299, so at most 290 px of the line are seen.
        const QList<int> got = runs(image, 10, 0, 300);
        if (style == 5) {
            QCOMPARE(inkIn(image, image.rect()), 0);
            return;
        }
        if (pattern.isEmpty()) {
            QCOMPARE(got.size(), 1);
            // A solid line gives a single inked run. At least 289 of the 290 visible pixels must
            // be inked, which allows one pixel of rounding.
            QVERIFY(got[0] >= 289);
            return;
        }
        // More runs than two periods are needed, so the two compared periods are complete and not
        // cut by the end of the scan.
        QVERIFY2(got.size() > 2 * pattern.size(), qPrintable(QString::number(got.size())));
        // Two whole periods, a pixel either way for the rasteriser.
        for (int i = 0; i < 2 * pattern.size(); ++i) {
            // i % size cycles through the pattern. For dash-dot, runs 0 to 7 are compared with 9,
            // 6, 3, 6, 9, 6, 3, 6.
            QVERIFY2(qAbs(got[i] - pattern[i % pattern.size()]) <= 1,
                     qPrintable(QStringLiteral("run %1 is %2").arg(i).arg(got[i])));
        }
    }

    void penWidthsAreDevicePixels_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("0 counts as 1") << 0;
    }

    void penWidthsAreDevicePixels() {
        QFETCH(int, width);
        // The same pen must come out equally thick at scale 1 and at scale 4: widths are device
        // pixels, not twips.
        for (double scale : {1.0, 4.0}) {
            QImage image = whiteImage(100, 60);
            {
                QtDrawSurfaceOptions options;
                options.scale = scale;
                QtDrawSurface s(image, options);
                s.setPen(PenStyle::Solid, width);
                // Dividing by the scale keeps the line in place. y = 450 / scale twips lands at 30
                // px either way, and x runs from 10 px (scale 1) or 40 px (scale 4) to 80 px, so
                // column 50 crosses it.
                s.line(150, 450 / scale, 1200 / scale, 450 / scale);
            }
            int thickness = 0;
            // Inked pixels are counted down column 50 to measure the line's thickness.
            for (int y = 0; y < 60; ++y) thickness += isWhite(image, 50, y) ? 0 : 1;
            // A width of 0 is expected to draw as 1 pixel.
            QCOMPARE(thickness, std::max(width, 1));
        }
    }

    void originAndScaleMoveTheTwips() {
        QImage image = whiteImage(100, 100);
        {
            QtDrawSurfaceOptions options;
            options.originTwips = QPointF(15000, 30000);
            options.scale = 2.0;
            QtDrawSurface s(image, options);
            // Scale 2 at 15 twips per pixel gives 2/15 device units per twip.
            QCOMPARE(s.unitsPerTwipX(), 2.0 / 15.0);
            s.setForeColour(kRed);
            // (15000 + 150, 30000 + 300) twips -> (20, 40) px at twice the size.
            s.box(15150, 30300, 15300, 30450, true);
            // A 150-twip radius is 20 px, so the circle spans x 180 to 220, wholly outside the 100
            // px image.
            s.circle(16500, 30000, 150);  // off to the right: (200, 0)
        }
        QCOMPARE(image.pixel(21, 41), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(39, 59), qRgb(255, 0, 0));
        QVERIFY(isWhite(image, 18, 41) && isWhite(image, 41, 61));
        // All ink on the image lies inside the box's 21 × 21 pixels, so the far circle left
        // nothing.
        QCOMPARE(inkIn(image, image.rect()), inkIn(image, QRect(20, 40, 21, 21)));
    }

    void clearWhitensAndSizeClips() {
        QImage image = whiteImage(100, 100);
        // A black start tells clear's whitening apart from pixels the surface never touched.
        image.fill(Qt::black);
        {
            QtDrawSurface s(image);
            // 750 / 15 = 50 px and 600 / 15 = 40 px. Drawing and clearing are limited to this
            // area.
            s.setSize(750, 600);  // 50 x 40 px
            QCOMPARE(s.size().width, 750.0);
            s.setForeColour(kRed);
            // The 100 × 100 px red box is wiped by clear. The black pixel at (60, 60) afterwards
            // also shows the box never reached outside the size.
            s.box(0, 0, 1500, 1500, true);
            s.clear();
            s.line(0, 300, 1500, 300);  // y = 20, cut at x = 50
        }
        QVERIFY(isWhite(image, 10, 10));
        QVERIFY(isWhite(image, 49, 39));
        QCOMPARE(image.pixel(60, 60), qRgb(0, 0, 0));  // outside the size: untouched
        QCOMPARE(image.pixel(40, 20), qRgb(255, 0, 0));
        // The line runs to x = 100 px, but past x = 50 the pixel stays black, so it is cut at the
        // size.
        QCOMPARE(image.pixel(60, 20), qRgb(0, 0, 0));
    }

    // Each row pairs a stored font name — full-width, half-width or spelled in Latin letters —
    // with the family Qt should actually use for it.
    void fontNamesMapToIpaFonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::newRow("P gothic") << QStringLiteral("ＭＳ Ｐゴシック")
                                  << QStringLiteral("IPAPGothic");
        QTest::newRow("gothic") << QStringLiteral("ＭＳ ゴシック") << QStringLiteral("IPAGothic");
        QTest::newRow("P mincho") << QStringLiteral("ＭＳ Ｐ明朝") << QStringLiteral("IPAPMincho");
        QTest::newRow("mincho") << QStringLiteral("ＭＳ 明朝") << QStringLiteral("IPAMincho");
        QTest::newRow("UI gothic")
            << QStringLiteral("MS UI Gothic") << QStringLiteral("IPAPGothic");
        // The name's words are separated by the full-width ideographic space U+3000.
        QTest::newRow("full-width blank")
            << QStringLiteral("ＭＳ　Ｐ明朝") << QStringLiteral("IPAPMincho");
        QTest::newRow("half-width letters")
            << QStringLiteral("MS Pゴシック") << QStringLiteral("IPAPGothic");
        QTest::newRow("english P gothic")
            << QStringLiteral("MS PGothic") << QStringLiteral("IPAPGothic");
        QTest::newRow("english gothic")
            << QStringLiteral("MS Gothic") << QStringLiteral("IPAGothic");
        QTest::newRow("english P mincho")
            << QStringLiteral("MS PMincho") << QStringLiteral("IPAPMincho");
        QTest::newRow("english mincho")
            << QStringLiteral("MS Mincho") << QStringLiteral("IPAMincho");
    }

    void fontNamesMapToIpaFonts() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        FontSpec spec;
        spec.name = name.toStdString();
        const QFont font = fontForSpec(spec);
        // QFont::family() keeps the requested name, while QFontInfo reports the family Qt actually
        // resolved.
        QCOMPARE(font.family(), name);  // the stored name is kept
        QCOMPARE(QFontInfo(font).family(), family);
        // substituteFamily must name the same family that Qt's own resolution picked.
        QCOMPARE(substituteFamily(name), family);
    }

    void japaneseTextHangsFromItsTopLeftCorner() {
        QImage image = whiteImage(200, 100);
        double width = 0, height = 0;
        {
            QtDrawSurface s(image);
            // 18 pt at 96 dpi is 18 × 96 / 72 = 24 px.
            s.setFont(FontSpec{"ＭＳ Ｐゴシック", 18.0, false, false});  // 24 px
            width = s.textWidth("野帳");
            height = s.textHeight("野帳");
            s.setForeColour(kBlue);
            // 600 / 15 = 40 and 450 / 15 = 30.
            s.moveTo(600, 450);  // (40, 30)
            s.printText("野帳");
        }
        // Full-width glyphs are one em each: 18 pt = 360 twips.
        QVERIFY2(qAbs(width - 720.0) <= 30.0, qPrintable(QString::number(width)));
        // Height must lie between one em (360) and 1.25 em (450).
        QVERIFY2(height >= 360.0 && height <= 450.0, qPrintable(QString::number(height)));
        // The area is two 24 px glyphs right of and below (40, 30). Ink there, and none above row
        // 30 or left of column 40, shows the text hangs down from the pen position rather than
        // sitting on it as a baseline.
        QVERIFY(inkIn(image, QRect(40, 30, 48, 24)) > 100);
        QCOMPARE(inkIn(image, QRect(0, 0, 200, 29)), 0);
        QCOMPARE(inkIn(image, QRect(0, 0, 39, 100)), 0);
        // Columns 90 to 199 stay blank: the text is no wider than about 50 px.
        QCOMPARE(inkIn(image, QRect(40 + 50, 0, 110, 100)), 0);
        bool blue = false;
        // Most glyph pixels are antialiased blends, so the test searches for a single exact blue
        // pixel.
        for (int y = 30; y < 55 && !blue; ++y)
            for (int x = 40; x < 90 && !blue; ++x) blue = image.pixel(x, y) == qRgb(0, 0, 255);
        QVERIFY(blue);
    }

    void textFollowsTheFontAndTheScale() {
        QImage image = whiteImage(10, 10);
        QtDrawSurface plain(image);
        plain.setFont(FontSpec{"ＭＳ Ｐ明朝", 12.0, false, false});
        // The same string is measured at 12 pt and at 24 pt bold.
        const double w12 = plain.textWidth("施業図 1/1000");
        plain.setFont(FontSpec{"ＭＳ Ｐ明朝", 24.0, true, false});
        const double w24 = plain.textWidth("施業図 1/1000");
        // Doubling the point size must roughly double the width. The 1.8 bound leaves room for
        // hinting.
        QVERIFY(w24 > 1.8 * w12);
        QtDrawSurfaceOptions options;
        options.scale = 3.0;
        QImage big = whiteImage(10, 10);
        // The zoomed surface draws at three times the pixel size, yet must report widths in the
        // same twips.
        QtDrawSurface zoomed(big, options);
        zoomed.setFont(FontSpec{"ＭＳ Ｐ明朝", 12.0, false, false});
        // Twips stay twips whatever the zoom.
        QVERIFY2(
            qAbs(zoomed.textWidth("施業図 1/1000") - w12) < 0.05 * w12,
            qPrintable(QStringLiteral("%1 %2").arg(zoomed.textWidth("施業図 1/1000")).arg(w12)));
    }

    void pictureIsStretchedIntoItsRectangle() {
        QTemporaryDir dir;
        // A 2 × 1 source, red on the left and blue on the right, shows both the stretch and which
        // half lands where.
        QImage source(2, 1, QImage::Format_RGB32);
        source.setPixel(0, 0, qRgb(255, 0, 0));
        source.setPixel(1, 0, qRgb(0, 0, 255));
        // The file name is not ASCII, so the path passed as std::string must still open.
        const QString path = dir.filePath(QStringLiteral("背景.png"));
        QVERIFY(source.save(path));
        QImage image = whiteImage(100, 60);
        {
            QtDrawSurface s(image);
            // 150 / 15 = 10, 1200 / 15 = 80 and 600 / 15 = 40, so the picture fills x 10 to 90 and
            // y 10 to 50. The red half covers x 10 to 50, the blue half x 50 to 90.
            s.paintPicture(path.toStdString(), 150, 150, 1200, 600);  // (10,10) 80 x 40 px
            // A file that does not exist must neither stop the test nor paint. Pixels outside the
            // first picture's rectangle stay white.
            s.paintPicture(dir.filePath(QStringLiteral("none.bmp")).toStdString(), 0, 0, 1500, 900);
        }
        QCOMPARE(image.pixel(12, 12), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(48, 48), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(52, 12), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(88, 48), qRgb(0, 0, 255));
        QVERIFY(isWhite(image, 92, 30) && isWhite(image, 50, 52));

        // A changed file is read again, not taken from the cache.
        source.setPixel(0, 0, qRgb(0, 255, 0));
        // Scaling also changes the file's dimensions, so the rewritten file differs from the
        // earlier one in size as well as in content.
        source = source.scaled(4, 2);
        QVERIFY(source.save(path));
        QImage again = whiteImage(100, 60);
        // The temporary surface is destroyed at the end of the statement, before the pixel is
        // read.
        QtDrawSurface(again).paintPicture(path.toStdString(), 150, 150, 1200, 600);
        QCOMPARE(again.pixel(12, 12), qRgb(0, 255, 0));
        // Clearing the cache keeps this test's picture from carrying over into later tests.
        QtDrawSurface::dropPictureCache();
    }

    void replayWithAClipSkipsFarOperations() {
        // A 400 x 400 grid of short strokes and dots, 2000 twips apart.
        RecordingSurface map(800000, 800000);
        map.setForeColour(kRed);
        map.setPen(PenStyle::Solid, 1);
        for (int i = 0; i < 400; ++i)
            for (int j = 0; j < 400; ++j) {
                // A 100-twip stroke and a 20-twip dot sit in each 2000-twip cell, 160000 drawing
                // operations in all.
                map.line(i * 2000, j * 2000, i * 2000 + 100, j * 2000);
                map.circle(i * 2000 + 1000, j * 2000 + 1000, 20);
            }
        MapCanvas canvas;
        // The canvas gets a copy of the recording. pictureChanged then tells it the picture was
        // replaced.
        canvas.picture() = map;
        canvas.pictureChanged();
        // 100 x 100 px (1500 twips) exposed around (300000, 300000).
        const QPoint at = canvas.toPixels(QPointF(300000, 300000)).toPoint();
        RecordingSurface drawn;
        // The replay is clipped to the twips under the 100 × 100 px rectangle.
        canvas.picture().replay(drawn, canvas.twipsRect(QRect(at, QSize(100, 100))));
        // 1500 twips plus the pens' reach holds one or two strokes and dots each way.
        QVERIFY2(drawingOps(drawn) > 0 && drawingOps(drawn) <= 2 * 3 * 3,
                 qPrintable(QString::number(drawingOps(drawn))));
        // Exactly two non-drawing operations remain: the colour and the pen set before the grid
        // are replayed, whatever the clip.
        QCOMPARE(drawn.ops().size() - drawingOps(drawn), std::size_t{2});  // colour and pen kept
    }

    void canvasPaintsFarCornersOfAHugePicture() {
        QWidget frame;
        frame.resize(300, 200);
        auto* canvas = new MapCanvas(&frame);
        RecordingSurface map;
        // 3000000 / 15 = 200000 px wide and 30000 / 15 = 2000 px tall.
        map.setSize(3000000, 30000);  // 200000 x 2000 px
        map.setForeColour(kRed);
        map.setPen(PenStyle::Solid, 3);
        // The line sits at y = 100 px, from x 199900 to 199990 px, three pixels thick.
        map.line(2998500, 1500, 2999850, 1500);
        map.setFill(FillStyle::Solid, kBlue);
        // A blue disc at (10, 10) with a 4 px radius.
        map.circle(150, 150, 60);
        canvas->picture() = std::move(map);
        canvas->pictureChanged();
        // The canvas takes the picture's size in pixels.
        QCOMPARE(canvas->size(), QSize(200000, 2000));
        // The canvas claims to paint every pixel itself, so Qt does not clear it first. The white
        // checks below therefore test its own background.
        QVERIFY(canvas->testAttribute(Qt::WA_OpaquePaintEvent));

        // Scrolled to the far end, like a picture box moved inside its frame.
        canvas->move(-(200000 - 300), 0);
        const QImage end = frame.grab().toImage();
        QCOMPARE(end.pixel(300 - 50, 100), qRgb(255, 0, 0));
        // Row 96 lies above the 3 px line at row 100.
        QVERIFY(end.pixel(300 - 50, 96) == qRgb(255, 255, 255));

        canvas->move(0, 0);
        const QImage start = frame.grab().toImage();
        QCOMPARE(start.pixel(10, 10), qRgb(0, 0, 255));
        // (150, 100) is far from the disc, so the canvas fills it white.
        QCOMPARE(start.pixel(150, 100), qRgb(255, 255, 255));
    }

    void canvasReportsClicksInTwips() {
        MapCanvas canvas;
        // 15000 / 15 = 1000 px each way.
        canvas.setPictureSize(15000, 15000);
        QCOMPARE(canvas.size(), QSize(1000, 1000));
        canvas.setPictureSize(15000, 15000);
        // Setting the same size again records nothing new.
        QCOMPARE(canvas.picture().ops().size(), std::size_t{1});  // the size, once
        QSignalSpy pressed(&canvas, &MapCanvas::mousePressed);
        QTest::mouseClick(&canvas, Qt::RightButton, Qt::ShiftModifier, QPoint(20, 40));
        QCOMPARE(pressed.size(), 1);
        // The click at (20, 40) px is reported as 20 × 15 = 300 and 40 × 15 = 600 twips.
        QCOMPARE(pressed[0][0].toDouble(), 300.0);
        QCOMPARE(pressed[0][1].toDouble(), 600.0);
        // The signal's arguments come in order: x, y, button, modifiers.
        QCOMPARE(pressed[0][2].value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(pressed[0][3].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    }

    void pdfPensAreWholePrinterPixelsAndTextIsExtractable() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, pdf);
        {
            QPainter painter(&printer);
            {
                QtDrawSurface s(painter);
                QCOMPARE(s.unitsPerTwipX(), 1.0);
                // Pen widths on paper are counted in printer pixels of kPdfPenPixelTwips, not in
                // twips.
                QCOMPARE(s.penPixelUnits(), kPdfPenPixelTwips);
                s.setPen(PenStyle::Solid, 1);
                s.line(1000, 1000, 5000, 1000);
                s.setPen(PenStyle::Solid, 3);
                s.line(1000, 2000, 5000, 2000);
                s.setPen(PenStyle::Dash, 1);
                s.line(1000, 2500, 5000, 2500);
                s.setFont(FontSpec{"ＭＳ Ｐ明朝", 12.0, false, false});
                s.moveTo(1000, 3000);
                s.printText("野帳 施業図");
                // Everything drawn after endPage lands on the second page.
                s.endPage();
                s.setPen(PenStyle::Solid, 1);
                s.circle(3000, 3000, 500);
            }
            // A second surface on the same painter, as the field-book pages are.
            QtDrawSurface again(painter);
            again.setPen(PenStyle::Solid, 3);
            again.line(1000, 4000, 5000, 4000);
        }
        const auto pages = pdfStrokes(pdf, dir.filePath(QStringLiteral("page.svg")));
        QCOMPARE(pages.size(), 2);
        // The text adds no stroked path, so the first page holds exactly the three lines.
        QCOMPARE(pages[0].size(), 3);
        QCOMPARE(pages[0][0].width, 0.12);
        // A three-pixel pen is three times the one-pixel 0.12 pt.
        QCOMPARE(pages[0][1].width, 0.36);
        QVERIFY(pages[0][0].dashes.isEmpty() && pages[0][1].dashes.isEmpty());
        // The dash pattern is counted in printer pixels too: 18 and 6 of them.
        QCOMPARE(pages[0][2].width, 0.12);
        QCOMPARE(pages[0][2].dashes.size(), 2);
        // 18 × 0.12 = 2.16 and 6 × 0.12 = 0.72: the same 18 and 6 as the dash on screen.
        QCOMPARE(pages[0][2].dashes[0], 2.16);
        QCOMPARE(pages[0][2].dashes[1], 0.72);
        QCOMPARE(pages[1].size(), 2);
        // The circle from the first surface and the thick line from the second share page 2.
        QCOMPARE(pages[1][0].width, 0.12);
        QCOMPARE(pages[1][1].width, 0.36);

        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                    QStringLiteral("1"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        // The text must come out of the PDF as the same Unicode characters, not only as drawn
        // shapes.
        QVERIFY2(out.contains(QStringLiteral("野帳 施業図")), qPrintable(out));
    }

    // Texts on paper are sent together, but never after what was drawn after them: a
    // box filled over a red text hides it, a later red text shows at its own place.
    void paperTextsKeepTheirOrderAndPlaces() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty())
            QSKIP("poppler-utils is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, pdf);
        // Zero margins put twip 0 at the paper's corner, so positions map straight onto the 144
        // dpi rendering.
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        {
            QPainter painter(&printer);
            QtDrawSurface s(painter);
            s.setFont(FontSpec{"ＭＳ ゴシック", 24.0, true, false});
            const Colour red = rgb(255, 0, 0);
            s.setForeColour(red);
            s.moveTo(1000, 1000);
            // At 10 twips per pixel this text starts at (100, 100) px, under where the black box
            // goes next.
            s.printText("■■■■");
            s.setForeColour(0);
            // The box covers x 80 to 600 and y 80 to 180 px, over the first text.
            s.box(800, 800, 6000, 1800, true);
            s.setForeColour(red);
            s.moveTo(1000, 3000);
            s.printText("■■");
            s.moveTo(1000, 4000);
            s.printText("■■");
        }
        QProcess render;
        render.start(QStringLiteral("pdftocairo"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("144"),
                      QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("order"))});
        QVERIFY(render.waitForFinished(60000));
        const QImage page(dir.filePath(QStringLiteral("order.png")));
        QVERIFY(!page.isNull());
        // 144 dpi: a pixel is 10 twips.
        auto redIn = [&](int x1, int y1, int x2, int y2) {
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x) {
                    const QColor c = page.pixelColor(x, y);
                    // Loose thresholds still catch antialiased red edges, and leave out black and
                    // white.
                    if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
                }
            return false;
        };
        QVERIFY(!redIn(80, 80, 600, 180));    // under the box
        // The second text starts at y 300 px. 24 pt is 480 twips or 48 px tall, so rows 300 to 360
        // hold it.
        QVERIFY(redIn(100, 300, 200, 360));   // the second text
        QVERIFY(redIn(100, 400, 200, 460));   // the third
        // Rows 360 to 395 lie between the second and third texts.
        QVERIFY(!redIn(100, 360, 200, 395));  // nothing between them
    }

    // Solid lines that join go out as one polyline; dashed ones stay apart, as their dashes
    // start afresh at each line. What lies wholly off the paper is left out, what reaches
    // onto it (the margins too) is kept.
    void paperLinesJoinAndWhatIsOffThePaperIsLeftOut() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty())
            QSKIP("poppler-utils is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("joined.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, pdf);
        // A4 is about 11906 twips wide, so x = 30000 lies well off the paper.
        printer.setPageSize(QPageSize(QPageSize::A4));
        // 1000 twips / 20 = 50 pt on each side.
        printer.setPageMargins(QMarginsF(1000, 1000, 1000, 1000) / 20.0, QPageLayout::Point);
        {
            QPainter painter(&printer);
            QtDrawSurface s(painter);
            s.setPen(PenStyle::Solid, 1);
            s.line(1000, 1000, 3000, 1000);
            s.line(3000, 1000, 3000, 3000);
            // Three segments, each starting where the last ended, form one chain of four corners.
            s.line(3000, 3000, 1000, 3000);
            s.line(1000, 4000, 3000, 4000);  // apart from the chain
            s.setPen(PenStyle::Dash, 1);
            s.line(1000, 5000, 3000, 5000);
            // These two dashed segments also meet end to end, yet must stay two strokes.
            s.line(3000, 5000, 3000, 7000);
            s.setPen(PenStyle::Solid, 3);
            s.line(-20000, -20000, -15000, -20000);  // off the paper
            s.circle(30000, 5000, 500);              // off the paper
            s.line(-500, 8000, -500, 9000);          // in the margin
            s.line(-20000, 10000, 2000, 10000);      // from far off onto the paper
            s.circle(-1200, 12000, 500);             // half on the paper's edge
            s.setFont(FontSpec{"ＭＳ Ｐ明朝", 12.0, false, false});
            s.moveTo(-30000, 2000);
            s.printText("野帳");  // off the paper: its font is never needed
            s.setFont(FontSpec{"ＭＳ ゴシック", 12.0, false, false});
            s.moveTo(1000, 14000);
            s.printText("施業図");
        }
        const auto pages = pdfStrokes(pdf, dir.filePath(QStringLiteral("joined.svg")));
        QCOMPARE(pages.size(), 1);
        // Seven strokes: the chain, the lone line, two dashes, the margin line, the line reaching
        // in from far away and the edge circle. The two off-paper shapes add none.
        QCOMPARE(pages[0].size(), 7);
        const auto paths =
            app::testing::pdfStrokedPaths(pdf, dir.filePath(QStringLiteral("p.svg")));
        // Eight coordinates are four x, y pairs.
        QCOMPARE(paths[0][0].coordinates.size(), 8);  // four corners, one stroke
        QCOMPARE(paths[0][1].coordinates.size(), 4);
        QVERIFY(pages[0][2].dashes.size() == 2 && pages[0][3].dashes.size() == 2);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("IPAGothic"));
        // The off-paper text's font never reaches the file, while the drawn text's font does.
        QVERIFY(!bytes.contains("Mincho"));
        const QByteArray content = pdfStreams(bytes);
        // The long line keeps its far start point, not a clipped one.
        QVERIFY(content.contains("-20000 10000 m"));
        QVERIFY(!content.contains("-20000 -20000 m"));
        // The only translation matrix in the content belongs to the circle on the edge; the
        // off-paper circle adds none.
        QCOMPARE(content.count("\n1 0 0 1 "), 1);  // the circle on the edge, placed
    }
};

QTEST_MAIN(QtDrawSurfaceTest)
#include "qt_draw_surface_test.moc"
