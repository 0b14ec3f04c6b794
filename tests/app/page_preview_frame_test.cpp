// The page preview frame both print previews stand on: the page centred at 1/divisor
// of the paper, its shadow, and the overlay kept inside its band.
#include "app/widgets/page_preview_frame.h"

#include <QtTest>

#include "app/common/twips.h"
#include "app/widgets/page_picture.h"

using namespace kestrova::app;

class PagePreviewFrameTest : public QObject {
    Q_OBJECT

private slots:
    void pageAndShadowAreCentredForEachPaper() {
        const struct {
            const char* paper;
            double divisor;
            QSizeF pageTwips;
        } cases[] = {
            {"A4 at a fifth", 5, {11900, 16840}},
            {"A4 across at a fifth", 5, {16840, 11900}},
            {"A3 at a quarter", 4, {16840, 23811}},
            {"postcard at a quarter", 4, {5669, 8391}},
        };
        for (const auto& c : cases) {
            PagePreviewFrame frame(5895, c.divisor, {1000, 800});
            frame.fitPage(c.pageTwips);
            const QWidget* page = frame.page();
            const QWidget* shadow = frame.shadow();
            QCOMPARE(frame.divisor(), c.divisor);
            QCOMPARE(page->width(), toPixelsX(&frame, c.pageTwips.width() / c.divisor));
            QCOMPARE(page->height(), toPixelsY(&frame, c.pageTwips.height() / c.divisor));
            QVERIFY2(std::abs(page->x() * 2 + page->width() - frame.width()) <= 1, c.paper);
            QVERIFY2(std::abs(page->y() * 2 + page->height() - frame.height()) <= 1, c.paper);
            // 50 twips to the right and below, the page's size.
            QCOMPARE(shadow->geometry(),
                     page->geometry().translated(toPixelsX(&frame, 50), toPixelsY(&frame, 50)));
            // The page lies over its shadow.
            QVERIFY(frame.childAt(page->geometry().center()) == page);
        }
    }

    void overlayStaysInItsBand() {
        PagePreviewFrame frame(5895, 5, {5655, 5535});
        const QWidget* overlay = frame.overlay();
        QVERIFY(!frame.overlayShown());

        // Centred in the whole frame at first.
        frame.fitPage({11900, 16840});
        QCOMPARE(overlay->x(), (frame.width() - overlay->width()) / 2);
        QCOMPARE(overlay->y(), (frame.height() - overlay->height()) / 2);

        // A band lower down (a caption above it): centred in the band, never above its top
        // even where the overlay is taller than the band.
        const struct {
            int top;
            int height;
            int y;
        } bands[] = {
            {20, frame.height() - 20, 20 + (frame.height() - 20 - overlay->height()) / 2},
            {30, overlay->height() / 2, 30},
        };
        for (const auto& b : bands) {
            frame.setOverlayBand(b.top, b.height);
            frame.fitPage({11900, 16840});
            QCOMPARE(overlay->y(), b.y);
            QCOMPARE(overlay->x(), (frame.width() - overlay->width()) / 2);
        }

        frame.show();
        frame.showOverlay();
        QVERIFY(frame.overlayShown());
        // Over the page it magnifies.
        QVERIFY(frame.childAt(overlay->geometry().center()) == overlay);
        frame.setPageShown(false);
        QVERIFY(!frame.page()->isVisible() && !frame.shadow()->isVisible());
        QVERIFY(frame.overlayShown());
        frame.hideOverlay();
        QVERIFY(!frame.overlayShown());
    }
};

QTEST_MAIN(PagePreviewFrameTest)
#include "page_preview_frame_test.moc"
