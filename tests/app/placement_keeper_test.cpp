/*
 * Tests PlacementKeeper, which reads a string table of window state and twip position and size
 * into a widget with apply, then writes the widget back into the same table with record and
 * recordState. The keeper writes into the table t given to it, which the tests read afterwards.
 * The state sits in slot 5, and top, left, width and height sit in slots 6 to 9. Cases check that
 * a size round-trips, that the least size of 9000 × 6000 twips is enforced, that a first start is
 * centred, and how a maximized state is recorded.
 */
#include "app/common/placement_keeper.h"

#include <QtTest>
#include <string>

#include "app/common/twips.h"

using namespace kestrova;
using namespace kestrova::app;

namespace {

// Table slots used by the rule. The table helper fills the four geometry values into kTop to kTop
// + 3.
constexpr int kState = 5;
constexpr int kTop = 6;

// Builds a rule with a least size of 9000 × 6000 twips and the given non-client sizes.
// writesDefaults decides whether a first start writes its values back.
PlacementRule rule(double nonClientWidth, double nonClientHeight, bool writesDefaults) {
    PlacementRule r;
    r.stateSlot = kState;
    r.topSlot = kTop;
    r.minWidthTwips = 9000.0;
    r.minHeightTwips = 6000.0;
    r.nonClientWidthTwips = nonClientWidth;
    r.nonClientHeightTwips = nonClientHeight;
    r.writesDefaults = writesDefaults;
    return r;
}

WindowPlacement table(const char* state, const char* top, const char* left, const char* width,
                      const char* height) {
    // Starts from the default table, so every other slot keeps its default string.
    WindowPlacement t = defaultWindowPlacement();
    t[kState] = state;
    t[kTop] = top;
    t[kTop + 1] = left;
    t[kTop + 2] = width;
    t[kTop + 3] = height;
    return t;
}

}  // namespace

class PlacementKeeperTest : public QObject {
    Q_OBJECT

private slots:
    // What a start applies, a close records again: the numbers do not creep.
    void recordGivesBackWhatWasApplied_data() {
        // In each row the recorded size equals the applied one: 12000 × 7500 and 12120 × 8190 come
        // back unchanged. Only a size below the least, 3000 × 2000, comes back raised to 9000 ×
        // 6000.
        QTest::addColumn<double>("nonClientWidth");
        QTest::addColumn<double>("nonClientHeight");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("recordedWidth");
        QTest::addColumn<QString>("recordedHeight");
        QTest::newRow("window measured") << 0.0 << 0.0 << "12000"
                                         << "7500"
                                         << "12000"
                                         << "7500";
        QTest::newRow("inside area measured") << 120.0 << 690.0 << "12120"
                                              << "8190"
                                              << "12120"
                                              << "8190";
        QTest::newRow("below the least size") << 120.0 << 690.0 << "3000"
                                              << "2000"
                                              << "9000"
                                              << "6000";
    }
    void recordGivesBackWhatWasApplied() {
        QFETCH(double, nonClientWidth);
        QFETCH(double, nonClientHeight);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, recordedWidth);
        QFETCH(QString, recordedHeight);
        QWidget window;
        WindowPlacement t =
            table("0", "1500", "3000", width.toUtf8().constData(), height.toUtf8().constData());
        PlacementKeeper keeper(&window, t, rule(nonClientWidth, nonClientHeight, false), &window);
        keeper.apply();
        QVERIFY(!window.isMaximized());
        // Blanking the four slots shows that record writes them itself and does not merely leave
        // the old strings in place.
        t[kTop] = t[kTop + 1] = t[kTop + 2] = t[kTop + 3] = "";
        keeper.record();
        QCOMPARE(QString::fromStdString(t[kTop]), QStringLiteral("1500"));
        QCOMPARE(QString::fromStdString(t[kTop + 1]), QStringLiteral("3000"));
        QCOMPARE(QString::fromStdString(t[kTop + 2]), recordedWidth);
        QCOMPARE(QString::fromStdString(t[kTop + 3]), recordedHeight);
    }

    // A first start (no size yet) centres the least size on the screen; only a rule
    // that writes defaults puts that position and a normal "0" state into the table.
    void firstStartCentres() {
        for (const bool writes : {false, true}) {
            QWidget window;
            // State "1" with zero position and size is a first start, with no size yet.
            WindowPlacement t = table("1", "0", "0", "0", "0");
            PlacementKeeper keeper(&window, t, rule(0.0, 0.0, writes), &window);
            keeper.apply();
            QCOMPARE(window.width(), toPixelsX(&window, 9000.0));
            QCOMPARE(window.height(), toPixelsY(&window, 6000.0));
            QCOMPARE(t[kState], std::string(writes ? "0" : "1"));
            // Without writesDefaults, the zeros and the "1" state stay in the table.
            QCOMPARE(t[kTop] != "0", writes);
            QCOMPARE(t[kTop + 1] != "0", writes);
        }
    }

    // A maximized state is applied, kept in the table, and never recorded as a size.
    void maximizedIsNotRecorded() {
        QWidget window;
        WindowPlacement t = table("2", "1500", "3000", "12000", "7500");
        PlacementKeeper keeper(&window, t, rule(0.0, 0.0, true), &window);
        keeper.apply();
        QVERIFY(window.isMaximized());
        QCOMPARE(t[kState], std::string("2"));
        QVERIFY(!keeper.storedStateIsNormal());
        keeper.record();
        // record leaves the width at "12000" while the window is maximized.
        QCOMPARE(t[kTop + 2], std::string("12000"));
        window.setWindowState(Qt::WindowNoState);
        // Once the window is back to normal, recordState writes "0" and the stored state reads as
        // normal.
        keeper.recordState();
        QCOMPARE(t[kState], std::string("0"));
        QVERIFY(keeper.storedStateIsNormal());
    }
};

QTEST_MAIN(PlacementKeeperTest)
#include "placement_keeper_test.moc"
