/*
 * Exercises the main window's edit commands (copy and paste, delete, insert, radial toggle,
 * back-sight, increase/decrease and conversion to traverse) through a MainWindowFixture, one fresh
 * fixture per test. The helpers at the top set the release-notice slot, fire actions, read grid
 * cells and drive the modal increase/decrease dialog from inside its own event loop. Messages are
 * captured by f.messages: answerNext queues the reply to the next message, and shown() lists what
 * appeared. Across these checks, rowCount is one more than the legs typed, and lineCount is
 * rowCount plus the open typing line.
 */
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>

#include "app/edit/increase_decrease_dialog.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {

// Label colours the radial checks compare against: red for a leg flagged as radial, black for any
// other.
const QColor kRed(255, 0, 0);
const QColor kBlack(Qt::black);

// Slot 10 asks before radial shots are released; every sheet gets the same.
void setReleaseNotice(Fixture& f, bool on) {
    f.ws().working.sys.setNumber(10, on ? 1 : 0);
    for (SurveySheet& s : f.ws().stored) s.sys.setNumber(10, on ? 1 : 0);
}

// Fires a command only after checking that its action exists and is enabled, putting the command's
// menu name in the failure text; a failed check returns from this helper only, so the calling test
// keeps running.
void trigger(Fixture& f, Command command) {
    QAction* a = f.window->action(command);
    QVERIFY2(a && a->isEnabled(), qPrintable(commandInfo(command).menuName));
    a->trigger();
}

QString cell(Fixture& f, int line, int col) { return f.grid()->cellText(line, col); }

// Joins a line's start and end labels, e.g. "2-3" for an ordinary third leg, or "1-3" once that
// leg is shot radially from station 1.
QString labels(Fixture& f, int line) {
    return cell(f, line, kColStart) + "-" + cell(f, line, kColEnd);
}

// Every value of every leg slot is a number, and no more than 500 legs are held.
bool sheetIsSound(const SurveySheet& s) {
    // The loop walks every entry in rows, not just the first rowCount, so entries past the count
    // must be finite too.
    if (s.rowCount < 1 || s.rowCount > kPointLimit) return false;
    for (const SurveyRow& r : s.rows)
        if (!std::isfinite(r.azimuth) || !std::isfinite(r.verticalAngle) ||
            !std::isfinite(r.slopeDistance))
            return false;
    return true;
}

// Opens "数値の増減" through its menu item and hands it to `drive` once it is up; whatever
// `drive` leaves open is cancelled.
void withIncreaseDecrease(Fixture& f, const std::function<void(IncreaseDecreaseDialog*)>& drive) {
    bool reached = false;
    // The zero-delay timer fires inside the dialog's modal event loop, which starts when the
    // action is triggered below; by then the active modal widget is the dialog.
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* dialog = qobject_cast<IncreaseDecreaseDialog*>(QApplication::activeModalWidget());
        // If the modal widget is something else, reached stays false and the check after the
        // trigger fails.
        if (!dialog) return;
        reached = true;
        // Offscreen windows are activated in the order they were shown; bring the dialog up.
        dialog->activateWindow();
        // A failed QTRY_COMPARE returns from this lambda, so drive is skipped.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
        drive(dialog);
        // Rejecting a dialog that is still shown ends its modal loop, which lets the trigger call
        // return.
        if (dialog->isVisible()) dialog->reject();
    });
    f.window->action(Command::IncreaseDecrease)->trigger();
    QVERIFY(reached);
}

