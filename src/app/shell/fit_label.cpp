/*
 * Shows a value in a label whose font shrinks in half-point steps from the base font until the
 * text fits, down to 5 points. setText, setBaseFont and every resize all rerun the same fit.
 */
#include "app/shell/fit_label.h"

#include <QFontMetricsF>

namespace kestrova::app {

namespace {
constexpr double kSmallestPointSize = 5.0;
constexpr double kStep = 0.5;
}  // namespace

FitLabel::FitLabel(QWidget* parent) : QLabel(parent), base_(font()) {}

void FitLabel::setBaseFont(const QFont& font) {
    base_ = font;
    fit();
}

void FitLabel::setText(const QString& text) {
    value_ = text;
    fit();
}

void FitLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void FitLabel::fit() {
    const double room = contentsRect().width() - 2 * margin();
    QFont f = base_;
    auto width = [&](const QFont& font) { return QFontMetricsF(font).horizontalAdvance(value_); };
    // Only a font sized in points shrinks; a pixel-sized base reports no point size and is kept. A
    // 9-point base takes at most 8 steps, to 5.0.
    if (f.pointSizeF() > 0) {
        while (width(f) > room && f.pointSizeF() - kStep >= kSmallestPointSize)
            f.setPointSizeF(f.pointSizeF() - kStep);
    }
    QLabel::setFont(f);
    // With no room at all the full text is set as it is. The tool tip is set only when the font
    // was shrunk.
    if (width(f) <= room || room <= 0) {
        QLabel::setText(value_);
        setToolTip(f == base_ ? QString() : value_);
        return;
    }
    QLabel::setText(QFontMetricsF(f).elidedText(value_, Qt::ElideLeft, room));
    setToolTip(value_);
}

}  // namespace kestrova::app
