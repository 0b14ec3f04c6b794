// The planimeter window: measuring on a background, the commands of each state, the
// scroll bars, and the hand-back to the main window.
#include "app/planimeter/planimeter_window.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include "app/common/twips.h"
#include "app/planimeter/planimeter_canvas.h"
#include "core/survey/numbers.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using namespace kestrova::app::testing;
using Item = PlanimeterWindow::Item;

namespace {

// A map-like picture at 96 dpi: paper colour, a few lines and a drawn plot.
QString writeScan(const QString& path, int width, int height) {
    // The image is 1600 × 1200 in the main case, and the canvas width follows its dpi.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(243, 239, 224));
    // 3780 dots per metre × 0.0254 ≈ 96 dots per inch, so at 96 logical dpi the canvas is as wide
    // as the image.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter p(&image);
    p.setPen(QPen(QColor(176, 136, 80), 2));
    // Slanted lines every 120 pixels, each dropping 40 pixels across the width, give the paper
    // some texture.
    for (int y = 60; y < height; y += 120) p.drawLine(0, y, width, y + 40);
    p.setPen(QPen(Qt::red, 3));
    // A 400-pixel square with corners (100, 100) and (500, 500), the corners clickSquare presses.
    p.drawRect(100, 100, 400, 400);
    p.end();
    image.save(path);
    return path;
}

// The standard reflected CRC-32 that PNG chunks carry, computed bit by bit.
std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for odd values.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG whose header claims 100000 x 100000 pixels: 40 GB once decoded.
QString writeHugePng(const QString& path) {
    // Starts from a valid 8 × 8 PNG, then rewrites only its IHDR size and that chunk's CRC.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    auto put32 = [&png](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    // The 8-byte signature, the 4-byte length and the 4-byte type "IHDR" put the width at byte 16
    // and the height at byte 20.
    put32(16, 100000);  // IHDR width and height follow the signature and chunk head
    put32(20, 100000);
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and sits right
    // after them at 29. Without it, a reader would reject the chunk instead of reporting the size.
    put32(29, crc32(png.mid(12, 17)));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(png);
    return path;
}

// The planimeter the main window opens (a window left by an earlier case is not it).
PlanimeterWindow* openPlanimeter(MainWindowFixture& f) {
    // The top-level widgets are taken before triggering, so only a window created by this trigger
    // is returned.
    QList<QWidget*> before = QApplication::topLevelWidgets();
    f.window->action(Command::Planimeter)->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PlanimeterWindow*>(w); p && !before.contains(w)) return p;
    return nullptr;
}

// The mouse over the canvas, with no button held.
void move(PlanimeterWindow* p, QPoint at) {
    // A move with no button held, sent straight to the canvas, lets it track the cursor position
    // before a press.
    QMouseEvent event(QEvent::MouseMove, QPointF(at), p->canvas()->mapToGlobal(QPointF(at)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p->canvas(), &event);
}

void press(PlanimeterWindow* p, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    move(p, at);
    // A full click: the canvas sees the position from move, then a press and a release there.
    QTest::mousePress(p->canvas(), button, {}, at);
    QTest::mouseRelease(p->canvas(), button, {}, at);
}

// A double click as the mouse gives it: press and release, then the double click.
void doubleClick(PlanimeterWindow* p, QPoint at) {
    press(p, at);
    QTest::mouseDClick(p->canvas(), Qt::LeftButton, {}, at);
}

// The scale line of 400 pixels declared 100 m, then a square of 400 pixels.
void clickSquare(PlanimeterWindow* p) {
    // Replaces the text prompt with one that always answers "100". The 400-pixel scale line
    // therefore reads as 100 m, four pixels per metre.
    p->askText = [](QWidget*, const QString&, const QString&, const QString&) {
        return std::optional<QString>(QStringLiteral("100"));
    };
    p->startScaleSetting();
    press(p, {100, 100});
    press(p, {500, 100});
    // The first two presses drew the scale line. The polygon then starts again at (100, 100).
    press(p, {100, 100});
    press(p, {500, 100});
    press(p, {500, 500});
    // At 4 pixels per metre the 400-pixel square is 100 m × 100 m, which is 10000 m² or 1.0000 ha,
    // with 400 m around it.
    doubleClick(p, {100, 500});
}

void enterHeight(PlanimeterWindow* p, const QString& text) {
    // Return submits the box, which gives the height of the next point in turn.
    p->heightBox()->setText(text);
    QTest::keyClick(p->heightBox(), Qt::Key_Return);
}

}  // namespace

class PlanimeterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void measuresTransfersAndHandsBack();
    void commandsFollowTheState();
    void scrollBarsFitTheBackground();
    void wheelAndTroughScrollTheScan();
    void helpShowsTheManualAndTheVersionWindow();
    void backgroundRemovalKeepsTheClosedPolygon();
    void closingAsksAndKeepsTheSheet();
    void unreadablePictureChangesNothing();
    void damagedPicturesSayWhy();
    void pictureTooLargeIsRefusedWithAMessage();
    void scanFormatsLoad();
};

void PlanimeterWindowTest::measuresTransfersAndHandsBack() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    QVERIFY(!f.window->isEnabled());
    QVERIFY(p->isEnabled());
    QCOMPARE(p->objectName(), QStringLiteral("Form7"));

    f.fileDialogs.answerNext(writeScan(f.path("scan.png"), 1600, 1200));
    p->menuAction(Item::InsertBackground)->trigger();
    QCOMPARE(f.fileDialogs.requests().back().title, QStringLiteral("背景の挿入"));
    QVERIFY(p->canvas()->hasBackground());
    // 1600 × 96 / logicalDpiX: at 96 logical dpi the canvas is 1600 pixels wide.
    QCOMPARE(p->canvas()->width(), 1600 * 96 / p->canvas()->logicalDpiX());

    clickSquare(p);
    // The double click's own press gave the fourth corner, and no fifth.
    QCOMPARE(int(p->session().points().size()), 4);
    QVERIFY(p->session().closed());
    QCOMPARE(p->panelText(4), QStringLiteral(" 面積： 1.0000 ha"));
    QCOMPARE(p->panelText(3), QStringLiteral(" 距離累計： 400.00 ｍ"));
    QCOMPARE(p->pointList()->rowCount(), 4);
    QVERIFY(p->heightBox()->isEnabled());

    // The four entries give the points the heights 0, 5, 5 and 2.
    enterHeight(p, QString());  // an empty height is 0
    enterHeight(p, QStringLiteral("5"));
    enterHeight(p, QStringLiteral("5"));
    enterHeight(p, QStringLiteral("2"));
    QCOMPARE(p->pointList()->item(0, 1)->text(), QStringLiteral("0.0"));
    QCOMPARE(p->pointList()->item(1, 1)->text(), QStringLiteral("5.0"));
    // After four entries row 3 is marked with the colour (0, 0, 128).
    QCOMPARE(p->pointList()->item(3, 1)->background().color(), QColor(0, 0, 128));

    QPointer<PlanimeterWindow> alive(p);
    f.messages.answerNext(MessageAnswer::Yes);
    // The queued Yes answers the transfer question, and the window then closes itself, as
    // QTRY_VERIFY waits for.
    p->menuAction(Item::Transfer)->trigger();
    QCOMPARE(f.messages.shown().back().caption, QStringLiteral("ﾃﾞｰﾀ移行"));
    QVERIFY(f.messages.shown().back().text.startsWith(
        QStringLiteral("この処理を実行すると、Sheet 1 ")));
    QTRY_VERIFY(!alive);
    // No closing question after a transfer.
    QCOMPARE(f.messages.shown().back().caption, QStringLiteral("ﾃﾞｰﾀ移行"));

    QVERIFY(f.window->isEnabled());
    // 5 rows: the row before the legs plus four legs, one for each side of the square.
    QCOMPARE(f.ws().working.rowCount, 5);
    QCOMPARE(f.ws().stored[0].rowCount, 5);
    // The first side runs east from (100, 100) to (500, 100), so azimuth 90.0. Its 5 m rise over
    // 100 m shows as 3.0, and 100.14 matches 100 / cos 3°.
    QCOMPARE(f.grid()->cellText(1, 2), QStringLiteral("90.0"));
    QCOMPARE(f.grid()->cellText(1, 3), QStringLiteral("3.0"));
    QCOMPARE(f.grid()->cellText(1, 4), QStringLiteral("100.14"));
    // The last side runs north back to the start, so azimuth 0.0. Its 2 m fall shows as -1.0.
    QCOMPARE(f.grid()->cellText(4, 2), QStringLiteral("0.0"));
    QCOMPARE(f.grid()->cellText(4, 3), QStringLiteral("-1.0"));
    QCOMPARE(f.result(0), QStringLiteral("1.0000"));
    QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("100%"));
}

