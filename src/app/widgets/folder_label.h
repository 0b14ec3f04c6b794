#pragma once

#include <QLabel>
#include <QPoint>
#include <QString>

class QMimeData;

namespace kestrova::app {

// A framed label showing a folder. It can be dragged onto its partner label, which
// then takes the folder; nothing else is accepted.
class FolderLabel : public QLabel {
    Q_OBJECT
public:
    explicit FolderLabel(QWidget* parent = nullptr);
    QString folder() const { return folder_; }
    void setFolder(const QString& folder);
    // What a drag of this label carries.
    QMimeData* dragData() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool acceptsFrom(const QMimeData* mime) const;
    void showElided();

    QString folder_;
    QPoint pressedAt_;
    bool pressed_ = false;
};

}  // namespace kestrova::app
