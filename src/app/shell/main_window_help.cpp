// The help menu: the manual in the browser, the home page, the desktop launcher and the
// version window.
#include <QAction>
#include <QCoreApplication>
#include <QStandardPaths>

#include "app/common/manual.h"
#include "app/entry/entry_box.h"
#include "app/shell/main_window.h"
#include "core/desktop/desktop_files.h"

namespace kestrova::app {

void MainWindow::connectHelpCommands() {
    connect(action(Command::Help), &QAction::triggered, this, &MainWindow::openHelp);
    // The manual item is only offered while "manual.pdf" is there, and does nothing.
    connect(action(Command::HomePage), &QAction::triggered, this, [this] {
        const QString address = QStringLiteral(KESTROVA_HOME_PAGE);
        if (ctx_.documents->openAddress(address)) return;
        ctx_.messages->tell(this,
                            QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞを表示するﾌﾞﾗｳｻﾞが見つかりません。\n"
                                           "次のｱﾄﾞﾚｽをﾌﾞﾗｳｻﾞで開いてください。\n%1")
                                .arg(address),
                            QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ"), MessageIcon::Exclamation);
    });
    connect(action(Command::DesktopShortcut), &QAction::triggered, this,
            &MainWindow::createDesktopShortcut);
    connect(action(Command::Version), &QAction::triggered, this, [this] {
        showVersionWindow(ctx_, this);
        entryBox_->setFocus();
    });
}

void MainWindow::openHelp() { showManual(ctx_, this); }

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
