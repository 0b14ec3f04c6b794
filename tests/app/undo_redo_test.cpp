#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <chrono>
#include <memory>
#include <thread>

#include "app/entry/survey_grid.h"
#include "app/print/print_window.h"
#include "core/files/survey_files.h"
#include "core/workspace/recovery.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {

QAction* undoAction(Fixture& f) { return f.window->action(Command::Undo); }
QAction* redoAction(Fixture& f) { return f.window->action(Command::Redo); }

void pressInBox(Fixture& f, Qt::KeyboardModifiers modifiers) {
    f.box()->setFocus();
    QTest::keyClick(f.box(), Qt::Key_Z, modifiers);
}

// The sheet-set file of the fixture's own recovery ("recovery-<pid>-<start>-<random>.kws").
QString ownRecovery(const Fixture& f) {
    const QStringList found =
        QDir(f.dir.path()).entryList({QStringLiteral("recovery-%1-*.kws").arg(::getpid())});
    return found.size() == 1 ? f.path(found.front()) : QString();
}

// The fixture's own recovery files.
RecoveryFiles recoveryOf(const Fixture& f) {
    QString sheets = ownRecovery(f);
    sheets.chop(4);
    return {sheets.toStdString() + ".kws", sheets.toStdString() + ".state", {}};
}

// The georeference the killed program's Sheet4 had.
Georeference crashedPlacement() {
    Georeference g;
    g.station = 1;
    g.latLon = {35.68, 139.70};
    g.declination = -7.05;
    return g;
}

// The recovery a killed program left: legs on Sheet1 and Sheet4, Sheet4 shown and
// georeferenced. Returns the folder holding it.
QString abandonedRecovery() {
    Fixture crashed;
    crashed.typeLegs({"10", "0", "20", "100", "0", "30"});
    crashed.window->sheets()->onTabClicked(3);
    crashed.typeLegs({"45", "0", "12"});
    const HistoryController::Snapshot before = crashed.window->historyControl()->snapshot();
    crashed.ws().working.georef = crashedPlacement();
    crashed.window->historyControl()->record(before, QStringLiteral("位置情報の設定"));
    crashed.window->historyControl()->writeRecoveryNow();
    if (ownRecovery(crashed).isEmpty()) return {};
    crashed.dir.setAutoRemove(false);
    return crashed.dir.path();
    // The window goes without closing, as a killed program does.
}

// Puts the recovery into the fixture's program folder as another process left it: this
// test's own process has the same id.
bool leaveRecoveryIn(Fixture& f, const QString& left) {
    const QString own = QString::number(::getpid());
    for (const QString& name : QDir(left).entryList({QStringLiteral("recovery-*")})) {
        QString other = name;
        other.replace(own, QStringLiteral("999999999"));
        if (!QFile::copy(left + "/" + name, f.path(other))) return false;
    }
    return true;
}

}  // namespace

class UndoRedoTest : public QObject {
    Q_OBJECT

private slots:
    void deleteRowsIsUndoneWithItsCursor() {
        Fixture f;
        QVERIFY(!undoAction(f)->isEnabled());
        QVERIFY(!redoAction(f)->isEnabled());
        f.typeLegs({"10", "0", "20", "100", "0", "30", "200", "0", "40", "300", "0", "25"});
        const SurveySheet typed = f.ws().working;
        QCOMPARE(undoAction(f)->toolTip(), QStringLiteral("元に戻す: 値の入力"));

        f.grid()->setCurrent({2, kColAzimuth});
        f.grid()->selectRange(2, kColAzimuth, 3, kColSlope);
        f.window->action(Command::DeleteRows)->trigger();
        QCOMPARE(f.ws().working.rowCount, 3);
        QCOMPARE(undoAction(f)->toolTip(), QStringLiteral("元に戻す: 行の削除"));

        // Ctrl+Z where the user types: nothing typed, so the sheet's history takes it.
        f.grid()->setCurrent({1, kColSlope});
        pressInBox(f, Qt::ControlModifier);
        QCOMPARE(f.ws().working.rowCount, typed.rowCount);
        QVERIFY(f.ws().working.rows == typed.rows);
        QCOMPARE(f.grid()->current().line, 2);
        QCOMPARE(f.grid()->cellText(3, kColAzimuth), QStringLiteral("200.0"));
        QVERIFY(redoAction(f)->isEnabled());
        QCOMPARE(redoAction(f)->toolTip(), QStringLiteral("やり直し: 行の削除"));

        pressInBox(f, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.ws().working.rowCount, 3);
        QVERIFY(!redoAction(f)->isEnabled());
    }

