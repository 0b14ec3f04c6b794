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
    virtual bool openAddress(const QString& address);
};

// The desktop's own choice (QDesktopServices).
class DesktopDocumentOpener : public DocumentOpener {
public:
    bool open(const QString& path) override;
};

}  // namespace kestrova::app
