/*
 * Decides whether the desktop can open a file or address before starting xdg-open, which itself
 * returns as soon as it starts. open() and openAddress() both go through launch(), which asks
 * defaultHandler() for the MIME type's program through xdg-mime. The launch is refused only when
 * that answer is a definite None and no browser fallback applies.
 */
#include "app/common/document_opener.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kestrova::app {

namespace {

// xdg-open falls back to these (after $BROWSER) when no program is set for a page.
bool browserInstalled() {
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    for (const char* name :
         {"x-www-browser", "firefox", "iceweasel", "seamonkey", "mozilla", "epiphany", "konqueror",
          "chromium", "chromium-browser", "google-chrome"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return true;
    }
    return false;
}

}  // namespace

DesktopDocumentOpener::Handler DesktopDocumentOpener::defaultHandler(
    const QString& mimeType) const {
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // An xdg-mime that cannot start or answer in time gives Unknown, which launch() treats like
    // Found, so the opener tries all the same.
    if (!query.waitForStarted(timeoutMs_)) return Handler::Unknown;
    if (!query.waitForFinished(timeoutMs_)) {
        // A hung query is killed and briefly waited on so the QProcess is not destroyed while
        // still running.
        query.kill();
        query.waitForFinished(1000);
        return Handler::Unknown;
    }
    if (query.exitStatus() != QProcess::NormalExit) return Handler::Unknown;
    // xdg-mime prints the name of the default program's entry; blank output means no program is
    // set for the type.
    return query.readAllStandardOutput().trimmed().isEmpty() ? Handler::None : Handler::Found;
}

bool DesktopDocumentOpener::launch(const QString& target, const QString& mimeType,
                                   bool browserWillDo) const {
    if (defaultHandler(mimeType) == Handler::None && !(browserWillDo && browserInstalled())) {
        return false;
    }
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

bool DesktopDocumentOpener::open(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // A page opens in the browser even when no program is set for its type.
    return launch(path, type.name(), type.inherits(QStringLiteral("text/html")));
}

bool DesktopDocumentOpener::openAddress(const QString& address) {
    const QString scheme = QUrl(address).scheme();
    return launch(address, QStringLiteral("x-scheme-handler/") + scheme, true);
}

}  // namespace kestrova::app
