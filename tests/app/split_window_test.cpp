/*
 * Tests the split-survey command: a modal SplitWindow where the user picks a first and a second
 * point of a plot, sees a red preview on the map, may swap the points, and then writes the part
 * between them into a free sheet. withSplitWindow queues a zero-delay timer that finds the modal
 * window once the command opens it, hands it to a lambda and rejects it if still shown. The tests
 * read the point lists, the preview lines through sceneOf, the canvas overlay line, the shown
 * messages and the stored sheets, and check that Cancel or a refused split changes nothing.
 */
#include "app/split/split_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <set>

#include "../support/draw_scene.h"
#include "app/mapview/map_canvas.h"
#include "app/mapview/map_panel.h"
#include "app/sheets/sheet_tabs.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {

// The preview's lines are recognised by exact equality with this colour.
constexpr Colour kRed = 0x000000FF;

// Eight legs round a plot: points 0 .. 7, closing leg 8 and the open line 9.
void typeNinePointPlot(Fixture& f) {
    // Twenty-four values, three per leg (azimuth, vertical angle, slope distance).
    f.typeLegs({"80",  "0", "30", "100", "0", "30", "30",  "0", "33", "330", "0", "33",
                "280", "0", "30", "260", "0", "30", "210", "0", "33", "150", "0", "33"});
}

// The item data holds the point number, so the list is compared by points rather than by visible
// text or index.
std::vector<int> pointsOf(const QComboBox* list) {
    std::vector<int> points;
    for (int i = 0; i < list->count(); ++i) points.push_back(list->itemData(i).toInt());
    return points;
}

// The user picks the entry of `point`.
void choose(QComboBox* list, int point) {
    // Looks up the entry by point number; a point that is not offered fails the check.
    const int i = list->findData(point);
    QVERIFY(i >= 0);
    list->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so the
    // test emits it to act as the user's pick.
    emit list->activated(i);
}

// The lines of the map from point k to k + 1 drawn red by the last preview (the
// preview draws all n of them last).
std::set<int> redLines(const Fixture& f, int n) {
    // Takes the last n lines of the picture, line k being lines[size - n + k]; with 30 lines and n
    // = 9, k = 0 is lines[21].
    const auto scene = kestrova::testing::sceneOf(f.window->mapPanel()->canvas()->picture());
    std::set<int> reds;
    const auto& lines = scene.lines;
    // Fewer lines than n gives an empty set rather than reading before the start.
    if (lines.size() < static_cast<std::size_t>(n)) return reds;
    for (int k = 0; k < n; ++k)
        if (lines[lines.size() - static_cast<std::size_t>(n - k)].colour == kRed) reds.insert(k);
    return reds;
}

bool anyRedLine(const Fixture& f) {
    for (const auto& l :
         kestrova::testing::sceneOf(f.window->mapPanel()->canvas()->picture()).lines)
        if (l.colour == kRed) return true;
    return false;
}

// Runs the split command and hands its window to `drive` once it is up; whatever
// `drive` leaves open is cancelled. False when no split window came up.
bool withSplitWindow(Fixture& f, const std::function<void(SplitWindow*)>& drive) {
    // Stays false when the command shows no SplitWindow, for example when it refuses with a
    // message instead.
    bool reached = false;
    // The zero-delay timer fires from the event loop the modal window runs, so the lambda sees the
    // window once it is up.
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* window = qobject_cast<SplitWindow*>(QApplication::activeModalWidget());
        if (!window) return;
        reached = true;
        drive(window);
        // Whatever the lambda leaves open is rejected so that trigger can return.
        if (window->isVisible()) window->reject();
    });
    f.window->action(Command::SplitSurvey)->trigger();
    // When no modal window ran, this lets the queued timer fire now and find nothing, so reached
    // stays false.
    QApplication::processEvents();
    return reached;
}

}  // namespace

class SplitWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void needsTwoLinesAndAFreeSheet() {
        Fixture f;
        QVERIFY(f.window->action(Command::SplitSurvey)->isEnabled());
        // An empty plot opens no window and shows no message, though the action is enabled.
        QVERIFY(!withSplitWindow(f, [](SplitWindow*) {}));
        QVERIFY(f.messages.shown().empty());

