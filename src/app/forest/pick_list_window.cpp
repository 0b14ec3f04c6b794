/*
 * Edits the remembered pick list as a two-column table of field name and value, working on an
 * in-memory copy, list_, read from the program folder when the window is built. Add and delete
 * change list_ through insertPickEntry and deletePickEntries, then rebuildGrid redraws every row
 * and puts the cursor back; each change of the field box, the value text or the current row reruns
 * updateButtons. Nothing is written until OK, which saves list_ with writePickList and reads it
 * back; a failed save keeps the window open with a warning, while Cancel drops every edit.
 */
#include "app/forest/pick_list_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/app_context.h"
#include "app/common/twips.h"
#include "core/settings/pick_list.h"
#include "core/settings/program_folder.h"

namespace kestrova::app {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter in the value box then does not press a button.
    b->setAutoDefault(false);
    return b;
}

// Sizes in twips, turned into pixels by toPixelsX and toPixelsY for this window.
constexpr double kFieldColumnTwips = 1800;
constexpr double kValueColumnTwips = 5050;
constexpr double kOffsetTwips = 500;  // from the forest-data window's bottom-right corner

}  // namespace

PickListWindow::PickListWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("リストの設定"));
    buildControls();
    list_ = readPickList(context_.programFolder);
    rebuildGrid(1);
}

void PickListWindow::buildControls() {
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("項　　目"), QStringLiteral("値")});
    // Cells change only through the add and delete commands.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Contiguous rows, so the span deleteEntries builds from the selection is what the user
    // selected.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Two columns only, as the list has always shown: no line numbers.
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font height plus 6 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setColumnWidth(0, toPixelsX(this, kFieldColumnTwips));
    grid_->setColumnWidth(1, toPixelsX(this, kValueColumnTwips));
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumSize(toPixelsX(this, kFieldColumnTwips + kValueColumnTwips + 700),
                          toPixelsY(this, 4200));

    field_ = new QComboBox(this);
    field_->setObjectName(QStringLiteral("Combo1"));
    for (const PickListField& f : kPickListFields) field_->addItem(QString::fromUtf8(f.name));
    // No field chosen at first, so Add stays disabled until a field and a value are given.
    field_->setCurrentIndex(-1);
    field_->setPlaceholderText(QStringLiteral("項目"));
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("Text1"));

    add_ = button(QStringLiteral("追加"), "Command1", this);
    delete_ = button(QStringLiteral("削除"), "Command2", this);
    ok_ = button(QStringLiteral("OK"), "Command3", this);
    cancel_ = button(QStringLiteral("ｷｬﾝｾﾙ"), "Command4", this);

    auto* entry = new QHBoxLayout;
    entry->addWidget(field_);
    entry->addWidget(value_, 1);
    entry->addWidget(add_);
    entry->addWidget(delete_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(entry);
    layout->addLayout(buttons);

    connect(field_, &QComboBox::currentIndexChanged, this, &PickListWindow::updateButtons);
    connect(value_, &QLineEdit::textChanged, this, &PickListWindow::updateButtons);
    connect(grid_, &QTableWidget::currentCellChanged, this, &PickListWindow::updateButtons);
    connect(add_, &QPushButton::clicked, this, &PickListWindow::addEntry);
    connect(delete_, &QPushButton::clicked, this, &PickListWindow::deleteEntries);
    connect(ok_, &QPushButton::clicked, this, &PickListWindow::accept);
    connect(cancel_, &QPushButton::clicked, this, &PickListWindow::reject);
}

void PickListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // placed_ makes only the first showing move the window; later showings keep where the user
    // left it.
    if (placed_ || !parentWidget()) return;
    placed_ = true;
    // Below and right of the forest-data window, so that both stay in sight.
    const QRect owner = parentWidget()->window()->frameGeometry();
    const QRect mine = frameGeometry();
    const QPoint bottomRight =
        owner.bottomRight() + QPoint(toPixelsX(this, kOffsetTwips), toPixelsY(this, kOffsetTwips));
    // QRect::bottomRight is one pixel in from the width and height, so subtracting (width - 1,
    // height - 1) gives the top-left that puts this window's bottom-right corner on the offset
    // point.
    move(bottomRight - QPoint(mine.width() - 1, mine.height() - 1));
}

