/*
 * Drives the survey statistics window of a fully built main window. Each case fills or types
 * survey legs, opens the window through its menu command, and reads its figure labels and texts,
 * the display list of its profile picture and its list of slip hints. withStatistics sets a
 * zero-delay timer before triggering the command, so the checks run while the window is modal, and
 * then closes it with OK. The helpers figure, opsOf and markers read values out of the open
 * window. Cases also check what opening does to the sheet: it is computed, the result boxes
 * follow, and no value changes.
 */
#include "app/statistics/statistics_window.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>

#include "core/edit/grid_entry.h"
#include "core/render/recording_surface.h"
#include "core/survey/blunders.h"
#include "core/survey/numbers.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Opens "測量詳細ﾃﾞｰﾀ" through its menu item and hands it to `drive` once it is up; its OK
// closes it afterwards.
void withStatistics(Fixture& f, const std::function<void(StatisticsWindow*)>& drive) {
    bool reached = false;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* w = qobject_cast<StatisticsWindow*>(QApplication::activeModalWidget());
        if (!w) return;
        reached = true;
        drive(w);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        // OK must hide the window, or the modal loop started by the trigger below would not end.
        QVERIFY(!w->isVisible());
    });
    f.window->action(Command::SurveyDetails)->trigger();
    QVERIFY(reached);
}

QString figure(StatisticsWindow* w, const char* label) {
    // A label that is absent yields a readable "<no …>" text instead of at(-1), so a failing
    // QCOMPARE shows which label went missing.
    const int i = static_cast<int>(w->figureLabels().indexOf(u(label)));
    return i < 0 ? QStringLiteral("<no %1>").arg(u(label)) : w->figureTexts().at(i);
}

template <typename Op>
std::vector<Op> opsOf(const StatisticsWindow* w) {
    std::vector<Op> found;
    // Keeps only the variants holding Op, in display-list order, so indexes such as lines[1]
    // follow drawing order.
    for (const DrawOp& op : w->profile()->picture().ops())
        if (const auto* o = std::get_if<Op>(&op)) found.push_back(*o);
    return found;
}

// The outer ring of each point marker.
std::vector<draw_op::Circle> markers(const StatisticsWindow* w) {
    std::vector<draw_op::Circle> outer;
    // Only circles whose radius equals exactly 30.0 count, so every other circle in a marker is
    // left out.
    for (const auto& c : opsOf<draw_op::Circle>(w))
        if (c.radius == 30.0) outer.push_back(c);
    return outer;
}

}  // namespace

