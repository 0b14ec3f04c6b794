// Faults a new user met in the real program, kept from coming back.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QPageSetupDialog>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "app/common/app_context.h"
#include "app/common/printer_choice.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/shell/fit_label.h"
#include "app/shell/main_window.h"
#include "app/shell/qt_translation.h"
#include "core/files/atomic_file.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;

namespace {

// Every text a dialog shows on its buttons, labels and titles.
QStringList textsOf(QWidget* dialog) {
    // The title comes first, so even a dialog without buttons or labels yields one text.
    QStringList texts{dialog->windowTitle()};
    for (auto* b : dialog->findChildren<QAbstractButton*>()) texts << b->text();
    for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
    return texts;
}

// Words Qt shows when its own dialogs are left untranslated.
bool looksEnglish(const QString& text) {
    // Words match as substrings, so "Page" also catches longer texts such as a page size label.
    // Any match counts as English.
    for (const char* word : {"Cancel", "Open", "Save", "Look in", "File name", "Files of type",
                             "Paper", "Orientation", "Margins", "Portrait", "Landscape", "Page"})
        if (text.contains(QLatin1String(word))) return true;
    return false;
}

// Runs `inspect` on the first modal dialog that opens, then closes it.
void whenModalOpens(std::function<void(QWidget*)> inspect) {
    // A modal dialog's exec blocks the test, so a timer polls every 20 ms from inside that modal
    // loop.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        // No modal dialog yet: keep polling.
        if (!modal) return;
        // Stopping before inspect handles each dialog once. deleteLater frees the timer after this
        // slot returns.
        timer->stop();
        timer->deleteLater();
        inspect(modal);
        // Rejecting closes the dialog as cancelled. A modal widget that is not a QDialog is left
        // open.
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    timer->start();
}

}  // namespace

class RealUseTest : public QObject {
    Q_OBJECT

private:
    using Fixture = testing::MainWindowFixture;

private slots:
    void initTestCase() {
        installFontSubstitutions();
        // The test fails here when the translation cannot be installed, before any dialog is
        // checked.
        QVERIFY2(installQtTranslation(*QCoreApplication::instance()),
                 "Qt's Japanese translation (qt6-translations-l10n) is missing");
    }

    // Production never meets a null service: a fresh context talks to the user for real.
    void everyServiceStartsReal() {
        AppContext context;
        QVERIFY(dynamic_cast<QtMessageService*>(context.messages));
        QVERIFY(dynamic_cast<QtFileDialogService*>(context.fileDialogs));
    }

    void fileAndPageDialogsSpeakJapanese() {
        QtFileDialogService dialogs;
        // The open dialog is checked first, then the save dialog, with the same request.
        for (bool save : {false, true}) {
            QStringList seen;
            whenModalOpens([&](QWidget* d) {
                QVERIFY(qobject_cast<QFileDialog*>(d));
                seen = textsOf(d);
            });
            // The filter is given as description|pattern|.
            FileDialogRequest request{QStringLiteral("ファイルを開く"),
                                      QStringLiteral("測量ﾌｧｲﾙ(*.kes)|*.kes|"),
                                      QStringLiteral(KESTROVA_TEST_DATA "/survey"),
                                      {}};
            const QString path =
                save ? dialogs.saveFile(nullptr, request) : dialogs.openFile(nullptr, request);
            // whenModalOpens rejected the dialog, so no path comes back.
            QVERIFY(path.isEmpty());  // cancelled
            QVERIFY(!seen.isEmpty());
            for (const QString& t : seen) QVERIFY2(!looksEnglish(t), qPrintable(t));
        }
        PrinterChoice printers(PrinterChoice::Source::PdfOnly);
        QStringList seen;
        whenModalOpens([&](QWidget* d) { seen = textsOf(d); });
        // The page setup dialog is rejected too, so editPageSetup reports false.
        QVERIFY(!printers.editPageSetup(nullptr));
        QVERIFY(!seen.isEmpty());
        for (const QString& t : seen) QVERIFY2(!looksEnglish(t), qPrintable(t));
    }

