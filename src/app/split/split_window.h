#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;

namespace kestrova {
struct Workspace;
}

namespace kestrova::app {

class MessageService;

// What the split window does to the main map while the points are chosen.
struct SplitMapHooks {
    std::function<void()> redraw;               // the current view again, uncoloured
    std::function<void(int s, int t)> preview;  // the part s..t coloured, the cut shown
    std::function<void()> hideCut;              // the cut line hidden
};

// The "測量図の分断" window: two lists of the survey's points, the first point and the
// second, with the part the cut takes shown on the main map. Split writes the new
// survey into the free stored sheet and closes; the caller then says so. Entries
// carry their point as item data (Qt::UserRole).
class SplitWindow : public QDialog {
    Q_OBJECT
public:
    SplitWindow(Workspace& ws, int freeSheet, int cursorLine, bool closureShown,
                MessageService& messages, SplitMapHooks hooks, QWidget* parent = nullptr);

    QComboBox* firstList() const { return firstList_; }
    QComboBox* secondList() const { return secondList_; }
    QPushButton* swapButton() const { return swapButton_; }
    QPushButton* splitButton() const { return splitButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // The points chosen, -1 where a list has no selection.
    int firstPoint() const;
    int secondPoint() const;

    void swap();
    void split();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void chooseFirst(int point);
    void chooseSecond(int point);
    void onFirstChosen();
    void onSecondChosen();

    Workspace& ws_;
    int freeSheet_;
    bool closureShown_;
    int rowCount_;
    MessageService& messages_;
    SplitMapHooks hooks_;
    QComboBox* firstList_ = nullptr;
    QComboBox* secondList_ = nullptr;
    QPushButton* swapButton_ = nullptr;
    QPushButton* splitButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace kestrova::app
