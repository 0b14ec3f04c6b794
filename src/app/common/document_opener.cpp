#include "common/document_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestrova::app {

bool DesktopDocumentOpener::open(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DocumentOpener::openAddress(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}

}  // namespace kestrova::app
