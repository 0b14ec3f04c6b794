/*
 * Lets the user choose a folder in a file-system tree, under a drive list of the root, the home
 * folder and user mounts. Building fills the drives, then moves the tree to the nearest existing
 * start folder. showFolder selects, expands and centres a folder and picks the drive that holds
 * it. The model fills in asynchronously, so each model change queues one recentring until the user
 * clicks, types or scrolls in the tree. In print-window mode, accepting writes the folder into the
 * workspace's sheets.
 */
#include "app/widgets/folder_picker.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/common/twips.h"
#include "core/settings/program_folder.h"
#include "core/survey/program_settings.h"
#include "core/survey/workspace.h"

namespace kestrova::app {

namespace {

// How far the picker reaches past the format dialog's lower right corner.
constexpr double kOffsetTwips = 500;

// The nearest folder on the way up that exists, so that a stale path still opens
// somewhere near it.
QString existingFolder(const QString& folder) {
    // An empty folder starts at the home folder. Each pass climbs one level, so
    // "/home/u/gone/deeper" becomes "/home/u/gone", then "/home/u" if that exists. A path that is
    // its own parent gives the root.
    QString path = QDir::cleanPath(folder.isEmpty() ? QDir::homePath() : folder);
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        if (up == path) return QDir::rootPath();
        path = up;
    }
    return path;
}

bool isBelow(const QString& folder, const QString& root) {
    // The root holds everything. Otherwise the added slash keeps siblings apart: "/mnt/ab" is not
    // below "/mnt/a", but "/mnt/a/x" is.
    if (root == QDir::rootPath()) return true;
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

}  // namespace

FolderPicker::FolderPicker(const QString& caption, const QString& startFolder,
                           QWidget* formatDialog)
    : QDialog(formatDialog), formatDialog_(formatDialog) {
    setWindowTitle(caption);
    build(startFolder);
}

FolderPicker::FolderPicker(Workspace& workspace, QWidget* printWindow)
    : QDialog(printWindow), workspace_(&workspace) {
    setWindowTitle(QStringLiteral("ﾌｫﾙﾀﾞの選択"));
    build(QString::fromStdString(readProgramSettings(workspace.working.sys).templateFolder));
}

void FolderPicker::build(const QString& startFolder) {
    setObjectName(QStringLiteral("Form13"));
    setModal(true);

    driveList_ = new QComboBox(this);
    driveList_->setObjectName(QStringLiteral("Drive1"));
    driveList_->installEventFilter(this);

    model_ = new QFileSystemModel(this);
    // The program folder lives under ~/.local: hidden folders must be reachable.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
    model_->setRootPath(QDir::rootPath());

    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("Dir1"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setUniformRowHeights(true);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* b : {ok_, cancel_}) b->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &FolderPicker::accept);
    connect(cancel_, &QPushButton::clicked, this, &FolderPicker::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(driveList_);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);

    resize(toPixelsX(this, 5400), toPixelsY(this, 6300));

    fillDrives();
    // Connected after filling, and to activated, which Qt sends only for a user's choice. The
    // index changes made by selectDriveFor therefore never come back through onDriveChosen.
    connect(driveList_, &QComboBox::activated, this, &FolderPicker::onDriveChosen);
    // The tree fills in and sorts itself as folders are read, in the background: keep
    // the chosen folder in the middle until the user takes over.
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    // Each insertion, relayout or finished directory may move the chosen row, so each one asks for
    // a recentring, and keepInView merges them.
    connect(model_, &QFileSystemModel::rowsInserted, this, &FolderPicker::keepInView);
    connect(model_, &QFileSystemModel::layoutChanged, this, &FolderPicker::keepInView);
    connect(model_, &QFileSystemModel::directoryLoaded, this, &FolderPicker::keepInView);
    // This is what chosenFolder gives while the tree has no current row.
    startFolder_ = existingFolder(startFolder);
    showFolder(startFolder_);
}

