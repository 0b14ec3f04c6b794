#include <QFile>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include "app/mapview/map_panel.h"
#include "app/sheets/sheet_tabs.h"
#include "core/files/atomic_file.h"
#include "core/files/cp932.h"
#include "core/files/survey_files.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {
const char* kSquare[] = {"0", "0", "100", "90", "0", "100", "180", "0", "100", "270", "0", "100"};
void typeSquare(Fixture& f) {
    for (const char* v : kSquare) f.type(QString::fromUtf8(v));
}
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class SheetsFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    // A tab click says which sheet is active now, once, after the sheet is shown; a
    // click on the active tab, a save-only copy and a save say nothing.
    void aSwitchAnnouncesTheNewSheet() {
        Fixture f;
        typeSquare(f);
        QSignalSpy changed(f.window->sheets(), &SheetController::sheetChanged);
        int shownWhenAnnounced = -1;
        QObject::connect(f.window->sheets(), &SheetController::sheetChanged, f.window.get(),
                         [&] { shownWhenAnnounced = f.grid()->lineCount(); });
        f.window->sheets()->onTabClicked(0);
        f.window->sheets()->saveOnlyCopy();
        QCOMPARE(changed.count(), 0);
        f.window->sheets()->onTabClicked(3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 3);
        QCOMPARE(shownWhenAnnounced, 2);
        f.window->sheets()->onTabClicked(0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).toInt(), 0);
        QCOMPARE(shownWhenAnnounced, 6);
    }

    void switchingBackRestoresSheetAndView() {
        Fixture f;
        // A long survey so that the grid scrolls and the map has scroll bars at 300 %.
        for (int i = 0; i < 40; ++i) {
            f.type(QString::number((i * 9) % 360));
            f.type("0");
            f.type("30");
        }
        f.window->recomputeAndDraw();
        f.window->zoomSlider()->setValue(300);
        emit f.window->zoomSlider()->sliderReleased();
        QScrollBar* h = f.window->mapPanel()->horizontalBar();
        QVERIFY(h->isVisible());
        h->setValue(2);
        f.grid()->setTopLine(12);
        f.grid()->setCurrent({15, kColVertical});
        const int topBefore = f.grid()->topLine();

        f.window->sheets()->onTabClicked(1);
        QCOMPARE(f.ws().activeSheet, 1);
        QCOMPARE(f.grid()->lineCount(), 2);
        QCOMPARE(f.grid()->cellText(1, kColAzimuth), QString());
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("100%"));

        f.window->sheets()->onTabClicked(0);
        QCOMPARE(f.ws().working.rowCount, 41);
        QCOMPARE(f.grid()->cellText(2, kColAzimuth), QStringLiteral("9.0"));
        QCOMPARE(f.grid()->current(), (GridCell{15, kColVertical}));
        QCOMPARE(f.grid()->topLine(), topBefore);
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("300%"));
        QCOMPARE(f.window->mapPanel()->horizontalBar()->value(), 2);
        QVERIFY(f.messages.shown().empty());
    }

    void closureViewIsKeptAcrossASwitch() {
        Fixture f;
        typeSquare(f);
        f.window->zoomSlider()->setValue(150);
        emit f.window->zoomSlider()->sliderReleased();
        f.window->viewOption(MapView::Closure)->click();
        f.window->sheets()->onTabClicked(1);
        f.window->sheets()->onTabClicked(0);
        QVERIFY(f.window->viewOption(MapView::Closure)->isChecked());
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("500%"));
        f.window->viewOption(MapView::Measured)->click();
        QCOMPARE(f.window->zoomLabel()->text(), QStringLiteral("150%"));
    }

    void newAsksOnlyWithDataAndResetsByItsRules() {
        Fixture f;
        f.window->files()->newSheet();
        QVERIFY(f.messages.shown().empty());

        // Sheet2 holds legs: New on Sheet1 resets only Sheet1.
        f.ws().stored[1].fileName = "/x/b.kes";
        f.ws().stored[1].rowCount = 3;
        f.ws().stored[0].fileName = "/x/a.kes";
        f.ws().working.fileName = "/x/a.kes";
        typeSquare(f);
        f.messages.answerNext(MessageAnswer::No);
        f.window->files()->newSheet();
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("現在あるデータはすべてクリアされます。よろしいですか？"));
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("新規作成"));
        QCOMPARE(f.ws().working.rowCount, 5);
        f.window->files()->newSheet();
        QCOMPARE(f.ws().working.rowCount, 1);
        QCOMPARE(f.grid()->lineCount(), 2);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [新規作成]"));
        QCOMPARE(f.ws().stored[0].fileName, std::string());
        QCOMPARE(f.ws().stored[1].fileName, std::string("/x/b.kes"));

        // Every sheet blank: all ten names and views go.
        Fixture g;
        g.ws().stored[3].fileName = "/x/d.kes";
        g.ws().stored[3].view.zoom = 2.0;
        g.window->files()->newSheet();
        QCOMPARE(g.ws().stored[3].fileName, std::string());
        QCOMPARE(g.ws().stored[3].view.zoom, 1.0);
    }

    void openIntoSheet1TakesTheFileSharedSlotsSheet3KeepsItsOwn() {
        // A file whose shared slots differ from the sheets'.
        SurveySheet file = makeStartSheet();
        clearSheet(file);
        applyProgramDefaults(file.sys, "/tmp/");
        applySheetDefaults(file.sys);
        file.sys.setText(11, "0");
        file.sys.setText(12, "9.5");
        file.rows[1].azimuth = 45;
        file.rows[1].slopeDistance = 10;
        file.rowCount = 2;
        for (int sheet : {0, 2}) {
            Fixture f;
            QString path = f.path("shared.kes");
            QVERIFY(writeSurveyFile(path.toStdString(), file));
            if (sheet != 0) f.window->sheets()->onTabClicked(sheet);
            f.fileDialogs.answerNext(path);
            f.window->files()->openFile();
            QCOMPARE(f.ws().working.rowCount, 2);
            QString expected = sheet == 0 ? QStringLiteral("9.5") : QStringLiteral("10.00");
            QCOMPARE(QString::fromStdString(f.ws().working.sys.text(12)), expected);
            for (const SurveySheet& s : f.ws().stored)
                QCOMPARE(QString::fromStdString(s.sys.text(12)), expected);
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [%1]").arg(path));
        }
    }

    void saveAsTextKeepsTheNameAndOverwriteIsAsked() {
        Fixture f;
        typeSquare(f);
        f.ws().working.fileName = "/x/plot.kes";
        QString txt = f.path("out.TXT");
        f.fileDialogs.answerNext(txt);
        f.window->files()->saveAs();
        QCOMPARE(f.ws().working.fileName, std::string("/x/plot.kes"));
        QVERIFY(bytesOf(txt).startsWith(
            QByteArray::fromStdString(*kestrova::encodeCp932("方位角,高低角,斜距離,備考\r\n"))));

        // Declining the overwrite writes nothing and keeps the old name.
        QString kes = f.path("kept.kes");
        QFile existing(kes);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        f.fileDialogs.answerNext(kes);
        f.messages.answerNext(MessageAnswer::No);
        f.window->files()->saveAs();
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("ファイルの上書き確認"));
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("すでに同じファイルが存在します。\n上書き保存しますか？"));
        QCOMPARE(bytesOf(kes), QByteArray("old"));
        QCOMPARE(f.ws().working.fileName, std::string("/x/plot.kes"));
        f.fileDialogs.answerNext(kes);
        f.messages.answerNext(MessageAnswer::Yes);
        f.window->files()->saveAs();
        QCOMPARE(f.ws().working.fileName, kes.toStdString());
        QVERIFY(readSurveyFile(kes.toStdString()));
    }

    void saveAllWritesNamedSheetsAndAsksForOthers() {
        Fixture f;
        QString named = f.path("two.kes");
        QString unnamed = f.path("seven.kes");
        f.window->sheets()->onTabClicked(1);
        typeSquare(f);
        f.ws().working.fileName = named.toStdString();
        f.window->sheets()->onTabClicked(6);
        typeSquare(f);
        f.window->sheets()->onTabClicked(0);
        f.fileDialogs.answerNext(unnamed);
        f.window->files()->saveAll();
        QCOMPARE(int(f.fileDialogs.requests().size()), 1);
        QCOMPARE(f.fileDialogs.requests()[0].title, QStringLiteral("名前を付けて保存"));
        QVERIFY(readSurveyFile(named.toStdString()));
        QVERIFY(readSurveyFile(unnamed.toStdString()));
        QCOMPARE(f.ws().stored[6].fileName, unnamed.toStdString());
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
        QCOMPARE(f.messages.shown()[0].text, named + QStringLiteral(" に上書き保存しました    "));
        QCOMPARE(f.ws().activeSheet, 0);
    }

    void sheetSetSaveReopenSaveIsByteIdenticalAndSaveRewritesTheSet() {
        Fixture f;
        typeSquare(f);
        f.window->sheets()->onTabClicked(3);
        for (const char* v : {"45", "2", "12.5", "135", "-1", "7.25"}) f.type(v);
        QString kws = f.path("all,plots.kws");
        f.fileDialogs.answerNext(kws);
        f.window->files()->saveAs();
        QByteArray first = bytesOf(kws);
        QVERIFY(!first.isEmpty());

        // The same program on the same machine: the same folders in the shared slots.
        Fixture g;
        g.context.programFolder = f.context.programFolder;
        for (SysTable* t : {&g.ws().working.sys, &g.ws().stored[3].sys})
            for (int slot : {42, 43}) t->setText(slot, f.context.programFolder);
        g.window->sheets()->onTabClicked(3);
        g.fileDialogs.answerNext(kws);
        g.window->files()->openFile();
        QCOMPARE(g.ws().stored[3].rowCount, 3);
        QCOMPARE(g.ws().working.fileName, kws.toStdString());
        QCOMPARE(g.ws().stored[0].rowCount, 5);
        g.fileDialogs.answerNext(kws);
        g.messages.answerNext(MessageAnswer::Yes);
        g.window->files()->saveAs();
        QCOMPARE(bytesOf(kws), first);

        // Save on a sheet named by a sheet-set file writes the whole set again.
        g.window->files()->save();
        QCOMPARE(bytesOf(kws), first);
        QCOMPARE(g.messages.shown().back().caption, QStringLiteral("上書き保存"));
    }

    // Forest texts with double quotes come back whole after the program saves them.
    void quotedForestTextsSurviveSaveAndReopen() {
        Fixture f;
        const QString given = f.path("given.kes");
        auto read = readSurveyFile(KESTROVA_TEST_DATA "/survey/quote_in_forest_text.kes");
        QVERIFY(read);
        SurveySheet sheet = *read.value;
        QCOMPARE(sheet.sys.text(29), std::string("Tanaka \"Jr\" Taro"));
        sheet.sys.setText(30, "\"森林整備事業\"");
        sheet.sys.setText(35, "\"");
        QVERIFY(writeSurveyFile(given.toStdString(), sheet));

        f.fileDialogs.answerNext(given);
        f.window->files()->openFile();
        const QString saved = f.path("saved.kes");
        f.fileDialogs.answerNext(saved);
        f.window->files()->saveAs();
        const QByteArray first = bytesOf(saved);

        Fixture g;
        g.fileDialogs.answerNext(saved);
        g.window->files()->openFile();
        for (int slot : {29, 30, 35}) QCOMPARE(g.ws().working.sys.text(slot), sheet.sys.text(slot));
        g.fileDialogs.answerNext(saved);
        g.messages.answerNext(MessageAnswer::Yes);  // overwrite
        g.window->files()->saveAs();
        QCOMPARE(bytesOf(saved), first);
    }

    void damagedSheetSetChangesNothing() {
        Fixture f;
        typeSquare(f);
        f.ws().working.fileName = "/x/plot.kes";
        QString bad = f.path("bad.kws");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(" 3  1  1  1  1  1  1  1  1  1 \r\n\r\n");
        file.close();
        const SurveySheet before = f.ws().working;
        const QString caption = f.window->windowTitle();
        f.messages.answerNext(MessageAnswer::Discard);  // the unsaved legs are given up
        f.fileDialogs.answerNext(bad);
        f.window->files()->openFile();
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("読み込みエラー"));
        QVERIFY(f.ws().working == before);
        QCOMPARE(f.window->windowTitle(), caption);
    }

    // A device or a huge file is said to be one, not a damaged survey; a damaged
    // file keeps the old message.
    void openRefusesDevicesAndHugeFiles() {
        Fixture f;
        QString huge = f.path("huge.kes");
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64{1} << 32));
        file.close();
        QString damaged = f.path("damaged.kes");
        QFile bad(damaged);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(" 3 \r\n");
        bad.close();
        const struct {
            QString path;
            const char* text;
        } cases[] = {
            {QStringLiteral("/dev/zero"), "ファイルではないため読み込めません。"},
            {huge, "ファイルが大きすぎるため読み込めません。"},
            {damaged,
             "ファイルを正しく読み込まれませんでした。ファイルが壊れている可能性があります。"},
        };
        for (const auto& c : cases) {
            // A reader that read on would hang here (the ctest limit) or run out of memory.
            f.fileDialogs.answerNext(c.path);
            f.window->files()->openFile();
            QCOMPARE(f.messages.shown().back().caption, QStringLiteral("読み込みエラー"));
            QCOMPARE(f.messages.shown().back().text, QString::fromUtf8(c.text));
        }
    }

    void closeAsksWhenAnySheetHoldsLegs() {
        Fixture f;
        f.window->sheets()->onTabClicked(1);
        typeSquare(f);
        f.window->sheets()->onTabClicked(0);
        f.messages.answerNext(MessageAnswer::Cancel);
        QVERIFY(!f.window->close());
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("未保存のデータ"));
        QVERIFY(f.messages.shown().back().text.contains(QStringLiteral("Sheet2")));
        // Saved, the legs of another sheet still ask the program's question.
        f.window->sheets()->onTabClicked(1);
        f.fileDialogs.answerNext(f.path(QStringLiteral("second.kes")));
        f.window->files()->save();
        f.window->sheets()->onTabClicked(0);
        f.messages.answerNext(MessageAnswer::No);
        QVERIFY(!f.window->close());
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("終了"));
    }

    void tabsShowPagesAndToolTips() {
        Fixture f;
        SheetTabs* tabs = f.window->sheetTabs();
        QCOMPARE(tabs->tab(0)->toolTip(), QStringLiteral("[ no file ]"));
        QVERIFY(!tabs->previousArrow()->isVisible());
        tabs->nextArrow()->click();
        QCOMPARE(tabs->tab(0)->text(), QStringLiteral("Sheet6"));
        QVERIFY(tabs->previousArrow()->isVisible());
        QVERIFY(!tabs->nextArrow()->isVisible());
        tabs->tab(2)->click();
        QCOMPARE(f.ws().activeSheet, 7);
    }
};

QTEST_MAIN(SheetsFilesTest)
#include "sheets_files_test.moc"
