/*
 * Builds and runs the forest-data dialog: ten editable combo boxes for the fields that have a
 * remembered list, plus a date, an area and an excluded-land check. The table kListFields ties
 * each list field's key letter to its control name, its label and the ForestData member it fills,
 * so load, fields and refillPickLists all walk that one array in the same order as pickBoxes_. The
 * constructor builds the controls and then loads the working sheet. OK stores the fields with
 * storeForestData, the copy button writes them into another sheet, and the list button opens
 * PickListWindow and refills the lists only when that window is accepted.
 */
#include "app/forest/forest_data_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/app_context.h"
#include "app/forest/pick_list_window.h"
#include "core/settings/pick_list_file.h"

namespace kestrova::app {

namespace {

// Conversions between std::string and QString; fromStdString and toStdString use UTF-8.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// The fields with a list: control name, label and the place of the value.
struct ListField {
    char key;
    const char* control;
    const char* label;
    // Pointer to member: stored.*value reads and d.*value writes the same ForestData field, so one
    // loop serves both load and fields.
    std::string ForestData::*value;
};
// The position in this table is the index into pickBoxes_, e.g. 'Y' is index 8 although its
// control is Text7; the static_assert below checks only the count against kPickListFields.
constexpr ListField kListFields[] = {
    {'R', "Text11", "測量者", &ForestData::surveyor},
    {'B', "Text1", "事業名", &ForestData::projectName},
    {'K', "Text2", "事業区分", &ForestData::projectCategory},
    {'S', "Text3", "申請番号", &ForestData::applicationNumber},
    {'A', "Text4", "住所", &ForestData::ownerAddress},
    {'N', "Text5", "氏名", &ForestData::ownerName},
    {'D', "Text6", "施行地", &ForestData::site},
    {'J', "Text8", "樹種", &ForestData::treeSpecies},
    {'Y', "Text7", "林齢", &ForestData::standAge},
    {'T', "Text12", "備考", &ForestData::remarks},
};
// Keeps pickBoxes_, sized by kPickListFields, exactly as long as this table, so indexing it with a
// table index never runs past its end.
static_assert(std::size(kListFields) == kPickListFields.size());

// Linear search that returns the table size for an unknown key; callers must treat that as not
// found.
std::size_t indexOfKey(char key) {
    for (std::size_t i = 0; i < std::size(kListFields); ++i)
        if (kListFields[i].key == key) return i;
    return std::size(kListFields);
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter in a box finishes the box, never the window.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ForestDataWindow::ForestDataWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("森林ﾃﾞｰﾀの登録"));
    buildControls();
    load();
}

void ForestDataWindow::buildControls() {
    // Boxes are stored by table index, so pickBoxes_[i] is always the box of kListFields[i].
    for (std::size_t i = 0; i < std::size(kListFields); ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(kListFields[i].control));
        box->setEditable(true);
        // NoInsert: pressing Enter in a box never adds the typed text to its list; the list only
        // changes through refillPickLists.
        box->setInsertPolicy(QComboBox::NoInsert);
        // What is typed is what is stored: no completion from the list.
        box->setCompleter(nullptr);
        box->setMinimumWidth(260);
        pickBoxes_[i] = box;
    }
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("Text10"));
    date_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    date_->setMinimumDate(QDate(1601, 1, 1));
    date_->setMaximumDate(QDate(9999, 12, 31));
    area_ = new QLineEdit(this);
    area_->setObjectName(QStringLiteral("Text9"));
    excluded_ = new QCheckBox(QStringLiteral("除地"), this);
    excluded_->setObjectName(QStringLiteral("Check1"));

    // One label width in every frame, so that the boxes line up down the window.
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("測量年月日")) + 8;
    auto label = [this, labelWidth](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        l->setFixedWidth(labelWidth);
        return l;
    };
    // Puts the label and box of a list field on one grid line; the key must be in the table, since
    // an unknown key would index one past its end.
    auto row = [&](QGridLayout* grid, int line, char key) {
        QComboBox* box = pickBox(key);
        grid->addWidget(label(kListFields[indexOfKey(key)].label, box), line, 0);
        grid->addWidget(box, line, 1);
    };

    auto* top = new QGridLayout;
    row(top, 0, 'R');
    top->addWidget(label("測量年月日", date_), 1, 0);
    top->addWidget(date_, 1, 1, Qt::AlignLeft);

    auto* project = new QGroupBox(QStringLiteral("事業名"), this);
    auto* projectGrid = new QGridLayout(project);
    row(projectGrid, 0, 'B');
    row(projectGrid, 1, 'K');
    row(projectGrid, 2, 'S');

    auto* owner = new QGroupBox(QStringLiteral("森林の所有者"), this);
    auto* ownerGrid = new QGridLayout(owner);
    row(ownerGrid, 0, 'A');
    row(ownerGrid, 1, 'N');

    auto* stand = new QGroupBox(QStringLiteral("森林の現況"), this);
    auto* standGrid = new QGridLayout(stand);
    row(standGrid, 0, 'D');
    row(standGrid, 1, 'J');
    row(standGrid, 2, 'Y');
    standGrid->addWidget(label("面積", area_), 3, 0);
    auto* areaLine = new QHBoxLayout;
    areaLine->addWidget(area_, 1);
    areaLine->addWidget(excluded_);
    standGrid->addLayout(areaLine, 3, 1);
    row(standGrid, 4, 'T');

    copyTargets_ = new QComboBox(this);
    copyTargets_->setObjectName(QStringLiteral("Combo1"));
    copyTargets_->setPlaceholderText(QStringLiteral("ｺﾋﾟｰ先のSheet"));
    copy_ = button(QStringLiteral("ｺﾋﾟｰ"), "Command3", this);
    list_ = button(QStringLiteral("ﾘｽﾄの設定"), "Command4", this);
    ok_ = button(QStringLiteral("OK"), "Command1", this);
    cancel_ = button(QStringLiteral("ｷｬﾝｾﾙ"), "Command2", this);

    auto* copyLine = new QHBoxLayout;
    copyLine->addWidget(copyTargets_);
    copyLine->addWidget(copy_);
    copyLine->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(list_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(project);
    layout->addWidget(owner);
    layout->addWidget(stand);
    layout->addLayout(copyLine);
    layout->addLayout(buttons);
    // SetFixedSize makes the window take its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Copy is enabled only while a target sheet is chosen; load resets the index to -1, so it
    // starts disabled.
    connect(copyTargets_, &QComboBox::currentIndexChanged, this,
            [this](int index) { copy_->setEnabled(index >= 0); });
    connect(copy_, &QPushButton::clicked, this, &ForestDataWindow::copyToChosenSheet);
    connect(list_, &QPushButton::clicked, this, &ForestDataWindow::openPickListWindow);
    connect(ok_, &QPushButton::clicked, this, &ForestDataWindow::accept);
    connect(cancel_, &QPushButton::clicked, this, &ForestDataWindow::reject);
}

