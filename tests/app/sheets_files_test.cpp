/*
 * Drives the main window through a MainWindowFixture to check how sheets, file commands and
 * georeference sidecars work together. Each test builds a fresh Fixture, types legs with f.type,
 * switches sheets through the sheet controller, and queues answers to file dialogs and message
 * boxes with answerNext before the command that raises them runs. Results are read back from the
 * working sheet, the stored sheets, the grid, the map panel, the window title and the fixture's
 * list of shown messages. Files are written under f.path, and several tests reopen them in a
 * second Fixture and compare bytes after a save, reopen and save cycle.
 */
#include <QDir>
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
#include "core/geo/georef_file.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {
// Four legs as azimuth, vertical angle and slope distance in turn: azimuths 0, 90, 180 and 270,
// each level and 100 long. The tests below find a working rowCount of 5 (the origin row plus four
// legs) and six grid lines after typing them.
const char* kSquare[] = {"0", "0", "100", "90", "0", "100", "180", "0", "100", "270", "0", "100"};
void typeSquare(Fixture& f) {
    // Each value is one cell entry, so the order of the table is the order the grid fills azimuth,
    // vertical and slope cells.
    for (const char* v : kSquare) f.type(QString::fromUtf8(v));
}
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, so comparisons against saved bytes and
    // the isEmpty check also catch a missing file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY returns only from this helper, so a failed open is recorded as a failure while the
    // calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
Georeference placedAt(double latitude) {
    Georeference g;
    g.station = 2;
    g.latLon = {latitude, 139.70};
    g.declination = -7.05;
    return g;
}
// As the georeference dialog sets it: one step of its own.
void placeWorkingSheet(Fixture& f, const std::optional<Georeference>& g) {
    // The snapshot must be taken before the georeference changes; recording it afterwards turns
    // the change into one named history step that undo can take back.
    const HistoryController::Snapshot before = f.window->historyControl()->snapshot();
    f.ws().working.georef = g;
    f.window->historyControl()->record(before, QStringLiteral("位置情報の設定"));
}
// Gets the survey or sheet-set path, not the sidecar path, and gives nullopt both when the sidecar
// cannot be read and when the sheet has no record.
std::optional<Georeference> sidecarRecord(const QString& path, int sheet) {
    const auto read = readGeorefSidecar(path.toStdString());
    if (!read) return std::nullopt;
    // The sheet index is zero-based and used unchecked, so callers pass only valid sheet numbers.
    return (*read.value)[static_cast<std::size_t>(sheet)];
}
}  // namespace

