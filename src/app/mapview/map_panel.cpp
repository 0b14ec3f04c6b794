#include "mapview/map_panel.h"

#include <QMouseEvent>
#include <algorithm>
#include <QScrollBar>
#include <QToolButton>

#include "common/twips.h"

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
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    hBar_->setObjectName(QStringLiteral("HScroll1"));
    vBar_ = new QScrollBar(Qt::Vertical, this);
    vBar_->setObjectName(QStringLiteral("VScroll1"));
    corner_ = new QToolButton(this);
    corner_->setObjectName(QStringLiteral("Command55"));
    for (QScrollBar* b : {hBar_, vBar_}) {
        b->setSingleStep(1);
        b->setPageStep(1);
        b->hide();
        connect(b, &QScrollBar::valueChanged, this, [this] {
            if (!settingBars_) emit scrolled();
        });
    }
    corner_->hide();
    connect(corner_, &QToolButton::clicked, this, &MapPanel::cornerClicked);
    connect(canvas_, &MapCanvas::mousePressed, this,
            [this](double, double, Qt::MouseButton button, Qt::KeyboardModifiers) {
                emit pictureClicked(button);
            });
    clearPicture();
}

void MapPanel::layoutFrame(double P, double Q) {
    frame_ = {P, Q};
    placeTwips(hBar_, 0, Q - 280, hBar_->isVisible() ? toTwipsX(this, hBar_->width()) : P - 285,
               255);
    placeTwips(vBar_, P - 285, 0, 255,
               vBar_->isVisible() ? toTwipsY(this, vBar_->height()) : Q - 255);
    placeTwips(corner_, P - 270, Q - 270, 255, 255);
    hBar_->raise();
    vBar_->raise();
    corner_->raise();
    fitViewport();
}

void MapPanel::fitViewport() {
    const int w = vBar_->isVisibleTo(this) ? vBar_->x() : width();
    const int h = hBar_->isVisibleTo(this) ? hBar_->y() : height();
    viewport_->setGeometry(0, 0, std::max(0, w), std::max(0, h));
}

void MapPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitViewport();
}

void MapPanel::clearPicture() {
    canvas_->picture().clear();
    canvas_->setPictureSize(kMapPictureBaseWidth, kMapPictureBaseHeight);
    canvas_->update();
}

void MapPanel::applyLayout(const MapLayout& layout) {
    canvas_->setPictureSize(layout.pictureWidth, layout.pictureHeight);
    settingBars_ = true;
    auto apply = [&](QScrollBar* bar, const ScrollBarLayout& l, bool horizontal) {
        bar->setVisible(l.visible);
        bar->setRange(0, l.maximum);
        if (l.length) {
            QRect g = bar->geometry();
            if (horizontal)
                g.setWidth(toPixelsX(this, *l.length));
            else
                g.setHeight(toPixelsY(this, *l.length));
            bar->setGeometry(g);
        }
    };
    apply(hBar_, layout.horizontal, true);
    apply(vBar_, layout.vertical, false);
    corner_->setVisible(layout.cornerBox);
    settingBars_ = false;
    fitViewport();
    canvas_->update();
}

void MapPanel::hideBars() {
    settingBars_ = true;
    hBar_->hide();
    vBar_->hide();
    corner_->hide();
    settingBars_ = false;
    fitViewport();
}

void MapPanel::setBarValues(int horizontal, int vertical) {
    settingBars_ = true;
    hBar_->setValue(horizontal);
    vBar_->setValue(vertical);
    settingBars_ = false;
}

void MapPanel::placePicture(double left, double top) {
    canvas_->move(toPixelsX(this, left), toPixelsY(this, top));
}

void MapPanel::centre() {
    SurfaceSize s = canvas_->pictureSize();
    PicturePlacement p = zumenCenter(frame_, s.width, s.height, hBar_->value(), vBar_->value());
    placePicture(p.left, p.top);
}

void MapPanel::mousePressEvent(QMouseEvent* event) {
    emit frameClicked(event->button());
    event->accept();
}

}  // namespace kestrova::app
