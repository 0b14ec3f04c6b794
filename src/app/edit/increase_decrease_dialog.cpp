/*
 * Shows three amount boxes, for the azimuth, the vertical angle and the slope distance, filled
 * from the remembered amounts. Each box is checked on Enter or when it loses the focus, and the
 * check always rewrites its text. Enter on a valid box moves the focus to the box of
 * nextAmountField, while an invalid box keeps the focus. Execute first checks the focused box,
 * then builds the amounts from all three texts and stores them. If a range prompt results it is
 * shown and the focus returns to the first box; otherwise the change is applied and the outcome
 * passed on before the dialog accepts. closing_, set in done, stops focus checks and delayed
 * refocusing once the dialog is closing.
 */
#include "app/edit/increase_decrease_dialog.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/message_service.h"
#include "app/common/twips.h"
#include "core/survey/survey_sheet.h"

namespace kestrova::app {

namespace {

// The dialog's outer size in twips, and what its border and title take of it.
constexpr double kDesignWidth = 4635.0;
constexpr double kDesignHeight = 2190.0;
constexpr double kFrameWidth = 90.0;
constexpr double kFrameHeight = 465.0;

// The enum value is used directly as the array index, so box() depends on AmountField's values
// matching the order in which the constructor fills amountBoxes_ (azimuth, vertical angle, slope
// distance).
std::size_t indexOf(AmountField field) { return static_cast<std::size_t>(field); }

}  // namespace

AmountBox::AmountBox(AmountField field, QWidget* parent) : QLineEdit(parent), field_(field) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Return and keypad Enter are treated alike.
void AmountBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken here, so the dialog never sees Enter as a default-button press.
        event->accept();
        emit entered(this);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The base class runs first, so the box loses its focus normally before the check is asked for.
void AmountBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window or a menu taking the focus leaves the box as it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    emit left(this);
}

// Selecting after the base class replaces the caret that the click placed with a selection of the
// whole text.
void AmountBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    selectAll();
}