void PlanimeterWindowTest::commandsFollowTheState() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    struct Expect {
        const char* state;
        // The order of the flags follows the keys array in check: transfer, insert and remove
        // background, quit, scale, tilt, selection colour, clear selection, help and version.
        bool on[10];  // f1 f2 f3 f4 e1 e2 e3 e4 h1 h2 (no background)
    };
    auto check = [p](const Expect& e) {
        const Item keys[] = {Item::Transfer,
                             Item::InsertBackground,
                             Item::RemoveBackground,
                             Item::Quit,
                             Item::ScaleSetting,
                             Item::TiltSetting,
                             Item::SelectionColour,
                             Item::ClearSelection,
                             Item::Help,
                             Item::Version};
        for (int i = 0; i < 10; ++i)
            QVERIFY2(p->menuAction(keys[i])->isEnabled() == e.on[i],
                     qPrintable(QStringLiteral("%1 item %2").arg(e.state).arg(i)));
        // The quit button stays on in every state, even while picking, when the quit menu item is
        // off.
        QVERIFY(p->toolButton(Item::Quit)->isEnabled());
        QCOMPARE(p->toolButton(Item::Help)->isEnabled(), e.on[8]);
    };
    check({"idle", {false, true, false, true, true, true, true, false, true, true}});
    QCOMPARE(p->panelText(0), QStringLiteral(" 測点数： 0"));
    QCOMPARE(p->pointList()->rowCount(), 1);
    QVERIFY(!p->heightBox()->isEnabled());

    // One press begins a polygon. Every menu item then turns off until a right click cancels it.
    press(p, {50, 50});
    check({"picking", {false, false, false, false, false, false, false, false, false, false}});
    QCOMPARE(p->panelText(5), QStringLiteral(" 状態： 範囲選択中"));
    press(p, {50, 50}, Qt::RightButton);
    check({"idle again", {false, true, false, true, true, true, true, false, true, true}});

    p->startTiltSetting();
    QVERIFY(p->toolButton(Item::TiltSetting)->isChecked());
    QCOMPARE(p->panelText(5), QStringLiteral(" 状態： 傾き設定中"));
    press(p, {100, 100});
    // Screen y grows downwards, so going from (100, 100) to (200, 0) is 100 pixels east and 100
    // pixels north.
    press(p, {200, 0});  // north-east: 45 degrees
    QVERIFY(!p->toolButton(Item::TiltSetting)->isChecked());
    QCOMPARE(f.messages.shown().back().text, QStringLiteral("傾きを45.00度 に設定しました    "));
    QCOMPARE(p->session().tilt(), 45.0);

    press(p, {50, 50});
    press(p, {300, 50});
    press(p, {300, 300});
    doubleClick(p, {50, 300});
    // Once the polygon is closed, transfer and clear selection turn on, and background and setting
    // items turn off.
    check({"closed", {true, false, false, true, false, false, false, true, true, true}});
    // A right click on the closed polygon reopens it. Of the four corners 3 are kept, the area
    // goes to zero and the height box turns off.
    press(p, {60, 60}, Qt::RightButton);
    check({"reopened", {false, false, false, false, false, false, false, false, false, false}});
    QCOMPARE(p->pointList()->rowCount(), 1);
    QVERIFY(!p->heightBox()->isEnabled());
    QCOMPARE(p->panelText(4), QStringLiteral(" 面積： 0.0000 ha"));
    QCOMPARE(int(p->session().points().size()), 3);
    p->close();  // asks, answered Yes
}

