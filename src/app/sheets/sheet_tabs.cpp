#include "sheets/sheet_tabs.h"

#include <QToolButton>

#include "common/twips.h"

namespace kestrova::app {

namespace {
const char* kTabStyle =
    "QToolButton { border: 1px solid #8a8a8a; border-bottom-left-radius: 6px;"
    " border-bottom-right-radius: 6px; background: #d8d8d8; color: #404040; }";
const char* kSelectedStyle =
    "QToolButton { border: 1px solid #505050; border-top: none; border-bottom-left-radius: 6px;"
    " border-bottom-right-radius: 6px; background: white; color: #0046d5; font-weight: bold; }";
constexpr double kTabLeft[5] = {0, 950, 1890, 2840, 3780};
constexpr double kArrowWidth = 190;
}  // namespace

SheetTabs::SheetTabs(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture6"));
    prev_ = new QToolButton(this);
    prev_->setObjectName(QStringLiteral("Picture9"));
    prev_->setArrowType(Qt::LeftArrow);
    next_ = new QToolButton(this);
    next_->setObjectName(QStringLiteral("Picture10"));
    // Page arrows are pictures: the focus stays where the user types.
    prev_->setFocusPolicy(Qt::NoFocus);
    next_->setFocusPolicy(Qt::NoFocus);
    next_->setArrowType(Qt::RightArrow);
    for (int p = 0; p < 5; ++p) {
        auto* t = new QToolButton(this);
        t->setObjectName(QStringLiteral("Picture6%1").arg(p + 1));
        t->setFocusPolicy(Qt::NoFocus);
        connect(t, &QToolButton::clicked, this, [this, p] { emit tabClicked(sheetOfTab(p)); });
        tabs_[static_cast<std::size_t>(p)] = t;
    }
    connect(prev_, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(1); });
    names_.fill(QString());

    placeTwips(prev_, 0, 30, kArrowWidth - 10, 270);
    for (int p = 0; p < 5; ++p) placeTwips(tabs_[p], kArrowWidth + kTabLeft[p], 0, 990, 330);
    placeTwips(next_, kArrowWidth + 3780 + 990 + 10, 30, kArrowWidth - 10, 270);
    setFixedSize(toPixelsX(this, 2 * kArrowWidth + 3780 + 990 + 10), toPixelsY(this, 340));
    showPage(0);
}

void SheetTabs::showPage(int page) {
    page_ = page == 1 ? 1 : 0;
    prev_->setVisible(page_ == 1);
    prev_->setEnabled(page_ == 1);
    next_->setVisible(page_ == 0);
    next_->setEnabled(page_ == 0);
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
        bool selected = sheet == active_;
        t->setStyleSheet(QString::fromLatin1(selected ? kSelectedStyle : kTabStyle));
        const QString& name = names_[static_cast<std::size_t>(sheet)];
        t->setToolTip(name.isEmpty() ? QStringLiteral("[ no file ]") : name);
        if (selected) t->raise();
    }
}

}  // namespace kestrova::app
