/*
 * Drives the forest data window and its modal pick-list window through a fresh MainWindowFixture
 * in each test. Every test opens ForestDataWindow with openForest or from the menu item, edits its
 * widgets, and presses OK, Cancel or Copy. It then checks the working or stored SysTable slots,
 * the bytes of kest.ini in the fixture folder and the messages recorded by the scripted service.
 * The pick-list window runs its own modal loop, so withPickListWindow queues its checks on a zero
 * timer before the list button is clicked. Pick lists travel from kest.ini into each pickBox and
 * back through the list window's OK. One test goes further: it saves a survey and prints it
 * through the command-line program and pdftotext, to follow the owner name onto paper.
 */
#include "app/forest/forest_data_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/forest/pick_list_window.h"
#include "core/files/cp932.h"
#include "core/settings/pick_list_file.h"
#include "core/survey/forest_slots.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {

// Turns this file's UTF-8 literals into QStrings.
QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray cp932(const char* utf8) {
    // encodeCp932 gives no value when a character has no CP932 code; the marker then makes the
    // byte comparison fail visibly instead of matching something by chance.
    return QByteArray::fromStdString(encodeCp932(utf8).value_or("<no code>"));
}

std::unique_ptr<ForestDataWindow> openForest(Fixture& f) {
    // Parented to the main window and shown without a modal loop, so the test keeps control; a
    // window that is not exposed only warns, and the checks after it still run.
    auto w = std::make_unique<ForestDataWindow>(f.context, f.window.get());
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("window not exposed");
    return w;
}

QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

QByteArray kestIni(Fixture& f) {
    QFile file(f.path(QStringLiteral("kest.ini")));
    // Returns "<missing>" when the file cannot be opened, so a comparison with an empty QByteArray
    // tells an empty file apart from an absent one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opens the modal list window with the list button and hands it to `drive` once it is
// up; whatever `drive` leaves open is cancelled.
void withPickListWindow(ForestDataWindow& form4,
                        const std::function<void(PickListWindow*)>& drive) {
    bool reached = false;
    // The timer is queued before the click and fires inside the modal loop that the click starts.
    // If no PickListWindow is then the active modal widget, reached stays false and the QVERIFY
    // below fails.
    QTimer::singleShot(0, &form4, [&] {
        auto* w = qobject_cast<PickListWindow*>(QApplication::activeModalWidget());
        if (!w) return;
        reached = true;
        drive(w);
        // Rejecting whatever drive left open ends the modal loop, so that mouseClick can return.
        if (w->isVisible()) w->reject();
    });
    QTest::mouseClick(form4.listButton(), Qt::LeftButton);
    QVERIFY(reached);
}

void addEntry(PickListWindow* w, const char* field, const QString& value) {
    // findText gives -1 for a label the box lacks, which leaves no field chosen and the add button
    // disabled, so a misspelt field is caught by the QVERIFY.
    w->fieldBox()->setCurrentIndex(w->fieldBox()->findText(u(field)));
    w->valueBox()->setText(value);
    QVERIFY(w->addButton()->isEnabled());
    QTest::mouseClick(w->addButton(), Qt::LeftButton);
}

}  // namespace

class ForestDataWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void openedFromItsMenuItemModally() {
        Fixture f;
        QAction* item = f.window->action(Command::ForestData);
        QVERIFY(item->isEnabled());
        QCOMPARE(item->text(), u("森林ﾃﾞｰﾀの登録(&M)"));
        bool reached = false;
        // Queued before trigger, because trigger opens the window modally and returns only after
        // it has closed.
        QTimer::singleShot(0, f.window.get(), [&] {
            auto* w = qobject_cast<ForestDataWindow*>(QApplication::activeModalWidget());
            if (!w) return;
            reached = true;
            QCOMPARE(w->windowTitle(), u("森林ﾃﾞｰﾀの登録"));
            w->pickBox('N')->setEditText(u("山田 太郎"));
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        item->trigger();
        QVERIFY(reached);
        // OK has written the N box's edit text into kOwnerNameSlot of the working table.
        QCOMPARE(f.ws().working.sys.text(kOwnerNameSlot), std::string("山田 太郎"));
        // Opening made the list file the program keeps beside its defaults.
        QCOMPARE(kestIni(f), QByteArray());
    }

    void storedDateReachesThePickerOnlyWhenItIsADate() {
        struct Case {
            const char* stored;
            // shown invalid means the picker should show today; slotAfterOpening is the slot text
            // right after the window opened, before OK.
            QDate shown;  // invalid: today
            const char* slotAfterOpening;
        };
        // Two-digit years are read as 2024 and 1999 here. "2023/02/29" is refused because 2023 has
        // no 29 February. Refused and empty texts show today, and the slot is cleared as the
        // window opens.
        const Case cases[] = {
            {"2024/04/05", QDate(2024, 4, 5), "2024/04/05"},
            {"24/4/5", QDate(2024, 4, 5), "24/4/5"},
            {"99/12/31", QDate(1999, 12, 31), "99/12/31"},
            {"12/ab", QDate(), ""},
            {"2023/02/29", QDate(), ""},
            {"", QDate(), ""},
        };
        for (const Case& c : cases) {
            // A fresh fixture for each case, so one case's OK cannot leak into the next.
            Fixture f;
            f.ws().working.sys.setText(kSurveyDateSlot, c.stored);
            auto w = openForest(f);
            const QDate expected = c.shown.isValid() ? c.shown : QDate::currentDate();
            QVERIFY2(w->dateBox()->date() == expected, c.stored);
            QCOMPARE(f.ws().working.sys.text(kSurveyDateSlot), std::string(c.slotAfterOpening));
            QVERIFY(w->dateBox()->calendarPopup());
            QCOMPARE(w->dateBox()->locale().language(), QLocale::Japanese);
            // OK stores the picker's date in one form, whatever form it came in.
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
            // For example, "24/4/5" comes back as "2024/04/05", and a refused date becomes today's
            // date in the same yyyy/MM/dd form.
            QCOMPARE(QString::fromStdString(f.ws().working.sys.text(kSurveyDateSlot)),
                     expected.toString(QStringLiteral("yyyy/MM/dd")));
        }
    }

    void okStoresEveryFieldAndCancelNothing() {
        Fixture f;
        f.ws().working.sys.setText(kTypedAreaSlot, "ＡＢ１");
        {
            auto w = openForest(f);
            QCOMPARE(w->areaBox()->text(), QStringLiteral("ab1"));  // shown as it is stored
            w->pickBox('R')->setEditText(u("測量 一郎"));
            w->dateBox()->setDate(QDate(2025, 11, 3));
            w->pickBox('B')->setEditText(u("森林整備事業"));
            w->pickBox('K')->setEditText(u("間伐"));
            w->pickBox('S')->setEditText(u("R7-15"));
            w->pickBox('A')->setEditText(u("北山町1-2"));
            w->pickBox('N')->setEditText(u("山田 花子"));
            w->pickBox('D')->setEditText(u("字奥山"));
            w->pickBox('J')->setEditText(u("スギ"));
            w->pickBox('Y')->setEditText(u("45"));
            w->areaBox()->setText(u("１２．３４ＨＡ"));
            w->pickBox('T')->setEditText(u("備考"));
            w->excludedBox()->setChecked(true);
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
            QVERIFY(!w->isVisible());
        }
        const SysTable& sys = f.ws().working.sys;
        // Slots 29 to 40 follow the boxes R, date, B, K, S, A, N, D, J, Y, area and T. The area
        // typed as "１２．３４ＨＡ" is stored as "12.34ha", and the date in yyyy/MM/dd form.
        const std::pair<int, const char*> expected[] = {
            {29, "測量 一郎"}, {30, "2025/11/03"}, {31, "森林整備事業"}, {32, "間伐"},
            {33, "R7-15"},     {34, "北山町1-2"},  {35, "山田 花子"},    {36, "字奥山"},
            {37, "スギ"},      {38, "45"},         {39, "12.34ha"},      {40, "備考"},
        };
        for (const auto& [slot, text] : expected)
            QCOMPARE(QString::fromStdString(sys.text(slot)), u(text));
        QCOMPARE(sys.number(kExcludedLandSlot), 1.0);

        // A copy of the table taken before the edits; equality after Cancel shows that neither the
        // changed name nor the unticked box reached any slot.
        const SysTable before = sys;
        auto w = openForest(f);
        QVERIFY(w->excludedBox()->isChecked());
        QCOMPARE(w->pickBox('N')->currentText(), u("山田 花子"));
        w->pickBox('N')->setEditText(u("別人"));
        w->excludedBox()->setChecked(false);
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        QVERIFY(f.ws().working.sys == before);
    }

    void copyGoesToTheChosenSheetWithSheet3Working() {
        Fixture f;
        // Tab index 2 is Sheet3. The copy list then offers the other nine sheets and leaves out
        // the active one.
        f.window->sheets()->onTabClicked(2);
        QCOMPARE(f.ws().activeSheet, 2);
        auto w = openForest(f);
        QComboBox* targets = w->copyTargets();
        QCOMPARE(itemsOf(targets),
                 QStringList({u("Sheet1にｺﾋﾟｰ"), u("Sheet2にｺﾋﾟｰ"), u("Sheet4にｺﾋﾟｰ"),
                              u("Sheet5にｺﾋﾟｰ"), u("Sheet6にｺﾋﾟｰ"), u("Sheet7にｺﾋﾟｰ"),
                              u("Sheet8にｺﾋﾟｰ"), u("Sheet9にｺﾋﾟｰ"), u("Sheet10にｺﾋﾟｰ")}));
        // No target is chosen at first, so Copy stays disabled until one is picked.
        QCOMPARE(targets->currentIndex(), -1);
        QVERIFY(!w->copyButton()->isEnabled());

        w->pickBox('N')->setEditText(u("山田 太郎"));
        w->areaBox()->setText(u("１．５ＨＡ"));
        w->excludedBox()->setChecked(true);
        targets->setCurrentIndex(targets->findText(u("Sheet4にｺﾋﾟｰ")));
        QVERIFY(w->copyButton()->isEnabled());
        QTest::mouseClick(w->copyButton(), Qt::LeftButton);

        // Sheet4 is stored[3], since the stored sheets count from zero. Unlike OK, Copy keeps the
        // area text exactly as typed, in full-width form.
        const SysTable& copied = f.ws().stored[3].sys;
        QCOMPARE(QString::fromStdString(copied.text(kOwnerNameSlot)), u("山田 太郎"));
        QCOMPARE(QString::fromStdString(copied.text(kTypedAreaSlot)), u("１．５ＨＡ"));
        QCOMPARE(copied.number(kExcludedLandSlot), 1.0);
        QCOMPARE(f.ws().stored[2].sys.text(kOwnerNameSlot), std::string());  // Sheet3 itself
        QCOMPARE(f.ws().working.sys.text(kOwnerNameSlot), std::string());    // until OK
        QCOMPARE(f.messages.shown().size(), std::size_t(1));
        QCOMPARE(f.messages.shown()[0].text, u("Sheet3 の森林ﾃﾞｰﾀを Sheet4 にｺﾋﾟｰしました。"));
        QCOMPARE(f.messages.shown()[0].caption, u("森林ﾃﾞｰﾀのｺﾋﾟｰ"));
        QCOMPARE(f.messages.shown()[0].icon, MessageIcon::Information);
        // Copy reports once and leaves the window open for further copies.
        QVERIFY(w->isVisible());

        // A second copy into the same sheet overwrites it; the last one on the list works.
        w->pickBox('N')->setEditText(u("鈴木"));
        w->excludedBox()->setChecked(false);
        QTest::mouseClick(w->copyButton(), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(f.ws().stored[3].sys.text(kOwnerNameSlot)), u("鈴木"));
        QCOMPARE(f.ws().stored[3].sys.number(kExcludedLandSlot), 0.0);
        // The last item on the list is Sheet10, which lands in stored[9].
        targets->setCurrentIndex(targets->count() - 1);
        QTest::mouseClick(w->copyButton(), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(f.ws().stored[9].sys.text(kOwnerNameSlot)), u("鈴木"));
        QCOMPARE(f.messages.shown().back().text, u("Sheet3 の森林ﾃﾞｰﾀを Sheet10 にｺﾋﾟｰしました。"));
    }

    void pickListsRoundTripThroughTheListWindow() {
        Fixture f;
        // A value with a comma and one with double quotes; the file below keeps both between outer
        // quotes, with nothing escaped.
        const QString comma = u("東京都千代田区1-2,3");
        const QString quoted = u("佐藤 \"花子\"");
        auto w = openForest(f);
        w->pickBox('N')->setEditText(u("typed before"));
        withPickListWindow(*w, [&](PickListWindow* list) {
            QCOMPARE(list->windowTitle(), u("リストの設定"));
            QVERIFY(!list->addButton()->isEnabled());  // no field chosen yet
            QVERIFY(!list->deleteButton()->isEnabled());
            addEntry(list, "住所(A)", comma);
            addEntry(list, "氏名(N)", quoted);
            addEntry(list, "氏名(N)", u("鈴木"));
            QTableWidget* grid = list->grid();
            QCOMPARE(grid->rowCount(), 4);  // three entries and the empty last line
            // Each add went in at the cursor, which stays on line 1.
            QCOMPARE(grid->item(0, 0)->text(), u("氏名(N)"));
            QCOMPARE(grid->item(0, 1)->text(), u("鈴木"));
            QCOMPARE(grid->item(2, 1)->text(), comma);
            QCOMPARE(grid->item(3, 1)->text(), QString());
            QTest::mouseClick(list->okButton(), Qt::LeftButton);
            QVERIFY(!list->isVisible());
        });
        // One CP932 line for each entry, in list order: the field's key letter and the value,
        // wrapped in double quotes and ended with CRLF.
        QCOMPARE(kestIni(f), cp932("\"N鈴木\"\r\n\"N佐藤 \"花子\"\"\r\n"
                                   "\"A東京都千代田区1-2,3\"\r\n"));
        QCOMPARE(itemsOf(w->pickBox('N')), QStringList({u("鈴木"), quoted}));
        QCOMPARE(itemsOf(w->pickBox('A')), QStringList({comma}));
        // Reloading the box items after OK leaves the text already typed in the box as it was.
        QCOMPARE(w->pickBox('N')->currentText(), u("typed before"));
        QVERIFY(w->pickBox('R')->count() == 0);

        // A new window reads them back from the file; saving again changes no byte.
        w->reject();
        const QByteArray saved = kestIni(f);
        auto again = openForest(f);
        QCOMPARE(itemsOf(again->pickBox('N')), QStringList({u("鈴木"), quoted}));
        withPickListWindow(*again, [&](PickListWindow* list) {
            QCOMPARE(list->entries().size(), std::size_t(3));
            QTest::mouseClick(list->okButton(), Qt::LeftButton);
        });
        QCOMPARE(kestIni(f), saved);
    }

    void deleteAllThenOkEmptiesEveryList() {
        Fixture f;
        // Ten entries, one for each field key, so every box starts with one item.
        QVERIFY(writePickList(
            {"R山田", "B事業", "K区分", "S1", "A住所", "N氏名", "D施行地", "J樹種", "Y40", "T備考"},
            f.context.programFolder));
        auto w = openForest(f);
        QCOMPARE(w->pickBox('T')->count(), 1);
        withPickListWindow(*w, [&](PickListWindow* list) {
            QTableWidget* grid = list->grid();
            // Ten entries and the empty last line.
            QCOMPARE(grid->rowCount(), 11);
            QVERIFY(list->deleteButton()->isEnabled());
            // A selection from the empty last line up to line 1, as a drag would make it.
            grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 10, 1), true);
            QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
            QCOMPARE(list->entries().size(), std::size_t(0));
            QCOMPARE(grid->rowCount(), 1);
            QVERIFY(!list->deleteButton()->isEnabled());
            QTest::mouseClick(list->okButton(), Qt::LeftButton);
        });
        QCOMPARE(kestIni(f), QByteArray());
        for (const PickListField& field : kPickListFields)
            QVERIFY2(w->pickBox(field.key)->count() == 0, field.name);
    }

    void deleteLeavesTheEmptyLineAndCancelKeepsTheFile() {
        Fixture f;
        QVERIFY(writePickList({"R1", "R2", "R3"}, f.context.programFolder));
        const QByteArray before = kestIni(f);
        auto w = openForest(f);
        withPickListWindow(*w, [&](PickListWindow* list) {
            // The cursor on the empty last line offers no delete.
            list->setCursorLine(4);
            QVERIFY(!list->deleteButton()->isEnabled());
            // Lines 2 .. 4 selected: only the two entries go.
            list->setCursorLine(2);
            list->grid()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 1), true);
            QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
            QCOMPARE(list->entries(), PickList({"R1"}));
            QCOMPARE(list->cursorLine(), 2);
            QVERIFY(!list->deleteButton()->isEnabled());
            QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
        });
        // Cancel writes nothing, and the window's R box still holds all three.
        QCOMPARE(kestIni(f), before);
        QCOMPARE(w->pickBox('R')->count(), 3);
    }

    void theListStopsAt501Entries() {
        Fixture f;
        // The list starts one short of the limit, so a single add fills it.
        QVERIFY(writePickList(PickList(kPickListLimit - 1, "Y10"), f.context.programFolder));
        auto w = openForest(f);
        withPickListWindow(*w, [&](PickListWindow* list) {
            list->setCursorLine(501);  // the empty last line
            addEntry(list, "林齢(Y)", QStringLiteral("last"));
            QCOMPARE(list->entries().size(), kPickListLimit);
            QCOMPARE(list->grid()->rowCount(), 502);
            // Field and value are there, but there is no room.
            QCOMPARE(list->valueBox()->text(), QStringLiteral("last"));
            QVERIFY(!list->addButton()->isEnabled());
            // Calling addEntry directly, past the disabled button, still adds nothing.
            list->addEntry();
            QCOMPARE(list->entries().size(), kPickListLimit);
            // Room again after a delete.
            list->setCursorLine(1);
            QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
            QVERIFY(list->addButton()->isEnabled());
            addEntry(list, "林齢(Y)", QStringLiteral("first"));
            QTest::mouseClick(list->okButton(), Qt::LeftButton);
        });
        const PickList saved = readPickList(f.context.programFolder);
        QCOMPARE(saved.size(), kPickListLimit);
        QCOMPARE(saved.front(), std::string("Yfirst"));
        QCOMPARE(saved.back(), std::string("Ylast"));
        // All 501 entries reach the Y box.
        QCOMPARE(w->pickBox('Y')->count(), 501);
    }

    void aFailedSaveSaysSoAndKeepsTheEdits() {
        Fixture f;
        QVERIFY(writePickList({"R山田"}, f.context.programFolder));
        const QByteArray before = kestIni(f);
        auto w = openForest(f);
        withPickListWindow(*w, [&](PickListWindow* list) {
            addEntry(list, "備考(T)", u("€100"));  // no code in the file's code page
            // The save fails, and the window stays open with the edits kept, newest first. One
            // message is shown, naming kest.ini and giving the kNoCodeInCp932 text.
            QTest::mouseClick(list->okButton(), Qt::LeftButton);
            QVERIFY(list->isVisible());
            QCOMPARE(list->entries(), PickList({"T€100", "R山田"}));
            QCOMPARE(f.messages.shown().size(), std::size_t(1));
            QVERIFY(f.messages.shown()[0].text.contains(QStringLiteral("kest.ini")));
            QVERIFY(f.messages.shown()[0].text.contains(QString::fromLatin1(kNoCodeInCp932)));
            // Mended, it saves.
            list->setCursorLine(1);
            QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
            QTest::mouseClick(list->okButton(), Qt::LeftButton);
            QVERIFY(!list->isVisible());
        });
        QCOMPARE(kestIni(f), before);
    }

    // What the window stores is what the printed page and the field book show.
    void ownerNameReachesThePrintedPage() {
#ifndef KESTROVA_CLI
        // Without a KESTROVA_CLI path at build time there is no printer program to run.
        QSKIP("built without kestrova-cli");
#else
        QProcess probe;
        probe.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
        // A missing or failing pdftotext skips the test instead of failing it.
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0) QSKIP("no poppler-utils");
        Fixture f;
        f.typeLegs({"0", "0", "100", "90", "0", "100", "180", "0", "100", "270", "0", "100"});
        {
            auto w = openForest(f);
            w->pickBox('N')->setEditText(u("山田 太郎"));
            w->pickBox('D')->setEditText(u("字奥山"));
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        }
        f.ws().working.sys.setNumber(17, 1);  // the print window's 測量ﾃﾞｰﾀの印刷
        const QString kes = f.path(QStringLiteral("plot.kes"));
        // The scripted file dialog answers the save-as with plot.kes.
        f.fileDialogs.answerNext(kes);
        f.window->files()->saveAs();
        QVERIFY(QFile::exists(kes));

        const QString pdf = f.path(QStringLiteral("plot.pdf"));
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // KESTROVA_HOME points the command-line program at the fixture folder, trailing slash
        // included.
        env.insert(QStringLiteral("KESTROVA_HOME"), f.dir.path() + QStringLiteral("/"));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(KESTROVA_CLI),
                  {QStringLiteral("print-pdf"), kes, pdf, QStringLiteral("--template"),
                   QStringLiteral(KESTROVA_TEST_DATA "/template/full_500.syk")});
        // Printing and text extraction are given long timeouts, as they run as separate processes.
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // Once from the template's SYS(35), once in the field book's header.
        QCOMPARE(printed.count(u("山田 太郎")), 2);
        QVERIFY(printed.contains(u("森林所在地 ： 字奥山")));
#endif
    }
};

QTEST_MAIN(ForestDataWindowTest)
#include "forest_data_window_test.moc"