// Types into an amount box and presses Enter there.
void enterAmount(AmountBox* box, const QString& text) {
    // setText replaces all of the box's text, so a remembered amount is overwritten before Enter
    // is sent.
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace

class EditCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void editCommandsAreOfferedAndPasteWaitsForACopy() {
        Fixture f;
        for (Command c : {Command::ToggleRadial, Command::ConvertToTraverse, Command::BackSight,
                          Command::IncreaseDecrease, Command::CopyRows, Command::InsertRows,
                          Command::DeleteRows})
            QVERIFY2(f.window->action(c)->isEnabled(), qPrintable(commandInfo(c).menuName));
        // Paste waits for a copy: both the menu action and the toolbar action "tb_harituke" start
        // disabled, while "tb_housya" is already enabled.
        QVERIFY(!f.window->action(Command::PasteRows)->isEnabled());
        auto* pasteButton = f.window->findChild<QAction*>(QStringLiteral("tb_harituke"));
        QVERIFY(pasteButton);
        QVERIFY(!pasteButton->isEnabled());
        QVERIFY(f.window->findChild<QAction*>(QStringLiteral("tb_housya"))->isEnabled());
    }

    void copyOnSheet1PastesIntoSheet2() {
        Fixture f;
        setReleaseNotice(f, true);
        f.typeLegs({"10", "1", "11", "20", "2", "22", "30", "3", "33"});
        f.grid()->setCurrent({3, kColVertical});
        // Ctrl+C in the entry box copies lines, not the box's text.
        QTest::keyClick(f.box(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(f.window->action(Command::PasteRows)->isEnabled());
        QVERIFY(f.window->findChild<QAction*>(QStringLiteral("tb_harituke"))->isEnabled());
        QCOMPARE(f.ws().working.rowCount, 4);  // copying changes nothing

        // Clicking tab 1 makes the second sheet active; stored[0] keeps the first sheet's legs.
        f.window->sheets()->onTabClicked(1);
        QCOMPARE(f.ws().activeSheet, 1);
        f.typeLegs({"100", "0", "5", "200", "0", "6"});
        f.grid()->setCurrent({2, kColAzimuth});

        // No to the release question leaves the sheet as it was.
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::No);
        QTest::keyClick(f.box(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(int(f.messages.shown().size()), 1);
        QCOMPARE(f.messages.shown()[0].text,
                 QStringLiteral("すべての放射は解除されます。貼り付け後、再度設定して下さい。\n\n"
                                "よろしいですか？"));
        QCOMPARE(f.messages.shown()[0].caption, QStringLiteral("貼り付け"));
        QCOMPARE(f.messages.shown()[0].buttons, MessageButtons::YesNo);
        // Two legs plus the first row: the declined paste changed nothing.
        QCOMPARE(f.ws().working.rowCount, 3);

        f.messages.clear();
        // With no reply queued this time, the paste is carried out.
        f.window->action(Command::PasteRows)->trigger();
        QCOMPARE(f.ws().working.rowCount, 4);
        QCOMPARE(f.grid()->lineCount(), 5);
        QCOMPARE(cell(f, 1, kColAzimuth), QStringLiteral("100.0"));
        QCOMPARE(cell(f, 2, kColAzimuth), QStringLiteral("30.0"));
        QCOMPARE(cell(f, 2, kColVertical), QStringLiteral("3.0"));
        QCOMPARE(cell(f, 2, kColSlope), QStringLiteral("33.00"));
        QCOMPARE(cell(f, 3, kColAzimuth), QStringLiteral("200.0"));
        QCOMPARE(labels(f, 3), QStringLiteral("2-3"));
        // The pasted line is selected with the columns of the copy.
        QCOMPARE(f.grid()->current(), (GridCell{2, kColVertical}));
        QCOMPARE(f.box()->text(), QStringLiteral("3.0"));
        QCOMPARE(f.grid()->item(1, kColVertical)->background().color(), SurveyGrid::kCurrentBack);
        // Sheet1 still has its own lines.
        QCOMPARE(f.ws().stored[0].rowCount, 4);
        // rows[1] is the first sheet's first leg, azimuth 10.
        QCOMPARE(f.ws().stored[0].rows[1].azimuth, 10.0);
    }

    void deleteWithTheCursorOnTheOpenLineRemovesTheLineAbove() {
        Fixture f;
        setReleaseNotice(f, false);
        // Only the open line: nothing happens.
        trigger(f, Command::DeleteRows);
        // Two lines means the first row and the open line, so delete left the grid as it was.
        QCOMPARE(f.grid()->lineCount(), 2);

        f.typeLegs({"10", "0", "11", "20", "0", "22", "30", "0", "33"});
        QCOMPARE(f.grid()->current(), (GridCell{4, kColAzimuth}));
        trigger(f, Command::DeleteRows);
        QVERIFY(f.messages.shown().empty());
        QCOMPARE(f.ws().working.rowCount, 3);
        QCOMPARE(f.grid()->lineCount(), 4);
        QCOMPARE(cell(f, 2, kColAzimuth), QStringLiteral("20.0"));
        QCOMPARE(cell(f, 3, kColAzimuth), QString());  // the open line waits for typing
        QCOMPARE(labels(f, 3), QStringLiteral("2-3"));
        QCOMPARE(f.grid()->current(), (GridCell{2, kColAzimuth}));
        QCOMPARE(f.box()->text(), QStringLiteral("20.0"));
        QCOMPARE(f.ws().commandInProgress, 0);

        // Down to the one data line above the open line, then nothing is left.
        f.grid()->setCurrent({1, kColSlope});
        f.grid()->selectRange(1, kColSlope, 2, kColSlope);
        trigger(f, Command::DeleteRows);
        QCOMPARE(f.grid()->lineCount(), 2);
        QCOMPARE(f.ws().working.rowCount, 1);
        QCOMPARE(cell(f, 1, kColSlope), QStringLiteral("0.00"));
        QCOMPARE(f.box()->text(), QStringLiteral("0.00"));
    }

    void deleteReadsTheSelectionFromTheCursor_data() {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("5 down to 7") << 5 << 7 << 2;
        QTest::newRow("7 up to 5") << 7 << 5 << 4;
    }
    void deleteReadsTheSelectionFromTheCursor() {
        QFETCH(int, cursor);
        QFETCH(int, end);
        QFETCH(int, cursorAfter);
        Fixture f;
        setReleaseNotice(f, true);
        for (int i = 1; i <= 9; ++i) f.typeLegs({"0", "0", "1"});
        // Azimuths are written straight into the working rows, so line n holds n; the grid shows
        // them once the delete redraws it.
        for (int i = 1; i <= 9; ++i) f.ws().working.rows[static_cast<std::size_t>(i)].azimuth = i;
        f.grid()->setCurrent({cursor, kColAzimuth});
        f.grid()->selectRange(cursor, kColAzimuth, end, kColSlope);
        trigger(f, Command::DeleteRows);
        // With the notice on, the question is shown under this caption.
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("行の削除"));
        QCOMPARE(f.ws().working.rowCount, 7);
        QCOMPARE(cell(f, 5, kColAzimuth), QStringLiteral("8.0"));
        QCOMPARE(f.grid()->current(), (GridCell{cursorAfter, kColAzimuth}));
    }

    void insertAboveASelectionMadeUpwards() {
        Fixture f;
        setReleaseNotice(f, false);
        // Seven legs give rowCount 8.
        for (int i = 1; i <= 7; ++i) f.typeLegs({"0", "0", "1"});
        for (int i = 1; i <= 7; ++i) f.ws().working.rows[static_cast<std::size_t>(i)].azimuth = i;
        f.grid()->setCurrent({6, kColSlope});
        f.grid()->selectRange(6, kColSlope, 4, kColAzimuth);
        trigger(f, Command::InsertRows);
        QCOMPARE(f.ws().working.rowCount, 11);
        QCOMPARE(cell(f, 4, kColAzimuth), QStringLiteral("0.0"));
        QCOMPARE(cell(f, 6, kColSlope), QStringLiteral("0.00"));
        QCOMPARE(cell(f, 7, kColAzimuth), QStringLiteral("4.0"));
        // The cursor and the upward selection keep their line numbers and now lie over the blank
        // rows.
        QCOMPARE(f.grid()->current(), (GridCell{6, kColSlope}));
        const SurveyGrid::Selection s = f.grid()->selection();
        QCOMPARE(s.lineFrom, 6);
        QCOMPARE(s.lineTo, 4);
        QCOMPARE(f.ws().commandInProgress, 0);
    }

    void radialSetAndReleasePaintTheLabels() {
        Fixture f;
        setReleaseNotice(f, true);  // radial set/release never asks
        // Four legs of 10 at 0, 90, 180 and 270 degrees trace a square.
        f.typeLegs({"0", "0", "10", "90", "0", "10", "180", "0", "10", "270", "0", "10"});
        f.messages.clear();

        f.grid()->setCurrent({3, kColVertical});
        trigger(f, Command::ToggleRadial);
        QCOMPARE(labels(f, 3), QStringLiteral("1-3"));
        QCOMPARE(f.grid()->labelColour(3), kRed);
        QCOMPARE(f.grid()->labelColour(2), kBlack);
        QCOMPARE(f.box()->text(), QStringLiteral("0.0"));
        QCOMPARE(f.grid()->current(), (GridCell{3, kColVertical}));

        // Ctrl+R on the next line shoots from the same station.
        f.grid()->setCurrent({4, kColAzimuth});
        // Ctrl+R in the entry box works as the menu toggle does.
        QTest::keyClick(f.box(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(labels(f, 4), QStringLiteral("1-4"));
        QCOMPARE(f.grid()->labelColour(4), kRed);

        f.grid()->setCurrent({3, kColAzimuth});
        trigger(f, Command::ToggleRadial);
        QCOMPARE(labels(f, 3), QStringLiteral("2-3"));
        QCOMPARE(f.grid()->labelColour(3), kBlack);
        QCOMPARE(labels(f, 4), QStringLiteral("1-4"));
        QCOMPARE(f.grid()->labelColour(4), kRed);

        // Line 1 and the open line are left alone.
        for (int line : {1, 5}) {
            f.grid()->setCurrent({line, kColAzimuth});
            trigger(f, Command::ToggleRadial);
            QCOMPARE(f.grid()->labelColour(line), kBlack);
        }
        QCOMPARE(labels(f, 5), QStringLiteral("4-5"));
        // The poor closure of a radial survey raises no warning during the command.
        QVERIFY(f.messages.shown().empty());
        QCOMPARE(f.ws().commandInProgress, 0);

        // Back-sight releases every radial shot.
        setReleaseNotice(f, false);
        f.grid()->setCurrent({2, kColAzimuth});
        trigger(f, Command::BackSight);
        QCOMPARE(cell(f, 2, kColAzimuth), QStringLiteral("270.0"));
        for (int line = 1; line <= 5; ++line) QCOMPARE(f.grid()->labelColour(line), kBlack);
    }

    void increaseDecreaseDialogAddsRemembersAndRefuses() {
        Fixture f;
        // The open two-leg survey would warn of its precision after every redraw.
        f.ws().working.sys.setNumber(11, 0);
        // Legs 355/5/20 and 10/-3/30.
        f.typeLegs({"355", "5", "20", "10", "-3", "30"});
        // The result taken now lets the check after the edit show that the map was redrawn.
        const QString precisionBefore = f.result(1);
        f.grid()->setCurrent({1, kColAzimuth});
        f.grid()->selectRange(1, kColAzimuth, 2, kColAzimuth);

        withIncreaseDecrease(f, [&](IncreaseDecreaseDialog* d) {
            AmountBox* azimuth = d->box(AmountField::Azimuth);
            AmountBox* vertical = d->box(AmountField::VerticalAngle);
            AmountBox* slope = d->box(AmountField::SlopeDistance);
            QCOMPARE(d->windowTitle(), QStringLiteral("数値の増減"));
            QCOMPARE(azimuth->text(), QStringLiteral("0.0"));
            QCOMPARE(slope->text(), QStringLiteral("0.00"));
            QVERIFY(azimuth->hasFocus());

            // Out of range: the remembered amount comes back, selected, and the focus stays.
            enterAmount(azimuth, "400");
            QCOMPARE(azimuth->text(), QStringLiteral("0.0"));
            QCOMPARE(azimuth->selectedText(), QStringLiteral("0.0"));
            QVERIFY(azimuth->hasFocus());
            // 10.04 is shown as 10.0; Enter moves the focus to the next box, and from the slope
            // box back to azimuth.
            enterAmount(azimuth, "10.04");
            QCOMPARE(azimuth->text(), QStringLiteral("10.0"));
            QVERIFY(vertical->hasFocus());
            enterAmount(vertical, "1");
            QVERIFY(slope->hasFocus());
            enterAmount(slope, "-0.5");
            QCOMPARE(slope->text(), QStringLiteral("-0.50"));
            QVERIFY(azimuth->hasFocus());

            // Leaving a box checks it as Enter does; a refused amount takes the focus back.
            vertical->setFocus();
            // 95 is refused for the vertical amount, so 1.0 comes back when the box loses focus.
            vertical->setText("95");
            slope->setFocus();
            QCOMPARE(vertical->text(), QStringLiteral("1.0"));
            // QTRY_VERIFY waits for the focus to return.
            QTRY_VERIFY(vertical->hasFocus());
            // Text that is no number counts as 0, as everywhere.
            vertical->setText("abc");
            slope->setFocus();
            QCOMPARE(vertical->text(), QStringLiteral("0.0"));
            enterAmount(vertical, "1");

            // Execute with amounts 10, 1 and -0.5.
            QTest::mouseClick(d->executeButton(), Qt::LeftButton);
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(cell(f, 1, kColAzimuth), QStringLiteral("5.0"));
        QCOMPARE(cell(f, 1, kColVertical), QStringLiteral("6.0"));
        QCOMPARE(cell(f, 1, kColSlope), QStringLiteral("19.50"));
        QCOMPARE(cell(f, 2, kColAzimuth), QStringLiteral("20.0"));
        QCOMPARE(cell(f, 2, kColVertical), QStringLiteral("-2.0"));
        QCOMPARE(f.ws().working.rows[1].azimuth, 5.0);
        // The cursor cell in dark blue with white text, the map redrawn.
        QTableWidgetItem* cursorCell = f.grid()->item(0, kColAzimuth);
        QCOMPARE(cursorCell->background().color(), QColor(0, 0, 128));
        QCOMPARE(cursorCell->foreground().color(), QColor(Qt::white));
        QCOMPARE(f.box()->text(), QStringLiteral("5.0"));
        QVERIFY(f.result(1) != precisionBefore);
        QCOMPARE(f.ws().dirty, 0);
        QVERIFY(f.messages.shown().empty());

        // The amounts come back next time; one that takes a leg to 90 degrees is refused
        // and changes nothing.
        withIncreaseDecrease(f, [&](IncreaseDecreaseDialog* d) {
            QCOMPARE(d->box(AmountField::Azimuth)->text(), QStringLiteral("10.0"));
            QCOMPARE(d->box(AmountField::VerticalAngle)->text(), QStringLiteral("1.0"));
            QCOMPARE(d->box(AmountField::SlopeDistance)->text(), QStringLiteral("-0.50"));
            enterAmount(d->box(AmountField::VerticalAngle), "84");
            QTest::mouseClick(d->executeButton(), Qt::LeftButton);
            QVERIFY(d->isVisible());
            QVERIFY(d->box(AmountField::Azimuth)->hasFocus());
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(int(f.messages.shown().size()), 1);
        QCOMPARE(f.messages.shown()[0].text,
                 QStringLiteral("増減する値が許容範囲を超えています。再入力してください。"));
        QCOMPARE(f.messages.shown()[0].caption, QStringLiteral("再入力"));
        QCOMPARE(f.messages.shown()[0].icon, MessageIcon::Warning);
        QCOMPARE(cell(f, 1, kColVertical), QStringLiteral("6.0"));

        // Refused amounts were remembered all the same; New forgets them.
        withIncreaseDecrease(f, [&](IncreaseDecreaseDialog* d) {
            QCOMPARE(d->box(AmountField::VerticalAngle)->text(), QStringLiteral("84.0"));
        });
        // Yes answers the question that newSheet raises.
        f.messages.answerNext(MessageAnswer::Yes);
        f.window->files()->newSheet();
        withIncreaseDecrease(f, [&](IncreaseDecreaseDialog* d) {
            QCOMPARE(d->box(AmountField::VerticalAngle)->text(), QStringLiteral("0.0"));
        });
    }

    void conversionOfAShotOntoThePreviousPointLeavesNoNaN() {
        Fixture f;
        setReleaseNotice(f, false);
        // Leg 2, shot from point 0, lands on point 1 but 17 m higher: a climb over no distance.
        f.typeLegs({"0", "0", "10", "0", "60", "20", "90", "0", "10"});
        f.grid()->setCurrent({2, kColAzimuth});
        trigger(f, Command::ToggleRadial);
        // After the toggle, leg 2 starts from station 0.
        QCOMPARE(labels(f, 2), QStringLiteral("0-2"));

        f.messages.clear();
        f.messages.answerNext(MessageAnswer::No);
        // Declining the conversion leaves leg 2 radial and red.
        trigger(f, Command::ConvertToTraverse);
        QCOMPARE(f.messages.shown()[0].text,
                 QStringLiteral(
                     "放射法による測量の箇所は全て前進法に変換されます。\n\nよろしいですか？"));
        QCOMPARE(f.messages.shown()[0].caption, QStringLiteral("前進法に変換"));
        QCOMPARE(f.grid()->labelColour(2), kRed);

        f.messages.answerNext(MessageAnswer::Yes);
        trigger(f, Command::ConvertToTraverse);
        // Both the working sheet and the stored first sheet must hold only finite values after the
        // conversion.
        QVERIFY(sheetIsSound(f.ws().working));
        QVERIFY(sheetIsSound(f.ws().stored[0]));
        QCOMPARE(f.ws().working.rowCount, 4);
        QCOMPARE(labels(f, 2), QStringLiteral("1-2"));
        QCOMPARE(f.grid()->labelColour(2), kBlack);
        // The converted leg reads 1-2, with a slope distance of 0.00 and a vertical angle of 0.0.
        QCOMPARE(cell(f, 2, kColSlope), QStringLiteral("0.00"));
        QCOMPARE(cell(f, 2, kColVertical), QStringLiteral("0.0"));
        QCOMPARE(f.grid()->current(), (GridCell{2, kColAzimuth}));
        // The text of results 0 to 3 must show no nan or inf, in any case.
        for (const QString& label : {f.result(0), f.result(1), f.result(2), f.result(3)})
            QVERIFY2(!label.contains("nan", Qt::CaseInsensitive) &&
                         !label.contains("inf", Qt::CaseInsensitive),
                     qPrintable(label));
    }
};

// QTEST_MAIN creates the application that the fixture needs; the moc include is required because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(EditCommandsTest)
#include "edit_commands_test.moc"
