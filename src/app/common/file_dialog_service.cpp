#include "app/common/file_dialog_service.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace kestrova::app {

QString qtFilterFrom(const QString& programFilter) {
    const QStringList parts = programFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        QString pattern = parts[i + 1];
        // Qt reads the patterns from the closing parentheses, blank-separated: a name that
        // lists them its own way ("(*.bmp;*.png)") gets Qt's list in their place, so
        // no pattern shows twice.
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        if (name.endsWith(QLatin1Char(')')) && open >= 0)
            name = name.left(open) + QStringLiteral("(%1)").arg(pattern);
        else
            name += QStringLiteral(" (%1)").arg(pattern);
        filters << name;
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {
QString startPath(const FileDialogRequest& r) {
    if (r.fileName.isEmpty()) return r.folder;
    return QDir(r.folder).filePath(r.fileName);
}
}  // namespace

namespace {
// Qt's own dialog on every desktop: it speaks the program's language through the
// loaded translation, and behaves the same everywhere.
QString runDialog(QWidget* parent, const FileDialogRequest& r, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, r.title, startPath(r), qtFilterFrom(r.filter));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        // The overwrite question is the program's own.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
}  // namespace

QString QtFileDialogService::openFile(QWidget* parent, const FileDialogRequest& r) {
    return runDialog(parent, r, QFileDialog::AcceptOpen);
}

QString QtFileDialogService::saveFile(QWidget* parent, const FileDialogRequest& r) {
    return runDialog(parent, r, QFileDialog::AcceptSave);
}

}  // namespace kestrova::app
