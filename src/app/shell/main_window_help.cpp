// The help menu: the manual in the browser, the home page, the desktop launcher and the
// version window.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "about/version_window.h"
#include "entry/entry_box.h"
#include "shell/desktop_files.h"
#include "shell/main_window.h"

namespace kestrova::app {

namespace {

// The manual installed beside the program (prefix/share/kestrova/manual), or the
// folder $KESTROVA_MANUAL names, as for a program run from its build folder.
QString manualIndexPath() {
    const QString given = qEnvironmentVariable("KESTROVA_MANUAL");
    if (!given.isEmpty()) return QDir(given).filePath(QStringLiteral("index.html"));
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("../share/kestrova/manual/index.html")));
}

}  // namespace

void MainWindow::connectHelpCommands() {
    connect(action(Command::Help), &QAction::triggered, this, &MainWindow::openHelp);
    // The manual item is only offered while "manual.pdf" is there, and does nothing.
    connect(action(Command::HomePage), &QAction::triggered, this,
            [this] { ctx_.documents->openAddress(QStringLiteral(KESTROVA_HOME_PAGE)); });
    connect(action(Command::DesktopShortcut), &QAction::triggered, this,
            &MainWindow::createDesktopShortcut);
    connect(action(Command::Version), &QAction::triggered, this, [this] {
        VersionWindow window(ctx_, this);
        window.exec();
        entryBox_->setFocus();
    });
}

// ﾍﾙﾌﾟ: the browser reports a missing page itself, as the help viewer did.
void MainWindow::openHelp() { ctx_.documents->open(manualIndexPath()); }

// ｼｮｰﾄｶｯﾄの作成: a launcher "Kestrova" on the desktop, started in the program folder.
void MainWindow::createDesktopShortcut() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString caption = QStringLiteral("ｼｮｰﾄｶｯﾄの作成");
    WriteResult written = writeDesktopShortcut(
        desktop.toStdString(), QCoreApplication::applicationFilePath().toStdString(),
        ctx_.programFolder);
    if (!written) {
        ctx_.messages->tell(this,
                            QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄを作成できませんでした。\n") +
                                QString::fromStdString(written.error),
                            caption, MessageIcon::Critical);
        return;
    }
    ctx_.messages->tell(this, QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄを作成しました。"), caption,
                        MessageIcon::Exclamation);
}

}  // namespace kestrova::app
