/*
 * Tests the paste and file-import paths of the main window, run through the window fixture.
 * Clipboard text or a chosen file becomes a PasteLegsDialog preview, and OK in that preview writes
 * the legs into the grid as one undo step. The helpers open the preview with Ctrl+V or the import
 * command, pass the open dialog to a lambda for each case, and cancel whatever the lambda leaves
 * open. Each case then checks the dialog, the sheet, the grid and the undo stack. Refusals show up
 * as messages recorded by the fixture, and no preview is shown for them.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/edit/paste_legs_dialog.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {

QString cell(Fixture& f, int line, int col) { return f.grid()->cellText(line, col); }

// Runs `act`; `drive` gets the preview once it is up and whatever it leaves open is
// cancelled. False when no preview came.
bool withPreview(const std::function<void()>& act,
                 const std::function<void(PasteLegsDialog*)>& drive) {
    // Set only once the dialog has been found, so a caller can tell a preview from a refusal or a
    // plain paste into the box.
    bool reached = false;
    // The timer goes with this function: when no preview comes, nothing runs later on
    // what was left of it.
    QObject scope;
    // A zero-delay timer fires only from a running event loop. Here that is the loop the modal
    // dialog runs while act is still blocked inside the command, so drive works on the live
    // dialog.
    QTimer::singleShot(0, &scope, [&] {
        auto* dialog = qobject_cast<PasteLegsDialog*>(QApplication::activeModalWidget());
        // Any other modal widget, or none, leaves reached false and runs nothing.
        if (!dialog) return;
        reached = true;
        drive(dialog);
        // Ending the dialog lets act return. If drive neither accepted nor rejected it, the case
        // would wait on the dialog forever.
        if (dialog->isVisible()) dialog->reject();
    });
    act();
    return reached;
}

// Ctrl+V in the entry box, as the user pastes; as withPreview.
bool pasteWithPreview(Fixture& f, const std::function<void(PasteLegsDialog*)>& drive) {
    // A closed dialog may leave the main window inactive, and shortcuts go to the active one.
    f.window->activateWindow();
    // Waits up to 10000 ms. Returning false reports no preview instead of sending the keys to
    // whichever window is active.
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == f.window.get(); }, 10000))
        return false;
    return withPreview([&] { QTest::keyClick(f.box(), Qt::Key_V, Qt::ControlModifier); }, drive);
}

// 測量データの取り込み… with `path` answered in the file dialog; as withPreview.
bool importWithPreview(Fixture& f, const QString& path,
                       const std::function<void(PasteLegsDialog*)>& drive) {
    // The fixture hands this path to the next file dialog the command opens.
    f.fileDialogs.answerNext(path);
    return withPreview([&] { f.window->action(Command::ImportLegs)->trigger(); }, drive);
}

// Returns the full name of the written file, or an empty string when it cannot be opened for
// writing.
QString writeFile(Fixture& f, const QString& name, const QByteArray& bytes) {
    QFile file(f.path(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return file.fileName();
}

// Has the signature of a drive callback, so it can be passed to the helpers directly.
void clickOk(PasteLegsDialog* d) { QTest::mouseClick(d->okButton(), Qt::LeftButton); }

}  // namespace

class PasteLegsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }
    // Each case starts with an empty clipboard, so no text from an earlier case enables PasteRows
    // or turns up in a paste.
    void init() { QGuiApplication::clipboard()->clear(); }

    void spreadsheetCellsArePreviewedWrittenAndUndoneAsOneStep() {
        Fixture f;
        f.typeLegs({"5", "0", "10"});
        // Paste is off while the clipboard holds no text and on once it does.
        QVERIFY(!f.window->action(Command::PasteRows)->isEnabled());
        // Cells copied from a spreadsheet: tabs, a full-width number, a CRLF end.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("10\t5\t20\r\n２０\t-3\t15.555\r\n30 0 7\r\n"));
        QVERIFY(f.window->action(Command::PasteRows)->isEnabled());
        QCOMPARE(f.grid()->current().line, 2);

        const bool shown = pasteWithPreview(f, [&](PasteLegsDialog* d) {
            QCOMPARE(d->summary()->text(), QStringLiteral("3測点を表の2行目から書き込みます。"));
            QCOMPARE(d->firstLeg()->text(),
                     QStringLiteral("方位角 10.0  高低角 5.0  斜距離 20.00 (1行目)"));
            QCOMPARE(d->lastLeg()->text(),
                     QStringLiteral("方位角 30.0  高低角 0.0  斜距離 7.00 (3行目)"));
            QVERIFY(!d->problems());
            QVERIFY(d->okButton()->isEnabled());
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        QVERIFY(shown);
        // 2 rows before the paste plus 3 pasted legs gives 5. Legs sit at rows 1 to 4, as the
        // rows[1] and rows[4] checks use.
        QCOMPARE(f.ws().working.rowCount, 5);
        QCOMPARE(cell(f, 1, kColAzimuth), QStringLiteral("5.0"));
        QCOMPARE(cell(f, 2, kColAzimuth), QStringLiteral("10.0"));
        QCOMPARE(cell(f, 3, kColAzimuth), QStringLiteral("20.0"));
        QCOMPARE(cell(f, 3, kColVertical), QStringLiteral("-3.0"));
        QCOMPARE(cell(f, 3, kColSlope), QStringLiteral("15.56"));
        QCOMPARE(cell(f, 4, kColSlope), QStringLiteral("7.00"));
        // The cursor waits on the open line below, as after typing the last value.
        QCOMPARE(f.grid()->current(), (GridCell{5, kColAzimuth}));
        QCOMPARE(f.box()->text(), QString());

        // One step: a single undo takes all three legs away, redo brings them back.
        QAction* undo = f.window->action(Command::Undo);
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(f.ws().working.rowCount, 2);
        QCOMPARE(f.ws().working.rows[1].azimuth, 5.0);
        QCOMPARE(cell(f, 2, kColAzimuth), QString());
        f.window->action(Command::Redo)->trigger();
        QCOMPARE(f.ws().working.rowCount, 5);
        QCOMPARE(f.ws().working.rows[4].slopeDistance, 7.0);
    }

    void unreadableLinesHoldOkUntilSkippedAndCancelChangesNothing() {
        Fixture f;
        QGuiApplication::clipboard()->setText(QStringLiteral("10 5 20\nabc 1 2\n400 0 5\n30 0 7"));
        const SurveySheet before = f.ws().working;

        bool shown = pasteWithPreview(f, [&](PasteLegsDialog* d) {
            QCOMPARE(d->summary()->text(), QStringLiteral("2測点を表の1行目から書き込みます。"));
            QVERIFY(d->problems());
            QCOMPARE(d->problems()->count(), 2);
            QCOMPARE(d->problems()->item(0)->text(),
                     QStringLiteral("2行目 1列目: 「abc」は数値ではありません"));
            QCOMPARE(d->problems()->item(1)->text(),
                     QStringLiteral("3行目 1列目: 「400」は方位角(0～360)の範囲外です"));
            // OK stays off while problems are listed and turns on only once skipping them is
            // chosen.
            QVERIFY(!d->okButton()->isEnabled());
            d->skipChoice()->setChecked(true);
            QVERIFY(d->okButton()->isEnabled());
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        });
        QVERIFY(shown);
        // Even after skip was checked, Cancel leaves the sheet equal to the copy taken before and
        // adds no undo step.
        QCOMPARE(f.ws().working, before);
        QVERIFY(!f.window->action(Command::Undo)->isEnabled());

        shown = pasteWithPreview(f, [&](PasteLegsDialog* d) {
            d->skipChoice()->setChecked(true);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        QVERIFY(shown);
        QCOMPARE(f.ws().working.rowCount, 3);
        QCOMPARE(cell(f, 1, kColAzimuth), QStringLiteral("10.0"));
        QCOMPARE(cell(f, 2, kColAzimuth), QStringLiteral("30.0"));
    }

    void nothingReadableLeavesOkOff() {
        Fixture f;
        // None of the three words is a number, so with no legs there is nothing to skip and OK
        // stays off.
        QGuiApplication::clipboard()->setText(QStringLiteral("x y z"));
        const bool shown = pasteWithPreview(f, [&](PasteLegsDialog* d) {
            QCOMPARE(d->summary()->text(), QStringLiteral("書き込める測点がありません。"));
            QVERIFY(!d->skipChoice()->isEnabled());
            QVERIFY(!d->okButton()->isEnabled());
        });
        QVERIFY(shown);
        QCOMPARE(f.ws().working.rowCount, 1);
    }

    // A single figure is not a leg. It goes into the entry box as ordinary text, and no preview
    // appears.
    void aSingleFigureIsPastedIntoTheEntryBox() {
        Fixture f;
        QGuiApplication::clipboard()->setText(QStringLiteral(" 23.4\n"));
        f.box()->clear();
        const bool shown = pasteWithPreview(f, [](PasteLegsDialog*) {});
        QVERIFY(!shown);
        QCOMPARE(f.box()->text().trimmed(), QStringLiteral("23.4"));
        QCOMPARE(f.ws().working.rowCount, 1);
    }

    void tooManyLegsAreRefusedWithTheCount_data() {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("pasted");
        QTest::addColumn<QString>("message");
        QTest::newRow("501 legs")
            << 0 << 501
            << QStringLiteral("501測点あります。1つのシートには500測点までしか入りません。");
        QTest::newRow("past leg 500 from the cursor")
            << 2 << 499 << QStringLiteral("3行目から499測点を書き込むと、500測点を超えます。");
    }
    void tooManyLegsAreRefusedWithTheCount() {
        QFETCH(int, typed);
        QFETCH(int, pasted);
        QFETCH(QString, message);
        Fixture f;
        for (int i = 0; i < typed; ++i) f.typeLegs({"1", "0", "1"});
        QString text;
        for (int i = 0; i < pasted; ++i) text += QStringLiteral("10\t0\t5\n");
        QGuiApplication::clipboard()->setText(text);
        const SurveySheet before = f.ws().working;
        f.messages.clear();
        // The refusal comes before any preview, as exactly one message, and the sheet is
        // unchanged.
        QVERIFY(!pasteWithPreview(f, [](PasteLegsDialog*) {}));
        QCOMPARE(int(f.messages.shown().size()), 1);
        QCOMPARE(f.messages.shown()[0].text, message);
        QCOMPARE(f.messages.shown()[0].caption, QStringLiteral("貼り付け"));
        QCOMPARE(f.ws().working, before);
    }

    void ownCopiedLinesWinUntilTheClipboardChanges() {
        Fixture f;
        QGuiApplication::clipboard()->setText(QStringLiteral("99 0 9"));
        f.typeLegs({"10", "1", "11", "20", "2", "22"});
        f.grid()->setCurrent({1, kColAzimuth});
        QTest::keyClick(f.box(), Qt::Key_C, Qt::ControlModifier);
        f.grid()->setCurrent({3, kColAzimuth});
        // The text that was there before the copy is not what the user copied last.
        QVERIFY(!pasteWithPreview(f, [](PasteLegsDialog*) {}));
        QCOMPARE(f.ws().working.rowCount, 4);
        QCOMPARE(f.ws().working.rows[3].azimuth, 10.0);

        // New clipboard text now takes over from the copied leg, so this paste opens a preview.
        QGuiApplication::clipboard()->setText(QStringLiteral("77 0 7"));
        const int line = f.grid()->current().line;
        const bool shown = pasteWithPreview(
            f, [](PasteLegsDialog* d) { QTest::mouseClick(d->okButton(), Qt::LeftButton); });
        QVERIFY(shown);
        // The pasted leg lands on the line the cursor held when Ctrl+V was pressed.
        QCOMPARE(f.ws().working.rows[std::size_t(line)].azimuth, 77.0);
    }

    void aFileIsImportedIntoTheEmptyWorkingSheetAsAnUnsavedSurvey() {
        Fixture f;
        // Set so the test can show that the import clears the file name.
        f.ws().working.fileName = "old.kes";
        const QString path = writeFile(f, "legs.csv", "斜距離,方位角,高低角\n20,10,5\n7,30,0\n");
        const bool shown = importWithPreview(f, path, [](PasteLegsDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("測量データの取り込み"));
            QCOMPARE(d->summary()->text(), QStringLiteral("2測点を表の1行目から書き込みます。"));
            QCOMPARE(d->firstLeg()->text(),
                     QStringLiteral("方位角 10.0  高低角 5.0  斜距離 20.00 (2行目)"));
            clickOk(d);
        });
        QVERIFY(shown);
        QCOMPARE(f.fileDialogs.requests().back().title, QStringLiteral("測量データの取り込み"));
        // The working sheet held no legs, so the import stays on sheet 0.
        QCOMPARE(f.ws().activeSheet, 0);
        QCOMPARE(f.ws().working.rowCount, 3);
        QCOMPARE(cell(f, 2, kColAzimuth), QStringLiteral("30.0"));
        QCOMPARE(f.ws().working.fileName, std::string());
        f.window->action(Command::Undo)->trigger();
        // A single undo removes both imported legs.
        QCOMPARE(f.ws().working.rowCount, 1);
    }

    void aFileGoesToTheFirstFreeSheetWhenTheWorkingOneHoldsLegs() {
        Fixture f;
        f.typeLegs({"5", "0", "10"});
        // Sheet2 holds legs too, so Sheet3 is the first free one.
        f.window->sheets()->onTabClicked(1);
        f.typeLegs({"6", "0", "11"});
        f.window->sheets()->onTabClicked(0);
        const QString path = writeFile(f, "legs.tsv", "10\t5\t20\n30\t0\t7\n");

        // Cancel leaves every sheet as it was, Sheet1 in front.
        QVERIFY(importWithPreview(f, path, [](PasteLegsDialog*) {}));
        QCOMPARE(f.ws().activeSheet, 0);
        QCOMPARE(f.ws().working.rowCount, 2);
        QVERIFY(isEmptySheet(f.ws().stored[2]));

        QVERIFY(importWithPreview(f, path, clickOk));
        // OK switches to sheet index 2 and fills it. Sheet index 0 keeps its single typed leg in
        // stored[0].
        QCOMPARE(f.ws().activeSheet, 2);
        QCOMPARE(f.ws().working.rowCount, 3);
        QCOMPARE(cell(f, 1, kColSlope), QStringLiteral("20.00"));
        QCOMPARE(f.ws().stored[0].rowCount, 2);
        QCOMPARE(f.ws().stored[0].rows[1].azimuth, 5.0);
    }

    void aFileWithUnreadableLinesOrTooManyLegs() {
        Fixture f;
        // The second line fails on column 1, so OK stays off and the sheet keeps its one row.
        const QString bad = writeFile(f, "bad.csv", "10,5,20\nx,1,2\n");
        QVERIFY(importWithPreview(f, bad, [](PasteLegsDialog* d) {
            QCOMPARE(d->problems()->count(), 1);
            QCOMPARE(d->problems()->item(0)->text(),
                     QStringLiteral("2行目 1列目: 「x」は数値ではありません"));
            QVERIFY(!d->okButton()->isEnabled());
        }));
        QCOMPARE(f.ws().working.rowCount, 1);

        QByteArray many;
        for (int i = 0; i < 501; ++i) many += "10,0,5\n";
        f.messages.clear();
        // 501 lines are refused before any preview, with the import's caption on the message.
        QVERIFY(!importWithPreview(f, writeFile(f, "many.csv", many), [](PasteLegsDialog*) {}));
        QCOMPARE(int(f.messages.shown().size()), 1);
        QCOMPARE(f.messages.shown()[0].caption, QStringLiteral("測量データの取り込み"));
        QCOMPARE(f.messages.shown()[0].text,
                 QStringLiteral("501測点あります。1つのシートには500測点までしか入りません。"));
        QCOMPARE(f.ws().working.rowCount, 1);
    }
};

QTEST_MAIN(PasteLegsTest)
#include "paste_legs_test.moc"