void PlanimeterWindowTest::scrollBarsFitTheBackground() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    // The visible area of the canvas. Each image size below is derived from it.
    const QSize box = p->container()->size();
    struct Case {
        const char* name;
        QSize image;
        bool horizontal;
        bool vertical;
    };
    const Case cases[] = {
        {"smaller", box / 2, false, false},
        {"wider", QSize(box.width() * 2, box.height() / 2), true, false},
        {"taller", QSize(box.width() / 2, box.height() * 2), false, true},
        {"both", box * 2, true, true},
        // Less than half a scroll step over: still a bar, of one step.
        {"hairOver", QSize(box.width() + 3, box.height() / 2), true, false},
    };
    for (const Case& c : cases) {
        QVERIFY2(p->loadBackground(writeScan(f.path(QStringLiteral("%1.png").arg(c.name)),
                                             c.image.width(), c.image.height())),
                 c.name);
        // The canvas is never smaller than the box. An image smaller than the box is padded up to
        // it.
        QCOMPARE(p->canvas()->width(), std::max(c.image.width(), box.width()));
        QCOMPARE(p->canvas()->height(), std::max(c.image.height(), box.height()));
        QVERIFY2(p->horizontalBar()->isVisibleTo(p) == c.horizontal, c.name);
        QVERIFY2(p->verticalBar()->isVisibleTo(p) == c.vertical, c.name);
        QVERIFY2(p->cornerBox()->isVisibleTo(p) == (c.horizontal && c.vertical), c.name);
        if (c.horizontal && !c.vertical)
            QCOMPARE(p->horizontalBar()->width(), box.width() - toPixelsX(p, 30));
        if (c.horizontal) {
            QVERIFY(p->horizontalBar()->maximum() >= 1);
            p->horizontalBar()->setValue(p->horizontalBar()->maximum());
            // The last step shows the picture's right edge.
            QVERIFY(p->canvas()->x() + p->canvas()->width() <= box.width());
            p->horizontalBar()->setValue(0);
        }
    }
    p->removeBackground();
    // Removing the background shrinks the canvas back to the box and hides the bars.
    QCOMPARE(p->canvas()->size(), box);
    QVERIFY(!p->horizontalBar()->isVisibleTo(p));
    QVERIFY(!p->menuAction(Item::RemoveBackground)->isEnabled());
    p->close();
}

void PlanimeterWindowTest::wheelAndTroughScrollTheScan() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    const QSize box = p->container()->size();
    QVERIFY(p->loadBackground(
        writeScan(f.path(QStringLiteral("big.png")), box.width() * 4, box.height() * 4)));
    QScrollBar* h = p->horizontalBar();
    QScrollBar* v = p->verticalBar();
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QPoint angle;  // a notch is 120, away from the user negative
        int right;     // which way the view moves: -1, 0, 1
        int down;
    };
    const Case cases[] = {
        {"wheel towards the user", Qt::NoModifier, {0, -120}, 0, 1},
        {"wheel away", Qt::NoModifier, {0, 120}, 0, -1},
        {"Shift and wheel", Qt::ShiftModifier, {0, -120}, 1, 0},
        {"Shift and wheel back", Qt::ShiftModifier, {0, 120}, -1, 0},
        {"sideways wheel", Qt::NoModifier, {-120, 0}, 1, 0},
        {"Ctrl and wheel", Qt::ControlModifier, {0, -120}, 0, 0},
    };
    // Gives -1, 0 or 1, so only the direction of a scroll is compared, not its step size.
    auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const Case& c : cases) {
        const QPoint before(h->value(), v->value());
        const QPoint canvasBefore = p->canvas()->pos();
        const QPointF at(50, 50);
        QWheelEvent wheel(at, p->canvas()->mapToGlobal(at), QPoint(), c.angle, Qt::NoButton,
                          c.modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(p->canvas(), &wheel);
        QVERIFY2(sign(h->value() - before.x()) == c.right, c.name);
        QVERIFY2(sign(v->value() - before.y()) == c.down, c.name);
        // The canvas moves up as the vertical bar value grows.
        QVERIFY2(sign(canvasBefore.y() - p->canvas()->y()) == c.down, c.name);
    }

    // A click in the trough moves by nearly what the frame shows, never more.
    v->setValue(0);
    h->setValue(0);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // One page step moves more than half the box height but not more than all of it, so some of
    // the old view stays in sight.
    QVERIFY2(-p->canvas()->y() > box.height() / 2 && -p->canvas()->y() <= box.height(),
             qPrintable(QString::number(p->canvas()->y())));
    QVERIFY2(-p->canvas()->x() > box.width() / 2 && -p->canvas()->x() <= box.width(),
             qPrintable(QString::number(p->canvas()->x())));
    p->removeBackground();
    p->close();
}

