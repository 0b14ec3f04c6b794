#pragma once

#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace kestrova::app {

// A number box with a spinner beside it: the box takes any text while it is typed
// (a lone "-" included), and the spinner steps the value within its range.
class StepBox : public QWidget {
    Q_OBJECT
public:
    StepBox(double step, double lowest, double highest, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    QString text() const { return edit_->text(); }
    // Sets the text without announcing it.
    void fill(const QString& text);
    // The value the box shows, typed full-width or not.
    double value() const;
    // One step up (+1) or down (-1) from the value shown, kept within the range.
    void stepBy(int direction);

signals:
    // The text changed, typed or stepped (not by fill()).
    void changed();
    // The box lost the focus: the place to clamp and reformat.
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    double step_;
    double lowest_;
    double highest_;
};

}  // namespace kestrova::app
