/*
 * Builds the toolbar and program icons. toolbarIcon() tries three sources in order: a picture
 * drawn from code by the key's entry in a static table, the desktop theme's icon named by
 * themeIconName(), and finally commandIcon()'s character tile; each is rendered at 16, 22 and 32
 * pixels. Drawn pictures are authored on a 32 × 32 canvas and scaled to each size.
 * chooseIconTheme() changes the process-wide theme settings that the theme lookup reads at call
 * time, so it must run before the icons are built. programIcon() registers the embedded resources
 * on its first call.
 */
#include "app/common/toolbar_icons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>
#include <functional>

// The pictures live in the app library, which is static: its resources must be
// registered by hand (outside any namespace).
static void registerKestrovaResources() { Q_INIT_RESOURCE(kestrova); }

namespace kestrova::app {

namespace {

// The two colours the drawn pictures share: kForest for lines and tiles, kAccent for stations and
// highlights.
const QColor kForest(0x1F, 0x5F, 0x3A);
const QColor kAccent(0xD5, 0x46, 0x00);

using Drawing = std::function<void(QPainter&)>;  // on a 32 × 32 canvas

// Saving and restoring the painter keeps the caller's pen and brush, which the drawings go on
// using after each station dot.
void station(QPainter& p, QPointF at, double r = 2.6) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(at, r, r);
    p.restore();
}

// Round caps and joins, so stroke ends and corners are rounded.
QPen line(const QColor& c, double w = 2.4) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Builds a filled triangle at `tip` pointing away from `from`: the line back toward `from` is cut
// to 7 units and turned by +28° and −28°, and the two far ends close the head. It is filled in the
// current pen's colour, so it matches the line it ends.
void arrowHead(QPainter& p, QPointF tip, QPointF from) {
    QLineF back(tip, from);
    back.setLength(7);
    QLineF a = back, b = back;
    a.setAngle(back.angle() + 28);
    b.setAngle(back.angle() - 28);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(a.p2());
    head.lineTo(b.p2());
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

// The survey commands have no standard icon: pictures of what they do.
const QHash<QString, Drawing>& drawings() {
    // A function-local static: built on first use and shared by every later lookup.
    static const QHash<QString, Drawing> table = {
        {QStringLiteral("housya"),  // radial: shots from one station
         [](QPainter& p) {
             p.setPen(line(kForest, 2.2));
             const QPointF c(10, 22);
             // Four shots from c, each ended by a small station; the centre's larger dot is drawn
             // last so it sits over the lines.
             for (QPointF end :
                  {QPointF(28, 6), QPointF(29, 17), QPointF(24, 29), QPointF(12, 4)}) {
                 p.drawLine(c, end);
                 station(p, end, 2.2);
             }
             station(p, c, 3.4);
         }},
        {QStringLiteral("zensin"),  // conversion to a traverse: a chain of legs
         [](QPainter& p) {
             p.setPen(line(kForest));
             const QPointF pts[] = {{4, 26}, {11, 10}, {21, 18}, {28, 5}};
             p.drawPolyline(pts, 4);
             // The last leg carries the arrow and the first three points carry station dots, so
             // the end shows the direction of travel.
             arrowHead(p, pts[3], pts[2]);
             for (int i = 0; i < 3; ++i) station(p, pts[i]);
         }},
        {QStringLiteral("gyakusi"),  // back-sight: the leg read from its far end
         [](QPainter& p) {
             p.setPen(line(kForest));
             // Two opposite arrows: the top leg runs left to right, the bottom one right to left.
             p.drawLine(QPointF(6, 12), QPointF(26, 12));
             arrowHead(p, QPointF(28, 12), QPointF(6, 12));
             p.drawLine(QPointF(26, 22), QPointF(6, 22));
             arrowHead(p, QPointF(4, 22), QPointF(26, 22));
         }},
        {QStringLiteral("zougen"),  // increase/decrease
         [](QPainter& p) {
             p.setPen(line(kForest, 3));
             p.drawLine(QPointF(5, 10), QPointF(15, 10));
             p.drawLine(QPointF(10, 5), QPointF(10, 15));
             p.drawLine(QPointF(17, 23), QPointF(27, 23));
             p.setPen(line(kAccent, 2));
             // The accent stroke runs diagonally between the plus at top left and the minus at
             // bottom right.
             p.drawLine(QPointF(26, 5), QPointF(6, 27));
         }},
        {QStringLiteral("bundan"),  // split: a plot cut in two
         [](QPainter& p) {
             p.setPen(line(kForest));
             p.drawPolygon(QPolygonF({{4, 8}, {14, 4}, {14, 28}, {4, 24}}));
             p.drawPolygon(QPolygonF({{18, 4}, {28, 8}, {28, 24}, {18, 28}}));
             p.setPen(QPen(kAccent, 2, Qt::DashLine));
             // The dashed cut at x = 16 falls in the gap between the halves, which end at 14 and
             // start at 18.
             p.drawLine(QPointF(16, 1), QPointF(16, 31));
         }},
        {QStringLiteral("purani"),  // planimeter: a traced outline and the tracing point
         [](QPainter& p) {
             p.setPen(line(kForest));
             // Alpha 90 of 255 gives a light, see-through fill inside the outline.
             p.setBrush(QColor(0x3F, 0x8F, 0x5A, 90));
             p.drawPolygon(QPolygonF({{4, 20}, {8, 6}, {20, 4}, {26, 14}, {18, 26}}));
             p.setPen(line(kAccent, 2));
             p.drawLine(QPointF(26, 14), QPointF(30, 30));
             station(p, QPointF(26, 14), 3);
         }},
        {QStringLiteral("touroku"),  // forest data: a tree
         [](QPainter& p) {
             QPainterPath crown;
             crown.moveTo(16, 2);
             crown.lineTo(27, 22);
             crown.lineTo(5, 22);
             crown.closeSubpath();
             p.fillPath(crown, QColor(0x3F, 0x8F, 0x5A));
             p.fillRect(QRectF(13.5, 22, 5, 8), QColor(0x7A, 0x4A, 0x22));
         }},
        {QStringLiteral("yousiki"),  // template: a page with its frames
         [](QPainter& p) {
             p.setPen(line(kForest, 2));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6, 3, 20, 26));
             p.setPen(line(kAccent, 1.6));
             p.drawRect(QRectF(9, 6, 14, 12));
             p.drawLine(QPointF(9, 22), QPointF(23, 22));
             p.drawLine(QPointF(9, 25.5), QPointF(19, 25.5));
         }},
        {QStringLiteral("allsave"),  // save all: a stack of sheets
         [](QPainter& p) {
             p.setPen(line(kForest, 1.8));
             // Back to front, so the front sheet (i = 0) paints last and covers the others: i = 2
             // lands at (12, 10), i = 1 at (8, 8), i = 0 at (4, 6), each 18 × 18.
             for (int i = 2; i >= 0; --i) {
                 p.setBrush(i == 0 ? QColor(0x3F, 0x8F, 0x5A) : QColor(Qt::white));
                 p.drawRect(QRectF(4 + i * 4, 4 + i * 4, 18, 18).translated(0, -2 * i + 2));
             }
         }},
    };
    return table;
}