void PickListWindow::rebuildGrid(int cursorLine) {
    const int entries = static_cast<int>(list_.size());
    // One more row than entries: the trailing blank row is where the cursor sits to add at the
    // end, e.g. 3 entries give 4 rows.
    grid_->setRowCount(entries + 1);
    for (int r = 0; r <= entries; ++r) {
        QString name;
        QString value;
        if (r < entries) {
            const std::string& entry = list_[static_cast<std::size_t>(r)];
            // A recognised entry shows its field name, and its text from the second character on
            // as the value.
            if (auto f = pickListFieldOf(entry)) {
                name = QString::fromUtf8(f->name);
                value = qs(entry.substr(1));
            } else {
                // Not one of the ten fields: shown whole, so nothing is hidden from the user.
                value = qs(entry);
            }
        }
        for (int c = 0; c < 2; ++c) {
            // Existing items are reused, so a rebuild only changes their text.
            QTableWidgetItem* item = grid_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                grid_->setItem(r, c, item);
            }
            item->setText(c == 0 ? name : value);
        }
    }
    setCursorLine(cursorLine);
}

int PickListWindow::cursorLine() const { return std::max(grid_->currentRow(), 0) + 1; }

void PickListWindow::setCursorLine(int line) {
    const int row = std::clamp(line, 1, grid_->rowCount()) - 1;
    grid_->clearSelection();
    grid_->setCurrentCell(row, 0);
    // Both columns of the row are selected so the whole line shows as chosen.
    grid_->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 1), true);
    updateButtons();
}

void PickListWindow::updateButtons() {
    add_->setEnabled(field_->currentIndex() >= 0 && !value_->text().isEmpty() &&
                     canAddPickEntry(list_));
    delete_->setEnabled(!list_.empty() && cursorLine() <= static_cast<int>(list_.size()));
}

void PickListWindow::addEntry() {
    // A call while the button is disabled does nothing.
    if (!add_->isEnabled()) return;
    // The shown field name back to its key; a name that has no key ends here.
    const auto key = keyOfFieldName(field_->currentText().toStdString());
    if (!key) return;
    const int line = cursorLine();
    // The grid is redrawn only when the insert succeeded, with the cursor on the same line number.
    if (insertPickEntry(list_, line, *key, value_->text().toStdString())) rebuildGrid(line);
}

void PickListWindow::deleteEntries() {
    if (!delete_->isEnabled()) return;
    int first = cursorLine();
    int last = first;
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    if (!ranges.isEmpty()) {
        first = ranges.front().topRow() + 1;
        last = ranges.front().bottomRow() + 1;
        for (const QTableWidgetSelectionRange& r : ranges) {
            first = std::min(first, r.topRow() + 1);
            last = std::max(last, r.bottomRow() + 1);
        }
    }
    // deletePickEntries gives the line the cursor goes to afterwards.
    rebuildGrid(deletePickEntries(list_, first, last));
}

void PickListWindow::accept() {
    const WriteResult written = writePickList(list_, context_.programFolder);
    // On failure the window stays open with its edits, and the message names the full file path
    // and the error.
    if (!written) {
        const QString path = qs(supportFilePath(context_.programFolder, kPickListFileName));
        context_.messages->tell(
            this, QStringLiteral("%1 に保存できませんでした。\n%2").arg(path, qs(written.error)),
            QStringLiteral("保存エラー"), MessageIcon::Warning);
        return;
    }
    // Read back so list_ holds what the file now holds.
    list_ = readPickList(context_.programFolder);
    QDialog::accept();
}

}  // namespace kestrova::app