// Each slot builds its own MainWindowFixture, so no sheet, message or grid state carries over
// between cases.
class StatisticsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void blankSheetShowsZerosAndAxesOnly() {
        Fixture f;
        QAction* item = f.window->action(Command::SurveyDetails);
        QVERIFY(item->isEnabled());
        QCOMPARE(item->text(), u("測量詳細ﾃﾞｰﾀの表示(&I)"));
        withStatistics(f, [&](StatisticsWindow* w) {
            QCOMPARE(w->windowTitle(), u("測量詳細ﾃﾞｰﾀ"));
            QCOMPARE(w->figureLabels(),
                     QStringList({u("測点数"), u("面積"), u("測量精度"), u("Ｘ座標誤差"),
                                  u("Ｙ座標誤差"), u("方位誤差"), u("距離誤差"), u("総斜距離"),
                                  u("総水平距離"), u("最大高低角"), u("最小高低角"),
                                  u("平均高低角"), u("最高位置"), u("最低位置")}));
            // With no legs, every figure is zero except the precision, which the blank sheet
            // already shows as "1/ 300".
            QCOMPARE(w->figureTexts(), QStringList({"0", "0.000000", "1/ 300", "0.000000",
                                                    "0.000000", "0.000", "0.000", "0.000", "0.000",
                                                    "0.000", "0.000", "0.000", "0.000", "0.000"}));
            const auto lines = opsOf<draw_op::Line>(w);
            // An empty sheet draws just the two axis lines and no markers or numbers.
            QCOMPARE(lines.size(), std::size_t(2));
            QCOMPARE(lines[0].x1, 450.0);
            QCOMPARE(lines[1].y1, 2805.0 - 300.0);
            QVERIFY(opsOf<draw_op::Circle>(w).empty());
            QVERIFY(opsOf<draw_op::Text>(w).empty());
            QCOMPARE(w->profile()->objectName(), QStringLiteral("Picture1"));
        });
    }

    // Live update is off: the leg was only entered, and the window must not show the
    // figures of the blank sheet before it.
    void oneLegEnteredWithoutADrawIsComputedFirst() {
        Fixture f;
        f.typeLegs({"0", "0", "100"});
        // The fixture's default turns live update off, so typing a leg only marks the sheet dirty
        // and result box 3 keeps "0.000".
        QVERIFY(f.ws().dirty);
        QCOMPARE(f.result(3), QStringLiteral("0.000"));
        withStatistics(f, [&](StatisticsWindow* w) {
            QCOMPARE(figure(w, "測点数"), QStringLiteral("1"));
            QCOMPARE(figure(w, "Ｙ座標誤差"), QStringLiteral("100.000000"));
            QCOMPARE(figure(w, "方位誤差"), QStringLiteral("180.000"));
            QCOMPARE(figure(w, "距離誤差"), QStringLiteral("100.000"));
            QCOMPARE(figure(w, "総水平距離"), QStringLiteral("100.000"));
            const auto points = markers(w);
            // One leg gives two markers, its start and its end, both at the same y because its
            // vertical angle is 0.
            QCOMPARE(points.size(), std::size_t(2));
            QCOMPARE(points[0].x, 450.0);
            QCOMPARE(points[0].y, 1302.5);
            QCOMPARE(points[1].x, 6575.0);
            QCOMPARE(points[1].y, 1302.5);
            // The picture on screen shows the profile line, not only its display list.
            const QImage shown = w->profile()->grab().toImage();
            int profilePixels = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixelColor(x, y) == QColor(98, 83, 52)) ++profilePixels;
            QVERIFY2(profilePixels > 100, qPrintable(QString::number(profilePixels)));
        });
        // Opening the window computed the sheet, which cleared dirty and updated result box 3.
        QVERIFY(!f.ws().dirty);
        QCOMPARE(f.result(3), QStringLiteral("100.000"));  // the result boxes followed
        QVERIFY(f.messages.shown().empty());               // quietly: no precision warning
    }

    void heightIsCutToWholeCentimetresDownwards() {
        Fixture f;
        SurveyRow& leg = f.ws().working.rows[1];
        leg.azimuth = 90;
        leg.verticalAngle = -30;
        leg.slopeDistance = 10.008;  // a height of -5.004
        f.ws().working.rowCount = 2;
        f.ws().dirty = true;
        withStatistics(f, [&](StatisticsWindow* w) {
            // The height of -5.004 is cut downwards to whole centimetres, giving -5.010 and not
            // the -5.000 a cut toward zero would give.
            QCOMPARE(figure(w, "最低位置"), QStringLiteral("-5.010"));
            QCOMPARE(figure(w, "最高位置"), QStringLiteral("0.000"));
            QCOMPARE(figure(w, "最小高低角"), QStringLiteral("-30.000"));
            // The only angle is -30, yet the expected average is +30.000.
            QCOMPARE(figure(w, "平均高低角"), QStringLiteral("30.000"));
        });
    }

    // A four-sided plot with one slip: the hints name its leg and field, and picking one
    // puts the grid cursor on that value without changing anything.
    void hintsOfASlipMoveTheGridCursorToTheirValue() {
        // A line of 0 means the expected leg is taken from the first hint, because a tie between
        // two legs makes the leg itself unpredictable; start is the prefix that the first hint's
        // text must begin with.
        struct Case {
            const char* name;
            std::initializer_list<const char*> legs;
            std::int64_t limit;
            int line;
            int col;
            const char* start;
        };
        const Case cases[] = {
            {"digits swapped",
             {"0", "0", "100", "66.8", "0", "76.16", "156.0", "0", "89.49", "250.0", "0", "117.05"},
             300,
             3,
             kColSlope,
             "測線 3 の斜距離 89.49 m を 98.49 m"},
            {"back-bearing",
             {"0", "0", "100", "66.8", "0", "76.16", "336.0", "0", "98.49", "250.0", "0", "117.05"},
             300,
             3,
             kColAzimuth,
             "測線 3 の方位角"},
            {"1/800 against 1/1000",
             {"0", "0", "100", "90", "0", "100.5", "180", "0", "100", "270", "0", "100"},
             1000,
             0,  // legs 2 and 4 are alike
             kColSlope,
             "測線 "},
        };
        for (const Case& c : cases) {
            // The closure limit goes in through the hook that runs before the window is made, so
            // the window is built with that limit.
            Fixture f(false, {}, [&](Fixture& g) { g.context.closureLimit = c.limit; });
            f.typeLegs(c.legs);
            f.window->recomputeAndDraw();
            f.messages.clear();
            f.grid()->setCurrent({1, kColAzimuth});
            const SurveySheet before = f.ws().working;
            bool listed = false;
            withStatistics(f, [&](StatisticsWindow* w) {
                QListWidget* list = w->blunderList();
                QVERIFY2(list && list->isVisible(), c.name);
                QCOMPARE(w->findChild<QLabel*>(QStringLiteral("blunderHeading"))->text(),
                         QStringLiteral("誤りの候補"));
                QVERIFY(list->count() >= 1 && list->count() <= 3);
                // Opening picks nothing.
                QCOMPARE(f.grid()->current().line, 1);
                // The third case has legs 2 and 4 alike, so it takes the leg that the search put
                // first.
                const int line = c.line ? c.line : w->blunderSearch().hints.front().leg;
                QListWidgetItem* first = list->item(0);
                QVERIFY2(first->text().startsWith(QString::fromUtf8(c.start)),
                         qPrintable(first->text()));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(first).center());
                QCOMPARE(f.grid()->current().line, line);
                QCOMPARE(f.grid()->current().col, c.col);
                // Selecting the hint also loads that cell's text into the entry box.
                QCOMPARE(f.box()->text(), f.grid()->cellText(line, c.col));
                listed = true;
            });
            QVERIFY2(listed, c.name);
            // Rows 0 through rowCount are compared, so a hint click that wrote any azimuth or
            // slope distance would be caught.
            for (int k = 0; k <= before.rowCount; ++k) {
                const auto i = static_cast<std::size_t>(k);
                QCOMPARE(f.ws().working.rows[i].azimuth, before.rows[i].azimuth);
                QCOMPARE(f.ws().working.rows[i].slopeDistance, before.rows[i].slopeDistance);
            }
            QVERIFY(f.messages.shown().empty());
        }
    }

    void noHintSectionForAClosedPlotAndOneLineWhenNoLegWillDo() {
        Fixture closed;
        // This is a closed square, so there are no slips and neither the list nor its heading is
        // created.
        closed.typeLegs({"0", "0", "100", "90", "0", "100", "180", "0", "100", "270", "0", "100"});
        withStatistics(closed, [&](StatisticsWindow* w) {
            QVERIFY(!w->blunderList());
            QVERIFY(!w->findChild<QLabel*>(QStringLiteral("blunderHeading")));
        });

        Fixture twoSlips;
        twoSlips.typeLegs({"0", "0", "100", "90", "0", "60", "180", "0", "60", "270", "0", "100"});
        twoSlips.grid()->setCurrent({1, kColAzimuth});
        withStatistics(twoSlips, [&](StatisticsWindow* w) {
            QListWidget* list = w->blunderList();
            QVERIFY(list);
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), QString::fromUtf8(kNotOnOneLegText));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(0)).center());
            QCOMPARE(twoSlips.grid()->current().line, 1);
        });
    }

    void fullSheetCountsAllFiveHundredLegs() {
        Fixture f;
        SurveySheet& sheet = f.ws().working;
        // This gives azimuths of 7k modulo 360, vertical angles from -5 to 5 and a slope distance
        // of 3, so the 500 legs total 1500.000.
        for (int k = 1; k <= kPointLimit; ++k) {
            SurveyRow& r = sheet.rows[static_cast<std::size_t>(k)];
            r.azimuth = (k * 7) % 360;
            r.verticalAngle = (k % 11) - 5;
            r.slopeDistance = 3;
        }
        sheet.rowCount = kPointLimit;
        f.ws().dirty = true;
        withStatistics(f, [&](StatisticsWindow* w) {
            QCOMPARE(figure(w, "測点数"), QStringLiteral("500"));
            QCOMPARE(figure(w, "総斜距離"), QStringLiteral("1500.000"));
            // There are 501 markers: one for the start point and one for the end of each of the
            // 500 legs.
            QCOMPARE(markers(w).size(), std::size_t(501));
            // Numbers under every tenth point, the last at 490 (point 500 closes the line).
            const auto texts = opsOf<draw_op::Text>(w);
            QCOMPARE(texts.back().text, std::string(" 490"));
        });
    }
};

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
