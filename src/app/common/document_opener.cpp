#include "common/document_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestrova::app {

bool DesktopDocumentOpener::open(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kestrova::app