    void typingIsUndoneBeforeTheSheet() {
        Fixture f;
        f.typeLegs({"10", "0", "20"});
        const SurveySheet typed = f.ws().working;
        f.box()->setFocus();
        f.box()->selectAll();
        QTest::keyClicks(f.box(), QStringLiteral("123"));
        pressInBox(f, Qt::ControlModifier);
        QVERIFY(f.box()->text() != QStringLiteral("123"));
        QVERIFY(f.ws().working.rows == typed.rows);  // the typing went, the leg stayed
    }

    void unsavedFollowsUndoAndHistoriesStayWithTheirSheets() {
        Fixture f;
        f.typeLegs({"10", "0", "20", "100", "0", "30"});
        QVERIFY(f.window->history().unsaved(0));
        f.fileDialogs.answerNext(f.path(QStringLiteral("a.kes")));
        f.window->action(Command::Save)->trigger();
        QVERIFY(!f.window->history().unsaved(0));
        f.type(QStringLiteral("200"));
        QVERIFY(f.window->history().unsaved(0));
        f.window->historyControl()->undo();
        QVERIFY(!f.window->history().unsaved(0));  // back at what the file holds

        f.type(QStringLiteral("250"));
        f.window->sheets()->onTabClicked(1);
        QVERIFY(!undoAction(f)->isEnabled());
        f.typeLegs({"45", "0", "10"});
        f.window->sheets()->onTabClicked(0);
        QVERIFY(undoAction(f)->isEnabled());
        f.window->historyControl()->undo();
        QCOMPARE(f.ws().working.rows[3].azimuth, 0.0);
        f.window->sheets()->onTabClicked(1);
        f.window->historyControl()->undo();
        f.window->historyControl()->undo();
        f.window->historyControl()->undo();
        QCOMPARE(f.ws().working.rowCount, 1);
        QVERIFY(!undoAction(f)->isEnabled());
    }

    void newIsAStepLikeAnyOther() {
        Fixture f;
        f.typeLegs({"10", "0", "20"});
        const SurveySheet typed = f.ws().working;
        f.window->action(Command::New)->trigger();  // the scripted question says Yes
        QCOMPARE(f.ws().working.rowCount, 1);
        QCOMPARE(undoAction(f)->toolTip(), QStringLiteral("元に戻す: 新規作成"));
        f.window->historyControl()->undo();
        QVERIFY(f.ws().working.rows == typed.rows);
        QCOMPARE(f.ws().working.rowCount, typed.rowCount);
    }

    // The print window writes layout slots that are saved with the survey: its opening is
    // one step, and the recovery holds what it wrote.
    void printWindowEditsAreOneStep() {
        Fixture f;
        f.typeLegs({"10", "0", "20", "100", "0", "30"});
        QCOMPARE(f.ws().working.sys.number(16), 1.0);
        bool reached = false;
        QTimer::singleShot(0, f.window.get(), [&] {
            auto* w = qobject_cast<PrintWindow*>(QApplication::activeModalWidget());
            if (!w) return;
            reached = true;
            if (auto* printMap = w->findChild<QCheckBox*>(QStringLiteral("printMapCheck")))
                printMap->setChecked(false);
            w->closeWithButton();
        });
        f.window->action(Command::Print)->trigger();
        QVERIFY(reached);
        QCOMPARE(f.ws().working.sys.number(16), 0.0);
        QCOMPARE(undoAction(f)->toolTip(), QStringLiteral("元に戻す: 印刷"));
        // The recovery is written off the window's thread: wait for it to hold the step.
        const auto recoveredSlot = [&] {
            const auto read = readSheetSetFile(ownRecovery(f).toStdString());
            return read.value ? (*read.value)[0].sys.number(16) : -1.0;
        };
        QTRY_COMPARE_WITH_TIMEOUT(recoveredSlot(), 0.0, 30000);

        f.window->historyControl()->undo();
        QCOMPARE(f.ws().working.sys.number(16), 1.0);
        QCOMPARE(f.ws().working.rowCount, 3);  // the legs are not part of the step
    }

