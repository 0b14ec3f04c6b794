#pragma once

#include <QString>

namespace kestrova::app {

// Hands a saved document to the desktop's program for its type (a spreadsheet program
// for a workbook), so tests can stand in for the desktop.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // False when the desktop has nothing that opens it.
    virtual bool open(const QString& path) = 0;
    // A web address in the browser (the home page). False when nothing opens it.
    virtual bool openAddress(const QString& address) = 0;
};

// The desktop's own choice through xdg-open. The opener returns as soon as the program
// starts, whether or not anything can show the file, so the desktop is first asked
// which program it would use (xdg-mime); with none, nothing is started.
class DesktopDocumentOpener : public DocumentOpener {
public:
    // How long the question may hold the window before the opener tries all the same.
    explicit DesktopDocumentOpener(int lookupTimeoutMs = 3000) : timeoutMs_(lookupTimeoutMs) {}

    bool open(const QString& path) override;
    bool openAddress(const QString& address) override;

    enum class Handler { Found, None, Unknown };
    // The desktop's default program for a MIME type ("x-scheme-handler/https" for an
    // address); Unknown when the desktop cannot say (no xdg-mime, no answer in time).
    Handler defaultHandler(const QString& mimeType) const;

private:
    bool launch(const QString& target, const QString& mimeType, bool browserWillDo) const;

    int timeoutMs_;
};

}  // namespace kestrova::app
