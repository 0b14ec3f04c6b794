/*
 * Shows ten sheets as two pages of five tab buttons, with a page arrow at each end, in a strip of
 * fixed size laid out in twips. The constructor creates, places and wires the buttons: a tab click
 * emits tabClicked with the sheet that tab stands for on the page shown, and the arrows call
 * showPage. showPage, setActiveSheet and setToolTips each store their value and then call refresh.
 * refresh rewrites every tab's caption, style, tool tip and stacking from page_, active_ and
 * names_.
 */
#include "app/sheets/sheet_tabs.h"

#include <QToolButton>

#include "app/common/twips.h"

namespace kestrova::app {

namespace {
const char* kTabStyle =
    "QToolButton { border: 1px solid #8a8a8a; border-bottom-left-radius: 6px;"
    " border-bottom-right-radius: 6px; background: #d8d8d8; color: #404040; }";
const char* kSelectedStyle =
    "QToolButton { border: 1px solid #505050; border-top: none; border-bottom-left-radius: 6px;"
    " border-bottom-right-radius: 6px; background: white; color: #0046d5; font-weight: bold; }";
// Left edges of the tabs in twips, measured from the right of the previous arrow. Tabs are 990
// wide but only 940 to 950 apart, so neighbours overlap by 40 or 50 twips; that overlap is why
// refresh raises the selected tab.
constexpr double kTabLeft[5] = {0, 950, 1890, 2840, 3780};
// Room kept for each arrow; the arrow buttons themselves are placed 10 twips narrower, at 180.
constexpr double kArrowWidth = 190;
}  // namespace

SheetTabs::SheetTabs(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture6"));
    previousArrow_ = new QToolButton(this);
    previousArrow_->setObjectName(QStringLiteral("Picture9"));
    previousArrow_->setArrowType(Qt::LeftArrow);
    nextArrow_ = new QToolButton(this);
    nextArrow_->setObjectName(QStringLiteral("Picture10"));
    // Page arrows are pictures: the focus stays where the user types.
    previousArrow_->setFocusPolicy(Qt::NoFocus);
    nextArrow_->setFocusPolicy(Qt::NoFocus);
    nextArrow_->setArrowType(Qt::RightArrow);
    for (int p = 0; p < 5; ++p) {
        auto* t = new QToolButton(this);
        t->setObjectName(QStringLiteral("Picture6%1").arg(p + 1));
        t->setFocusPolicy(Qt::NoFocus);
        // The lambda captures the tab position, not a sheet, so the sheet is worked out at click
        // time: tab 2 on page 1 emits sheet 7.
        connect(t, &QToolButton::clicked, this, [this, p] { emit tabClicked(sheetOfTab(p)); });
        tabs_[static_cast<std::size_t>(p)] = t;
    }
    connect(previousArrow_, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(nextArrow_, &QToolButton::clicked, this, [this] { showPage(1); });
    names_.fill(QString());

    placeTwips(previousArrow_, 0, 30, kArrowWidth - 10, 270);
    for (int p = 0; p < 5; ++p) placeTwips(tabs_[p], kArrowWidth + kTabLeft[p], 0, 990, 330);
    // 190 + 3780 + 990 = 4960 is the last tab's right edge, so the next arrow starts 10 twips
    // after it, at 4970.
    placeTwips(nextArrow_, kArrowWidth + 3780 + 990 + 10, 30, kArrowWidth - 10, 270);
    // Width 2 × 190 + 3780 + 990 + 10 = 5160 twips, which is the next arrow's left edge plus its
    // 190. Height 340 leaves 10 twips under the 330-tall tabs.
    setFixedSize(toPixelsX(this, 2 * kArrowWidth + 3780 + 990 + 10), toPixelsY(this, 340));
    // Runs the first refresh, so the tabs have captions and styles before the strip is shown.
    showPage(0);
}

void SheetTabs::showPage(int page) {
    // Any value other than 1 becomes page 0, so page_ is only 0 or 1 and sheetOfTab stays within
    // 0-9.
    page_ = page == 1 ? 1 : 0;
    previousArrow_->setVisible(page_ == 1);
    previousArrow_->setEnabled(page_ == 1);
    nextArrow_->setVisible(page_ == 0);
    nextArrow_->setEnabled(page_ == 0);
    refresh();
}

void SheetTabs::setActiveSheet(int sheet) {
    active_ = sheet;
    refresh();
}

void SheetTabs::setToolTips(const std::array<QString, 10>& fileNames) {
    names_ = fileNames;
    refresh();
}

void SheetTabs::refresh() {
    for (int p = 0; p < 5; ++p) {
        QToolButton* t = tabs_[static_cast<std::size_t>(p)];
        int sheet = sheetOfTab(p);
        t->setText(QStringLiteral("Sheet%1").arg(sheet + 1));
        // When the active sheet is on the other page, no tab matches and all five get the plain
        // style.
        bool selected = sheet == active_;
        t->setStyleSheet(QString::fromLatin1(selected ? kSelectedStyle : kTabStyle));
        const QString& name = names_[static_cast<std::size_t>(sheet)];
        t->setToolTip(name.isEmpty() ? QStringLiteral("[ no file ]") : name);
        // Unselected tabs keep their creation order in the stack; only the selected one is lifted
        // above its overlapping neighbours.
        if (selected) t->raise();
    }
}

}  // namespace kestrova::app
