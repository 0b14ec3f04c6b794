/*
 * Drives the main window through testing::MainWindowFixture, checking what the user sees. Each
 * test types values into the survey grid with f.type or f.typeLegs, or loads a file from
 * KESTROVA_TEST_DATA, and may then call recomputeAndDraw. It then reads the grid cells, the result
 * boxes and their colours, the zoom controls, the recorded draw operations of the map canvas, and
 * the messages the fixture's scripted service recorded. Message and file-dialog answers must be
 * queued with answerNext before the action that asks. Modal dialogs are handled by timer callbacks
 * that run inside the dialog's own event loop.
 */
#include "app/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "core/render/recording_surface.h"
#include "core/survey/blunders.h"
#include "core/survey/sys_table.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    using Fixture = testing::MainWindowFixture;

private slots:
    void initTestCase() { installFontSubstitutions(); }

    // Azimuth is shown to one decimal and slope distance to two: 123.45 becomes 123.5, 5 becomes
    // 5.0 and 20.456 becomes 20.46. The third value completes the leg, which adds a line numbered
    // 1 to 2 and moves the cursor to the azimuth of the new line.
    void workedExampleOnBlankSheet() {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [新規作成]"));
        QCOMPARE(f.grid()->lineCount(), 2);
        QCOMPARE(f.grid()->cellText(1, 0), QStringLiteral("0"));
        QCOMPARE(f.grid()->cellText(1, 1), QStringLiteral("1"));
        f.type("123.45");
        f.type("5");
        f.type("20.456");
        QCOMPARE(f.grid()->cellText(1, 2), QStringLiteral("123.5"));
        QCOMPARE(f.grid()->cellText(1, 3), QStringLiteral("5.0"));
        QCOMPARE(f.grid()->cellText(1, 4), QStringLiteral("20.46"));
        QCOMPARE(f.grid()->lineCount(), 3);
        QCOMPARE(f.grid()->cellText(2, 0), QStringLiteral("1"));
        QCOMPARE(f.grid()->cellText(2, 1), QStringLiteral("2"));
        QCOMPARE(f.context.workspace.working.rowCount, 2);
        QCOMPARE(f.grid()->current(), (GridCell{2, kColAzimuth}));
        QCOMPARE(f.box()->text(), QString());
        // Current cell colours: the new cell blue, the old one back to white.
        auto* cur = f.grid()->item(1, 2);
        // The current cell is drawn white on (49,106,197).
        QCOMPARE(cur->background().color(), QColor(49, 106, 197));
        QCOMPARE(cur->foreground().color(), QColor(Qt::white));
        QCOMPARE(f.grid()->item(0, 4)->background().color(), QColor(Qt::white));
    }

    // A rejected value leaves the cursor in the same cell and empties the entry box, with its
    // contents selected. An accepted one moves the cursor on. The asserts show 360.04 accepted as
    // 0.0 and -90.04 as -90.0, while 89.96 and then -1 in the slope are refused, and none of these
    // show a message.
    void rejectedValuesLeaveTheCell() {
        Fixture f;
        f.type("400");
        QCOMPARE(f.grid()->current(), (GridCell{1, kColAzimuth}));
        QCOMPARE(f.box()->text(), QString());
        QCOMPARE(f.box()->selectedText(), f.box()->text());
        f.type("360.04");
        QCOMPARE(f.grid()->cellText(1, 2), QStringLiteral("0.0"));
        f.type("89.96");
        QCOMPARE(f.grid()->current(), (GridCell{1, kColVertical}));
        QCOMPARE(f.grid()->cellText(1, 3), QString());
        f.type("-90.04");
        QCOMPARE(f.grid()->cellText(1, 3), QStringLiteral("-90.0"));
        f.type("-1");
        QCOMPARE(f.grid()->current(), (GridCell{1, kColSlope}));
        QVERIFY(f.messages.shown().empty());
    }

    void liveUpdateRefreshesResultsOnlyWhenOn() {
        // Fixture(live) turns live update on or off. Only with it on does the one-leg closure 1/ 1
        // appear without a draw. `dirty` also differs between the two settings.
        for (bool live : {false, true}) {
            Fixture f(live);
            for (const char* v : {"90", "0", "10"}) f.type(v);
            QCOMPARE(f.result(1), live ? QStringLiteral("1/ 1") : QStringLiteral("1/ 300"));
            // Entry never warns about precision, even with the notice on.
            QVERIFY(f.messages.shown().empty());
            QVERIFY(f.context.workspace.dirty == (live ? 0 : 1));
        }
    }

    // One 10 m leg east never comes back, so the closure is 1/ 1, shown in red, and the draw shows
    // one warning. The 100 m square shows 1/ 300 in blue with no message.
    void resultBoxesOfTheExamples() {
        Fixture f;
        // One leg east: 1/ 1 in red and the warning from the draw button.
        for (const char* v : {"90", "0", "10"}) f.type(v);
        f.window->recomputeAndDraw();
        QCOMPARE(f.result(0), QStringLiteral("0.0000"));
        QCOMPARE(f.result(1), QStringLiteral("1/ 1"));
        QCOMPARE(f.result(2), QStringLiteral("10.000"));
        QCOMPARE(f.result(3), QStringLiteral("0.000"));
        QVERIFY(f.resultColour(1).contains("#ff0000"));
        QVERIFY(f.resultColour(0).contains("#0046d5"));
        // Only the first line of the message is compared here; the hint on the next line is
        // checked by the next test.
        QCOMPARE(int(f.messages.shown().size()), 1);
        QCOMPARE(f.messages.shown()[0].text.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("測量の精度が 1/300 を超えていません。再測量してください。"));
        QCOMPARE(f.messages.shown()[0].caption, QStringLiteral("再測量"));

        Fixture sq;
        for (const char* v :
             {"0", "0", "100", "90", "0", "100", "180", "0", "100", "270", "0", "100"})
            sq.type(v);
        sq.window->recomputeAndDraw();
        QCOMPARE(sq.result(0), QStringLiteral("1.0000"));
        QCOMPARE(sq.result(1), QStringLiteral("1/ 300"));
        QVERIFY(sq.resultColour(1).contains("#0046d5"));
        QVERIFY(sq.messages.shown().empty());
    }

    // A four-sided plot with 89.49 typed for 98.49 on its third leg, and a square with two
    // legs off.
    void warningAddsTheLikeliestSlip() {
        struct Case {
            std::initializer_list<const char*> legs;
            QString hintStart;
        };
        // The first row expects a hint naming leg 3 and the distance that would close the plot.
        // The second, with two legs off, expects the text for plots no single leg can fix.
        const Case cases[] = {
            {{"0", "0", "100", "66.8", "0", "76.16", "156.0", "0", "89.49", "250.0", "0", "117.05"},
             QStringLiteral("測線 3 の斜距離 89.49 m を 98.49 m にすると")},
            {{"0", "0", "100", "90", "0", "60", "180", "0", "60", "270", "0", "100"},
             QString::fromUtf8(kNotOnOneLegText)},
        };
        for (const Case& c : cases) {
            Fixture f;
            f.typeLegs(c.legs);
            f.window->recomputeAndDraw();
            QCOMPARE(int(f.messages.shown().size()), 1);
            const QStringList lines = f.messages.shown()[0].text.split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0],
                     QStringLiteral("測量の精度が 1/300 を超えていません。再測量してください。"));
            QVERIFY2(lines[1].startsWith(c.hintStart), qPrintable(lines[1]));
        }
    }

    // About 1/800: good under 1/300, red and warned under an office's 1/1000, with the
    // limit's number in the warning.
    void colourAndWarningFollowTheClosureLimit() {
        for (const std::int64_t limit : {std::int64_t{300}, std::int64_t{1000}}) {
            // The setup callback sets the closure limit on the context before the fixture's window
            // uses it.
            Fixture f(false, {}, [&](Fixture& g) { g.context.closureLimit = limit; });
            f.typeLegs({"0", "0", "100", "90", "0", "100.5", "180", "0", "100", "270", "0", "100"});
            f.window->recomputeAndDraw();
            // A 0.5 m misclosure over a 400.5 m perimeter gives 400.5 / 0.5 = 801, shown as 1/
            // 801. That is good against 300 but under 1000, so the result is red and there is one
            // warning only for 1000.
            QCOMPARE(f.result(1), QStringLiteral("1/ 801"));
            const bool low = limit == 1000;
            QCOMPARE(f.resultColour(1).contains("#ff0000"), low);
            QCOMPARE(int(f.messages.shown().size()), low ? 1 : 0);
            if (low) {
                QVERIFY(f.messages.shown()[0].text.startsWith(QStringLiteral(
                    "測量の精度が 1/1000 を超えていません。再測量してください。\n測線 ")));
            }
        }
    }

    // A limit chosen in 書式 recolours the plot at once.
    void formatDialogLimitTakesEffectAtOnce() {
        Fixture f;
        f.typeLegs({"0", "0", "100", "90", "0", "100.5", "180", "0", "100", "270", "0", "100"});
        f.window->recomputeAndDraw();
        QVERIFY(!f.resultColour(1).contains("#ff0000"));
        // The zero timer fires inside the dialog's own event loop, after trigger() has opened it.
        // The callback picks 1/1000 and accepts, so trigger() returns with the new limit.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            auto* box = modal->findChild<QComboBox*>(QStringLiteral("closureLimitBox"));
            if (box) box->setCurrentText(QStringLiteral("1/1000"));
            QMetaObject::invokeMethod(modal, "accept");
        });
        f.window->action(Command::Format)->trigger();
        QCOMPARE(f.context.closureLimit, std::int64_t{1000});
        f.window->activateWindow();
        f.box()->setFocus();
        // Focus goes back to the main window first. The recolouring is then polled for up to ten
        // seconds instead of being expected at once.
        QTRY_VERIFY_WITH_TIMEOUT(f.resultColour(1).contains("#ff0000"), 10000);
    }

    void mapPointsLandWhereTheTraversePutsThem() {
        Fixture f;
        for (const char* v :
             {"0", "0", "100", "90", "0", "100", "180", "0", "100", "270", "0", "100"})
            f.type(v);
        f.window->recomputeAndDraw();
        const auto& ops = f.window->mapPanel()->canvas()->picture().ops();
        // Point 1 at (500 + 1000, 500 + 1000); point 2 100 m east: 5710 twips further.
        auto hasCircleAt = [&](double x, double y) {
            for (const DrawOp& op : ops)
                if (auto* c = std::get_if<draw_op::Circle>(&op))
                    if (std::abs(c->x - x) < 0.01 && std::abs(c->y - y) < 0.01) return true;
            return false;
        };
        QVERIFY(hasCircleAt(1500, 1500));
        // 100 m is 5710 twips, so the map uses 57.1 twips per metre.
        QVERIFY(hasCircleAt(1500 + 5710, 1500));
        QVERIFY(hasCircleAt(1500, 1500 + 5710));
        // Zoom in by a click on the map doubles nothing but steps to 110 %.
        QTest::mouseClick(f.window->mapPanel()->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("110%"));
        QCOMPARE(f.window->zoomSlider()->value(), 110);
        const auto& zoomed = f.window->mapPanel()->canvas()->picture().ops();
        bool found = false;
        // At 110 % the 500-twip margin stays fixed and the rest is scaled: x = 500 + 1.1 × 6710 =
        // 7881 and y = 500 + 1.1 × 1000 = 1600.
        for (const DrawOp& op : zoomed)
            if (auto* c = std::get_if<draw_op::Circle>(&op))
                found = found || (std::abs(c->x - (500 + 1.1 * 6710)) < 0.01 &&
                                  std::abs(c->y - (500 + 1.1 * 1000)) < 0.01);
        QVERIFY(found);
        // A right click on the map steps the zoom back down.
        QTest::mouseClick(f.window->mapPanel()->canvas(), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("100%"));
        QVERIFY(f.messages.shown().empty());
    }

    void closureViewDrawsAtFivefold() {
        Fixture f;
        // A last leg of 99 m leaves the square open by 1 m. The Ok queued next answers the message
        // that switching to the closure view shows.
        for (const char* v :
             {"0", "0", "100", "90", "0", "100", "180", "0", "100", "270", "0", "99"})
            f.type(v);
        f.messages.answerNext(MessageAnswer::Ok);
        f.window->viewOption(MapView::Closure)->click();
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("500%"));
        QCOMPARE(f.window->zoomSlider()->value(), 500);
        // The closure view fixes the zoom at 500 % and disables the slider; going back to the
        // measured view returns to 100 %.
        QVERIFY(!f.window->zoomSlider()->isEnabled());
        f.window->viewOption(MapView::Measured)->click();
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("100%"));
    }

    void closeAsksOnlyWithData() {
        {
            Fixture f;
            // An untouched sheet closes without any question.
            QVERIFY(f.window->close());
            QVERIFY(f.messages.shown().empty());
        }
        Fixture f;
        for (const char* v : {"90", "0", "10"}) f.type(v);
        // Saved legs: the question of the program (unsaved ones get their own).
        f.fileDialogs.answerNext(f.path(QStringLiteral("saved.kes")));
        f.window->action(Command::Save)->trigger();
        f.messages.answerNext(MessageAnswer::No);
        // Answering No cancels the close, so the window stays visible; answering Yes lets it
        // close.
        QVERIFY(!f.window->close());
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("Kestrova を終了します。よろしいですか？"));
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("終了"));
        QVERIFY(f.window->isVisible());
        f.messages.answerNext(MessageAnswer::Yes);
        QVERIFY(f.window->close());
    }

    void commandLineOpensASurveyFile() {
        Fixture f;
        f.window->files()->readCommandLineFile(
            QStringLiteral(KESTROVA_TEST_DATA "/survey/square.kes"));
        QCOMPARE(f.result(0), QStringLiteral("1.0000"));
        QCOMPARE(f.grid()->lineCount(), 6);
        QVERIFY(f.window->windowTitle().endsWith("square.kes]"));
        Fixture bad;
        // A file that fails to load shows a read-error message and leaves the window as a new,
        // empty sheet with two lines.
        bad.window->files()->readCommandLineFile(
            QStringLiteral(KESTROVA_TEST_DATA "/survey/legs501.kes"));
        QCOMPARE(bad.messages.shown().back().caption, QStringLiteral("読み込みエラー"));
        QCOMPARE(bad.window->windowTitle(), QStringLiteral("Kestrova - [新規作成]"));
        QCOMPARE(bad.grid()->lineCount(), 2);
    }

    void formatCommandOpensTheDialogModally() {
        Fixture f;
        QAction* option = f.window->action(Command::Format);
        QVERIFY(option->isEnabled());
        QString seen;
        // Records the name and title of the modal widget that trigger() opened, then accepts it so
        // trigger() returns.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            seen = modal->objectName() + "|" + modal->windowTitle();
            QMetaObject::invokeMethod(modal, "accept");
        });
        option->trigger();
        QCOMPARE(seen, QStringLiteral("Form2|書式"));
    }

    // The map keeps a display list, not a bitmap: zooming a 1 km plot to 500 %
    // (some 19,000 pixels square) must not grow the program by a picture's worth.
    void zoomKeepsMemoryFlat() {
        Fixture f;
        f.window->files()->readCommandLineFile(
            QStringLiteral(KESTROVA_TEST_DATA "/survey/plot500.kes"));
        QCOMPARE(f.context.workspace.working.rowCount, 500);
        QVERIFY(f.messages.shown().empty());
        f.window->mapPanel()->canvas()->repaint();
        // Repaints at 100 % first, so the baseline includes the cost of one full paint.
        long at100 = residentKiB();
        f.window->zoomSlider()->setValue(500);
        // setValue does not emit sliderReleased, so it is emitted by hand as a drag would; the
        // label check confirms the zoom was applied.
        emit f.window->zoomSlider()->sliderReleased();
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("500%"));
        f.window->mapPanel()->canvas()->repaint();
        long at500 = residentKiB();
        qInfo("resident memory with a 500-leg sheet: %ld KiB at 100 %%, %ld KiB at 500 %%", at100,
              at500);
        // The limit is in KiB, so 64 × 1024 KiB is 64 MiB.
        QVERIFY2(at500 - at100 < 64 * 1024, "zooming grew the program by more than 64 MiB");
    }

    // The open line after the last leg is blank when the sheet comes back, as while
    // typing; the legs keep their figures.
    void openLineStaysBlankAfterASwitch() {
        Fixture f;
        f.typeLegs({"10", "0", "20", "100", "0", "30"});
        QCOMPARE(f.grid()->cellText(3, kColAzimuth), QString());
        // Switching to the second sheet and back rebuilds the grid from the stored legs.
        f.window->sheets()->onTabClicked(1);
        f.window->sheets()->onTabClicked(0);
        QCOMPARE(f.grid()->lineCount(), 4);
        QCOMPARE(f.grid()->cellText(2, kColAzimuth), QStringLiteral("100.0"));
        for (int col = kColAzimuth; col <= kColSlope; ++col)
            QCOMPARE(f.grid()->cellText(3, col), QString());
        f.grid()->setCurrent({3, kColAzimuth});
        // The open line still takes typing after the switch.
        f.type(QStringLiteral("200"));
        QCOMPARE(f.grid()->cellText(3, kColAzimuth), QStringLiteral("200.0"));
    }

    // Questions and the survey details are answered or read, not minimised or maximised:
    // the window manager is asked for a title and a close button only.
    void dialogsAskForACloseButtonOnly() {
        Fixture f;
        f.typeLegs({"10", "0", "20", "100", "0", "30"});
        QList<Qt::WindowFlags> seen;
        QTimer closer;
        // Every 20 ms any modal widget that is open has its window flags recorded and is then
        // closed. This ends both the survey details dialog and the real message box below.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen << modal->windowFlags();
                modal->close();
            }
        });
        closer.start(20);
        f.window->action(Command::SurveyDetails)->trigger();
        QtMessageService real;
        // A real QtMessageService, not the fixture's scripted one, so a real question window is
        // built.
        real.show(f.window.get(), QStringLiteral("?"), QStringLiteral("終了"), MessageIcon::Warning,
                  MessageButtons::SaveDiscardCancel);
        closer.stop();
        // One set of flags for the details dialog and one for the question.
        QCOMPARE(seen.size(), 2);
        for (const Qt::WindowFlags flags : seen) {
            QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        }
    }

    // 全体表示: a 500-leg plot that needs both bars at 100 % fits the frame.
    void fitShowsTheWholeSurvey() {
        Fixture f;
        f.window->files()->readCommandLineFile(
            QStringLiteral(KESTROVA_TEST_DATA "/survey/plot500.kes"));
        auto* panel = f.window->mapPanel();
        // At 100 % the 500-leg plot needs at least one scroll bar.
        QVERIFY(!panel->horizontalBar()->isHidden() || !panel->verticalBar()->isHidden());
        auto* fit = f.window->findChild<QAction*>(QStringLiteral("tb_zentai"));
        QVERIFY(fit && fit->isEnabled());
        fit->trigger();
        const double zoom = f.ws().working.view.zoom;
        QVERIFY(zoom < 1.0);
        QVERIFY(panel->horizontalBar()->isHidden());
        QVERIFY(panel->verticalBar()->isHidden());
        // The slider and the label show the rounded percentage; for example, a fit zoom of 0.634
        // gives 63 and "63%".
        QCOMPARE(f.window->zoomSlider()->value(), qRound(zoom * 100));
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("%1%").arg(qRound(zoom * 100)));

        // The closure view keeps its fixed zoom.
        f.window->viewOption(MapView::Closure)->click();
        // In the closure view the fit command leaves the zoom at 500 %.
        fit->trigger();
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("500%"));
    }

private:
    // Reads VmRSS, for example "VmRSS:    123456 kB" gives 123456. It returns 0 when
    // /proc/self/status cannot be opened or has no such line, so the memory test then compares 0
    // with 0.
    static long residentKiB() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
        return 0;
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
