/*
 * Finds the manual's first page and hands it to the context's document opener, telling the user
 * the page's path when nothing opens it; also shows the version window modally.
 */
#include "app/common/manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/common/app_context.h"
#include "app/common/version_window.h"

namespace kestrova::app {

// The manual installed beside the program (prefix/share/kestrova/manual), or the
// folder $KESTROVA_MANUAL names, as for a program run from its build folder.
QString manualIndexPath() {
    const QString given = qEnvironmentVariable("KESTROVA_MANUAL");
    // A set KESTROVA_MANUAL wins; otherwise the path is resolved from the program's folder, so a
    // program in /usr/bin gives /usr/share/kestrova/manual/index.html.
    if (!given.isEmpty()) return QDir(given).filePath(QStringLiteral("index.html"));
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("../share/kestrova/manual/index.html")));
}

void showManual(AppContext& context, QWidget* parent) {
    const QString path = manualIndexPath();
    // Only a false from the opener leads to the message, which shows the path with native
    // separators.
    if (context.documents->open(path)) return;
    context.messages->tell(parent,
                           QStringLiteral("ﾏﾆｭｱﾙを表示するﾌﾞﾗｳｻﾞが見つかりません。\n"
                                          "次のﾌｧｲﾙをﾌﾞﾗｳｻﾞで開いてください。\n%1")
                               .arg(QDir::toNativeSeparators(path)),
                           QStringLiteral("ﾍﾙﾌﾟ"), MessageIcon::Exclamation);
}

void showVersionWindow(AppContext& context, QWidget* parent) {
    VersionWindow window(context, parent);
    window.exec();
}

}  // namespace kestrova::app
