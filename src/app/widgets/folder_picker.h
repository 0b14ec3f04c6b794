#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace kestrova {
struct Workspace;
}

namespace kestrova::app {

// The folder picker: a folder tree under a list of drives (the file-system root, the home folder
// and mounted volumes), with OK and cancel. The folder it gives ends with "/".
class FolderPicker : public QDialog {
    Q_OBJECT
public:
    // Format-dialog mode: browses the folder of one of the dialog's folder labels and
    // sits off the dialog's lower right corner. The caller takes chosenFolder() after
    // an accepted exec().
    FolderPicker(const QString& caption, const QString& startFolder, QWidget* formatDialog);
    // Print-window mode: centred over the print window, starting at the template folder
    // (slot 43 of the working sheet); OK writes the folder into slot 43 of the working
    // sheet and of all ten stored sheets. An accepted exec() tells the print window to
    // rebuild its template list.
    FolderPicker(Workspace& workspace, QWidget* printWindow);

    // The folder shown by the tree, with "/" appended unless it already ends with one.
    QString chosenFolder() const;
    // Moves the tree (and the drive list) to a folder.
    void showFolder(const QString& folder);

    QTreeView* tree() const { return tree_; }
    QComboBox* driveList() const { return driveList_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(const QString& startFolder);
    void fillDrives();
    void selectDriveFor(const QString& folder);
    void onDriveChosen(int index);
    void keepInView();

    Workspace* workspace_ = nullptr;   // set in print-window mode
    QWidget* formatDialog_ = nullptr;  // set in format-dialog mode
    QComboBox* driveList_ = nullptr;
    QTreeView* tree_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString startFolder_;
    int goodDrive_ = 0;      // the drive shown when the list took the focus
    bool following_ = true;  // the tree keeps the chosen folder in view
    bool scrollPending_ = false;
};

}  // namespace kestrova::app
