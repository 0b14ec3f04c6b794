#include <QApplication>
#include <QIcon>

#include "common/app_context.h"
#include "common/message_service.h"
#include "common/toolbar_icons.h"
#include "qtrender/font_mapping.h"
#include "shell/main_window.h"
#include "shell/qt_translation.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrova"));
    QApplication::setWindowIcon(kestrova::app::programIcon());
    kestrova::installFontSubstitutions();
    kestrova::app::installQtTranslation(app);
    kestrova::app::chooseIconTheme();

    kestrova::app::AppContext context;
    if (!kestrova::app::runStartup(context)) return 1;

    kestrova::app::MainWindow window(context);
    if (!window.screenIsLargeEnough() &&
        context.messages->ask(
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