void FolderPicker::fillDrives() {
    driveList_->clear();
    // The root and the home folder always lead the list, and a mount already listed is not added
    // twice.
    QStringList roots = {QDir::rootPath(), QDir::homePath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // What a user calls a drive: removable media and mounts of their own, not the
        // system's pseudo file systems.
        const bool userMount = root.startsWith(QStringLiteral("/media/")) ||
                               root.startsWith(QStringLiteral("/mnt/")) ||
                               root.startsWith(QStringLiteral("/run/media/"));
        if (volume.isValid() && userMount && !roots.contains(root)) roots << root;
    }
    for (const QString& root : roots) {
        QString label = root;
        const QString name = QStorageInfo(root).displayName();
        // The root shows only its path. Other entries gain their volume name in brackets when that
        // name exists and differs from the path.
        if (root != QDir::rootPath() && !name.isEmpty() && name != root)
            label += QStringLiteral("  [") + name + QLatin1Char(']');
        driveList_->addItem(label, root);
    }
}

void FolderPicker::selectDriveFor(const QString& folder) {
    // The longest root that contains the folder wins, so "/home/u/docs" picks the home entry over
    // "/". Index 0, the root, is the fallback.
    int best = 0;
    qsizetype bestLength = -1;
    for (int i = 0; i < driveList_->count(); ++i) {
        const QString root = driveList_->itemData(i).toString();
        if (isBelow(folder, root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    driveList_->setCurrentIndex(best);
    goodDrive_ = best;
}

void FolderPicker::showFolder(const QString& folder) {
    const QString path = existingFolder(folder);
    const QModelIndex index = model_->index(path);
    // A path the model cannot index leaves both the tree and the drive list as they were.
    if (!index.isValid()) return;
    tree_->setCurrentIndex(index);
    tree_->expand(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Showing a folder, whether from code or from a drive choice, resumes following even after the
    // user took over.
    following_ = true;
    keepInView();
    selectDriveFor(path);
}

void FolderPicker::onDriveChosen(int index) {
    const QString root = driveList_->itemData(index).toString();
    const QFileInfo info(root);
    // A drive that cannot be read (an empty card reader, a stale mount) is not
    // offered: the list silently goes back to the drive it showed.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        driveList_->setCurrentIndex(goodDrive_);
        return;
    }
    showFolder(root);
}

QString FolderPicker::chosenFolder() const {
    const QModelIndex index = tree_->currentIndex();
    const QString folder = index.isValid() ? model_->filePath(index) : startFolder_;
    return QString::fromStdString(withTrailingSeparator(folder.toStdString()));
}

void FolderPicker::accept() {
    if (workspace_) {
        const std::string folder = chosenFolder().toStdString();
        // The same folder goes into the template slot of the working sheet and of every stored
        // sheet before the dialog closes.
        workspace_->working.sys.setText(kTemplateFolderSlot, folder);
        for (SurveySheet& sheet : workspace_->stored)
            sheet.sys.setText(kTemplateFolderSlot, folder);
    }
    QDialog::accept();
}

void FolderPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    keepInView();
    if (!formatDialog_) return;  // centred over its parent, as dialogs are
    const QRect owner = formatDialog_->frameGeometry();
    const QSize own = frameGeometry().size();
    // The picker's lower right corner lands 500 twips right of and below the dialog's lower right
    // corner. Frame sizes are used so that window borders count.
    const int right = owner.x() + owner.width() + toPixelsX(this, kOffsetTwips);
    const int bottom = owner.y() + owner.height() + toPixelsY(this, kOffsetTwips);
    move(right - own.width(), bottom - own.height());
}

void FolderPicker::keepInView() {
    // At most one recentring is queued at a time; further requests are dropped until it runs.
    if (!following_ || scrollPending_) return;
    scrollPending_ = true;
    // After the model's own queued sorting and the view's delayed layout.
    QTimer::singleShot(0, this, [this] {
        scrollPending_ = false;
        // Checked again when the timer fires, since the user may have taken over in the meantime.
        if (following_ && tree_->currentIndex().isValid())
            tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

bool FolderPicker::eventFilter(QObject* watched, QEvent* event) {
    // The index held when the list takes the focus is the last good drive, recorded before the
    // user changes it.
    if (watched == driveList_ && event->type() == QEvent::FocusIn)
        goodDrive_ = driveList_->currentIndex();
    // Any press, key or wheel in the tree or its viewport stops the automatic recentring.
    if ((watched == tree_ || watched == tree_->viewport()) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
         event->type() == QEvent::Wheel))
        following_ = false;
    return QDialog::eventFilter(watched, event);
}

}  // namespace kestrova::app
