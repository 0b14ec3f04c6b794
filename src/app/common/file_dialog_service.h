#pragma once

#include <QString>

class QWidget;

namespace kestrova::app {

// A file dialog request: title, filter in the program's "name|pattern|" form,
// starting folder and name.
struct FileDialogRequest {
    QString title;
    QString filter;  // e.g. "測量ﾌｧｲﾙ(*.kes)|*.kes|"
    QString folder;
    QString fileName;
};

// Every open/save file dialog goes through here so tests can answer them. An empty
// result means the user cancelled.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual QString openFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
};

// Real dialogs. The overwrite question is the program's own, so the dialog does not ask.
class QtFileDialogService : public FileDialogService {
public:
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;
};

// "測量ﾌｧｲﾙ(*.kes)|*.kes|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|" to Qt's ";;"-separated filter.
QString qtFilterFrom(const QString& programFilter);

}  // namespace kestrova::app
