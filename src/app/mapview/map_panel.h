#pragma once

#include <QFrame>

#include "app/mapview/map_canvas.h"
#include "core/render/map_layout.h"

class QLabel;
class QScrollBar;
class QToolButton;

namespace kestrova::app {

// Picture1: the frame that shows part of the map picture, with its two scroll bars
// and the corner box between them.
class MapPanel : public QFrame {
    Q_OBJECT
public:
    explicit MapPanel(QWidget* parent = nullptr);

    // The frame is P x Q twips; the bars sit along its right and bottom edges.
    void layoutFrame(double widthTwips, double heightTwips);
    FrameSize frameSize() const { return frame_; }

    MapCanvas* canvas() const { return canvas_; }
    QScrollBar* horizontalBar() const { return horizontalBar_; }
    QScrollBar* verticalBar() const { return verticalBar_; }
    QToolButton* cornerBox() const { return cornerBox_; }

    // A cleared picture at its base size.
    void clearPicture();
    // Picture size, bars and corner box as a view's layout says.
    void applyLayout(const MapLayout& layout);
    void hideBars();
    // Moves the picture inside the frame (twips; negative when scrolled).
    void placePicture(double left, double top);
    void centre();  // zumenCenter

    // Sets a bar's value without running the scroll command.
    void setBarValues(int horizontal, int vertical);

    // The status line over the map's lower left corner (where the mouse is on the
    // ground); an empty text hides it.
    void setStatusText(const QString& text);
    QLabel* statusLine() const { return status_; }

signals:
    void frameClicked(Qt::MouseButton button);
    void pictureClicked(Qt::MouseButton button);
    void scrolled();
    void cornerClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitViewport();

    FrameSize frame_;
    QWidget* viewport_;
    MapCanvas* canvas_;
    QScrollBar* horizontalBar_;
    QScrollBar* verticalBar_;
    QToolButton* cornerBox_;
    QLabel* status_;
    bool settingBars_ = false;
};

}  // namespace kestrova::app
