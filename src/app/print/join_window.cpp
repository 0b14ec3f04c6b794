/*
 * Builds a modal dialog that joins a point of one stored sheet to a point of another. `fill` puts
 * only the selected sheet's points in the first list and the points of every other sheet in the
 * second, with each entry's sheet and point kept as item data. The join button is enabled only
 * while both lists have a choice. `join` reads that data back and calls `joinOffsets`: a result
 * accepts the dialog, and none rejects it. The dialog keeps a reference to the sheets, so they
 * must outlive it.
 */
#include "app/print/join_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/twips.h"

namespace kestrova::app {

namespace {

// The window size is in twips, converted to pixels when the dialog is sized.
constexpr double kWindowWidth = 4950;
constexpr double kWindowHeight = 1185;
// Each entry carries its sheet (0-based) and point.
constexpr int kSheetRole = Qt::UserRole;
constexpr int kPointRole = Qt::UserRole + 1;

void addEntry(QComboBox* list, int sheet, int point) {
    // The sheet number is shown 1-based, but the point number is shown as stored, from 0.
    list->addItem(QStringLiteral("Sheet %1 測点 %2").arg(sheet + 1).arg(point));
    const int i = list->count() - 1;
    list->setItemData(i, sheet, kSheetRole);
    list->setItemData(i, point, kPointRole);
}

void addSheet(QComboBox* list, const SurveySheet& sheet, int index) {
    // A sheet with one row or none gives no entries. For example, a sheet at index 1 with three
    // rows adds "Sheet 2 測点 0" to "Sheet 2 測点 2".
    if (sheet.rowCount <= 1) return;
    for (int p = 0; p < sheet.rowCount; ++p) addEntry(list, index, p);
}

}  // namespace

JoinWindow::JoinWindow(const StoredSheets& sheets, int selectedSheet, const QString& scaleText,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      sheets_(sheets),
      scaleText_(scaleText),
      first_(new QComboBox(this)),
      second_(new QComboBox(this)),
      join_(new QPushButton(QStringLiteral("結合(&J)"), this)),
      close_(new QPushButton(QStringLiteral("閉じる(&C)"), this)) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("測点の結合"));
    setModal(true);
    first_->setObjectName(QStringLiteral("Combo1"));
    second_->setObjectName(QStringLiteral("Combo2"));
    join_->setObjectName(QStringLiteral("Command2"));
    close_->setObjectName(QStringLiteral("Command3"));
    // With neither button auto-default, pressing Enter does not click Join or Close.
    for (QPushButton* b : {join_, close_}) b->setAutoDefault(false);

    auto* frame = new QGroupBox(this);
    auto* line = new QHBoxLayout(frame);
    line->addWidget(first_, 1);
    line->addWidget(new QLabel(QStringLiteral("を"), frame));
    line->addWidget(second_, 1);
    line->addWidget(new QLabel(QStringLiteral("に結合"), frame));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(join_);
    buttons->addWidget(close_);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 4);
    v->addWidget(frame);
    v->addLayout(buttons);
    // The height is at least the layout's size hint, so the controls are never clipped.
    setFixedSize(toPixelsX(this, kWindowWidth),
                 std::max(toPixelsY(this, kWindowHeight), sizeHint().height()));

    // Filling happens before the signals are connected, so adding items does not call
    // `updateJoinButton`; the explicit call below sets the first state.
    fill(selectedSheet);
    connect(first_, &QComboBox::currentIndexChanged, this, &JoinWindow::updateJoinButton);
    connect(second_, &QComboBox::currentIndexChanged, this, &JoinWindow::updateJoinButton);
    connect(join_, &QPushButton::clicked, this, &JoinWindow::join);
    connect(close_, &QPushButton::clicked, this, &JoinWindow::reject);
    updateJoinButton();
    if (parent && parent->window()) {
        const QRect over = parent->window()->frameGeometry();
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
}

void JoinWindow::fill(int selectedSheet) {
    addSheet(first_, sheets_[static_cast<std::size_t>(selectedSheet)], selectedSheet);
    for (int k = 0; k < kSheetCount; ++k)
        if (k != selectedSheet) addSheet(second_, sheets_[static_cast<std::size_t>(k)], k);
    // Nothing is chosen until the user chooses.
    first_->setCurrentIndex(-1);
    second_->setCurrentIndex(-1);
}

void JoinWindow::updateJoinButton() {
    join_->setEnabled(first_->currentIndex() >= 0 && second_->currentIndex() >= 0);
}

void JoinWindow::join() {
    const int a = first_->currentData(kSheetRole).toInt();
    const int i = first_->currentData(kPointRole).toInt();
    const int b = second_->currentData(kSheetRole).toInt();
    const int j = second_->currentData(kPointRole).toInt();
    offsets_ = joinOffsets(sheets_, a, i, b, j, scaleText_.toStdString());
    // When `joinOffsets` gives no offsets, the dialog closes as rejected and `offsets()` stays
    // empty.
    if (offsets_)
        accept();
    else
        reject();
}

}  // namespace kestrova::app