void ForestDataWindow::load() {
    Workspace& ws = context_.workspace;
    // Runs before the read, and changes the working sheet even when the window is later cancelled.
    dropUnreadableSurveyDate(ws.working.sys);
    const ForestData stored = readForestData(ws.working.sys);
    for (std::size_t i = 0; i < std::size(kListFields); ++i)
        pickBoxes_[i]->setEditText(qs(stored.*kListFields[i].value));
    // An unreadable date falls back to today, which OK then stores.
    if (auto d = readSurveyDate(stored.surveyDate))
        date_->setDate(QDate(d->year, d->month, d->day));
    else
        date_->setDate(QDate::currentDate());
    area_->setText(qs(storedAreaText(stored.area)));
    excluded_->setChecked(stored.excludedLand);

    // The sheet travels as item data: the list leaves out the working sheet's own, so a
    // position is not a sheet.
    for (int s = 0; s < kSheetCount; ++s)
        if (s != ws.activeSheet)
            copyTargets_->addItem(QStringLiteral("Sheet%1にｺﾋﾟｰ").arg(s + 1), s);
    // No target chosen at first, so the placeholder text shows.
    copyTargets_->setCurrentIndex(-1);
    copy_->setEnabled(false);

    // Called before refillPickLists reads the list from the program folder.
    ensurePickListFile(context_.programFolder);
    refillPickLists();
}

QComboBox* ForestDataWindow::pickBox(char key) const {
    const std::size_t i = indexOfKey(key);
    // Null for a key not in the table.
    return i < pickBoxes_.size() ? pickBoxes_[i] : nullptr;
}

void ForestDataWindow::refillPickLists() {
    const PickList list = readPickList(context_.programFolder);
    for (std::size_t i = 0; i < std::size(kListFields); ++i) {
        QComboBox* box = pickBoxes_[i];
        // clear() also empties an editable box's text, so the text shown is saved first and put
        // back afterwards.
        const QString shown = box->currentText();
        box->clear();
        for (const std::string& value : pickValues(list, kListFields[i].key))
            box->addItem(qs(value));
        // No item selected, so the box shows exactly the saved text even when that text is no
        // longer in the list.
        box->setCurrentIndex(-1);
        box->setEditText(shown);
    }
}

ForestData ForestDataWindow::fields() const {
    ForestData d;
    for (std::size_t i = 0; i < std::size(kListFields); ++i)
        d.*kListFields[i].value = ss(pickBoxes_[i]->currentText());
    const QDate date = date_->date();
    // The date goes back into the text form the sheet stores; the area is kept as typed.
    d.surveyDate = surveyDateText({date.year(), date.month(), date.day()});
    d.area = ss(area_->text());
    d.excludedLand = excluded_->isChecked();
    return d;
}

void ForestDataWindow::accept() {
    // Stores into the working sheet before QDialog::accept closes the window as Accepted.
    storeForestData(context_.workspace, fields());
    QDialog::accept();
}

void ForestDataWindow::copyToChosenSheet() {
    const int index = copyTargets_->currentIndex();
    if (index < 0) return;
    // The item data holds the sheet number, not the position: with activeSheet 1, item 0 is sheet
    // 0 and item 1 is sheet 2, shown as "Sheet3".
    const int target = copyTargets_->itemData(index).toInt();
    Workspace& ws = context_.workspace;
    // When the copy fails, no message is shown and the window stays as it was.
    if (!copyForestData(ws, target, fields())) return;
    // Sheets are numbered from 1 in the message, hence the + 1 on both.
    context_.messages->tell(this,
                            QStringLiteral("Sheet%1 の森林ﾃﾞｰﾀを Sheet%2 にｺﾋﾟｰしました。")
                                .arg(ws.activeSheet + 1)
                                .arg(target + 1),
                            QStringLiteral("森林ﾃﾞｰﾀのｺﾋﾟｰ"), MessageIcon::Information);
}

void ForestDataWindow::openPickListWindow() {
    PickListWindow window(context_, this);
    // Modal; a cancelled list window leaves the combo lists untouched.
    if (window.exec() == QDialog::Accepted) refillPickLists();
}

}  // namespace kestrova::app
