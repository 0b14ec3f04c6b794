// The start-up routine and the desktop's association files: run from an installed
// package that registers the program, a start writes no per-user copies and removes
// the ones that would shadow the package's.
#include "app/shell/startup.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include "app/common/app_context.h"
#include "core/desktop/desktop_files.h"
#include "core/settings/closure_limit_file.h"
#include "support/scripted_services.h"

using namespace kestrova;
using namespace kestrova::app;

namespace {

// Parent folders are made first, because the association paths lie in folders the temporary
// directory lacks. A failed open returns from this helper only, though the test is still marked as
// failed.
void writeText(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

QString str(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Each case builds a fresh temporary tree with two executable scripts. It optionally adds a
    // package's entry and MIME file under the system folder and a per-user pair under the user
    // folder, runs the start-up, then checks which per-user files remain and what their entry
    // starts.
    void perUserFilesGiveWayToThePackage() {
        // `packageProgram`: what the package's entry starts (empty: no package);
        // `userEntry`: what the per-user entry starts (empty: none).
        struct Case {
            const char* name;
            const char* packageProgram;
            const char* userEntry;
            bool entryAfter;  // a per-user entry is there after the start
            bool mimeAfter;
            const char* entryStarts;  // what it starts then (empty: as before)
        };
        // The bare name "kestrova" reaches the package's program only through the PATH set below,
        // while "@program" names it by full path; both must count as the running program's own
        // package. "@other" is a different executable, and "/gone/kestrova" exists nowhere.
        const Case cases[] = {
            {"no package: written", "", "", true, true, "@program"},
            {"no package, dead entry: rewritten", "", "/gone/kestrova", true, true, "@program"},
            {"package of another program: written", "@other", "", true, true, "@program"},
            {"package: nothing written", "kestrova", "", false, false, ""},
            {"package by its path", "@program", "", false, false, ""},
            {"package: our copies removed", "kestrova", "@program", false, false, ""},
            {"package: dead entry removed", "kestrova", "/gone/kestrova", false, false, ""},
            {"package: another program's entry kept", "kestrova", "@other", true, false, "@other"},
        };
        // Saved so PATH can be restored after each case, before any check can end the slot.
        const QByteArray oldPath = qgetenv("PATH");
        for (const Case& c : cases) {
            QTemporaryDir dir;
            const QString program = dir.path() + "/bin/kestrova";
            const QString other = dir.path() + "/build/kestrova";
            // Both scripts are made executable so an entry naming either is live, unlike the
            // "/gone" entries.
            for (const QString& p : {program, other}) {
                writeText(p, "#!/bin/sh\n");
                QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeUser);
            }
            // Maps the table's placeholders to this case's paths and leaves other text unchanged.
            auto name = [&](const char* text) {
                const QString t = QString::fromUtf8(text);
                return t == "@program" ? program : t == "@other" ? other : t;
            };
            // The package's program is found on the PATH, as the desktop finds it.
            qputenv("PATH", (dir.path() + "/bin:" + oldPath).toUtf8());
            qputenv("KESTROVA_HOME", (dir.path() + "/home").toUtf8());
            const std::string system = (dir.path() + "/usr/share").toStdString();
            const std::string user = (dir.path() + "/data").toStdString();
            // An empty packageProgram means no package, so the system folder stays empty.
            if (c.packageProgram[0] != '\0') {
                writeText(str(applicationEntryPath(system)),
                          applicationEntryText(name(c.packageProgram).toStdString()));
                writeText(str(mimePackagePath(system)), mimePackageText());
            }
            if (c.userEntry[0] != '\0') {
                writeText(str(applicationEntryPath(user)),
                          applicationEntryText(name(c.userEntry).toStdString()));
                writeText(str(mimePackagePath(user)), mimePackageText());
            }

            StartupOptions options;
            options.splashMs = 10;
            options.dataHome = str(user);
            // A folder that does not exist follows the system folder, so the package search must
            // pass over a missing entry.
            options.dataDirs = str(system) + ":/nowhere";
            // The running program is the one in bin, the same file that the PATH lookup of
            // "kestrova" finds.
            options.programPath = program;
            AppContext context;
            testing::ScriptedMessageService messages;
            context.messages = &messages;
            const bool started = runStartup(context, options);
            // Restored before the checks, because a failing QVERIFY2 returns from the slot and
            // would leave the temporary PATH and home set for the next test.
            qputenv("PATH", oldPath);
            qunsetenv("KESTROVA_HOME");

            const QByteArray label = c.name;
            QVERIFY2(started, label);
            // A missing file reads as an empty optional, which is how "no per-user entry after the
            // start" is checked.
            const std::optional<std::string> entry = readWholeFile(applicationEntryPath(user));
            QVERIFY2(entry.has_value() == c.entryAfter, label);
            QVERIFY2(QFile::exists(str(mimePackagePath(user))) == c.mimeAfter, label);
            // An empty entryStarts skips the check of the program the entry names.
            if (entry && c.entryStarts[0] != '\0')
                QVERIFY2(str(entryProgram(*entry)) == name(c.entryStarts), label);
            // The package's own files are never touched.
            if (c.packageProgram[0] != '\0')
                QVERIFY2(QFile::exists(str(applicationEntryPath(system))), label);
        }
    }

    // The closure limit is taken at the start; a file that holds none is said once and
    // 1/300 used.
    void closureLimitIsReadAtTheStart() {
        struct Case {
            const char* file;  // nullptr: none
            std::int64_t limit;
            int messages;
        };
        // With no file the limit is the default 300 and nothing is shown, "500" is taken as it
        // stands, and the non-numeric "fast" falls back to 300 with one message.
        const Case cases[] = {{nullptr, 300, 0}, {"500\r\n", 500, 0}, {"fast\r\n", 300, 1}};
        for (const Case& c : cases) {
            QTemporaryDir dir;
            const QString home = dir.path() + "/home/";
            if (c.file) writeText(home + "closure.ini", c.file);
            // The home path ends in a slash, and closure.ini is written directly inside it.
            qputenv("KESTROVA_HOME", home.toUtf8());
            StartupOptions options;
            options.splashMs = 10;
            // Registration is off, so the desktop files are never touched and the only message can
            // come from the limit.
            options.registerFileTypes = false;
            AppContext context;
            testing::ScriptedMessageService messages;
            context.messages = &messages;
            QVERIFY(runStartup(context, options));
            qunsetenv("KESTROVA_HOME");
            QCOMPARE(context.closureLimit, c.limit);
            QCOMPARE(int(messages.shown().size()), c.messages);
            if (c.messages)
                QCOMPARE(messages.shown()[0].text, QString::fromUtf8(kBrokenClosureLimitText));
        }
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