        typeNinePointPlot(f);
        // One leg distance in every other sheet leaves no free sheet, so the split is refused with
        // a warning.
        for (int i = 1; i < kSheetCount; ++i) {
            SurveySheet& s = f.ws().stored[static_cast<std::size_t>(i)];
            s.rows[1].slopeDistance = 12.0;
        }
        const auto stored = f.ws().stored;
        QVERIFY(!withSplitWindow(f, [](SplitWindow*) {}));
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
        const auto& shown = f.messages.shown().front();
        QCOMPARE(shown.text, QStringLiteral("Sheetに空きがありません。測量図を分断するには１以上の"
                                            "Sheetの空きが必要です。"));
        QCOMPARE(shown.caption, QStringLiteral("測量図の分断"));
        QCOMPARE(shown.icon, MessageIcon::Warning);
        QCOMPARE(shown.buttons, MessageButtons::Ok);
        // The refusal leaves every other sheet exactly as copied before.
        for (int i = 1; i < kSheetCount; ++i)
            QVERIFY(f.ws().stored[static_cast<std::size_t>(i)] ==
                    stored[static_cast<std::size_t>(i)]);
    }

    void previewSwapAndSplit() {
        Fixture f;
        typeNinePointPlot(f);
        // Slot 10 set to 1 makes the split ask its radial question; the first one is answered No.
        f.ws().working.sys.setNumber(10, 1);
        f.grid()->setCurrent({3, kColAzimuth});  // leg 3 starts at point 2
        const SurveySheet before = f.ws().working;
        f.messages.answerNext(MessageAnswer::No);

        const bool reached = withSplitWindow(f, [&](SplitWindow* w) {
            QCOMPARE(w->objectName(), QStringLiteral("Form11"));
            QCOMPARE(w->windowTitle(), QStringLiteral("測量図の分断"));
            QCOMPARE(pointsOf(w->firstList()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
            QCOMPARE(w->firstList()->currentText(), QStringLiteral("測点 2"));
            QCOMPARE(w->firstPoint(), 2);
            QVERIFY(w->secondList()->isEnabled());
            QCOMPARE(w->secondPoint(), -1);
            // The second list leaves out the first point and its neighbours: with first point 2
            // that removes 1, 2 and 3.
            QCOMPARE(pointsOf(w->secondList()), (std::vector<int>{0, 4, 5, 6, 7}));
            QVERIFY(!w->swapButton()->isEnabled());
            QVERIFY(!w->splitButton()->isEnabled());
            QVERIFY(!f.window->mapPanel()->canvas()->overlayLine());

            choose(w->secondList(), 5);
            QVERIFY(w->swapButton()->isEnabled() && w->splitButton()->isEnabled());
            // With points 2 and 5 the red lines are 0, 1 and 5 to 8, the way round from 5 back to
            // 2, and a solid red cut line joins them.
            QCOMPARE(redLines(f, 9), (std::set<int>{0, 1, 5, 6, 7, 8}));
            const auto cut = f.window->mapPanel()->canvas()->overlayLine();
            QVERIFY(cut.has_value());
            QCOMPARE(cut->colour, kRed);
            QCOMPARE(cut->pen, PenStyle::Solid);

            // Another second point recolours; the earlier colouring does not pile up.
            const auto opsBefore = f.window->mapPanel()->canvas()->picture().ops().size();
            choose(w->secondList(), 6);
            QCOMPARE(redLines(f, 9), (std::set<int>{0, 1, 6, 7, 8}));
            // Recolouring replaces the preview, so the picture keeps the same number of drawing
            // operations.
            QCOMPARE(f.window->mapPanel()->canvas()->picture().ops().size(), opsBefore);
            choose(w->secondList(), 5);

            QTest::mouseClick(w->swapButton(), Qt::LeftButton);
            QCOMPARE(w->firstPoint(), 5);
            QCOMPARE(w->secondPoint(), 2);
            // After the swap the first point is 5, so 4, 5 and 6 are left out and the red lines
            // become 2, 3 and 4, the lines between 2 and 5.
            QCOMPARE(pointsOf(w->secondList()), (std::vector<int>{0, 1, 2, 3, 7}));
            QCOMPARE(redLines(f, 9), (std::set<int>{2, 3, 4}));

            // A new first point takes the colouring and the cut away until a second one.
            choose(w->firstList(), 1);
            QVERIFY(!anyRedLine(f));
            QVERIFY(!f.window->mapPanel()->canvas()->overlayLine());
            QVERIFY(!w->splitButton()->isEnabled());
            choose(w->firstList(), 5);
            choose(w->secondList(), 2);

            // No to the radial question: nothing written, the window stays.
            QTest::mouseClick(w->splitButton(), Qt::LeftButton);
            QVERIFY(w->isVisible());
            QVERIFY(isEmptySheet(f.ws().stored[1]));
            QCOMPARE(redLines(f, 9), (std::set<int>{2, 3, 4}));

            // The second click asks again; answered as the fixture answers by default, the split
            // runs and the window closes.
            QTest::mouseClick(w->splitButton(), Qt::LeftButton);
            QVERIFY(!w->isVisible());
        });
        QVERIFY(reached);

        const auto& shown = f.messages.shown();
        // Three messages: the question twice and the final report naming the sheet written.
        QCOMPARE(shown.size(), std::size_t{3});
        QCOMPARE(shown[0].text,
                 QStringLiteral("分断図のすべての放射は解除されます。再度設定して下さい。"
                                "\n\nよろしいですか？"));
        QCOMPARE(shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(shown[2].text, QStringLiteral("Sheet 2 に分断した測量図を作成しました。"));
        QCOMPARE(shown[2].caption, QStringLiteral("測量図の分断"));
        QCOMPARE(shown[2].icon, MessageIcon::Information);

        // Legs 3, 4 and 5 after the cut 5 -> 2, into Sheet2; Sheet1 as it was.
        const SurveySheet& made = f.ws().stored[1];
        // Sheet 2 gets five rows, the legs after the cut in rows 2 to 4 taken from rows 3 to 5 of
        // the plot.
        QCOMPARE(made.rowCount, 5);
        for (int i = 2; i <= 4; ++i)
            QCOMPARE(made.rows[static_cast<std::size_t>(i)].azimuth,
                     before.rows[static_cast<std::size_t>(i + 1)].azimuth);
        // (The save-only copy before the window zeroes the origin's row and clears the
        // rows past the sheet; the legs stay.)
        for (std::size_t k = 1; k <= static_cast<std::size_t>(before.rowCount); ++k)
            QVERIFY(f.ws().working.rows[k] == before.rows[k]);
        QCOMPARE(f.ws().working.rowCount, before.rowCount);
        // The split writes into sheet 1 without switching to it, and the preview and cut line are
        // taken away.
        QCOMPARE(f.ws().activeSheet, 0);
        QVERIFY(!anyRedLine(f));
        QVERIFY(!f.window->mapPanel()->canvas()->overlayLine());
    }

    void cancelLeavesEverything() {
        Fixture f;
        typeNinePointPlot(f);
        // Row 9, the open line, starts where the last measured leg ends, so the first point is 7.
        f.grid()->setCurrent({9, kColAzimuth});  // the open line: the last measured leg's start
        const auto stored = f.ws().stored;
        QVERIFY(withSplitWindow(f, [&](SplitWindow* w) {
            QCOMPARE(w->firstPoint(), 7);
            choose(w->secondList(), 3);
            QVERIFY(anyRedLine(f));
            QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        }));
        // Cancel removes the preview and the cut, shows nothing and writes into no sheet.
        QVERIFY(!anyRedLine(f));
        QVERIFY(!f.window->mapPanel()->canvas()->overlayLine());
        QVERIFY(f.messages.shown().empty());
        for (int i = 1; i < kSheetCount; ++i)
            QVERIFY(f.ws().stored[static_cast<std::size_t>(i)] ==
                    stored[static_cast<std::size_t>(i)]);
    }

    void closureViewGivesTheZoomFromBefore() {
        Fixture f;
        typeNinePointPlot(f);
        // Slot 10 at 0 lets the split go ahead without asking.
        f.ws().working.sys.setNumber(10, 0);             // no question
        // A sheet with a file name but no legs still counts as free, and the split clears the
        // name.
        f.ws().stored[1].fileName = "/plots/empty.kes";  // free, though once saved
        f.window->recomputeAndDraw();
        // One click on the picture zooms the measured view from 100% to 110%.
        emit f.window->mapPanel()->pictureClicked(Qt::LeftButton);  // zoom in to 110 %
        QCOMPARE(f.ws().working.view.zoom, 1.1);
        f.window->viewOption(MapView::Closure)->click();
        QVERIFY(withSplitWindow(f, [&](SplitWindow* w) {
            choose(w->firstList(), 0);
            choose(w->secondList(), 4);
            // Point 0 sits in the middle of the closure view, in red with its ring.
            QCOMPARE(redLines(f, 9), (std::set<int>{4, 5, 6, 7, 8}));
            QTest::mouseClick(w->splitButton(), Qt::LeftButton);
        }));
        // The new sheet takes the measured view's zoom of 1.1, not the closure view's zoom shown
        // while splitting.
        QCOMPARE(f.ws().stored[1].view.zoom, 1.1);
        QCOMPARE(f.ws().stored[1].fileName, std::string());
        QCOMPARE(f.window->sheetTabs()->tab(1)->toolTip(), QStringLiteral("[ no file ]"));
        QCOMPARE(f.ws().stored[1].rowCount, 6);  // the cut 0 -> 4, legs 5 .. 8, the open line
        QVERIFY(f.messages.shown().back().text.startsWith(QStringLiteral("Sheet 2 ")));
    }

    // The split writes into another sheet: its step is that sheet's, and undoing it
    // there leaves a blank sheet with the figures of a blank sheet.
    void theStepBelongsToTheSheetWritten() {
        Fixture f;
        // The figures of a blank sheet, kept to compare with sheet 1 after its split is undone.
        const QString blankArea = f.result(0);
        const QString blankPrecision = f.result(1);
        typeNinePointPlot(f);
        f.ws().working.sys.setNumber(10, 0);  // no radial question
        f.window->recomputeAndDraw();
        const std::string typedStep = f.window->history().undoName(0);
        QVERIFY(withSplitWindow(f, [&](SplitWindow* w) {
            choose(w->firstList(), 1);
            choose(w->secondList(), 3);
            QTest::mouseClick(w->splitButton(), Qt::LeftButton);
        }));
        QVERIFY(!isEmptySheet(f.ws().stored[1]));
        // Sheet 0's last step is still the typing; the split's step is recorded on sheet 1.
        QCOMPARE(f.window->history().undoName(0), typedStep);
        QCOMPARE(QString::fromStdString(f.window->history().undoName(1)),
                 QStringLiteral("測量図の分断"));

        f.window->sheets()->onTabClicked(1);
        f.window->recomputeAndDraw();
        QVERIFY(f.result(0) != blankArea);
        // Undo on sheet 1 takes it back to blank, and the shown figures match a blank sheet at
        // once, before any recompute.
        f.window->historyControl()->undo();
        QVERIFY(isEmptySheet(f.ws().working));
        QCOMPARE(f.result(0), blankArea);
        QCOMPARE(f.result(1), blankPrecision);
        QCOMPARE(f.result(2), QStringLiteral("0.000"));
        f.window->recomputeAndDraw();
        QCOMPARE(f.result(0), blankArea);
        f.window->historyControl()->redo();
        QVERIFY(f.result(0) != blankArea);  // the redo computes the sheet again
    }

    void threeLegsOfferNoSecondPoint() {
        Fixture f;
        // A triangle: every point's neighbours are the other two points, so no second point is
        // left to offer.
        f.typeLegs({"0", "0", "20", "120", "0", "20", "240", "0", "20"});
        QVERIFY(withSplitWindow(f, [&](SplitWindow* w) {
            for (int s : {0, 1, 2}) {
                choose(w->firstList(), s);
                QCOMPARE(w->secondList()->count(), 0);
                // With no second point the swap and split buttons stay disabled for every first
                // point.
                QVERIFY(!w->swapButton()->isEnabled() && !w->splitButton()->isEnabled());
            }
        }));
    }
};

QTEST_MAIN(SplitWindowTest)
#include "split_window_test.moc"
