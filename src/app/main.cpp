#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "common/app_context.h"
#include "common/message_service.h"
#include "qtrender/font_mapping.h"
#include "settings/defaults_file.h"
#include "settings/placement_file.h"
#include "settings/program_folder.h"
#include "shell/main_window.h"
#include "shell/qt_translation.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    kestrova::installFontSubstitutions();
    kestrova::app::installQtTranslation(app);

    kestrova::app::AppContext context;
    kestrova::app::MessageService& messages = *context.messages;

    auto folder = kestrova::findProgramFolder();
    if (!folder) {
        messages.tell(nullptr, QStringLiteral("プログラムフォルダを作成できません。"),
                      QStringLiteral("Kestrova"), kestrova::app::MessageIcon::Critical);
        return 1;
    }
    context.programFolder = *folder;
    auto defaults = kestrova::readProgramDefaults(context.workspace, context.programFolder);
    if (!defaults.ok() && defaults.form != kestrova::DefaultsFileForm::Lines18) {
        messages.tell(nullptr,
                      QStringLiteral(
                          "初期設定ファイル system.dll を使用できません。標準の設定で起動します。"),
                      QStringLiteral("Kestrova"), kestrova::app::MessageIcon::Warning);
    }
    context.placement = kestrova::loadWindowPlacement(context.programFolder);

    kestrova::app::MainWindow window(context);
    if (!window.screenIsLargeEnough() &&
        messages.ask(
            nullptr,
            QStringLiteral("モニタの解像度により正しく表示されない可能性があります。続けますか？"),
            QStringLiteral("システムの中止")) != kestrova::app::MessageAnswer::Yes) {
        return 0;
    }
    // The whole command line is the path, as a document opened from the desktop gives it.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    window.setCommandLine(args.join(QLatin1Char(' ')));
    window.show();
    return app.exec();
}
