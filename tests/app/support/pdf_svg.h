#pragma once

#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <array>

namespace kestrova::app::testing {

// A stroked path of a PDF page as poppler's SVG writes it.
struct SvgStroke {
    QString style;                                      // the CSS of the path, stroke-width etc.
    QList<double> coordinates;                          // x y pairs of the path data, as written
    std::array<double, 6> matrix = {1, 0, 0, 1, 0, 0};  // its transform (a b c d e f)
};

// The stroked paths on each page of a PDF: `pdf` is converted by pdftocairo into the SVG
// file `svg` and read back. A one-page PDF has no page elements and reads as one page.
// Empty when the conversion fails.
inline QList<QList<SvgStroke>> pdfStrokedPaths(const QString& pdf, const QString& svg) {
    QProcess p;
    p.start(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), pdf, svg});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QFile f(svg);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    const QRegularExpression path(QStringLiteral("<path [^>]*>"));
    const QRegularExpression style(QStringLiteral("\\bstyle=\"([^\"]*stroke-width[^\"]*)\""));
    const QRegularExpression data(QStringLiteral("\\bd=\"([^\"]*)\""));
    const QRegularExpression transform(QStringLiteral("transform=\"matrix\\(([^)]*)\\)\""));
    const QRegularExpression number(QStringLiteral("[-0-9.]+"));
    QStringList pageTexts = text.split(QStringLiteral("<page>"));
    if (pageTexts.size() > 1) pageTexts.removeFirst();
    QList<QList<SvgStroke>> pages;
    for (const QString& page : pageTexts) {
        QList<SvgStroke> strokes;
        for (auto it = path.globalMatch(page); it.hasNext();) {
            const QString element = it.next().captured(0);
            const auto s = style.match(element);
            if (!s.hasMatch()) continue;
            SvgStroke stroke;
            stroke.style = s.captured(1);
            for (auto n = number.globalMatch(data.match(element).captured(1)); n.hasNext();)
                stroke.coordinates << n.next().captured(0).toDouble();
            const auto t = transform.match(element);
            if (t.hasMatch()) {
                const QStringList parts = t.captured(1).split(
                    QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
                if (parts.size() == 6)
                    for (int i = 0; i < 6; ++i) stroke.matrix[i] = parts[i].toDouble();
            }
            strokes << stroke;
        }
        pages << strokes;
    }
    return pages;
}

}  // namespace kestrova::app::testing