IncreaseDecreaseDialog::IncreaseDecreaseDialog(IncreaseDecreaseAmounts& remembered,
                                               SurveySheet& sheet, GridSelection selection,
                                               MessageService& messages, Applied applied,
                                               QWidget* parent)
    : QDialog(parent),
      remembered_(remembered),
      sheet_(sheet),
      selection_(selection),
      messages_(messages),
      applied_(std::move(applied)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QString::fromUtf8(kIncreaseDecreaseCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* amountsGroup = new QGroupBox(QStringLiteral("増減値"), this);
    amountsGroup->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(amountsGroup);
    grid->setVerticalSpacing(3);
    // The & marks in the captions, together with setBuddy, let Alt+H, Alt+K and Alt+S move the
    // focus to the matching box.
    const char* captions[3] = {"方位角(&H):", "高低角(&K):", "斜距離(&S):"};
    const AmountField fields[3] = {AmountField::Azimuth, AmountField::VerticalAngle,
                                   AmountField::SlopeDistance};
    for (int i = 0; i < 3; ++i) {
        auto* box = new AmountBox(fields[i], amountsGroup);
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        box->setFixedWidth(toPixelsX(this, 1335));
        auto* label = new QLabel(QString::fromUtf8(captions[i]), amountsGroup);
        label->setBuddy(box);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        amountBoxes_[i] = box;
        connect(box, &AmountBox::entered, this, &IncreaseDecreaseDialog::onEntered);
        connect(box, &AmountBox::left, this, &IncreaseDecreaseDialog::onLeft);
    }

    executeButton_ = new QPushButton(QStringLiteral("実行"), this);
    executeButton_->setObjectName(QStringLiteral("Command1"));
    cancelButton_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancelButton_->setObjectName(QStringLiteral("Command2"));
    // Neither button is default or auto-default, so Enter never presses Execute; each box handles
    // Enter itself.
    for (QPushButton* b : {executeButton_, cancelButton_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(executeButton_, &QPushButton::clicked, this, &IncreaseDecreaseDialog::execute);
    connect(cancelButton_, &QPushButton::clicked, this, &IncreaseDecreaseDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(toPixelsY(this, 90));
    buttons->addWidget(executeButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(toPixelsX(this, 120), toPixelsY(this, 60), toPixelsX(this, 120),
                               toPixelsY(this, 90));
    layout->addWidget(amountsGroup);
    layout->addLayout(buttons);

    // The remembered amounts are shown, then held at 0 until a box is checked.
    const std::array<std::string, 3> texts = openAmountTexts(remembered_);
    for (std::size_t i = 0; i < 3; ++i) amountBoxes_[i]->setText(QString::fromStdString(texts[i]));

    const QSize hint = sizeHint();
    // The fixed size comes from the twip design. For example, 4635 − 90 = 4545 twips wide and 2190
    // − 465 = 1725 twips high are converted to pixels, and the layout's size hint wins in either
    // direction where it is larger.
    setFixedSize(std::max(toPixelsX(this, kDesignWidth - kFrameWidth), hint.width()),
                 std::max(toPixelsY(this, kDesignHeight - kFrameHeight), hint.height()));
}

AmountBox* IncreaseDecreaseDialog::box(AmountField field) const {
    return amountBoxes_[indexOf(field)];
}

// On every show the first box gets the focus with its text selected.
void IncreaseDecreaseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    selectBox(amountBoxes_[0]);
}

// accept and reject both end here. closing_ is set before the base class closes the window, so the
// focus leaving a box during the close is not checked and does not pull the focus back.
void IncreaseDecreaseDialog::done(int result) {
    closing_ = true;
    QDialog::done(result);
}

// The box always ends up with the text the check returned, either the formatted amount or the
// restored remembered one.
bool IncreaseDecreaseDialog::check(AmountBox* box) {
    const AmountCheck c = checkAmountText(remembered_, box->field(), box->text().toStdString());
    box->setText(QString::fromStdString(c.text));
    return c.valid;
}

void IncreaseDecreaseDialog::selectBox(AmountBox* box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void IncreaseDecreaseDialog::onEntered(AmountBox* box) {
    if (check(box))
        selectBox(this->box(nextAmountField(box->field())));
    else
        selectBox(box);
}

// The timer has the box as its context, so the call is dropped if the box is destroyed first.
// closing_ is checked again because the dialog may start closing before the timer fires.
void IncreaseDecreaseDialog::onLeft(AmountBox* box) {
    if (closing_ || check(box)) return;
    // The focus is on its way elsewhere; it comes back once it got there.
    QTimer::singleShot(0, box, [this, box] {
        if (!closing_) selectBox(box);
    });
}

void IncreaseDecreaseDialog::execute() {
    // A box still being typed in is checked first, as leaving it would.
    for (AmountBox* b : amountBoxes_) {
        if (b->hasFocus() && !check(b)) {
            selectBox(b);
            return;
        }
    }
    const IncreaseDecreaseAmounts amounts = amountsFromTexts(amountBoxes_[0]->text().toStdString(),
                                                             amountBoxes_[1]->text().toStdString(),
                                                             amountBoxes_[2]->text().toStdString());
    // The amounts are remembered before the range check, so they are kept even when the prompt
    // stops the run.
    remembered_ = amounts;
    // A prompt means the amounts do not fit the selection: nothing is applied, and the dialog
    // stays open.
    if (const auto prompt = increaseDecreasePrompt(sheet_, selection_, amounts)) {
        messages_.tell(this, QString::fromStdString(prompt->text),
                       QString::fromStdString(prompt->caption), MessageIcon::Warning);
        selectBox(amountBoxes_[0]);
        return;
    }
    // The callback runs only when there is an outcome and a callback was given. The dialog accepts
    // in either case.
    if (const auto outcome = applyIncreaseDecrease(sheet_, selection_, amounts);
        outcome && applied_)
        applied_(*outcome);
    accept();
}

}  // namespace kestrova::app
