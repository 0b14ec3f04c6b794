/*
 * Makes Japanese the default locale and installs Qt's qtbase_ja translation from Qt's translations
 * folder. The translator is parented to the application, is deleted when it cannot load, and the
 * result is whether installing succeeded.
 */
#include "app/shell/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrova::app {

bool installQtTranslation(QCoreApplication& app) {
    // The program speaks Japanese whatever the desktop's language is.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace kestrova::app
