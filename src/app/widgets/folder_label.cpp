/*
 * A sunken label that shows a folder path, elided in the middle to fit its width, with the full
 * path as its tooltip, and that can be dragged onto another such label. A left press records where
 * it began, and moving past the platform's drag distance starts a copy drag. The drag carries the
 * folder as text and the source's object name under a private format. A drop is taken only when
 * that format is present and the name differs from this label's own, so two labels that should
 * trade folders need distinct object names.
 */
#include "app/widgets/folder_label.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

namespace kestrova::app {

namespace {

const char* const kFolderMime = "application/x-kestrova-folder-label";

}  // namespace

FolderLabel::FolderLabel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setAcceptDrops(true);
    setMinimumWidth(100);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setContentsMargins(3, 1, 3, 1);
}

void FolderLabel::setFolder(const QString& folder) {
    folder_ = folder;
    setToolTip(folder);
    showElided();
}

void FolderLabel::showElided() {
    // Long paths keep their beginning and their last folder.
    const int room = std::max(contentsRect().width() - 2 * margin(), 10);
    setText(fontMetrics().elidedText(folder_, Qt::ElideMiddle, room));
}

void FolderLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showElided();
}

QMimeData* FolderLabel::dragData() const {
    auto* mime = new QMimeData;
    // The source's name goes along so that a label does not take its own drop, and
    // the folder goes as the text.
    mime->setData(QString::fromLatin1(kFolderMime), objectName().toUtf8());
    mime->setText(folder_);
    return mime;
}

bool FolderLabel::acceptsFrom(const QMimeData* mime) const {
    if (!mime || !mime->hasFormat(QString::fromLatin1(kFolderMime))) return false;
    const QString source = QString::fromUtf8(mime->data(QString::fromLatin1(kFolderMime)));
    return source != objectName();
}

void FolderLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressedAt_ = event->position().toPoint();
    }
    QLabel::mousePressEvent(event);
}

void FolderLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() <
            QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // Cleared before the drag starts so that one press starts at most one drag; exec blocks until
    // the drop ends.
    pressed_ = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->setPixmap(grab());
    drag->setHotSpot(pressedAt_);
    drag->exec(Qt::CopyAction);
}

void FolderLabel::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsFrom(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FolderLabel::dropEvent(QDropEvent* event) {
    if (!acceptsFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    setFolder(event->mimeData()->text());
    event->acceptProposedAction();
}

}  // namespace kestrova::app
