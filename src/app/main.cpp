#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <new>

#include "app/common/app_context.h"
#include "app/common/message_service.h"
#include "app/common/toolbar_icons.h"
#include "app/shell/main_window.h"
#include "app/shell/qt_translation.h"
#include "app/shell/startup.h"
#include "qtrender/font_mapping.h"

namespace {

// The address space the program maps at start with its libraries, fonts and first
// windows (about 420 MB measured), with room for a print run. Below it Qt's images
// come back empty and the start ends in a crash instead of a word.
constexpr rlim_t kLeastAddressSpace = rlim_t{512} << 20;

// The limit the process was started under, when it is below what the program needs.
rlim_t addressSpaceShortOf(rlim_t least) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return limit.rlim_cur < least ? limit.rlim_cur : 0;
}

// Memory that runs out later ends the program with a word, not a crash; the recovery
// file keeps the sheets.
[[noreturn]] void outOfMemory() {
    static const char text[] = "Kestrova: メモリが足りないため終了します。\n";
    const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    static_cast<void>(written);
    _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (const rlim_t limit = addressSpaceShortOf(kLeastAddressSpace); limit != 0) {
        std::fprintf(stderr,
                     "Kestrova: メモリが足りないため起動できません。"
                     "（使えるメモリ %llu MB、必要なメモリ %llu MB）\n",
                     static_cast<unsigned long long>(limit >> 20),
                     static_cast<unsigned long long>(kLeastAddressSpace >> 20));
        return 1;
    }
    std::set_new_handler(outOfMemory);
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
