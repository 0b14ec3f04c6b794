/*
 * Lays out a line edit with two auto-repeating arrow buttons stacked beside it. An arrow rounds
 * the shown value, adds or subtracts step_, clamps the result to [lowest_, highest_] and writes it
 * back as a whole number. That write is not blocked, so it announces changed() just as typing
 * does; fill() is the only way to write without it. An event filter on the edit turns its
 * focus-out into left().
 */
#include "app/widgets/step_box.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/survey/numbers.h"

namespace kestrova::app {

StepBox::StepBox(double step, double lowest, double highest, QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit(this)),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      step_(step),
      lowest_(lowest),
      highest_(highest) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // The arrows never take the focus, so clicking them does not make the edit lose it and
        // does not emit left().
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
    }
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit_, 1);
    row->addLayout(arrows);
    edit_->setAlignment(Qt::AlignRight);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, &StepBox::changed);
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void StepBox::fill(const QString& text) {
    QSignalBlocker quiet(edit_);
    edit_->setText(text);
}

double StepBox::value() const { return readTypedNumber(edit_->text().toStdString()); }

void StepBox::stepBy(int direction) {
    // With step 10, range 0 to 100 and "95.4" shown, rounding gives 95, up gives 105, and the
    // clamp makes it 100.
    const double next = std::clamp(std::round(value()) + direction * step_, lowest_, highest_);
    edit_->setText(QString::number(static_cast<long long>(next)));
}

bool StepBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusOut) emit left();
    // The event is only watched, never consumed, so the edit still handles its own focus-out.
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova::app