void PlanimeterWindowTest::helpShowsTheManualAndTheVersionWindow() {
    MainWindowFixture f;
    // Records the paths instead of opening them, so help can be checked without a browser.
    struct Opener : DocumentOpener {
        bool open(const QString& path) override {
            opened << path;
            return true;
        }
        bool openAddress(const QString& address) override { return open(address); }
        QStringList opened;
    } opener;
    f.context.documents = &opener;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    QCOMPARE(p->menuAction(Item::Help)->shortcut(), QKeySequence(Qt::Key_F1));
    p->toolButton(Item::Help)->trigger();
    QCOMPARE(opener.opened.size(), 1);
    QVERIFY(opener.opened[0].endsWith("manual/index.html"));

    QString shown;  // the modal window's name, read while it is there
    QWidget* over = nullptr;
    // The version window is modal, so it is read and closed from the zero-delay timer while its
    // own loop runs.
    QTimer::singleShot(0, p, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            over = modal->parentWidget();
            modal->close();
        }
    });
    p->toolButton(Item::Version)->trigger();
    QCOMPARE(shown, QStringLiteral("frmAbout"));
    // The version window is parented to the planimeter, not to the main window.
    QCOMPARE(over, p);
    p->close();
}

void PlanimeterWindowTest::backgroundRemovalKeepsTheClosedPolygon() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    QVERIFY(p->loadBackground(writeScan(f.path("scan.png"), 2000, 1500)));
    clickSquare(p);
    const auto points = p->session().points();
    QVERIFY(p->menuAction(Item::RemoveBackground)->isEnabled());
    p->menuAction(Item::RemoveBackground)->trigger();
    QVERIFY(!p->canvas()->hasBackground());
    QVERIFY(p->session().closed());
    QCOMPARE(p->session().points(), points);
    QCOMPARE(p->panelText(4), QStringLiteral(" 面積： 1.0000 ha"));
    p->clearSelection();
    QCOMPARE(p->canvas()->size(), p->container()->size());
    QCOMPARE(p->panelText(4), QStringLiteral(" 面積： 0.0000 ha"));
    QCOMPARE(p->panelText(3), QStringLiteral(" 距離累計： 0.00 ｍ"));
    // Scale survives the clearing: 400 pixels still read as 100 m.
    press(p, {1, 1});  // QTest reads (0, 0) as the widget's centre
    move(p, {401, 1});
    QCOMPARE(p->panelText(1), QStringLiteral(" 方位角： 90.00 度"));
    QCOMPARE(p->panelText(2), QStringLiteral(" 水平距離： 100.00 ｍ"));
    p->close();
}

void PlanimeterWindowTest::closingAsksAndKeepsTheSheet() {
    MainWindowFixture f;
    f.typeLegs({"90", "0", "50", "180", "0", "50", "270", "0", "50"});
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    QPointer<PlanimeterWindow> alive(p);
    // A press and a right click start a polygon and cancel it, leaving the planimeter idle.
    press(p, {50, 50});
    press(p, {50, 50}, Qt::RightButton);
    f.messages.answerNext(MessageAnswer::No);
    // With No answered, close returns false, the planimeter stays and the main window remains
    // disabled.
    QVERIFY(!p->close());
    QCOMPARE(f.messages.shown().back().text,
             QStringLiteral("森林ﾌﾟﾗﾆﾒｰﾀｰを終了します。よろしいですか？"));
    QCOMPARE(f.messages.shown().back().caption, QStringLiteral("森林ﾌﾟﾗﾆﾒｰﾀｰの終了"));
    QVERIFY(p->isVisible());
    QVERIFY(!f.window->isEnabled());
    p->move(40, 50);
    QVERIFY(p->close());
    QTRY_VERIFY(!alive);
    QVERIFY(f.window->isEnabled());
    // 4 rows: the row before the legs plus the three typed legs. Closing without a transfer leaves
    // the sheet as it was.
    QCOMPARE(f.ws().working.rowCount, 4);
    QCOMPARE(f.grid()->cellText(3, 2), QStringLiteral("270.0"));
    // The window's place is kept for the next opening.
    QVERIFY(readLeadingNumber(f.context.placement[8]) >= 14340 - 300);
}

