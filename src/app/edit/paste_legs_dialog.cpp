/*
 * Builds a preview of an ImportResult. It shows a summary with the leg count and the first table
 * line, labels for the first and the last leg, and, when some lines could not be read, a list of
 * their reasons with a skip checkbox. updateOk decides whether OK can be pressed; it runs once at
 * the end of construction and again each time the checkbox is toggled. problems_ and skip_ stay
 * null when there are no problems, while the leg labels always exist and are hidden when there are
 * no legs.
 */
#include "app/edit/paste_legs_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/import/import_reason.h"

namespace kestrova::app {

QString PasteLegsDialog::legText(const ImportedLeg& leg) {
    return QStringLiteral("方位角 %1  高低角 %2  斜距離 %3 (%4行目)")
        .arg(QString::number(leg.azimuth, 'f', 1), QString::number(leg.verticalAngle, 'f', 1),
             QString::number(leg.slopeDistance, 'f', 2), QString::number(leg.line));
}

PasteLegsDialog::PasteLegsDialog(const QString& caption, const ImportResult& result, int firstLine,
                                 QWidget* parent)
    : QDialog(parent), hasLegs_(!result.legs.empty()) {
    setObjectName(QStringLiteral("PasteLegsDialog"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    const int count = static_cast<int>(result.legs.size());
    summary_ = new QLabel(
        hasLegs_ ? QStringLiteral("%1測点を表の%2行目から書き込みます。").arg(count).arg(firstLine)
                 : QStringLiteral("書き込める測点がありません。"),
        this);
    summary_->setObjectName(QStringLiteral("summary"));
    layout->addWidget(summary_);

    auto* legs = new QFormLayout;
    // The labels are created even without legs, so firstLeg and lastLeg never return null.
    first_ = new QLabel(hasLegs_ ? legText(result.legs.front()) : QString(), this);
    last_ = new QLabel(hasLegs_ ? legText(result.legs.back()) : QString(), this);
    first_->setObjectName(QStringLiteral("firstLeg"));
    last_->setObjectName(QStringLiteral("lastLeg"));
    if (hasLegs_) {
        legs->addRow(QStringLiteral("最初:"), first_);
        legs->addRow(QStringLiteral("最後:"), last_);
    } else {
        first_->hide();
        last_->hide();
    }
    layout->addLayout(legs);

    if (!result.problems.empty()) {
        layout->addWidget(new QLabel(
            QStringLiteral("読めない行が%1行あります:").arg(result.problems.size()), this));
        problems_ = new QListWidget(this);
        problems_->setObjectName(QStringLiteral("problems"));
        for (const ImportProblem& p : result.problems)
            problems_->addItem(QString::fromStdString(japaneseReason(p)));
        problems_->setMinimumWidth(420);
        layout->addWidget(problems_);
        skip_ = new QCheckBox(QStringLiteral("読めない行を飛ばす"), this);
        skip_->setObjectName(QStringLiteral("skipUnreadable"));
        // With no leg at all, ticking could not turn OK on, so the box is disabled.
        skip_->setEnabled(hasLegs_);
        connect(skip_, &QCheckBox::toggled, this, &PasteLegsDialog::updateOk);
        layout->addWidget(skip_);
    }

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    updateOk();
}

// OK needs at least one leg, and, when there are unreadable lines, the skip box ticked. When OK is
// off, Cancel becomes the default, so Enter cancels instead of pressing a disabled button.
void PasteLegsDialog::updateOk() {
    const bool ok = hasLegs_ && (!skip_ || skip_->isChecked());
    ok_->setEnabled(ok);
    ok_->setDefault(ok);
    if (!ok) cancel_->setDefault(true);
}

}  // namespace kestrova::app
