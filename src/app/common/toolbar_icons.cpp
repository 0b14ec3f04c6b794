#include "common/toolbar_icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace kestrova::app {

QIcon commandIcon(const QString& glyph, bool greyed) {
    QIcon icon;
    for (int size : {16, 22, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tile = greyed ? QColor(200, 200, 200) : QColor(0x1F, 0x5F, 0x3A);
        p.setBrush(tile);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPixelSize(size * 2 / 3);
        f.setBold(true);
        p.setFont(f);
        p.setPen(greyed ? QColor(150, 150, 150) : Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace kestrova::app
