#pragma once

#include <QColor>
#include <QFrame>
#include <QSizeF>

namespace kestrova::app {

class PagePicture;

// A fixed frame that shows the printer page at 1/divisor of its size, centred over a
// grey shadow, and a second picture (the print window's magnifier, the designer's zoom
// view) over it on demand. Both windows build their previews on it, so the page sits
// at the same place for the same paper.
class PagePreviewFrame : public QFrame {
    Q_OBJECT
public:
    // `sideTwips`: the frame is a square of that side; `overlayTwips`: the overlay's size.
    PagePreviewFrame(double sideTwips, double divisor, QSizeF overlayTwips,
                     QWidget* parent = nullptr);

    double divisor() const { return divisor_; }
    PagePicture* page() const { return page_; }
    PagePicture* overlay() const { return overlay_; }
    QFrame* shadow() const { return shadow_; }
    void setShadowColour(const QColor& colour);

    // The rows the overlay is centred in; it never starts above `top` (a caption drawn
    // over the frame stays readable). At first the whole frame.
    void setOverlayBand(int top, int height);
    // Sizes the page for a printer page of `pageTwips` and centres the page, its shadow
    // (50 twips to the right and below) and the overlay.
    void fitPage(const QSizeF& pageTwips);

    // The page and its shadow, shown or hidden together.
    void setPageShown(bool shown);
    void showOverlay();
    void hideOverlay();
    bool overlayShown() const;

private:
    double divisor_;
    int bandTop_ = 0;
    int bandHeight_ = -1;  // the frame's height
    QFrame* shadow_;
    PagePicture* page_;
    PagePicture* overlay_;
};

}  // namespace kestrova::app
