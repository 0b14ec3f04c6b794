#include "common/manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "common/app_context.h"
#include "common/version_window.h"

namespace kestrova::app {

QString manualIndexPath() {
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/kestrova/manual/index.html"));
    if (QFileInfo::exists(installed)) return QDir::cleanPath(installed);
    return QStringLiteral(KESTROVA_SOURCE_MANUAL);
}

void showManual(AppContext& context, QWidget* parent) {
    const QString path = manualIndexPath();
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
