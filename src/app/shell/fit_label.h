#pragma once

#include <QFont>
#include <QLabel>

namespace kestrova::app {

// A result box's value: a number cut at its left edge reads as another number, so the
// text shrinks until it fits; only a value too long even for the smallest size is cut,
// with "…" in front and the whole value in the tool tip.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    // The whole value, also when the box shows it cut.
    QString value() const { return value_; }
    void setBaseFont(const QFont& font);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString value_;
    QFont base_;
};

}  // namespace kestrova::app