// Each private slot is one test case; QtTest runs initTestCase first and then the slots in
// declaration order.
class SheetsFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Font substitutions are installed once for the whole run, before any Fixture draws text.
    void initTestCase() { installFontSubstitutions(); }

    // A tab click says which sheet is active now, once, after the sheet is shown; a
    // click on the active tab, a save-only copy and a save say nothing.
    void aSwitchAnnouncesTheNewSheet() {
        Fixture f;
        typeSquare(f);
        // The spy counts every emission; the extra connection below records what the grid shows at
        // the moment of emission.
        QSignalSpy changed(f.window->sheets(), &SheetController::sheetChanged);
        int shownWhenAnnounced = -1;
        // The window is the context object, so the connection goes away with the window; the
        // lambda proves the new sheet is already shown when the signal fires.
        QObject::connect(f.window->sheets(), &SheetController::sheetChanged, f.window.get(),
                         [&] { shownWhenAnnounced = f.grid()->lineCount(); });
        // Sheet 0 is already active here, so this click must not announce anything.
        f.window->sheets()->onTabClicked(0);
        f.window->sheets()->saveOnlyCopy();
        QCOMPARE(changed.count(), 0);
        f.window->sheets()->onTabClicked(3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 3);
        // The blank sheet 3 shows two grid lines, the origin row and the entry line; the square on
        // sheet 0 shows six.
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
            // Azimuths step by 9 degrees (0, 9, 18 ...) so that row 2 can be checked as 9.0 after
            // the switch back; forty legs give a rowCount of 41.
            f.type(QString::number((i * 9) % 360));
            f.type("0");
            f.type("30");
        }
        f.window->recomputeAndDraw();
        f.window->zoomSlider()->setValue(300);
        // The zoom is taken up when the slider is released, so the release is emitted after
        // setValue.
        emit f.window->zoomSlider()->sliderReleased();
        QScrollBar* h = f.window->mapPanel()->horizontalBar();
        QVERIFY(h->isVisible());
        // A small scroll value that must come back exactly once sheet 0 is shown again.
        h->setValue(2);
        f.grid()->setTopLine(12);
        f.grid()->setCurrent({15, kColVertical});
        // The top line is read back rather than assumed to be 12, since the grid may settle on
        // another line.
        const int topBefore = f.grid()->topLine();

        f.window->sheets()->onTabClicked(1);
        QCOMPARE(f.ws().activeSheet, 1);
        // A blank sheet shows its two lines, an empty azimuth and the default zoom of 100%.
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

    // The closure view keeps its own zoom: after the round trip the closure view shows 500%, and
    // going back to the measured view gives the 150% set before.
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

    // With no legs on any sheet, New asks nothing; the message list stays empty.
    void newAsksOnlyWithDataAndResetsByItsRules() {
        Fixture f;
        f.window->files()->newSheet();
        QVERIFY(f.messages.shown().empty());

        // Sheet2 holds legs: New on Sheet1 resets only Sheet1.
        f.ws().stored[1].fileName = "/x/b.kes";
        // A rowCount of 3 on sheet 1 stands for legs held there, which keeps its file name through
        // New on sheet 0.
        f.ws().stored[1].rowCount = 3;
        f.ws().stored[0].fileName = "/x/a.kes";
        f.ws().working.fileName = "/x/a.kes";
        typeSquare(f);
        // Answering No to the clear question leaves the typed square in place, checked by rowCount
        // staying at 5.
        f.messages.answerNext(MessageAnswer::No);
        f.window->files()->newSheet();
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("現在あるデータはすべてクリアされます。よろしいですか？"));
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("新規作成"));
        QCOMPARE(f.ws().working.rowCount, 5);
        // No answer is queued here; the question is answered the way the fixture answers by
        // default, and New clears sheet 0 to its single origin row.
        f.window->files()->newSheet();
        QCOMPARE(f.ws().working.rowCount, 1);
        QCOMPARE(f.grid()->lineCount(), 2);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [新規作成]"));
        // Only the active sheet loses its name; sheet 1 still holds legs and keeps its own.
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

    // The file's shared slot 12 is 9.5 while the sheets hold 10.00. Opened on sheet 0 the file's
    // value spreads to every sheet; opened on sheet 2 every sheet keeps 10.00. A fresh Fixture is
    // used for each case.
    void openIntoSheet1TakesTheFileSharedSlotsSheet3KeepsItsOwn() {
        // A file whose shared slots differ from the sheets'.
        SurveySheet file = makeStartSheet();
        clearSheet(file);
        // Program and sheet defaults are applied first so that only slots 11 and 12 differ from
        // what the sheets start with.
        applyProgramDefaults(file.sys, "/tmp/");
        applySheetDefaults(file.sys);
        file.sys.setText(11, "0");
        file.sys.setText(12, "9.5");
        file.rows[1].azimuth = 45;
        file.rows[1].slopeDistance = 10;
        // Two rows: the origin row and one leg at azimuth 45, 10 long.
        file.rowCount = 2;
        for (int sheet : {0, 2}) {
            Fixture f;
            QString path = f.path("shared.kes");
            QVERIFY(writeSurveyFile(path.toStdString(), file));
            // Sheet 0 is active from the start, so only the sheet 2 case needs a tab click.
            if (sheet != 0) f.window->sheets()->onTabClicked(sheet);
            f.fileDialogs.answerNext(path);
            f.window->files()->openFile();
            QCOMPARE(f.ws().working.rowCount, 2);
            QString expected = sheet == 0 ? QStringLiteral("9.5") : QStringLiteral("10.00");
            QCOMPARE(QString::fromStdString(f.ws().working.sys.text(12)), expected);
            // The stored copies are checked as well as the working sheet, so the shared slot must
            // match on every sheet in both cases.
            for (const SurveySheet& s : f.ws().stored)
                QCOMPARE(QString::fromStdString(s.sys.text(12)), expected);
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrova - [%1]").arg(path));
        }
    }

    // Save as to a .TXT path exports the legs as CP932 text and leaves the sheet's survey file
    // name untouched; a .kes path that exists raises the overwrite question.
    void saveAsTextKeepsTheNameAndOverwriteIsAsked() {
        Fixture f;
        typeSquare(f);
        f.ws().working.fileName = "/x/plot.kes";
        QString txt = f.path("out.TXT");
        f.fileDialogs.answerNext(txt);
        f.window->files()->saveAs();
        QCOMPARE(f.ws().working.fileName, std::string("/x/plot.kes"));
        // The export starts with a header line ending in CR LF, compared after encoding it to
        // CP932 with the same encoder.
        QVERIFY(bytesOf(txt).startsWith(
            QByteArray::fromStdString(*kestrova::encodeCp932("方位角,高低角,斜距離,備考\r\n"))));

        // Declining the overwrite writes nothing and keeps the old name.
        QString kes = f.path("kept.kes");
        // A three-byte file stands in the target's place so that declining can be checked by its
        // bytes.
        QFile existing(kes);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        f.fileDialogs.answerNext(kes);
        // No to the overwrite question: the file keeps its bytes and the sheet keeps its name.
        f.messages.answerNext(MessageAnswer::No);
        f.window->files()->saveAs();
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("ファイルの上書き確認"));
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("すでに同じファイルが存在します。\n上書き保存しますか？"));
        QCOMPARE(bytesOf(kes), QByteArray("old"));
        QCOMPARE(f.ws().working.fileName, std::string("/x/plot.kes"));
        f.fileDialogs.answerNext(kes);
        // Yes: the file is written, readable as a survey, and becomes the sheet's name.
        f.messages.answerNext(MessageAnswer::Yes);
        f.window->files()->saveAs();
        QCOMPARE(f.ws().working.fileName, kes.toStdString());
        QVERIFY(readSurveyFile(kes.toStdString()));
    }

    // Sheet 1 is named and sheet 6 is not, both hold the square, and sheet 0 is blank. Save all
    // asks for a name once, for sheet 6 only, overwrites sheet 1's file with one message, and
    // leaves sheet 0 active.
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
        // Blank sheet 0 gets no dialog, so exactly one request is made.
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
        // Two legs on sheet 3, giving it a rowCount of 3 beside sheet 0's five.
        for (const char* v : {"45", "2", "12.5", "135", "-1", "7.25"}) f.type(v);
        // A sheet-set path whose name holds a comma; the sheet set must be written and read back
        // with it intact.
        QString kws = f.path("all,plots.kws");
        f.fileDialogs.answerNext(kws);
        f.window->files()->saveAs();
        QByteArray first = bytesOf(kws);
        QVERIFY(!first.isEmpty());

        // The same program on the same machine: the same folders in the shared slots.
        Fixture g;
        // The shared slots 42 and 43 hold program folders, so the second Fixture gets the same
        // folder there; otherwise the rewritten set would differ in those slots.
        g.context.programFolder = f.context.programFolder;
        for (SysTable* t : {&g.ws().working.sys, &g.ws().stored[3].sys})
            for (int slot : {42, 43}) t->setText(slot, f.context.programFolder);
        g.window->sheets()->onTabClicked(3);
        g.fileDialogs.answerNext(kws);
        g.window->files()->openFile();
        // Opening the set on sheet 3 fills sheet 3 and sheet 0 from it and names the working sheet
        // after the set.
        QCOMPARE(g.ws().stored[3].rowCount, 3);
        QCOMPARE(g.ws().working.fileName, kws.toStdString());
        QCOMPARE(g.ws().stored[0].rowCount, 5);
        g.fileDialogs.answerNext(kws);
        // The set already exists, so the overwrite question is answered Yes before the bytes are
        // compared.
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
        // The test data file already holds a name with double quotes in shared slot 29.
        auto read = readSurveyFile(KESTROVA_TEST_DATA "/survey/quote_in_forest_text.kes");
        QVERIFY(read);
        SurveySheet sheet = *read.value;
        QCOMPARE(sheet.sys.text(29), std::string("Tanaka \"Jr\" Taro"));
        // Slot 30 gets a text wrapped in quotes and slot 35 a lone quote, the hardest cases for a
        // quoted field.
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
        // After a save by the program and a reopen in a fresh Fixture, all three slots equal what
        // was written.
        for (int slot : {29, 30, 35}) QCOMPARE(g.ws().working.sys.text(slot), sheet.sys.text(slot));
        g.fileDialogs.answerNext(saved);
        g.messages.answerNext(MessageAnswer::Yes);  // overwrite
        g.window->files()->saveAs();
        // A second save of the reopened file must give the same bytes as the first.
        QCOMPARE(bytesOf(saved), first);
    }

    void damagedSheetSetChangesNothing() {
        Fixture f;
        typeSquare(f);
        f.ws().working.fileName = "/x/plot.kes";
        QString bad = f.path("bad.kws");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A short header of numbers followed by an empty line, which the reader refuses as a
        // damaged set.
        file.write(" 3  1  1  1  1  1  1  1  1  1 \r\n\r\n");
        file.close();
        // A copy of the sheet and the title taken before the open, compared afterwards to show
        // nothing changed.
        const SurveySheet before = f.ws().working;
        const QString caption = f.window->windowTitle();
        // The typed legs are unsaved, so the open first asks about them; Discard lets it go on to
        // the read.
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
        // Resizing to 1 << 32 bytes, that is 4294967296, makes a file too large to read without
        // writing its content.
        QVERIFY(file.resize(qint64{1} << 32));
        file.close();
        QString damaged = f.path("damaged.kes");
        QFile bad(damaged);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // A lone header line gives the damaged-file message, kept apart from the device and size
        // messages.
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
        // All three cases run on the same Fixture; each must end in a read error with its own
        // text.
        for (const auto& c : cases) {
            // A reader that read on would hang here (the ctest limit) or run out of memory.
            f.fileDialogs.answerNext(c.path);
            f.window->files()->openFile();
            QCOMPARE(f.messages.shown().back().caption, QStringLiteral("読み込みエラー"));
            QCOMPARE(f.messages.shown().back().text, QString::fromUtf8(c.text));
        }
    }

    // A georeference set on a sheet is a step that undo takes back, is unsaved work, and
    // is written beside the survey or the sheet set by Save as and Save.
    void georeferenceIsAStepAndIsSavedBesideTheFile() {
        Fixture f;
        typeSquare(f);
        const QString kes = f.path("plot.kes");
        f.fileDialogs.answerNext(kes);
        f.window->files()->saveAs();
        // No georeference yet: Save as writes no sidecar and leaves no unsaved work on sheet 0.
        QVERIFY(!QFile::exists(kes + ".georef"));
        QVERIFY(!f.window->historyControl()->holdsUnsavedWork(0));

        placeWorkingSheet(f, placedAt(35.68));
        QVERIFY(f.window->historyControl()->holdsUnsavedWork(0));
        QCOMPARE(f.window->history().undoName(0), std::string("位置情報の設定"));
        // Undo takes the placement away and also clears the unsaved state, since the sheet then
        // matches what was saved.
        f.window->historyControl()->undo();
        QVERIFY(!f.ws().working.georef);
        QVERIFY(!f.window->historyControl()->holdsUnsavedWork(0));
        f.window->historyControl()->redo();
        QCOMPARE(f.ws().working.georef, std::optional(placedAt(35.68)));

        const QByteArray surveyBefore = bytesOf(kes);
        // Save writes the sidecar with sheet 0's record; the survey bytes are compared to show the
        // placement lives only in the sidecar.
        f.window->files()->save();
        QCOMPARE(sidecarRecord(kes, 0), std::optional(placedAt(35.68)));
        QCOMPARE(bytesOf(kes), surveyBefore);  // the survey file holds no placement
        QVERIFY(!f.window->historyControl()->holdsUnsavedWork(0));

        // A sheet set: every sheet's own, the working one as it stands.
        f.window->sheets()->onTabClicked(3);
        for (const char* v : {"45", "2", "12.5", "135", "-1", "7.25"}) f.type(v);
        // Sheet 3 gets its own placement, still in the working sheet when Save as runs, so it must
        // be taken from there.
        placeWorkingSheet(f, placedAt(43.06));
        const QString kws = f.path("plots.kws");
        f.fileDialogs.answerNext(kws);
        f.window->files()->saveAs();
        QCOMPARE(sidecarRecord(kws, 0), std::optional(placedAt(35.68)));
        QCOMPARE(sidecarRecord(kws, 3), std::optional(placedAt(43.06)));
        // Sheet 1 has no placement, so its record in the set's sidecar is empty.
        QCOMPARE(sidecarRecord(kws, 1), std::optional<Georeference>());

        // Taken away and saved again: the sidecar goes.
        placeWorkingSheet(f, std::nullopt);
        f.window->sheets()->onTabClicked(0);
        // Both sheets with a placement lose it before the save; only then is there nothing to
        // write and the sidecar file is removed.
        placeWorkingSheet(f, std::nullopt);
        f.window->sheets()->onTabClicked(3);
        f.window->files()->save();
        QVERIFY(QFile::exists(kws));
        QVERIFY(!QFile::exists(kws + ".georef"));
        // The save still reports success with its usual caption.
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("上書き保存"));
    }

    // Open and the command line give each sheet the sidecar's record, and a file without
    // one clears what the sheet had; a broken sidecar is said once and the survey opens.
    void openReadsTheSidecarAndABrokenOneIsSaid() {
        Fixture f;
        const QString placed = f.path("placed.kes");
        const QString bare = f.path("bare.kes");
        const QString broken = f.path("broken.kes");
        const SurveySheet square = *readSurveyFile(KESTROVA_TEST_DATA "/survey/square.kes").value;
        // Three copies of the same square, differing only in what lies beside them.
        for (const QString& p : {placed, bare, broken})
            QVERIFY(writeSurveyFile(p.toStdString(), square));
        SheetGeoreferences records{};
        records[0] = placedAt(35.68);
        // Only sheet 0's record is set; the other sheets' records stay empty.
        QVERIFY(writeGeorefSidecar(placed.toStdString(), records));
        // A sidecar whose second line has a value that cannot be read in its second item.
        writeFile(broken + ".georef", "kestrova-georef 1\nsheet=1 station=two\n");

        // Counts messages with the read-error caption, so each open can be checked for adding none
        // or exactly one.
        auto readErrors = [](const Fixture& x) {
            return std::count_if(x.messages.shown().begin(), x.messages.shown().end(),
                                 [](const auto& m) { return m.caption == "読み込みエラー"; });
        };
        f.fileDialogs.answerNext(placed);
        f.window->files()->openFile();
        QCOMPARE(f.ws().working.georef, std::optional(placedAt(35.68)));
        QCOMPARE(readErrors(f), 0);
        // Opening can be undone, the placement with the legs.
        f.window->historyControl()->undo();
        QVERIFY(!f.ws().working.georef);
        f.window->historyControl()->redo();
        QCOMPARE(f.ws().working.georef, std::optional(placedAt(35.68)));

        f.fileDialogs.answerNext(bare);
        // bare.kes has no sidecar, so the record the sheet had is cleared.
        f.window->files()->openFile();  // the clear question is answered Yes
        QVERIFY(!f.ws().working.georef);
        QCOMPARE(readErrors(f), 0);

        f.fileDialogs.answerNext(broken);
        f.window->files()->openFile();
        QCOMPARE(readErrors(f), 1);
        const auto& said = f.messages.shown().back();
        QCOMPARE(said.caption, QStringLiteral("読み込みエラー"));
        // The message names the sidecar's path and the line and item that could not be read.
        QVERIFY2(said.text.contains(broken + ".georef"), qPrintable(said.text));
        QVERIFY2(said.text.contains(QStringLiteral("2 行目の 2 番目の項目が正しくありません。")),
                 qPrintable(said.text));
        // The broken sidecar does not stop the survey: it opens with all its rows and no
        // placement.
        QCOMPARE(f.ws().working.fileName, broken.toStdString());
        QCOMPARE(f.ws().working.rowCount, square.rowCount);
        QVERIFY(!f.ws().working.georef);

        Fixture g;
        // The command-line path reads the sidecar the same way as Open.
        g.window->files()->readCommandLineFile(placed);
        QCOMPARE(g.ws().working.georef, std::optional(placedAt(35.68)));
        g.window->files()->readCommandLineFile(broken);
        QCOMPARE(readErrors(g), 1);
        QVERIFY(g.messages.shown().back().text.contains(broken + ".georef"));
        QCOMPARE(g.ws().working.fileName, broken.toStdString());
        QVERIFY(!g.ws().working.georef);
    }

    // The survey is saved, but a sidecar that cannot be written is said as a failed save
    // naming it, and the sheet stays unsaved.
    void aSidecarThatCannotBeWrittenIsASaveError() {
        Fixture f;
        typeSquare(f);
        placeWorkingSheet(f, placedAt(35.68));
        const QString kes = f.path("plot.kes");
        // A folder with a child where the sidecar file would go, so the sidecar cannot be written
        // while the survey can.
        QVERIFY(QDir().mkpath(kes + ".georef/inside"));  // a folder in its place
        f.fileDialogs.answerNext(kes);
        f.window->files()->saveAs();
        QVERIFY(readSurveyFile(kes.toStdString()));
        // The save gives a single message, the save error naming the sidecar; no success message
        // is shown.
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("保存エラー"));
        QVERIFY2(
            f.messages.shown().back().text.startsWith(kes + ".georef に保存できませんでした。\n"),
            qPrintable(f.messages.shown().back().text));
        // The sheet stays unsaved yet takes the new file name, so the next Save targets the same
        // path.
        QVERIFY(f.window->historyControl()->holdsUnsavedWork(0));
        QCOMPARE(f.ws().working.fileName, kes.toStdString());

        // Save says it again, and no "saved" message follows.
        f.window->files()->save();
        // The second save adds exactly one more message, again the save error.
        QCOMPARE(f.messages.shown().size(), std::size_t{2});
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("保存エラー"));
        QVERIFY(f.window->historyControl()->holdsUnsavedWork(0));
    }

    void closeAsksWhenAnySheetHoldsLegs() {
        Fixture f;
        f.window->sheets()->onTabClicked(1);
        typeSquare(f);
        f.window->sheets()->onTabClicked(0);
        // Sheet 1 holds the unsaved square; Cancel to the question keeps the window open.
        f.messages.answerNext(MessageAnswer::Cancel);
        QVERIFY(!f.window->close());
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("未保存のデータ"));
        // The question names the sheet with unsaved legs.
        QVERIFY(f.messages.shown().back().text.contains(QStringLiteral("Sheet2")));
        // Saved, the legs of another sheet still ask the program's question.
        f.window->sheets()->onTabClicked(1);
        // Save on the unnamed sheet 1 asks for a name, answered with second.kes.
        f.fileDialogs.answerNext(f.path(QStringLiteral("second.kes")));
        f.window->files()->save();
        f.window->sheets()->onTabClicked(0);
        // With all legs saved, close asks the program's quit question; No keeps the window open.
        f.messages.answerNext(MessageAnswer::No);
        QVERIFY(!f.window->close());
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("終了"));
    }

    void tabsShowPagesAndToolTips() {
        Fixture f;
        SheetTabs* tabs = f.window->sheetTabs();
        // A sheet with no file name shows this tooltip.
        QCOMPARE(tabs->tab(0)->toolTip(), QStringLiteral("[ no file ]"));
        QVERIFY(!tabs->previousArrow()->isVisible());
        // Tabs are shown a page at a time: on the first page there is no previous arrow, and one
        // click on next shows the page starting at Sheet6 with no next arrow.
        tabs->nextArrow()->click();
        QCOMPARE(tabs->tab(0)->text(), QStringLiteral("Sheet6"));
        QVERIFY(tabs->previousArrow()->isVisible());
        QVERIFY(!tabs->nextArrow()->isVisible());
        // The third tab of the second page is sheet index 7, so tab positions are offset by the
        // page start.
        tabs->tab(2)->click();
        QCOMPARE(f.ws().activeSheet, 7);
    }
};

QTEST_MAIN(SheetsFilesTest)
#include "sheets_files_test.moc"
