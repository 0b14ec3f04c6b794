#pragma once

#include <QDialog>
#include <QLineEdit>
#include <functional>

#include "core/edit/grid_selection.h"
#include "core/edit/increase_decrease.h"

class QPushButton;

namespace kestrova {
struct SurveySheet;
}

namespace kestrova::app {

class MessageService;

// One amount box: checked when it loses the focus and on Enter; a click selects its text.
class AmountBox : public QLineEdit {
    Q_OBJECT
public:
    AmountBox(AmountField field, QWidget* parent = nullptr);
    AmountField field() const { return field_; }

signals:
    void entered(AmountBox* box);
    void left(AmountBox* box);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AmountField field_;
};

// The "数値の増減" window: adds fixed amounts to the azimuth, vertical angle and slope
// distance of the selected lines. The amounts are remembered between uses.
// Execute changes the sheet and hands the outcome to `applied` while the dialog is
// still open (the window rewrites its grid), then closes; the range message leaves
// everything as it was.
class IncreaseDecreaseDialog : public QDialog {
    Q_OBJECT
public:
    using Applied = std::function<void(const EditOutcome&)>;

    IncreaseDecreaseDialog(IncreaseDecreaseAmounts& remembered, SurveySheet& sheet,
                           GridSelection selection, MessageService& messages, Applied applied,
                           QWidget* parent = nullptr);

    AmountBox* box(AmountField field) const;
    QPushButton* executeButton() const { return executeButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void execute();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // Valid: the formatted amount is remembered. Invalid: the remembered amount comes
    // back, selected, and the box keeps the focus.
    bool check(AmountBox* box);
    void onEntered(AmountBox* box);
    void onLeft(AmountBox* box);
    void selectBox(AmountBox* box);

    IncreaseDecreaseAmounts& remembered_;
    SurveySheet& sheet_;
    GridSelection selection_;
    MessageService& messages_;
    Applied applied_;
    AmountBox* amountBoxes_[3] = {};
    QPushButton* executeButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool closing_ = false;
};

}  // namespace kestrova::app
