/*
 * Builds a modal dialog for choosing one survey point and one of the position targets allowed for
 * an item kind. Each point entry stores its index into points_ as item data, so chosenPoint maps
 * the combo's choice back to the stored SurveyPointChoice rather than to its label. No point is
 * preselected, and the assign button stays off until one is chosen; assign accepts and cancel
 * rejects. After the dialog closes, the caller reads chosenPoint and chosenTarget.
 */
#include "app/designer/position_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova::app {

namespace {

// A value that none of the cases matches gets an empty name.
QString targetName(PositionTarget target) {
    switch (target) {
        case PositionTarget::Start:
            return QStringLiteral("開始位置");
        case PositionTarget::End:
            return QStringLiteral("終了位置");
        case PositionTarget::Both:
            return QStringLiteral("両方");
    }
    return {};
}

}  // namespace

PositionDialog::PositionDialog(std::vector<SurveyPointChoice> points, ItemKind kind,
                               QWidget* parent)
    // A dialog: a title and a close box, never the minimise and maximise boxes.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      points_(std::move(points)),
      targets_(positionTargetsFor(kind)),
      pointList_(new QComboBox(this)),
      targetList_(new QComboBox(this)),
      assign_(new QPushButton(QStringLiteral("代入(&O)"), this)) {
    setWindowTitle(QStringLiteral("位置代入"));
    setModal(true);
    pointList_->setObjectName(QStringLiteral("pointList"));
    targetList_->setObjectName(QStringLiteral("targetList"));
    assign_->setObjectName(QStringLiteral("assignButton"));
    // The entry carries its index into points_, never its text.
    for (std::size_t i = 0; i < points_.size(); ++i)
        pointList_->addItem(QString::fromStdString(points_[i].label), static_cast<int>(i));
    // An index of -1 leaves the combo blank, so the user must pick a point before the assign
    // button turns on.
    pointList_->setCurrentIndex(-1);
    pointList_->setMinimumContentsLength(14);
    for (PositionTarget t : targets_) targetList_->addItem(targetName(t));
    // The first target allowed for the kind is chosen by default.
    targetList_->setCurrentIndex(0);
    assign_->setEnabled(false);

    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The button follows the combo: it turns on for any real entry and off again if the index
    // returns to -1.
    connect(pointList_, &QComboBox::currentIndexChanged, this,
            [this](int index) { assign_->setEnabled(index >= 0); });
    connect(assign_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* line = new QHBoxLayout;
    line->addWidget(pointList_);
    line->addWidget(new QLabel(QStringLiteral("の位置座標を"), this));
    line->addWidget(targetList_);
    line->addWidget(new QLabel(QStringLiteral("に代入"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(assign_);
    buttons->addWidget(cancel);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(line);
    whole->addLayout(buttons);
    // A fixed frame: window managers that keep a maximise box for any resizable window
    // (openbox) drop it then.
    whole->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns nullopt when no entry is chosen, because the data is then invalid, or when the stored
// index falls outside points_.
std::optional<SurveyPointChoice> PositionDialog::chosenPoint() const {
    const int index = pointList_->currentData().isValid() ? pointList_->currentData().toInt() : -1;
    if (index < 0 || index >= static_cast<int>(points_.size())) return std::nullopt;
    return points_[static_cast<std::size_t>(index)];
}

// Falls back to Start when no target is chosen or the index is out of range, for example when the
// kind allows no target and targets_ is empty.
PositionTarget PositionDialog::chosenTarget() const {
    const int index = targetList_->currentIndex();
    if (index < 0 || index >= static_cast<int>(targets_.size())) return PositionTarget::Start;
    return targets_[static_cast<std::size_t>(index)];
}

}  // namespace kestrova::app