    // Closing and opening name the unsaved sheets and offer to save them; the caption
    // marks the shown sheet while it is unsaved.
    void unsavedWorkIsNamedBeforeItCanBeLost() {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [新規作成]"));
        f.typeLegs({"10", "0", "20", "100", "0", "30"});
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [新規作成]*"));
        f.window->sheets()->onTabClicked(2);
        f.typeLegs({"45", "0", "12"});
        f.window->sheets()->onTabClicked(0);

        // キャンセル: nothing happens, the window stays.
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::Cancel);
        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
        const auto& asked = f.messages.shown().front();
        QCOMPARE(asked.caption, QStringLiteral("未保存のデータ"));
        QCOMPARE(asked.buttons, MessageButtons::SaveDiscardCancel);
        QVERIFY(asked.text.contains(QStringLiteral("Sheet1\nSheet3")));

        // Open over the unsaved sheet asks about that sheet only; キャンセル opens nothing.
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::Cancel);
        f.window->action(Command::Open)->trigger();
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
        QVERIFY(f.messages.shown().front().text.contains(QStringLiteral("\nSheet1\n")));
        QVERIFY(!f.messages.shown().front().text.contains(QStringLiteral("Sheet3")));
        QVERIFY(f.fileDialogs.requests().empty());

        // 保存 with a name refused for Sheet3: the close stops there, Sheet1 is saved.
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::Save);
        f.fileDialogs.answerNext(f.path(QStringLiteral("one.kes")));
        QVERIFY(!f.window->close());
        QVERIFY(QFile::exists(f.path(QStringLiteral("one.kes"))));
        QVERIFY(!f.window->history().unsaved(0));
        QCOMPARE(f.ws().activeSheet, 2);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [新規作成]*"));

        // 保存 again: only Sheet3 is left, and once it is saved the window closes.
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::Save);
        f.fileDialogs.answerNext(f.path(QStringLiteral("three.kes")));
        QVERIFY(f.window->close());
        QVERIFY(f.messages.shown().front().text.contains(QStringLiteral("Sheet3")));
        QVERIFY(!f.messages.shown().front().text.contains(QStringLiteral("Sheet1")));
        QVERIFY(QFile::exists(f.path(QStringLiteral("three.kes"))));
    }

    void savedWorkKeepsTheUsualQuestions() {
        Fixture f;
        f.typeLegs({"10", "0", "20"});
        f.fileDialogs.answerNext(f.path(QStringLiteral("a.kes")));
        f.window->action(Command::Save)->trigger();
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [%1]").arg(f.path("a.kes")));
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::No);
        QVERIFY(!f.window->close());
        QCOMPARE(f.messages.shown().front().caption, QStringLiteral("終了"));
        // 保存しない gives the changes up without the usual question.
        f.type(QStringLiteral("30"));
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::Discard);
        QVERIFY(f.window->close());
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
    }

    // A program that ended without closing left its sheets; the next start offers them.
    void recoveryRestoresOrKeepsAside() {
        const QString left = abandonedRecovery();
        QVERIFY(!left.isEmpty());
        for (const bool restore : {true, false}) {
            Fixture f;
            QVERIFY(leaveRecoveryIn(f, left));
            f.messages.clear();
            f.messages.answerNext(restore ? MessageAnswer::Yes : MessageAnswer::No);
            QCOMPARE(f.window->historyControl()->offerRecovery(), restore);
            QCOMPARE(f.messages.shown().front().caption, QStringLiteral("データの復元"));
            QCOMPARE(f.messages.shown().front().icon, MessageIcon::Question);
            if (restore) {
                QCOMPARE(f.ws().activeSheet, 3);
                QCOMPARE(f.ws().working.rows[1].azimuth, 45.0);
                QCOMPARE(f.ws().working.georef, std::optional(crashedPlacement()));
                QVERIFY(!f.ws().stored[0].georef);
                QCOMPARE(f.ws().stored[0].rows[2].azimuth, 100.0);
                QVERIFY(f.window->history().unsaved(0));
                QVERIFY(f.window->history().unsaved(3));
                QVERIFY(!f.window->history().unsaved(5));
            } else {
                QCOMPARE(f.ws().working.rowCount, 1);
                const QStringList kept =
                    QDir(f.dir.path()).entryList({QStringLiteral("recovery-kept-*.kws")});
                QCOMPARE(kept.size(), 1);
                // Where the data went is said, and it opens again from the menu.
                QCOMPARE(f.messages.shown().size(), std::size_t{2});
                QVERIFY2(f.messages.shown()[1].text.endsWith(f.path(kept.front())),
                         qPrintable(f.messages.shown()[1].text));
                QVERIFY(f.messages.shown()[1].text.contains(QStringLiteral("復元データを開く")));
                f.fileDialogs.answerNext(f.path(kept.front()));
                f.window->action(Command::OpenRecovery)->trigger();
                QCOMPARE(f.fileDialogs.requests().back().title, QStringLiteral("復元データを開く"));
                QCOMPARE(QDir::cleanPath(f.fileDialogs.requests().back().folder), f.dir.path());
                QCOMPARE(f.ws().activeSheet, 3);
                QCOMPARE(f.ws().working.rows[1].azimuth, 45.0);
                QCOMPARE(f.ws().working.georef, std::optional(crashedPlacement()));
                QVERIFY(f.window->history().unsaved(0));
                QVERIFY(f.window->history().unsaved(3));
            }
            QVERIFY(!f.window->historyControl()->offerRecovery());  // offered once
        }
        QDir(left).removeRecursively();
    }

    // A damaged georeference sidecar beside the recovery costs only the georeference: the
    // sheets come back, and the loss is said.
    void aDamagedRecoverySidecarCostsOnlyTheGeoreference() {
        const QString left = abandonedRecovery();
        QVERIFY(!left.isEmpty());
        Fixture f;
        QVERIFY(leaveRecoveryIn(f, left));
        const QStringList sidecars =
            QDir(f.dir.path()).entryList({QStringLiteral("recovery-999999999-*.kws.georef")});
        QCOMPARE(sidecars.size(), 1);
        QFile broken(f.path(sidecars.front()));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("kestrova-georef 1\nsheet=4 station=\n");
        broken.close();
        f.messages.clear();
        QVERIFY(f.window->historyControl()->offerRecovery());
        QCOMPARE(f.ws().activeSheet, 3);
        QCOMPARE(f.ws().working.rows[1].azimuth, 45.0);
        QCOMPARE(f.ws().stored[0].rows[2].azimuth, 100.0);
        QVERIFY(!f.ws().working.georef);
        // After the question, before the figures of the restored sheet are judged.
        QVERIFY(f.messages.shown().size() >= 2);
        QCOMPARE(f.messages.shown()[1].text, QString::fromUtf8(kRecoveryGeorefLostText));
        QCOMPARE(f.messages.shown()[1].caption, QStringLiteral("データの復元"));
        QDir(left).removeRecursively();
    }

    // Each committed value reaches the recovery without a pause in the typing and without
    // the window's event loop, and a change of sheet is written too, so a restore shows
    // the sheet that was shown.
    void theRecoveryFollowsTypingAndTheShownSheet() {
        Fixture f;
        f.typeLegs({"10", "0", "20"});
        // What the recovery on the disk holds: the sheet shown, and leg 1 of Sheet1 (-1
        // when unreadable). The read goes to the heap: ten sheets are a third of a megabyte.
        struct Held {
            int shown = -1;
            double azimuth = -1;
            double slope = -1;
        };
        const auto recovered = [&] {
            const auto read = std::make_unique<ReadResult<Recovered>>(readRecovery(recoveryOf(f)));
            if (!read->value) return Held{};
            const SurveyRow& leg = read->value->sheets[0].rows[1];
            return Held{read->value->activeSheet, leg.azimuth, leg.slopeDistance};
        };
        // The writer meets the disk on its own thread: the values arrive while the window's
        // event loop stands still, so no timer of the window could have written them.
        QDeadlineTimer limit(30000);
        Held held = recovered();
        while (!(held.azimuth == 10.0 && held.slope == 20.0) && !limit.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            held = recovered();
        }
        QCOMPARE(held.azimuth, 10.0);
        QCOMPARE(held.slope, 20.0);

        f.window->sheets()->onTabClicked(4);
        QTRY_COMPARE_WITH_TIMEOUT(recovered().shown, 4, 30000);
        f.window->sheets()->onTabClicked(0);
        QTRY_COMPARE_WITH_TIMEOUT(recovered().shown, 0, 30000);
    }

    // A program folder that takes no recovery is said once, at the first showing. (A path
    // through a file stops every user, root too, where a read-only folder does not.)
    void aFolderWithoutRecoveryIsSaidOnce() {
        QString folder;
        Fixture f(false, {}, [&](Fixture& g) {
            QFile file(g.path(QStringLiteral("not-a-folder")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder = file.fileName() + "/";
            g.context.programFolder = folder.toStdString();
        });
        QTRY_VERIFY(!f.messages.shown().empty());
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
        QCOMPARE(f.messages.shown()[0].caption, QStringLiteral("データの復元"));
        QVERIFY2(f.messages.shown()[0].text.endsWith(QDir::toNativeSeparators(folder)),
                 qPrintable(f.messages.shown()[0].text));
        f.typeLegs({"10", "0", "20"});
        QVERIFY(!f.window->historyControl()->offerRecovery());
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
    }

    // Inside a pid namespace the crashed run had this run's pid: its files are still
    // another run's, and offered.
    void aCrashedRunWithTheSamePidIsOffered() {
        const QString left = abandonedRecovery();
        QVERIFY(!left.isEmpty());
        Fixture f;
        for (const QString& name : QDir(left).entryList({QStringLiteral("recovery-*")}))
            QVERIFY(QFile::copy(left + "/" + name, f.path(name)));
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::Yes);
        QVERIFY(f.window->historyControl()->offerRecovery());
        QCOMPARE(f.ws().working.rows[1].azimuth, 45.0);
        QDir(left).removeRecursively();
    }

    // Restored sheets stay at the first showing; a survey named on the command line is not
    // read over them, a template named there still opens in the designer.
    void commandLineAfterARestore() {
        const QString left = abandonedRecovery();
        QVERIFY(!left.isEmpty());
        const QString survey = QStringLiteral(KESTROVA_TEST_DATA "/survey/square.kes");
        const QString form = QStringLiteral(KESTROVA_TEST_DATA "/template/full_500.syk");
        for (const QString& commandLine : {survey, form}) {
            QString modalTitle;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    modalTitle = modal->windowTitle();
                    modal->close();
                }
            });
            bool copied = false;
            Fixture f(false, [&](Fixture& g) {
                copied = leaveRecoveryIn(g, left);
                g.messages.answerNext(MessageAnswer::Yes);
                g.window->setCommandLine(commandLine);
                closer.start(50);
            });
            QVERIFY(copied);
            QTRY_VERIFY(!f.messages.shown().empty());
            QCOMPARE(f.messages.shown().front().caption, QStringLiteral("データの復元"));
            QCOMPARE(f.ws().working.rows[1].azimuth, 45.0);
            QVERIFY(!f.window->windowTitle().endsWith("square.kes]"));
            if (commandLine == form)
                QTRY_COMPARE(modalTitle, QStringLiteral("様式の作成 - [%1]").arg(form));
            else
                QVERIFY(modalTitle.isEmpty());
        }
        QDir(left).removeRecursively();
    }
};

QTEST_MAIN(UndoRedoTest)
#include "undo_redo_test.moc"
