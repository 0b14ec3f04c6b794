// The help menu, the version window, the toolbar pictures and the start-up routine.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "app/common/toolbar_icons.h"
#include "app/common/twips.h"
#include "app/common/version_window.h"
#include "app/shell/command_table.h"
#include "app/shell/startup.h"
#include "core/desktop/desktop_files.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;

namespace {

// Records every path and address it is asked to open into one list, in call order, and reports
// `answer` as the outcome. Tests can make opening succeed or fail without starting any program.
class RecordingOpener : public DocumentOpener {
public:
    bool open(const QString& path) override {
        opened << path;
        return answer;
    }
    bool openAddress(const QString& address) override {
        opened << address;
        return answer;
    }
    QStringList opened;
    bool answer = true;
};

// A folder of stand-in desktop tools, alone on PATH while it lives: xdg-mime answers
// `handler` for every type, xdg-open writes what it was given to "opened".
class FakeDesktop {
public:
    // Saves PATH and BROWSER, then makes the temporary folder the only PATH entry, so only scripts
    // written there with tool() can be found. BROWSER is removed so a browser named in the test
    // environment cannot take part.
    FakeDesktop() : path_(qgetenv("PATH")), browser_(qgetenv("BROWSER")) {
        qputenv("PATH", dir_.path().toUtf8());
        qunsetenv("BROWSER");
        // Written aside and renamed: the test reads the file as soon as it appears.
        tool("xdg-open", "printf '%s' \"$1\" > '" + dir_.path() + "/opening' && /bin/mv '" +
                             dir_.path() + "/opening' '" + dir_.path() + "/opened'");
    }
    // PATH is restored before the members are destroyed, so the folder is deleted only after it is
    // off PATH. BROWSER is set again only if it held a non-empty value.
    ~FakeDesktop() {
        qputenv("PATH", path_);
        if (!browser_.isEmpty()) qputenv("BROWSER", browser_);
    }
    // Writes an executable shell script called `name` into the folder; the owner execute bit is
    // what lets it be launched. A failed open makes QVERIFY return from this void function, and
    // the test is marked failed.
    void tool(const QString& name, const QString& body) {
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What xdg-open was handed; empty when it was not started. It runs detached.
    QString opened() const {
        // Polls with QTest::qWaitFor, which keeps the event loop running, for up to 10000 ms. It
        // reads only after the rename in the xdg-open script, so the content is complete.
        QFile file(dir_.filePath("opened"));
        if (!QTest::qWaitFor([&] { return file.exists(); }, 10000)) return {};
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    // Checks once, without waiting, whether xdg-open left its file.
    bool nothingOpened() const { return !QFile::exists(dir_.filePath("opened")); }
    // The MIME type xdg-mime was asked about.
    QString asked() const {
        // Reads the file written by the xdg-mime script from the case table. If that script never
        // ran, the open fails and the result is an empty string.
        QFile file(dir_.filePath("asked"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    QString folder() const { return dir_.path(); }

private:
    // QTemporaryDir deletes the folder and everything in it when the FakeDesktop is destroyed, so
    // each case starts with no "opened" or "asked" file.
    QTemporaryDir dir_;
    QByteArray path_;
    QByteArray browser_;
};

// Finds an action by object name; the result is null when there is none, and callers use it
// directly.
QAction* menuItem(MainWindow& w, const char* name) {
    return w.findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace

class HelpCommandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

private slots:
    // Runs once before every test function. HOME is pointed at home_ and the XDG variables are
    // cleared so the desktop folder and the data folder resolve under home_.
    void initTestCase() {
        // The desktop folder and the data folder are the test's own.
        qputenv("HOME", home_.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        chooseIconTheme();
    }

    // Both commands go through the context's opener. The first request must be a manual page that
    // exists on disk and the second an https address. A successful open shows no message.
    void helpOpensTheManualAndHomePageTheAddress() {
        testing::MainWindowFixture f;
        RecordingOpener opener;
        f.context.documents = &opener;
        QAction* help = menuItem(*f.window, "HELP");
        QVERIFY(help->isEnabled());
        QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        help->trigger();
        menuItem(*f.window, "IDM_HOME")->trigger();
        QCOMPARE(opener.opened.size(), 2);
        QVERIFY2(QFile::exists(opener.opened[0]), qPrintable(opener.opened[0]));
        QVERIFY(opener.opened[0].endsWith("manual/index.html"));
        QVERIFY(opener.opened[1].startsWith("https://"));
        QVERIFY(f.messages.shown().empty());
    }

    // Nothing to show the page: the user learns where the manual and the home page are.
    void helpWithoutABrowserSaysWhereThePageIs() {
        testing::MainWindowFixture f;
        RecordingOpener opener;
        // With every open reported as failed, each command must fall back to a message.
        opener.answer = false;
        f.context.documents = &opener;
        menuItem(*f.window, "HELP")->trigger();
        QCOMPARE(f.messages.shown().size(), 1u);
        const auto& manual = f.messages.shown()[0];
        QCOMPARE(manual.caption, QStringLiteral("ﾍﾙﾌﾟ"));
        QVERIFY(manual.text.startsWith(QStringLiteral("ﾏﾆｭｱﾙを表示するﾌﾞﾗｳｻﾞが見つかりません。")));
        // The last line of the message is exactly the path that was handed to the opener, so the
        // user can find the manual by hand.
        QVERIFY2(manual.text.endsWith("\n" + opener.opened[0]), qPrintable(manual.text));
        menuItem(*f.window, "IDM_HOME")->trigger();
        QCOMPARE(f.messages.shown().size(), 2u);
        QCOMPARE(f.messages.shown()[1].caption, QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ"));
        QVERIFY(f.messages.shown()[1].text.endsWith("\n" + opener.opened[1]));
    }

    // The desktop opener starts xdg-open only when the desktop names a program for the
    // type (a page also opens in a browser found the way xdg-open finds one), and does
    // not wait on a desktop that does not answer.
    void desktopOpenerAsksTheDesktopFirst() {
        // One row of the table: the target, whether it is opened as an address, xdg-mime's answer,
        // an optional browser script, the expected result, and the type the desktop must be asked
        // about.
        struct Case {
            const char* name;
            QString target;
            bool address;
            QString handler;      // xdg-mime's answer
            const char* browser;  // a browser program on PATH, or none
            bool opens;
            const char* type;  // what the desktop is asked about
        };
        // These files are never created; only the expected MIME type of each target is checked
        // below.
        const QString workbook = home_.filePath("survey.xlsx");
        const QString page = home_.filePath("manual/index.html");
        const QString address = QStringLiteral("https://kestrova.example.org/");
        const char* xlsx = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        // The rows show that a browser program counts only for a page and never for a workbook,
        // and that an address is asked about as x-scheme-handler/https.
        const Case cases[] = {
            {"workbook with a spreadsheet program", workbook, false, "calc.desktop", nullptr, true,
             xlsx},
            {"workbook without", workbook, false, "", nullptr, false, xlsx},
            {"workbook and only a browser", workbook, false, "", "x-www-browser", false, xlsx},
            {"page without a browser", page, false, "", nullptr, false, "text/html"},
            {"page with a browser of its own", page, false, "", "firefox", true, "text/html"},
            {"address without a browser", address, true, "", nullptr, false,
             "x-scheme-handler/https"},
            {"address with a default browser", address, true, "browser.desktop", nullptr, true,
             "x-scheme-handler/https"},
        };
        // A new FakeDesktop for each row keeps the "asked" and "opened" files of one row from
        // leaking into the next.
        for (const Case& c : cases) {
            FakeDesktop desktop;
            // The xdg-mime script saves its third argument, which the comparison below expects to
            // be the MIME type. It prints the handler only when the row has one, so an empty
            // handler means xdg-mime answers nothing.
            desktop.tool("xdg-mime", "printf '%s' \"$3\" > '" + desktop.folder() + "/asked'\n" +
                                         (c.handler.isEmpty() ? QString() : "echo " + c.handler));
            // The browser script only exits with success; only its presence on PATH matters.
            if (c.browser) desktop.tool(c.browser, "exit 0");
            DesktopDocumentOpener opener;
            const bool opened = c.address ? opener.openAddress(c.target) : opener.open(c.target);
            QVERIFY2(opened == c.opens, c.name);
            QCOMPARE(desktop.asked(), QString::fromLatin1(c.type));
            // On success the detached xdg-open must have been handed exactly the target, whether a
            // file or an address.
            if (c.opens)
                QCOMPARE(desktop.opened(), c.target);
            else
                QVERIFY2(desktop.nothingOpened(), c.name);
        }
        {
            // A desktop that hangs: the window waits a bounded time, then opens anyway.
            FakeDesktop desktop;
            // exec replaces the shell with a sleep, so xdg-mime gives no answer for 60 seconds.
            desktop.tool("xdg-mime", "exec /bin/sleep 60");
            // With 300 passed to the constructor, the query returns Unknown instead of blocking
            // for the script's full 60 seconds.
            DesktopDocumentOpener opener(300);
            QCOMPARE(opener.defaultHandler("text/html"), DesktopDocumentOpener::Handler::Unknown);
            // An Unknown handler still leads to xdg-open being started, unlike the empty answers
            // in the table.
            QVERIFY(opener.open(page));
            QCOMPARE(desktop.opened(), page);
        }
        {
            FakeDesktop desktop;  // no xdg-mime, no xdg-open: nothing can open anything
            // This block writes no xdg-mime script, and removing xdg-open leaves PATH with no
            // programs at all.
            QFile::remove(qEnvironmentVariable("PATH") + "/xdg-open");
            DesktopDocumentOpener opener;
            QVERIFY(!opener.open(workbook));
        }
    }

    void manualItemFollowsTheManualFile() {
        {
            // The fixture's own program folder has no manual file, so the menu item is hidden
            // there.
            testing::MainWindowFixture f;
            QVERIFY(!menuItem(*f.window, "IDM_manual")->isVisible());
        }
        QTemporaryDir folder;
        QFile pdf(folder.path() + "/manual.pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.close();
        // The fixture's folder is fixed at construction: build one over this folder.
        AppContext context;
        testing::ScriptedMessageService messages;
        context.messages = &messages;
        // programFolder ends with a separator, the same form runStartup produces below
        // ("…/home/").
        context.programFolder = folder.path().toStdString() + "/";
        context.writeSettingsFiles = false;
        context.placement.fill("0");
        MainWindow window(context);
        // An empty manual.pdf is enough: the menu item and the tb_manual toolbar action both
        // appear.
        QVERIFY(menuItem(window, "IDM_manual")->isVisible());
        QVERIFY(window.findChild<QAction*>("tb_manual")->isVisible());
    }

    void manualIsTheOneTheVariableNames() {
        QTemporaryDir folder;
        QFile index(folder.path() + "/index.html");
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.close();
        // Saved so the variable can be put back right after the trigger, before the comparison can
        // end the test.
        const QByteArray before = qgetenv("KESTROVA_MANUAL");
        qputenv("KESTROVA_MANUAL", folder.path().toUtf8());
        testing::MainWindowFixture f;
        RecordingOpener opener;
        f.context.documents = &opener;
        menuItem(*f.window, "HELP")->trigger();
        qputenv("KESTROVA_MANUAL", before);
        // The opener must receive the index.html in the named folder and nothing else.
        QCOMPARE(opener.opened, QStringList{folder.path() + "/index.html"});
    }

    void desktopShortcutIsMadeOnceAndFailureSaysSo() {
        testing::MainWindowFixture f;
        const QString desktop = home_.path() + "/Desktop";
        // Starts with no desktop folder, so the first trigger must create it.
        QDir(desktop).removeRecursively();
        QAction* item = menuItem(*f.window, "IDM_ShortCut");
        item->trigger();
        item->trigger();
        // Two triggers leave a single entry, so the second one does not add another file.
        QCOMPARE(QDir(desktop).entryList(QDir::Files), QStringList{"Kestrova.desktop"});
        QCOMPARE(f.messages.shown().size(), 2u);
        QCOMPARE(f.messages.shown()[1].text, QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄを作成しました。"));
        QCOMPARE(f.messages.shown()[1].caption, QStringLiteral("ｼｮｰﾄｶｯﾄの作成"));
        QCOMPARE(f.messages.shown()[1].icon, MessageIcon::Exclamation);

        // A file where the desktop folder should be: no success is reported.
        QDir(desktop).removeRecursively();
        // A plain file named Desktop makes it impossible to create the folder.
        QFile blocker(desktop);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Clears the earlier messages so the failure message is at index 0.
        f.messages.clear();
        item->trigger();
        QCOMPARE(f.messages.shown().size(), 1u);
        QVERIFY(f.messages.shown()[0].text.startsWith(
            QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄを作成できませんでした。")));
        QCOMPARE(f.messages.shown()[0].icon, MessageIcon::Critical);
        // Removes the blocking file so later tests in this run find no Desktop file in home_.
        QFile::remove(desktop);
    }

    void versionWindowAnimatesAndFreezesWhileAButtonIsHeld() {
        testing::MainWindowFixture f;
        VersionWindow window(f.context, f.window.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova のﾊﾞｰｼﾞｮﾝ情報"));
        QVERIFY(window.findChild<QLabel*>("lblTitle")->text().startsWith("Kestrova  Ver."));
        // The strip is moved once every 70 ms while the timer runs.
        QCOMPARE(window.animationTimer()->interval(), 70);
        // QTRY_VERIFY keeps polling, for up to five seconds by default, until the strip has
        // scrolled left past the window edge.
        QTRY_VERIFY(window.strip()->x() < 0);

        auto* ok = window.findChild<QAbstractButton*>("cmdOK");
        // Holding the button down stops the timer, and the strip keeps the same x for 200 ms.
        QTest::mousePress(ok, Qt::LeftButton);
        QVERIFY(!window.animationTimer()->isActive());
        const int held = window.strip()->x();
        QTest::qWait(200);
        QCOMPARE(window.strip()->x(), held);
        // Let go outside the button: the strip moves on and the window stays.
        QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(-20, -20));
        QVERIFY(window.animationTimer()->isActive());
        QVERIFY(window.isVisible());
        // A full press and release inside the button is a click, and only that hides the window.
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    void systemInformationWithoutAProgramSaysSo() {
        testing::MainWindowFixture f;
        VersionWindow window(f.context, f.window.get());
        const QByteArray path = qgetenv("PATH");
        // A PATH holding only the empty home folder means no system-information program can be
        // found. PATH is restored before the checks so a failed comparison does not leave it
        // changed.
        qputenv("PATH", home_.path().toUtf8());  // no program found there
        QTest::mouseClick(window.findChild<QAbstractButton*>("cmdSysInfo"), Qt::LeftButton);
        qputenv("PATH", path);
        QCOMPARE(f.messages.shown().size(), 1u);
        QCOMPARE(f.messages.shown()[0].text, QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"));
        QCOMPARE(f.messages.shown()[0].buttons, MessageButtons::Ok);
    }

    // With a desktop icon theme installed, every button shows a picture, never the
    // character tile of a theme that lacks it.
    void toolbarShowsPicturesNotTiles() {
        // Null entries in the layout are skipped; each real command's toolbar picture is rendered
        // at 22×22 and compared pixel by pixel with the glyph tile of the same size.
        for (const auto& command : toolbarLayout()) {
            if (!command) continue;
            const CommandInfo& info = commandInfo(*command);
            const QImage picture = toolbarIcon(info.key, info.glyph).pixmap(22, 22).toImage();
            const QImage tile = commandIcon(info.glyph).pixmap(22, 22).toImage();
            QVERIFY2(!picture.isNull(), qPrintable(info.key));
            QVERIFY2(picture != tile, qPrintable(info.key));
        }
        // The greyed paste image differs from the live one.
        QVERIFY(toolbarIcon("harituke", "貼", true).pixmap(22, 22).toImage() !=
                toolbarIcon("harituke", "貼").pixmap(22, 22).toImage());
    }

    void startupSettlesTheFolderAndRegistersOnce() {
        QTemporaryDir dir;
        // KESTROVA_HOME decides the program folder, which must become "<dir>/home/".
        qputenv("KESTROVA_HOME", (dir.path() + "/home").toUtf8());
        const QString data = dir.path() + "/data";
        StartupOptions options;
        // A 50 ms splash keeps the test short.
        options.splashMs = 50;
        options.dataHome = data;
        // The space and the $ in this path check how the desktop entry's Exec line is quoted.
        options.programPath = QStringLiteral("/opt/a $b/kestrova");
        QRect splashPlace;
        // The 1 ms timer records the splash geometry whenever a visible frmSplash exists. It can
        // only fire while runStartup processes events, so splashPlace is the last place seen.
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmSplash" && w->isVisible()) splashPlace = w->geometry();
        });
        watch.start();
        AppContext context;
        testing::ScriptedMessageService messages;
        context.messages = &messages;
        QVERIFY(runStartup(context, options));
        qunsetenv("KESTROVA_HOME");
        QCOMPARE(QString::fromStdString(context.programFolder), dir.path() + "/home/");
        QVERIFY(QFile::exists(dir.path() + "/home/system.ini"));
        QVERIFY(messages.shown().empty());

        QWidget probe;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The splash is 6000×3435 twips, converted for this screen through a plain widget. It is
        // centred across the screen and raised 500 twips above the vertical centre. For example, a
        // 1920-pixel-wide screen with a 400-pixel-wide splash gives a left edge of (1920 - 400) /
        // 2 = 760.
        QCOMPARE(splashPlace.size(), QSize(toPixelsX(&probe, 6000), toPixelsY(&probe, 3435)));
        QCOMPARE(splashPlace.left(), (screen.width() - splashPlace.width()) / 2);
        QCOMPARE(splashPlace.top(),
                 (screen.height() - splashPlace.height()) / 2 - toPixelsY(&probe, 500));

        const QString entry = QString::fromStdString(applicationEntryPath(data.toStdString()));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // In the file this reads Exec="/opt/a \\$b/kestrova" %f. The path is quoted for its space,
        // the $ is backslash-escaped inside the quotes and that backslash is escaped again, and %f
        // passes one file.
        QVERIFY(file.readAll().contains("Exec=\"/opt/a \\\\$b/kestrova\" %f"));
    }
};

QTEST_MAIN(HelpCommandsTest)
#include "help_commands_test.moc"
