#include "app/shell/startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "app/common/app_context.h"
#include "app/shell/splash_window.h"
#include "core/desktop/desktop_files.h"
#include "core/settings/closure_limit_file.h"
#include "core/settings/defaults_file.h"
#include "core/settings/placement_file.h"
#include "core/settings/program_folder.h"

namespace kestrova::app {

namespace {

// The desktop reads its caches, not the files: refresh the ones whose files changed.
// Detached, so the start never waits for them; a desktop without the tools has no
// caches to refresh.
void refreshDesktopCaches(const FileTypeRegistration& registration, const QString& dataHome) {
    auto run = [](const QString& tool, const QString& folder) {
        const QString program = QStandardPaths::findExecutable(tool);
        if (!program.isEmpty()) QProcess::startDetached(program, {folder});
    };
    if (registration.mimeChanged) run(QStringLiteral("update-mime-database"), dataHome + "/mime");
    if (registration.entryChanged)
        run(QStringLiteral("update-desktop-database"), dataHome + "/applications");
}

// The program an entry starts, as the desktop finds it: a bare name on the PATH.
// Empty when it does not exist.
QString existingProgram(const std::string& entryText) {
    const QString name = QString::fromStdString(entryProgram(entryText));
    if (name.isEmpty()) return {};
    const QString found = name.contains('/') ? name : QStandardPaths::findExecutable(name);
    const QFileInfo info(found);
    return !found.isEmpty() && info.isFile() && info.isExecutable() ? info.canonicalFilePath()
                                                                    : QString();
}

// Whether a package's entry and MIME package under one of the data folders open the
// types with this very program.
bool packageRegisters(const QString& dataDirs, const QString& program) {
    const std::vector<std::string> dirs =
        dataDirs.isEmpty() ? systemDataDirs() : dataDirsFrom(dataDirs.toStdString());
    for (const std::string& dir : dirs) {
        if (!QFileInfo::exists(QString::fromStdString(mimePackagePath(dir)))) continue;
        std::optional<std::string> entry = readWholeFile(applicationEntryPath(dir));
        if (entry && existingProgram(*entry) == program) return true;
    }
    return false;
}

// Writes the per-user entry and MIME package, or removes the ones a package makes
// unneeded, then refreshes the caches of what changed.
void settleFileTypes(const QString& dataHome, const QString& dataDirs, const QString& program) {
    const std::string entryPath = applicationEntryPath(dataHome.toStdString());
    const std::string mimePath = mimePackagePath(dataHome.toStdString());
    const QString thisProgram = QFileInfo(program).canonicalFilePath();
    UserEntry entry = UserEntry::None;
    if (std::optional<std::string> text = readWholeFile(entryPath)) {
        const QString starts = existingProgram(*text);
        entry = starts.isEmpty()                                  ? UserEntry::Missing
                : !thisProgram.isEmpty() && starts == thisProgram ? UserEntry::ThisProgram
                                                                  : UserEntry::Other;
    }
    const bool mimeIsOurs = readWholeFile(mimePath) == mimePackageText();
    const bool packaged = !thisProgram.isEmpty() && packageRegisters(dataDirs, thisProgram);
    const UserFileTypesPlan plan = planUserFileTypes(packaged, entry, mimeIsOurs);

    FileTypeRegistration registration;
    if (plan.write) registration = registerFileTypes(dataHome.toStdString(), program.toStdString());
    if (plan.removeEntry)
        registration.entryChanged = QFile::remove(QString::fromStdString(entryPath));
    if (plan.removeMimePackage)
        registration.mimeChanged = QFile::remove(QString::fromStdString(mimePath));
    refreshDesktopCaches(registration, dataHome);
}

}  // namespace

bool runStartup(AppContext& context, const StartupOptions& options) {
    SplashWindow splash(options.splashMs);
    splash.show();
    // The picture is on screen before the work starts.
    QCoreApplication::processEvents();

    auto folder = findProgramFolder();
    if (!folder) {
        splash.hide();
        context.messages->tell(nullptr, QStringLiteral("プログラムフォルダを作成できません。"),
                               QStringLiteral("Kestrova"), MessageIcon::Critical);
        return false;
    }
    context.programFolder = *folder;

    auto defaults = readProgramDefaults(context.workspace, context.programFolder);
    if (!defaults.ok() && defaults.form != DefaultsFileForm::Lines18) {
        context.messages->tell(
            nullptr,
            QStringLiteral(
                "初期設定ファイル system.dll を使用できません。標準の設定で起動します。"),
            QStringLiteral("Kestrova"), MessageIcon::Warning);
    }

    // Settled at every start, so a moved program repairs its associations and an
    // installed package's stay unshadowed; a data folder that cannot be written only
    // costs the associations.
    if (options.registerFileTypes) {
        const QString dataHome =
            options.dataHome.isEmpty() ? QString::fromStdString(userDataHome()) : options.dataHome;
        const QString program = options.programPath.isEmpty()
                                    ? QCoreApplication::applicationFilePath()
                                    : options.programPath;
        if (!dataHome.isEmpty()) settleFileTypes(dataHome, options.dataDirs, program);
    }

    context.workspace.dirty = false;
    context.workspace.entryInProgress = false;
    context.workspace.working.view.mapTooLarge = false;
    context.placement = loadWindowPlacement(context.programFolder);
    const ClosureLimitLoad limit = loadClosureLimit(context.programFolder);
    context.closureLimit = limit.limit;
    if (limit.broken) {
        context.messages->tell(nullptr, QString::fromUtf8(kBrokenClosureLimitText),
                               QStringLiteral("Kestrova"), MessageIcon::Warning);
    }

    splash.startCloseTimer();
    splash.exec();
    return true;
}

}  // namespace kestrova::app
