/*
 * Lays out a frame that shows part of a MapCanvas picture. A viewport child holds the canvas and
 * clips it, scroll bars and a corner box sit along the right and bottom edges, and a status label
 * floats over the viewport's lower left. Scrolling is done by moving the canvas inside the
 * viewport with placePicture or centre; the bars only report values through scrolled(). The
 * settingBars_ flag is raised around the bar changes in applyLayout, hideBars and setBarValues, so
 * only user scrolling emits scrolled(). After any change to a bar's visibility or size,
 * fitViewport must run, because the viewport ends where the visible bars begin.
 */
#include "app/mapview/map_panel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "app/common/twips.h"

namespace kestrova::app {

MapPanel::MapPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Picture1"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE6, 0xE6, 0xE6));
    setPalette(pal);

    // The picture is seen through the part of the frame the scroll bars leave free;
    // nothing of it may show beside or below them.
    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("mapViewport"));
    canvas_ = new MapCanvas(viewport_);
    canvas_->setObjectName(QStringLiteral("Picture2"));
    horizontalBar_ = new QScrollBar(Qt::Horizontal, this);
    horizontalBar_->setObjectName(QStringLiteral("HScroll1"));
    verticalBar_ = new QScrollBar(Qt::Vertical, this);
    verticalBar_->setObjectName(QStringLiteral("VScroll1"));
    cornerBox_ = new QToolButton(this);
    cornerBox_->setObjectName(QStringLiteral("Command55"));
    // With single and page steps of 1, each arrow or trough click moves the value by one. The bars
    // start hidden; applyLayout shows them.
    for (QScrollBar* b : {horizontalBar_, verticalBar_}) {
        b->setSingleStep(1);
        b->setPageStep(1);
        b->hide();
        // Programmatic value changes, such as the clamp done by setRange, come through here too
        // and are filtered out by settingBars_.
        connect(b, &QScrollBar::valueChanged, this, [this] {
            if (!settingBars_) emit scrolled();
        });
    }
    cornerBox_->hide();
    // Over the picture, leaving the mouse to the picture beneath it.
    status_ = new QLabel(viewport_);
    status_->setObjectName(QStringLiteral("mapStatus"));
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
    status_->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(255, 255, 255, 220); border: 1px solid #909090; "
                       "padding: 1px 4px; }"));
    status_->hide();
    connect(cornerBox_, &QToolButton::clicked, this, &MapPanel::cornerClicked);
    // Only the button is passed on; the twips position of the press is dropped.
    connect(canvas_, &MapCanvas::mousePressed, this,
            [this](double, double, Qt::MouseButton button, Qt::KeyboardModifiers) {
                emit pictureClicked(button);
            });
    // Runs last, once the canvas exists, so the panel starts with an empty picture at its base
    // size.
    clearPicture();
}

void MapPanel::layoutFrame(double P, double Q) {
    frame_ = {P, Q};
    // A hidden bar takes its length from the frame, while a visible bar keeps its current length,
    // which applyLayout may have set. Example: a 6000 x 4000 twips frame with both bars hidden
    // gives a horizontal bar 5715 long at y 3720 and a vertical bar 3745 long at x 5715.
    const double barWidth =
        horizontalBar_->isVisible() ? toTwipsX(this, horizontalBar_->width()) : P - 285;
    placeTwips(horizontalBar_, 0, Q - 280, barWidth, 255);
    const double barHeight =
        verticalBar_->isVisible() ? toTwipsY(this, verticalBar_->height()) : Q - 255;
    placeTwips(verticalBar_, P - 285, 0, 255, barHeight);
    placeTwips(cornerBox_, P - 270, Q - 270, 255, 255);
    // The viewport is also a child of the frame, so the bars and corner box are raised above it.
    horizontalBar_->raise();
    verticalBar_->raise();
    cornerBox_->raise();
    fitViewport();
}

void MapPanel::fitViewport() {
    // isVisibleTo(this) keeps the test correct while the panel itself is still hidden. A negative
    // size is clamped to 0.
    const int w = verticalBar_->isVisibleTo(this) ? verticalBar_->x() : width();
    const int h = horizontalBar_->isVisibleTo(this) ? horizontalBar_->y() : height();
    viewport_->setGeometry(0, 0, std::max(0, w), std::max(0, h));
    status_->move(2, std::max(0, viewport_->height() - status_->height() - 2));
}

void MapPanel::setStatusText(const QString& text) {
    if (text.isEmpty()) {
        status_->hide();
        return;
    }
    status_->setText(text);
    // adjustSize comes before move, so the bottom placement uses the height of the new text.
    status_->adjustSize();
    status_->move(2, std::max(0, viewport_->height() - status_->height() - 2));
    status_->raise();
    status_->show();
}

void MapPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitViewport();
}

void MapPanel::clearPicture() {
    // The display list is emptied before the size is reset, and update() repaints the now blank
    // picture.
    canvas_->picture().clear();
    canvas_->setPictureSize(kMapPictureBaseWidth, kMapPictureBaseHeight);
    canvas_->update();
}

void MapPanel::applyLayout(const MapLayout& layout) {
    canvas_->setPictureSize(layout.pictureWidth, layout.pictureHeight);
    // setRange clamps the value and may emit valueChanged, so the flag is raised for the whole
    // update and scrolled() is not sent.
    settingBars_ = true;
    auto apply = [&](QScrollBar* bar, const ScrollBarLayout& l, bool horizontal) {
        bar->setVisible(l.visible);
        bar->setRange(0, l.maximum);
        // With no length only visibility and range change; the bar keeps the position that
        // layoutFrame gave it.
        if (l.length) {
            QRect g = bar->geometry();
            if (horizontal)
                g.setWidth(toPixelsX(this, *l.length));
            else
                g.setHeight(toPixelsY(this, *l.length));
            bar->setGeometry(g);
        }
    };
    apply(horizontalBar_, layout.horizontal, true);
    apply(verticalBar_, layout.vertical, false);
    cornerBox_->setVisible(layout.cornerBox);
    settingBars_ = false;
    // Bar visibility may have just changed, so the viewport is resized to the new bar edges.
    fitViewport();
    canvas_->update();
}

void MapPanel::hideBars() {
    settingBars_ = true;
    horizontalBar_->hide();
    verticalBar_->hide();
    cornerBox_->hide();
    settingBars_ = false;
    fitViewport();
}

void MapPanel::setBarValues(int horizontal, int vertical) {
    settingBars_ = true;
    // Neither scrolled() nor any picture move follows from this; the caller places the picture
    // itself.
    horizontalBar_->setValue(horizontal);
    verticalBar_->setValue(vertical);
    settingBars_ = false;
}

void MapPanel::placePicture(double left, double top) {
    canvas_->move(toPixelsX(this, left), toPixelsY(this, top));
}

void MapPanel::centre() {
    SurfaceSize s = canvas_->pictureSize();
    // Hands the frame size, the picture size and both bar values to zumenCenter, then moves the
    // picture to the result.
    PicturePlacement p =
        zumenCenter(frame_, s.width, s.height, horizontalBar_->value(), verticalBar_->value());
    placePicture(p.left, p.top);
}

void MapPanel::mousePressEvent(QMouseEvent* event) {
    // A press that reaches the frame itself is reported and accepted, so it goes no further up the
    // widget tree.
    emit frameClicked(event->button());
    event->accept();
}

}  // namespace kestrova::app
