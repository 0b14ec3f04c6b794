/*
 * Builds and paints the borderless start-up dialog. Its size and position come from twip constants
 * converted to pixels for this widget. A single-shot timer, started only through startCloseTimer,
 * accepts the dialog when it fires. paintEvent draws everything in proportion to the window's
 * rectangle, with no child widgets.
 */
#include "app/shell/splash_window.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "app/common/toolbar_icons.h"
#include "app/common/twips.h"

namespace kestrova::app {

namespace {
// Size and upward shift are in twips and go through toPixelsX/Y, so they follow the screen's
// resolution.
constexpr double kWidth = 6000.0;
constexpr double kHeight = 3435.0;
constexpr double kRaise = 500.0;  // above the screen's centre
}  // namespace

SplashWindow::SplashWindow(int closeAfterMs, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Kestrova"));
    const int w = toPixelsX(this, kWidth);
    const int h = toPixelsY(this, kHeight);
    setFixedSize(w, h);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Centred on the primary screen's full geometry, then raised by kRaise. With no primary
        // screen the window stays where Qt places it.
        move(s.x() + (s.width() - w) / 2, s.y() + (s.height() - h) / 2 - toPixelsY(this, kRaise));
    }
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    // The interval counts from startCloseTimer, not from construction, so the picture stays
    // closeAfterMs after the start-up work ends.
    timer_->setInterval(closeAfterMs);
    connect(timer_, &QTimer::timeout, this, &QDialog::accept);
}

void SplashWindow::startCloseTimer() { timer_->start(); }

// The start-up picture: the program's mark on a forest green field with its name.
void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient field(r.topLeft(), r.bottomRight());
    field.setColorAt(0, QColor(0x1F, 0x5F, 0x3A));
    field.setColorAt(1, QColor(0x0E, 0x33, 0x1E));
    p.fillRect(r, field);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    // The half-pixel inset keeps the 1-pixel border line inside the widget.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));

    // The mark is a square 55% of the height, 7% of the width in from the left and centred
    // vertically. For example, a height of 229 gives a side of about 126.
    const double side = r.height() * 0.55;
    const QRectF mark(r.width() * 0.07, (r.height() - side) / 2, side, side);
    p.drawPixmap(mark.toRect(), programIcon().pixmap(256, 256));

    QFont title(QStringLiteral("ＭＳ Ｐゴシック"));
    title.setPixelSize(qRound(r.height() * 0.2));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title band starts 6% of the width past the mark and spans 22%–52% of the height. The
    // subtitle uses the same box moved down by 30% of the height.
    const QRectF text(mark.right() + r.width() * 0.06, r.height() * 0.22, r.width(),
                      r.height() * 0.3);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrova"));
    QFont sub(QStringLiteral("ＭＳ Ｐゴシック"));
    sub.setPixelSize(qRound(r.height() * 0.075));
    p.setFont(sub);
    p.setPen(QColor(0xDD, 0xEE, 0xDD));
    p.drawText(text.translated(0, r.height() * 0.3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("森林測量・図面作成システム"));
    p.setPen(QColor(0xAA, 0xCC, 0xAA));
    // The status text sits at the bottom right, inset 4% of the width and 6% of the height.
    p.drawText(r.adjusted(0, 0, -r.width() * 0.04, -r.height() * 0.06),
               Qt::AlignRight | Qt::AlignBottom, QStringLiteral("起動しています…"));
}

}  // namespace kestrova::app
