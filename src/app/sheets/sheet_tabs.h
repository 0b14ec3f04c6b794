#pragma once

#include <QWidget>
#include <array>

class QToolButton;

namespace kestrova::app {

// Picture6: five sheet tabs over two pages (Sheet1-5, Sheet6-10) and the two page
// arrows. It shows; the main window decides what a click does.
class SheetTabs : public QWidget {
    Q_OBJECT
public:
    explicit SheetTabs(QWidget* parent = nullptr);

    int page() const { return page_; }  // 0 or 1
    void showPage(int page);
    // The selected image goes to the active sheet's tab when it is on the page shown.
    void setActiveSheet(int sheet);
    int activeSheet() const { return active_; }
    // Tool tips: a sheet's file name, or "[ no file ]".
    void setToolTips(const std::array<QString, 10>& fileNames);
    QToolButton* tab(int p) const { return tabs_[static_cast<std::size_t>(p)]; }
    QToolButton* previousArrow() const { return previousArrow_; }
    QToolButton* nextArrow() const { return nextArrow_; }
    // Sheet index (0-9) a tab picture stands for on the page shown.
    int sheetOfTab(int p) const { return p + 5 * page_; }

signals:
    void tabClicked(int sheet);

private:
    void refresh();

    std::array<QToolButton*, 5> tabs_{};
    std::array<QString, 10> names_;
    QToolButton* previousArrow_;
    QToolButton* nextArrow_;
    int page_ = 0;
    int active_ = 0;
};

}  // namespace kestrova::app
