/*
 * Builds the printer frame from the shared PrinterChoice: a name row holding the list and the
 * properties button, then rows for the device name and the paper. Activating a list entry emits
 * choosing(), tries the choice, and emits chosen() only on success. On refusal it shows a warning
 * and moves the list back to the printer still current. The paper label starts empty until the
 * owner calls showPaper().
 */
#include "app/widgets/printer_group.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/common/message_service.h"
#include "app/common/printer_choice.h"
#include "app/widgets/paper_names.h"

namespace kestrova::app {

PrinterGroup::PrinterGroup(PrinterChoice& printers, MessageService& messages, QString caption,
                           QWidget* parent)
    : QGroupBox(QStringLiteral("ﾌﾟﾘﾝﾀ"), parent),
      printers_(printers),
      messages_(messages),
      caption_(std::move(caption)),
      printerList_(new QComboBox(this)),
      typeLabel_(new QLabel(this)),
      paperLabel_(new QLabel(this)),
      properties_(new QPushButton(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ(&R)"), this)) {
    printerList_->setObjectName(QStringLiteral("printerList"));
    printerList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    printerList_->setMinimumContentsLength(14);
    typeLabel_->setObjectName(QStringLiteral("typeLabel"));
    paperLabel_->setObjectName(QStringLiteral("paperLabel"));
    properties_->setObjectName(QStringLiteral("printerPropertiesButton"));
    properties_->setAutoDefault(false);

    auto* nameLabel = new QLabel(QStringLiteral("名前(&N):"), this);
    nameLabel->setBuddy(printerList_);
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(printerList_, 0, 1);
    grid->addWidget(properties_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("種類:"), this), 1, 0);
    grid->addWidget(typeLabel_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("用紙:"), this), 2, 0);
    grid->addWidget(paperLabel_, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    printerList_->addItems(printers_.names());
    // findText gives -1 when the current printer is not among the names; max(0, …) then selects
    // the first entry rather than leaving the list with no selection.
    printerList_->setCurrentIndex(std::max(0, printerList_->findText(printers_.current())));
    typeLabel_->setText(printers_.current());
    connect(printerList_, &QComboBox::activated, this, &PrinterGroup::onActivated);
}

void PrinterGroup::showPaper() {
    // A page size the name table does not know shows "不明", because windowsPaperCode then returns a
    // code paperName cannot name.
    paperLabel_->setText(paperName(windowsPaperCode(printers_.pageLayout().pageSize())));
}

void PrinterGroup::onActivated(int index) {
    // choose() has not run yet, so listeners still see the previous printer as current.
    emit choosing();
    if (!printers_.choose(printerList_->itemText(index))) {
        messages_.tell(this, QStringLiteral("該当するプリンタがありません"), caption_,
                       MessageIcon::Warning);
        // The refused entry stays selected unless the list is moved back here, with the same
        // first-entry fallback as the constructor.
        printerList_->setCurrentIndex(std::max(0, printerList_->findText(printers_.current())));
        return;
    }
    typeLabel_->setText(printers_.current());
    emit chosen();
}

}  // namespace kestrova::app
