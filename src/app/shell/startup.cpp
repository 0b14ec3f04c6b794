#include "shell/startup.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include "common/app_context.h"
#include "settings/defaults_file.h"
#include "settings/placement_file.h"
#include "settings/program_folder.h"
#include "shell/desktop_files.h"
#include "shell/splash_window.h"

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

    // Rewritten at every start, so a moved program repairs its associations; a data
    // folder that cannot be written only costs the associations.
    if (options.registerFileTypes) {
        const QString dataHome =
            options.dataHome.isEmpty() ? QString::fromStdString(userDataHome()) : options.dataHome;
        const QString program = options.programPath.isEmpty()
                                    ? QCoreApplication::applicationFilePath()
                                    : options.programPath;
        if (!dataHome.isEmpty()) {
            FileTypeRegistration registration =
                registerFileTypes(dataHome.toStdString(), program.toStdString());
            refreshDesktopCaches(registration, dataHome);
        }
    }

    context.workspace.dirty = false;
    context.workspace.entryInProgress = false;
    context.workspace.working.view.mapTooLarge = false;
    context.placement = loadWindowPlacement(context.programFolder);

    splash.startCloseTimer();
    splash.exec();
    return true;
}

}  // namespace kestrova::app
