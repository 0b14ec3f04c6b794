/*
 * A fixed square frame that holds a scaled page preview, a grey shadow behind it and a hidden
 * overlay picture. fitPage shrinks the page by the divisor, centres it, places the shadow 50 twips
 * right of and below it, and centres the overlay in its band. setOverlayBand takes effect only at
 * the next fitPage.
 */
#include "app/widgets/page_preview_frame.h"

#include <algorithm>

#include "app/common/twips.h"
#include "app/widgets/page_picture.h"

namespace kestrova::app {

namespace {

constexpr double kShadowOffset = 50;

}  // namespace

PagePreviewFrame::PagePreviewFrame(double sideTwips, double divisor, QSizeF overlayTwips,
                                   QWidget* parent)
    : QFrame(parent),
      divisor_(divisor),
      shadow_(new QFrame(this)),
      page_(new PagePicture(this)),
      overlay_(new PagePicture(this)) {
    setFixedSize(toPixelsX(this, sideTwips), toPixelsY(this, sideTwips));
    shadow_->setObjectName(QStringLiteral("previewShadow"));
    shadow_->setAutoFillBackground(true);
    setShadowColour(QColor(128, 128, 128));
    page_->setObjectName(QStringLiteral("preview"));
    page_->setCursor(Qt::CrossCursor);
    overlay_->setSizeTwips(overlayTwips.width(), overlayTwips.height());
    overlay_->hide();
}

void PagePreviewFrame::setShadowColour(const QColor& colour) {
    QPalette grey = shadow_->palette();
    grey.setColor(QPalette::Window, colour);
    shadow_->setPalette(grey);
}

void PagePreviewFrame::setOverlayBand(int top, int height) {
    bandTop_ = top;
    bandHeight_ = height;
}

void PagePreviewFrame::fitPage(const QSizeF& pageTwips) {
    page_->setSizeTwips(pageTwips.width() / divisor_, pageTwips.height() / divisor_);
    const int x = (width() - page_->width()) / 2;
    const int y = (height() - page_->height()) / 2;
    page_->move(x, y);
    shadow_->setGeometry(x + toPixelsX(this, kShadowOffset), y + toPixelsY(this, kShadowOffset),
                         page_->width(), page_->height());
    // A negative band height means the whole frame height. With band top 100, height 400 and an
    // overlay 300 high, y = max(100, 150) = 150. An overlay taller than its band is pinned to the
    // band top.
    const int bandHeight = bandHeight_ < 0 ? height() : bandHeight_;
    overlay_->move((width() - overlay_->width()) / 2,
                   std::max(bandTop_, bandTop_ + (bandHeight - overlay_->height()) / 2));
}

void PagePreviewFrame::setPageShown(bool shown) {
    page_->setVisible(shown);
    shadow_->setVisible(shown);
}

void PagePreviewFrame::showOverlay() {
    overlay_->show();
    // raise keeps the overlay above the page and the shadow.
    overlay_->raise();
}

void PagePreviewFrame::hideOverlay() { overlay_->hide(); }

bool PagePreviewFrame::overlayShown() const { return overlay_->isVisible(); }

}  // namespace kestrova::app