QPixmap drawnPixmap(const Drawing& draw, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit canvas onto the pixmap: at 16 pixels the scale is 0.5, at 22 it is 0.6875.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pm;
}

// The disabled look of a picture, used as the normal image of a greyed button.
QIcon greyedCopy(const QIcon& icon) {
    QIcon grey;
    // Takes the source icon's Disabled rendering at each size; the copy has only Normal-mode
    // pixmaps, so a button shows the grey look even while enabled.
    for (int size : {16, 22, 32}) grey.addPixmap(icon.pixmap(size, size, QIcon::Disabled));
    return grey;
}

}  // namespace

QIcon commandIcon(const QString& glyph, bool greyed) {
    QIcon icon;
    for (int size : {16, 22, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // A greyed tile changes both tile and text colours here rather than using Qt's Disabled
        // mode.
        QColor tile = greyed ? QColor(200, 200, 200) : kForest;
        p.setBrush(tile);
        p.setPen(Qt::NoPen);
        // Inset by half a pixel so the edge falls on pixel centres; the corner radius is a fifth
        // of the size, 6.4 at 32 pixels.
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        // Integer division: 16, 22 and 32 pixels give glyphs of 10, 14 and 21 pixels.
        f.setPixelSize(size * 2 / 3);
        f.setBold(true);
        p.setFont(f);
        p.setPen(greyed ? QColor(150, 150, 150) : Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        // Painting is finished before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QString themeIconName(const QString& key) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("new"), QStringLiteral("document-new")},
        {QStringLiteral("open"), QStringLiteral("document-open")},
        {QStringLiteral("resave"), QStringLiteral("document-save")},
        {QStringLiteral("save"), QStringLiteral("document-save-as")},
        {QStringLiteral("excel"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("printer"), QStringLiteral("document-page-setup")},
        {QStringLiteral("print"), QStringLiteral("document-print")},
        {QStringLiteral("end"), QStringLiteral("application-exit")},
        {QStringLiteral("copy"), QStringLiteral("edit-copy")},
        {QStringLiteral("harituke"), QStringLiteral("edit-paste")},
        {QStringLiteral("undo"), QStringLiteral("edit-undo")},
        {QStringLiteral("redo"), QStringLiteral("edit-redo")},
        {QStringLiteral("zentai"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("ins"), QStringLiteral("list-add")},
        {QStringLiteral("del"), QStringLiteral("list-remove")},
        {QStringLiteral("option"), QStringLiteral("preferences-desktop-font")},
        {QStringLiteral("help"), QStringLiteral("help-contents")},
        {QStringLiteral("manual"), QStringLiteral("help-browser")},
        {QStringLiteral("home"), QStringLiteral("go-home")},
        {QStringLiteral("version"), QStringLiteral("help-about")},
    };
    // value() gives an empty string for unknown keys, which toolbarIcon() takes as having no theme
    // icon.
    return names.value(key);
}

QIcon toolbarIcon(const QString& key, const QString& glyph, bool greyed) {
    QIcon icon;
    // Checked first, so a key with a drawing never consults the theme.
    if (auto drawn = drawings().constFind(key); drawn != drawings().constEnd()) {
        for (int size : {16, 22, 32}) icon.addPixmap(drawnPixmap(*drawn, size));
    } else if (QString name = themeIconName(key); !name.isEmpty() && QIcon::hasThemeIcon(name)) {
        icon = QIcon::fromTheme(name);
    } else {
        // Returns at once: the tile already has its greyed colours and must not go through
        // greyedCopy().
        return commandIcon(glyph, greyed);
    }
    return greyed ? greyedCopy(icon) : icon;
}

QIcon programIcon() {
    // The comma expression runs the registration on the first call only; the static's initialiser
    // never runs again.
    static const bool registered = (registerKestrovaResources(), true);
    (void)registered;
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kestrova-%1.png").arg(size), QSize(size, size));
    return icon;
}

void chooseIconTheme() {
    // Some platforms (offscreen, a bare Wayland) search no system folder for themes.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = folder + QStringLiteral("/icons");
        if (!paths.contains(icons)) paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    // The current theme is kept when it already offers a standard icon; document-open serves as
    // the test.
    if (QIcon::hasThemeIcon(QStringLiteral("document-open"))) return;
    const QString current = QIcon::themeName();
    for (const QString& theme : {QStringLiteral("Adwaita"), QStringLiteral("breeze"),
                                 QStringLiteral("Tango"), QStringLiteral("gnome")}) {
        QIcon::setThemeName(theme);
        if (QIcon::hasThemeIcon(QStringLiteral("document-open"))) return;
    }
    // No candidate had the icon, so the original theme name is put back.
    QIcon::setThemeName(current);
}

}  // namespace kestrova::app