void PlanimeterWindowTest::unreadablePictureChangesNothing() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    QFile junk(f.path("junk.png"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    f.fileDialogs.answerNext(junk.fileName());
    // With the junk file given, no background is set and the reason is shown under the insert
    // caption.
    p->insertBackground();
    QVERIFY(!p->canvas()->hasBackground());
    QCOMPARE(f.messages.shown().back().caption, QStringLiteral("背景の挿入"));
    QVERIFY(f.messages.shown().back().text.startsWith(QStringLiteral("画像を読み込めません: ")));
    const std::size_t shown = f.messages.shown().size();
    p->insertBackground();  // cancelled
    QVERIFY(!p->canvas()->hasBackground());
    // A cancelled insert shows no further message.
    QCOMPARE(f.messages.shown().size(), shown);
    p->close();
}

// Pictures that cannot be read say why; one whose size is known and too big for the
// memory gets the size refusal instead. After each, a good picture still goes in.
void PlanimeterWindowTest::damagedPicturesSayWhy() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    // Prepared damaged pictures kept with the test data.
    const QString images = QStringLiteral(KESTROVA_TEST_DATA "/planimeter/");
    // A scan cut off halfway through its pixel data.
    QFile whole(writeScan(f.path("whole.png"), 400, 300));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(f.path("truncated.png"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // Only the first half of the bytes is written, so the pixel data ends partway through.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    struct Case {
        QString path;
        QString says;
    };
    const Case cases[] = {
        // 154 bytes claiming 60000 x 60000: the reader gives no size, only its refusal.
        {images + "huge.bmp", QStringLiteral("画像を読み込めません: ")},
        {images + "huge.tif", QStringLiteral("60000 × 60000")},
        {images + "huge.jpg", QStringLiteral("65000 × 65000")},
        {images + "corrupt.png", QStringLiteral("画像を読み込めません: ")},
        {images + "garbage.png", QStringLiteral("画像を読み込めません: ")},
        {cut.fileName(), QStringLiteral("画像を読み込めません: ")},
        {f.path("gone.png"), QStringLiteral("画像を読み込めません: ")},
    };
    for (const Case& c : cases) {
        const QByteArray name = c.path.toUtf8();
        const std::size_t shown = f.messages.shown().size();
        // Each case starts with no background, so a failed load can be told from one left behind
        // by the previous case.
        p->removeBackground();
        f.fileDialogs.answerNext(c.path);
        p->insertBackground();
        QVERIFY2(!p->canvas()->hasBackground(), name.constData());
        QVERIFY2(f.messages.shown().size() == shown + 1, name.constData());
        const QString text = f.messages.shown().back().text;
        QVERIFY2(text.contains(c.says), qPrintable(c.path + QStringLiteral(": ") + text));
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("背景の挿入"));
        // The reason is more than the bare heading.
        QVERIFY2(text.size() > 12, qPrintable(text));
        f.fileDialogs.answerNext(whole.fileName());
        // Loading the whole scan after each failure shows that the failure left the window able to
        // load pictures.
        p->insertBackground();
        QVERIFY2(p->canvas()->hasBackground(), name.constData());
    }
    p->close();
}

void PlanimeterWindowTest::pictureTooLargeIsRefusedWithAMessage() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    f.fileDialogs.answerNext(writeHugePng(f.path("huge.png")));
    p->insertBackground();
    QVERIFY(!p->canvas()->hasBackground());
    QCOMPARE(f.messages.shown().back().caption, QStringLiteral("背景の挿入"));
    // Even though the header is the only part read, the message gives the size the header claims.
    QVERIFY(f.messages.shown().back().text.contains(QStringLiteral("100000 × 100000")));
    // The next picture still goes in.
    f.fileDialogs.answerNext(writeScan(f.path("scan.png"), 300, 200));
    p->insertBackground();
    QVERIFY(p->canvas()->hasBackground());
    p->close();
}

void PlanimeterWindowTest::scanFormatsLoad() {
    MainWindowFixture f;
    PlanimeterWindow* p = openPlanimeter(f);
    QVERIFY(p);
    // Qt writes no GIF; its reader comes with the same plugins as TIFF's.
    for (const char* suffix : {"bmp", "png", "jpg", "tif"}) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(243, 239, 224));
        const QString path = f.path(QStringLiteral("scan.%1").arg(QLatin1String(suffix)));
        // Qt writes each of these formats itself, so the test needs no prepared files.
        QVERIFY2(image.save(path), suffix);
        p->removeBackground();
        QVERIFY2(p->loadBackground(path), suffix);
        // The background keeps the saved pixel size of 320 × 240 for every format.
        QCOMPARE(p->canvas()->background().size(), QSize(320, 240));
    }
    p->close();
}

QTEST_MAIN(PlanimeterWindowTest)
#include "planimeter_window_test.moc"
