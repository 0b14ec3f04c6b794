/*
 * Builds the split dialog and keeps its two point lists, three buttons and the map hooks in step.
 * Construction fills the first list and chooses a point preset from the cursor line. Each first
 * choice redraws the map, hides the cut and refills the second list from that point. A second
 * choice enables swap and split and asks for a preview. Choices made from code go through
 * chooseFirst/chooseSecond, which set the index with signals blocked and then run the handler
 * themselves. Closing by any route redraws the map and hides the cut, and only a completed split
 * accepts.
 */
#include "app/split/split_window.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/message_service.h"
#include "app/common/twips.h"
#include "core/edit/split_survey.h"
#include "core/survey/workspace.h"

namespace kestrova::app {

namespace {

// The window's outer size in twips, and what its border and title take of it.
constexpr double kDesignWidth = 4155.0;
// The client area is the outer size less the frame: 4155−90 = 4065 twips wide and 1185−465 = 720
// twips tall.
constexpr double kDesignHeight = 1185.0;
constexpr double kFrameWidth = 90.0;
constexpr double kFrameHeight = 465.0;

void fill(QComboBox* list, const std::vector<int>& points) {
    // Signals stay blocked while the list is cleared and refilled, so the rebuild reaches no
    // handler.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int p : points) list->addItem(QString::fromStdString(pointEntryText(p)), p);
    // A list that is filled picks its first entry; the user has chosen nothing yet.
    list->setCurrentIndex(-1);
}

int pointOf(const QComboBox* list) {
    const int i = list->currentIndex();
    // Returns -1 with no selection; otherwise the point stored as the item's data.
    return i < 0 ? -1 : list->itemData(i).toInt();
}

}  // namespace

// rowCount_ comes from the active sheet's stored copy, which the caller's saveOnlyCopy has just
// refreshed.
SplitWindow::SplitWindow(Workspace& ws, int freeSheet, int cursorLine, bool closureShown,
                         MessageService& messages, SplitMapHooks hooks, QWidget* parent)
    : QDialog(parent),
      ws_(ws),
      freeSheet_(freeSheet),
      closureShown_(closureShown),
      rowCount_(ws.stored[static_cast<std::size_t>(ws.activeSheet)].rowCount),
      messages_(messages),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QString::fromUtf8(kSplitCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    firstList_ = new QComboBox(frame);
    firstList_->setObjectName(QStringLiteral("Combo1"));
    secondList_ = new QComboBox(frame);
    secondList_->setObjectName(QStringLiteral("Combo2"));
    for (QComboBox* list : {firstList_, secondList_}) {
        list->setMinimumContentsLength(7);  // "測点 500"
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(toPixelsX(this, 90), toPixelsY(this, 45), toPixelsX(this, 90),
                             toPixelsY(this, 45));
    line->addWidget(firstList_);
    line->addWidget(new QLabel(QStringLiteral("と"), frame));
    line->addWidget(secondList_);
    line->addWidget(new QLabel(QStringLiteral("で分断"), frame));
    line->addStretch();

    swapButton_ = new QPushButton(QStringLiteral("入替"), this);
    swapButton_->setObjectName(QStringLiteral("Command1"));
    splitButton_ = new QPushButton(QStringLiteral("分断"), this);
    splitButton_->setObjectName(QStringLiteral("Command2"));
    cancelButton_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancelButton_->setObjectName(QStringLiteral("Command3"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {swapButton_, splitButton_, cancelButton_}) {
        // No button is default, so Enter in a list presses none of them.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    connect(swapButton_, &QPushButton::clicked, this, &SplitWindow::swap);
    connect(splitButton_, &QPushButton::clicked, this, &SplitWindow::split);
    connect(cancelButton_, &QPushButton::clicked, this, &SplitWindow::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(toPixelsX(this, 60), toPixelsY(this, 45), toPixelsX(this, 60),
                               toPixelsY(this, 45));
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // The fixed size is the larger of the design client size and the layout's hint, so the texts
    // are not clipped.
    const QSize hint = sizeHint();
    setFixedSize(std::max(toPixelsX(this, kDesignWidth - kFrameWidth), hint.width()),
                 std::max(toPixelsY(this, kDesignHeight - kFrameHeight), hint.height()));

    // The user's choices only; a list set from here runs its choice itself.
    connect(firstList_, &QComboBox::activated, this, &SplitWindow::onFirstChosen);
    connect(secondList_, &QComboBox::activated, this, &SplitWindow::onSecondChosen);

    // The second list and both action buttons stay off until a first point is chosen.
    secondList_->setEnabled(false);
    splitButton_->setEnabled(false);
    swapButton_->setEnabled(false);
    fill(firstList_, firstPointChoices(rowCount_));
    // chooseFirst runs onFirstChosen itself, so the second list is filled although activated never
    // fired.
    chooseFirst(presetFirstPoint(cursorLine, rowCount_));
}

int SplitWindow::firstPoint() const { return pointOf(firstList_); }
int SplitWindow::secondPoint() const { return pointOf(secondList_); }

void SplitWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, not on the main window.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplitWindow::done(int result) {
    // However the window closes, the map loses the colouring and the cut.
    if (hooks_.redraw) hooks_.redraw();
    if (hooks_.hideCut) hooks_.hideCut();
    QDialog::done(result);
}

void SplitWindow::chooseFirst(int point) {
    // findData gives -1 for a point not in the list, and setting -1 leaves no selection.
    const int i = firstList_->findData(point);
    {
        const QSignalBlocker quiet(firstList_);
        firstList_->setCurrentIndex(i);
    }
    onFirstChosen();
}

void SplitWindow::chooseSecond(int point) {
    {
        const QSignalBlocker quiet(secondList_);
        secondList_->setCurrentIndex(secondList_->findData(point));
    }
    onSecondChosen();
}

void SplitWindow::onFirstChosen() {
    // Any earlier preview is cleared, and swap and split are off until a second point is chosen
    // again.
    if (hooks_.redraw) hooks_.redraw();
    swapButton_->setEnabled(false);
    splitButton_->setEnabled(false);
    if (hooks_.hideCut) hooks_.hideCut();
    secondList_->setEnabled(true);
    const int s = firstPoint();
    // With no first point the second list is emptied.
    fill(secondList_, s < 0 ? std::vector<int>{} : secondPointChoices(rowCount_, s));
}

void SplitWindow::onSecondChosen() {
    const int s = firstPoint();
    const int t = secondPoint();
    // Both points are needed. Otherwise swap and split stay off and no preview is drawn.
    const bool both = s >= 0 && t >= 0;
    swapButton_->setEnabled(both);
    splitButton_->setEnabled(both);
    if (both && hooks_.preview) hooks_.preview(s, t);
}

void SplitWindow::swap() {
    const int s = firstPoint();
    const int t = secondPoint();
    if (s < 0 || t < 0) return;
    // The button is greyed for a moment while the lists are rebuilt, which sends the
    // focus on; a second swap should be one key away.
    const bool focused = swapButton_->hasFocus();
    // t becomes the first point, which refills the second list from t, and then s is chosen in it.
    // If s is not among t's choices, the second list stays empty-handed and the buttons stay off.
    chooseFirst(t);
    chooseSecond(s);
    if (focused) swapButton_->setFocus();
}

void SplitWindow::split() {
    const int s = firstPoint();
    const int t = secondPoint();
    if (s < 0 || t < 0) return;
    // The question is asked only when splitPrompt returns one. Any answer but Yes leaves the
    // window open.
    if (const auto prompt = splitPrompt(ws_.working)) {
        if (messages_.ask(this, QString::fromStdString(prompt->text),
                          QString::fromStdString(prompt->caption)) != MessageAnswer::Yes)
            return;
    }
    // A failed split leaves the window open with its choices.
    if (!splitIntoFreeSheet(ws_, freeSheet_, s, t, closureShown_)) return;
    accept();
}

}  // namespace kestrova::app