    // Long values shrink instead of losing their leading digits.
    void resultBoxesShowWholeValues() {
        struct Case {
            std::vector<const char*> legs;
            int box;
            QString value;
        };
        const Case cases[] = {
            {{"0", "0", "50", "120", "0", "50", "240", "0", "50"}, 1, "1/ 2894959840"},
            {{"45", "0", "99999999"}, 2, "70710677.475"},
        };
        for (const Case& c : cases) {
            Fixture f(true);
            for (const char* v : c.legs) f.type(v);
            FitLabel* label = f.window->resultLabel(c.box);
            QCOMPARE(label->value(), c.value);
            QCOMPARE(label->text(), c.value);
            // The whole value must fit inside the label's contents at its reduced font.
            QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(label->text()) <=
                    label->contentsRect().width());
            // The font may shrink but never grows more than a point above the parent's.
            QVERIFY(label->font().pointSizeF() < label->parentWidget()->font().pointSizeF() + 1);
            // When shrunk, the tooltip carries the whole value.
            QCOMPARE(label->toolTip(), c.value);
        }
        Fixture f(true);
        for (const char* v : {"90", "0", "10"}) f.type(v);
        QVERIFY(f.window->resultLabel(2)->toolTip().isEmpty());  // fits at full size
    }

    void fullWidthDigitsAreRead() {
        Fixture f;
        // Full-width digits, full-width point and minus, and a leading ideographic space must all
        // be read as plain numbers.
        f.type(QStringLiteral("１２３．４"));
        f.type(QStringLiteral("－５"));
        f.type(QStringLiteral("　２０"));
        QCOMPARE(f.grid()->cellText(1, 2), QStringLiteral("123.4"));
        QCOMPARE(f.grid()->cellText(1, 3), QStringLiteral("-5.0"));
        // Each cell shows its column's number of decimals: 123.4, -5.0, 20.00.
        QCOMPARE(f.grid()->cellText(1, 4), QStringLiteral("20.00"));
    }

    // The smallest window shows the whole map frame and the result boxes.
    void smallestWindowShowsEverything() {
        Fixture f;
        f.window->resize(700, 500);
        QWidget* central = f.window->centralWidget();
        // The layout follows the resize once its request is handled.
        QTRY_VERIFY(central->height() >= central->minimumHeight());
        const QRect area = central->rect();
        for (QWidget* w :
             {static_cast<QWidget*>(f.window->mapPanel()), f.window->resultLabel(0)->parentWidget(),
              static_cast<QWidget*>(f.grid())}) {
            // Each widget's rectangle is mapped into the central widget's coordinates before being
            // checked for containment.
            const QRect r(w->mapTo(central, QPoint(0, 0)), w->size());
            QVERIFY2(area.contains(r), qPrintable(w->objectName()));
        }
    }

    // Nothing of the picture shows beside or below the scroll bars.
    void mapPictureStaysInsideTheBars() {
        Fixture f;
        f.window->files()->readCommandLineFile(
            QStringLiteral(KESTROVA_TEST_DATA "/survey/square.kes"));
        MapPanel* map = f.window->mapPanel();
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(map->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("130%"));
        QVERIFY(map->verticalBar()->isVisible() && map->horizontalBar()->isVisible());
        const QRect seen = map->canvas()->parentWidget()->geometry();
        // The viewport must end left of the vertical bar and above the horizontal one.
        QVERIFY(seen.right() < map->verticalBar()->x());
        QVERIFY(seen.bottom() < map->horizontalBar()->y());
    }

    void tooLargeMapIsSaidAtTheFirstClick() {
        Fixture f;
        for (const char* v : {"45", "0", "99999999"}) f.type(v);
        f.window->recomputeAndDraw();
        // Messages from typing and the draw are cleared, so only the click's message is counted.
        f.messages.clear();
        QTest::mouseClick(f.window->mapPanel()->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(int(f.messages.shown().size()), 1);
        QCOMPARE(f.messages.shown()[0].text,
                 QStringLiteral("図面が大きい為表示することが出来ません。"));
        QCOMPARE(f.messages.shown()[0].caption, QStringLiteral("表示エラー"));
        // Said once until a draw succeeds again.
        QTest::mouseClick(f.window->mapPanel()->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
        // A second click while the map still fails adds no message.
        QCOMPARE(int(f.messages.shown().size()), 1);
    }

    // A save that fails says why and leaves the file as it was.
    void failedSaveSaysWhyAndKeepsTheOldFile() {
        Fixture f;
        for (const char* v : {"90", "0", "10"}) f.type(v);
        const QString path = f.path("plot.kes");
        const std::string old = "the old survey\r\n";
        QVERIFY(writeFileAtomically(path.toStdString(), old));
        f.fileDialogs.answerNext(path);
        f.messages.answerNext(MessageAnswer::Yes);  // overwrite the old file
        // Writes now fail as on a full disk. Setting nullopt afterwards restores normal writing
        // before the checks and any later test.
        simulateFullDiskForTesting(0);
        f.window->files()->saveAs();
        simulateFullDiskForTesting(std::nullopt);
        QVERIFY(!f.messages.shown().empty());
        const auto& said = f.messages.shown().back();
        QCOMPARE(said.caption, QStringLiteral("保存エラー"));
        QVERIFY2(said.text.contains(QStringLiteral("No space left on device")),
                 qPrintable(said.text));
        // The earlier file content is still on disk after the failed overwrite.
        QCOMPARE(readWholeFile(path.toStdString()), std::optional<std::string>(old));
    }

    // Tab never hides the focus; what is typed next reaches the entry box.
    void focusStaysWhereItIsSeen() {
        Fixture f;
        // The window must be active for key clicks to move the focus.
        QApplication::setActiveWindow(f.window.get());
        f.box()->setFocus();
        for (int i = 0; i < 8; ++i) {
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            QTest::keyClick(now, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            QVERIFY(next && next->isVisible());
            // The widget reached by Tab must be visible and larger than 20 × 15 px.
            QVERIFY2(next->width() > 20 && next->height() > 15, qPrintable(next->objectName()));
        }
        while (QApplication::focusWidget() == f.box()) QTest::keyClick(f.box(), Qt::Key_Tab);
        // Keys are sent to whichever widget has the focus. The focus must come back to the entry
        // box with the typed text.
        for (char c : {'5', '5'}) QTest::keyClick(QApplication::focusWidget(), c);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.box()));
        QCOMPARE(f.box()->text(), QStringLiteral("55"));
        // Typing through the fixture must keep the focus on the entry box as well.
        f.type("55");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.box()));
    }
};

QTEST_MAIN(RealUseTest)
#include "real_use_test.moc"
