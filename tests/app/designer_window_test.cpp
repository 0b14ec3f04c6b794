#include "app/designer/designer_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/common/app_context.h"
#include "app/designer/position_dialog.h"
#include "app/widgets/page_picture.h"
#include "app/widgets/step_box.h"
#include "core/files/survey_files.h"
#include "core/survey/numbers.h"
#include "core/survey/sys_table.h"
#include "core/template/template_file.h"
#include "support/main_window_fixture.h"
#include "support/scripted_services.h"
#include "support/window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using namespace kestrova::app::testing;

namespace {

// The two-sheet set (a square on Sheet1, a triangle on Sheet2) with only the PDF
// printer, and a designer over it.
struct Fixture : WindowFixture<DesignerWindow> {
    Fixture() { loadTwoSheetSet(); }
    DesignerWindow& open(const QString& startPath = {}) {
        return WindowFixture::open(static_cast<QWidget*>(nullptr), startPath);
    }
    QAction* action(const QString& text) {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == text) return a;
        qFatal("no action %s", qPrintable(text));
    }
    void setBox(const char* name, const QString& text) {
        QLineEdit* edit = find<StepBox>(name)->edit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QStringList captions() const {
        QStringList c;
        for (const auto& s : messages.shown()) c << s.caption;
        return c;
    }
};

// The longest unbroken stretch of ink along the sample line's most inked row.
int longestStroke(const QImage& image) {
    int bestRow = 0;
    int bestInk = -1;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
        if (ink > bestInk) bestInk = ink, bestRow = y;
    }
    int longest = 0;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        run = qGray(image.pixel(x, bestRow)) < 128 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class RecordingOpener : public DocumentOpener {
public:
    bool open(const QString& path) override {
        opened << path;
        return true;
    }
    bool openAddress(const QString& address) override { return open(address); }
    QStringList opened;
};

// Whether the zoom view's picture is red within a pixel of a page position, placed by
// the view's drawing transform.
bool redNear(DesignerWindow& w, double pageX, double pageY, const ZoomView& z) {
    const MapPoint v = z.fromPage(pageX, pageY);
    const QImage& image = w.zoomView()->image();
    const double perPixel = w.zoomView()->widthTwips() / image.width();
    const int x = static_cast<int>(std::lround(v.x / perPixel));
    const int y = static_cast<int>(std::lround(v.y / perPixel));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixelColor(x + dx, y + dy) == QColor(Qt::red)) return true;
    return false;
}

}  // namespace

class DesignerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensEmptyWithPasteGreyed() {
        Fixture f;
        DesignerWindow& w = f.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("様式の作成 - [新規作成]"));
        QCOMPARE(w.designer().currentItem, 1);
        QVERIFY(!f.action(QStringLiteral("項目の貼り付け(&H)"))->isEnabled());
        QVERIFY(!f.find<QPushButton>("duplicateButton")->isEnabled());
        QCOMPARE(f.find<QLineEdit>("itemNumber")->text(), QStringLiteral("1"));
        QCOMPARE(f.find<QComboBox>("sizeBox")->currentText(), QStringLiteral("12"));
        QVERIFY(!templateAsksBeforeClose(w.designer().tmpl));  // filling the lists edits nothing
        f.find<QRadioButton>("kindLine")->click();
        QCOMPARE(f.find<QComboBox>("sizeBox")->currentText(), QStringLiteral("12"));
        // The preview is the page at a quarter of its size.
        const QSizeF page = f.context.printers.pageSizeTwips();
        QVERIFY(std::abs(w.preview()->widthTwips() - page.width() / 4) < 20);
    }

    void panelEditsWriteTheItem() {
        Fixture f;
        DesignerWindow& w = f.open();
        // A label typed is stored as its placeholder.
        f.find<QComboBox>("textBox")->setCurrentText(QStringLiteral("[氏名]"));
        QCOMPARE(w.currentItem().text, std::string("SYS(35)"));
        f.setBox("startX", QStringLiteral("1500"));
        QCOMPARE(w.currentItem().startX, std::string("1500"));

        // A filled circle turned into a line becomes a solid line; the list loses the fill.
        f.find<QRadioButton>("kindCircle")->click();
        QComboBox* styles = f.find<QComboBox>("styleList");
        QCOMPARE(styles->count(), 6);
        styles->setCurrentIndex(styles->findText(QStringLiteral("実線（塗）")));
        QCOMPARE(w.currentItem().lineStyle, std::string("実線（塗）"));
        f.setBox("endX", QStringLiteral("-300"));
        QCOMPARE(readLeadingNumber(w.currentItem().endX), 0.0);  // a radius never goes negative
        QVERIFY(f.find<StepBox>("endX")->value() >= 0);
        f.find<QRadioButton>("kindLine")->click();
        QCOMPARE(w.currentItem().kind, std::string("1"));
        QCOMPARE(w.currentItem().lineStyle, std::string("実線"));
        QCOMPARE(styles->count(), 5);
        QVERIFY(f.find<QPushButton>("swapButton")->isEnabled());
        QVERIFY(f.find<StepBox>("endY")->isEnabled());
    }

    void navigationAndItemCommands() {
        Fixture f;
        DesignerWindow& w = f.open();
        f.find<QComboBox>("textBox")->setCurrentText(QStringLiteral("一"));
        w.copyCurrentItem();
        QVERIFY(f.action(QStringLiteral("項目の貼り付け(&H)"))->isEnabled());
        f.find<QPushButton>("nav2")->click();  // next
        QCOMPARE(w.designer().currentItem, 2);
        QVERIFY(f.find<QPushButton>("duplicateButton")->isEnabled());
        w.pasteItem();
        QCOMPARE(w.currentItem().text, std::string("一"));

        // Inserting at item 1 moves both up; No changes nothing.
        w.goToItem(1);
        f.messages.answerNext(MessageAnswer::No);
        w.insertCurrentItem();
        QCOMPARE(w.designer().tmpl.item(2).text, std::string("一"));
        w.insertCurrentItem();
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("項目を挿入します。よろしいですか？"));
        QCOMPARE(w.designer().tmpl.item(3).text, std::string("一"));
        QVERIFY(isDefaultItem(w.currentItem()));

        // After last used: the item after item 3.
        f.find<QPushButton>("nav4")->click();
        QCOMPARE(w.designer().currentItem, 4);

        // A typed number outside 1 .. 500 is refused; the box shows the item again.
        QLineEdit* number = f.find<QLineEdit>("itemNumber");
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("501"));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(w.designer().currentItem, 50);  // "50" was a number on the way
        QCOMPARE(number->text(), QStringLiteral("50"));
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("x"));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(number->text(), QStringLiteral("50"));
    }

    void saveOpenAndTheCloseQuestion() {
        Fixture f;
        DesignerWindow& w = f.open();
        f.find<QComboBox>("textBox")->setCurrentText(QStringLiteral("題"));
        const QString saved = f.path(QStringLiteral("a.syk"));

        // 上書保存 without a path is Save as, with no message afterwards.
        f.files.answerNext(f.path(QStringLiteral("a")));
        w.saveTemplateOver();
        QCOMPARE(w.windowTitle(), QStringLiteral("様式の作成 - [%1]").arg(saved));
        QVERIFY(f.messages.shown().empty());
        QCOMPARE(f.files.requests().back().title, QStringLiteral("名前を付けて保存"));

        // Save as onto the existing file asks; No keeps everything.
        f.files.answerNext(saved);
        f.messages.answerNext(MessageAnswer::No);
        w.saveTemplateAs();
        QCOMPARE(f.captions().back(), QStringLiteral("ファイルの上書き確認"));

        // A save that fails says so and never reports success: its folder is gone.
        QDir(f.dir.path()).mkdir(QStringLiteral("gone"));
        const QString lost = f.path(QStringLiteral("gone/b.syk"));
        f.files.answerNext(lost);
        w.saveTemplateAs();
        QCOMPARE(w.designer().tmpl.path, lost.toStdString());
        QVERIFY(QDir(f.path(QStringLiteral("gone"))).removeRecursively());
        f.messages.clear();
        w.saveTemplateOver();
        QCOMPARE(f.captions(), QStringList{QStringLiteral("保存エラー")});
        f.files.answerNext(saved);
        w.saveTemplateAs();  // back to a.syk: it asks before replacing, Yes by default

        f.messages.clear();
        w.saveTemplateOver();
        QCOMPARE(f.captions(), QStringList{QStringLiteral("上書き保存")});
        QCOMPARE(f.messages.shown().back().text,
                 saved + QStringLiteral(" に上書き保存しました    "));
        QCOMPARE(loadTemplate(saved.toStdString()).value->item(1).text, std::string("題"));

        // 終了 declined keeps the path, so 上書保存 still saves in place.
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::No);
        w.finish();
        QVERIFY(w.isVisible());
        QCOMPARE(w.designer().tmpl.path, saved.toStdString());
        f.messages.answerNext(MessageAnswer::Yes);
        w.finish();
        QVERIFY(!w.isVisible());
    }

    void openReadsOrRefuses() {
        Fixture f;
        DesignerWindow& w = f.open();
        f.files.answerNext(QStringLiteral(KESTROVA_TEST_DATA "/template/old_100.syk"));
        w.openTemplate();
        QCOMPARE(w.designer().tmpl.path, std::string(KESTROVA_TEST_DATA "/template/old_100.syk"));
        QCOMPARE(f.files.requests().back().title, QStringLiteral("ファイルを開く"));

        // A broken file: the message and an empty template without a path.
        QFile broken(f.path(QStringLiteral("broken.syk")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("garbage\r\n");
        broken.close();
        f.messages.clear();
        f.files.answerNext(broken.fileName());
        w.openTemplate();
        QCOMPARE(f.captions().back(), QStringLiteral("読み込みエラー"));
        QVERIFY(w.designer().tmpl.path.empty());
        QVERIFY(!templateHasDrawnItems(w.designer().tmpl));
        QCOMPARE(w.windowTitle(), QStringLiteral("様式の作成 - [新規作成]"));
    }

    void startPathLoadsWithoutAsking() {
        Fixture f;
        const QString path = QStringLiteral(KESTROVA_TEST_DATA "/template/full_500.syk");
        DesignerWindow& w = f.open(path);
        QCOMPARE(w.windowTitle(), QStringLiteral("様式の作成 - [%1]").arg(path));
        QVERIFY(f.messages.shown().empty());
        QVERIFY(templateHasDrawnItems(w.designer().tmpl));
    }

    // The readout is the exact inverse of the zoom view's drawing: the centre of a
    // circle item reads back as the twips stored in the item.
    void zoomViewReadsBackWhatItDraws() {
        Fixture f;
        f.ws().working.sys.setNumber(13, 9.6);  // a printer calibration other than 1
        f.ws().working.sys.setNumber(12, 10.4);
        DesignerWindow& w = f.open();
        f.find<QRadioButton>("kindCircle")->click();
        f.setBox("startX", QStringLiteral("3000"));
        f.setBox("startY", QStringLiteral("4000"));
        f.setBox("endX", QStringLiteral("300"));
        emit w.preview()->pressed(750, 1000);
        QVERIFY(w.zoomShown());
        const ZoomView z = openZoomView(750, 1000, w.preview()->widthTwips(),
                                        w.preview()->heightTwips(), f.ws().working.sys);
        const MapPoint centre = z.fromPage(3000, 4000);
        emit w.zoomView()->moved(centre.x, centre.y);
        QCOMPARE(w.readout().x, 3000.0);
        QCOMPARE(w.readout().y, 4000.0);
        // The current item is drawn red where the readout says it is.
        QVERIFY(redNear(w, 3300, 4000, z));
        QVERIFY(redNear(w, 2700, 4000, z));
        QVERIFY(!redNear(w, 3000, 4000, z));

        // The 座標 command stores the readout; a click in the zoom view closes it.
        w.goToItem(2);
        w.assignReadout(PositionTarget::Start);
        QCOMPARE(w.currentItem().startX, std::string("3000"));
        QCOMPARE(w.currentItem().startY, std::string("4000"));
        emit w.zoomView()->pressed(10, 10);
        QVERIFY(!w.zoomShown());
    }

    void positionFromASurveyPoint() {
        Fixture f;
        DesignerWindow& w = f.open();
        f.find<QRadioButton>("kindLine")->click();
        const std::optional<MapPoint> expected = surveyPointOnPage(f.ws().stored[3], 2);
        QVERIFY(expected);
        bool reached = false;
        Qt::WindowFlags flags;
        QTimer::singleShot(0, &w, [&] {
            auto* dialog = qobject_cast<PositionDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            reached = true;
            flags = dialog->windowFlags();
            QVERIFY(!dialog->assignButton()->isEnabled());
            QCOMPARE(dialog->targetList()->count(), 3);
            const int entry = dialog->pointList()->findText(QStringLiteral("Sheet 4 測点 2"));
            QVERIFY(entry >= 0);
            dialog->pointList()->setCurrentIndex(entry);
            dialog->targetList()->setCurrentIndex(2);  // 両方
            dialog->assignButton()->click();
        });
        w.positionFromSurveyPoint();
        QVERIFY(reached);
        // A dialog's frame: a title and a close box only.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(readLeadingNumber(w.currentItem().startX), std::round(expected->x));
        QCOMPARE(readLeadingNumber(w.currentItem().endY), std::round(expected->y));
    }

    // The list names the item's font as the template holds it; a font this machine lacks
    // joins the list with the one it is drawn with, and screen fonts carry no foundry.
    // The sample box draws 点線 dotted and 鎖線 dashed.
    void sampleDrawsDotsAndDashes() {
        Fixture f;
        f.open();
        f.find<QRadioButton>("kindLine")->click();
        QComboBox* styles = f.find<QComboBox>("styleList");
        auto stroke = [&](const char* style) {
            styles->setCurrentIndex(styles->findText(QString::fromUtf8(style)));
            return longestStroke(f.find<PagePicture>("sample")->image());
        };
        const int solid = stroke("実線");
        const int dashed = stroke("鎖線");
        const int dotted = stroke("点線");
        QVERIFY2(dotted < dashed && dashed < solid / 4,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(solid).arg(dashed).arg(dotted)));
    }

    void fontListShowsTheItemsOwnFont() {
        Fixture f;
        DesignerWindow& w = f.open();
        QComboBox* fonts = f.find<QComboBox>("fontList");
        for (int i = 0; i < fonts->count(); ++i)
            QVERIFY2(!fonts->itemText(i).contains('['), qPrintable(fonts->itemText(i)));
        const QString windowsFont = QStringLiteral("ＭＳ Ｐ明朝");
        QCOMPARE(w.currentItem().fontName, windowsFont.toStdString());
        QCOMPARE(fonts->currentData().toString(), windowsFont);
        QCOMPARE(fonts->currentText(), QStringLiteral("ＭＳ Ｐ明朝 (IPAPMincho で代用)"));

        fonts->setCurrentIndex(fonts->findData(QStringLiteral("IPAGothic")));
        QCOMPARE(w.currentItem().fontName, std::string("IPAGothic"));
        QCOMPARE(fonts->currentText(), QStringLiteral("IPAGothic"));
        w.goToItem(2);
        QCOMPARE(fonts->currentData().toString(), windowsFont);
        w.goToItem(1);
        QCOMPARE(fonts->currentData().toString(), QStringLiteral("IPAGothic"));
        // Choosing the stand-in entry again gives the item the Windows name back.
        const int entries = fonts->count();
        fonts->setCurrentIndex(fonts->findData(windowsFont));
        QCOMPARE(w.currentItem().fontName, windowsFont.toStdString());
        QCOMPARE(fonts->count(), entries);
    }

    void helpShowsTheManualAndTheVersionWindow() {
        Fixture f;
        DesignerWindow& w = f.open();
        RecordingOpener opener;
        f.context.documents = &opener;
        QAction* help = w.findChild<QAction*>(QStringLiteral("designerHelp"));
        QVERIFY(help->isEnabled());
        QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(w.findChild<QAction*>(QStringLiteral("help"))->isEnabled());
        w.findChild<QAction*>(QStringLiteral("help"))->trigger();
        QCOMPARE(opener.opened.size(), 1);
        QVERIFY(opener.opened[0].endsWith("manual/index.html"));

        QString shown;  // the modal window's name, read while it is there
        QWidget* over = nullptr;
        QTimer::singleShot(0, &w, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                over = modal->parentWidget();
                modal->close();
            }
        });
        QAction* version = w.findChild<QAction*>(QStringLiteral("version"));
        QVERIFY(version->isEnabled());
        version->trigger();
        QCOMPARE(shown, QStringLiteral("frmAbout"));
        QCOMPARE(over, &w);
    }

    void overlayFollowsMenuAndButtonAndSurvivesNew() {
        Fixture f;
        DesignerWindow& w = f.open();
        const QImage plain = w.preview()->image().copy();
        w.findChild<QAction*>(QStringLiteral("zumen"))->trigger();
        QVERIFY(w.mapOverlay());
        QVERIFY(f.action(QStringLiteral("測量図の表示/非表示(&P)"))->isChecked());
        QVERIFY(w.preview()->image() != plain);
        w.newTemplate();
        QVERIFY(w.mapOverlay());
    }

    // The maps are drawn once and laid over the template at every redraw: a redraw
    // after an edit still shows them, and they go with the overlay.
    void mapsStayOverTheTemplateAsDrawnDirectly() {
        Fixture f;
        DesignerWindow& w = f.open();
        f.find<QComboBox>("textBox")->setCurrentText(QStringLiteral("様式"));
        const QImage plain = w.preview()->image().copy();
        w.findChild<QAction*>(QStringLiteral("zumen"))->trigger();
        const QImage withMaps = w.preview()->image().copy();
        QVERIFY(withMaps != plain);
        f.find<QComboBox>("textBox")->setCurrentText(QStringLiteral("様式２"));
        QVERIFY(w.preview()->image() != withMaps);
        f.find<QComboBox>("textBox")->setCurrentText(QStringLiteral("様式"));
        QCOMPARE(w.preview()->image(), withMaps);

        w.findChild<QAction*>(QStringLiteral("zumen"))->trigger();
        QCOMPARE(w.preview()->image(), plain);
    }

    void testPrintWritesThePdf() {
        Fixture f;
        DesignerWindow& w = f.open();
        f.find<QComboBox>("textBox")->setCurrentText(QStringLiteral("様式"));
        const QString pdf = f.path(QStringLiteral("t.pdf"));
        f.files.answerNext(pdf);
        w.testPrint();
        QCOMPARE(f.messages.shown().front().text,
                 QStringLiteral("様式の印刷を実行します。よろしいですか？　　　"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
    }

    void mainWindowOpensItWithCtrlY() {
        MainWindowFixture f;
        bool reached = false;
        QTimer::singleShot(0, f.window.get(), [&] {
            auto* designer = qobject_cast<DesignerWindow*>(QApplication::activeModalWidget());
            if (!designer) return;
            reached = true;
            designer->reject();  // an empty template closes without a question
        });
        QVERIFY(f.window->action(Command::MakeTemplate)->isEnabled());
        f.window->action(Command::MakeTemplate)->trigger();
        QVERIFY(reached);
        QVERIFY(f.messages.shown().empty());
    }
};

QTEST_MAIN(DesignerWindowTest)
#include "designer_window_test.moc"
