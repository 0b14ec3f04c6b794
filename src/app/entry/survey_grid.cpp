/*
 * A five-column table: two fixed label columns, for the start and end points, and three value
 * columns, addressed by a 1-based line and a 0-based column. The grid keeps its own cursor cell in
 * current_ and paints it by setting item colours, apart from Qt's selection. The delegate drops
 * the selected state on that cell so its own colours show through. rebuild refills every line from
 * a SurveySheet. Left clicks on value cells move the cursor and emit cellPicked, right clicks are
 * swallowed and context-menu requests are passed on as a global position; the grid itself never
 * edits and never takes the keyboard focus.
 */
#include "app/entry/survey_grid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/common/twips.h"

namespace kestrova::app {

const QColor SurveyGrid::kCurrentBack = QColor(49, 106, 197);

namespace {
const QColor kFixedBack(236, 233, 216);

// The cursor cell shows its own colours even inside a selection, as the old grid
// control drew it (the increase/decrease dialog paints it navy).
class CursorCellDelegate : public QStyledItemDelegate {
public:
    explicit CursorCellDelegate(SurveyGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // The delegate compares Qt's 0-based row with the cursor's 1-based line, hence the −1.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        GridCell c = grid_->current();
        if (index.row() == c.line - 1 && index.column() == c.col)
            option->state &= ~QStyle::State_Selected;
    }

private:
    SurveyGrid* grid_;
};
const QColor kRadialLabel(255, 0, 0);
}  // namespace

SurveyGrid::SurveyGrid(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("MSFlexGrid1"));
    setColumnCount(5);
    setHorizontalHeaderLabels({QStringLiteral("始点"), QStringLiteral("終点"),
                               QStringLiteral("方位角"), QStringLiteral("高低角"),
                               QStringLiteral("斜距離")});
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setFocusPolicy(Qt::NoFocus);
    setItemDelegate(new CursorCellDelegate(this));
    setColumnWidth(0, toPixelsX(this, 600));
    setColumnWidth(1, toPixelsX(this, 600));
    for (int c = 2; c < 5; ++c) setColumnWidth(c, toPixelsX(this, 1150));
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, kCurrentBack);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    // The grid starts with one line labelled 0 to 1, which is black because the end follows the
    // start, and the cursor on its azimuth.
    setDataLines(1);
    writeLabels(1, 0, 1);
    setCurrent({1, kColAzimuth});
}

// Only rows beyond the old count get new items; rows that already existed keep their text and
// colours, and shrinking simply drops rows. Label cells are enabled but not selectable, so a
// selection only ever covers value columns.
void SurveyGrid::setDataLines(int lines) {
    int old = rowCount();
    setRowCount(lines);
    for (int r = old; r < lines; ++r) {
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem();
            if (c < 2) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(kFixedBack);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setBackground(Qt::white);
                item->setForeground(Qt::black);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            setItem(r, c, item);
        }
    }
}

// Returns null for a line outside 1..rowCount or a column outside 0..4.
QTableWidgetItem* SurveyGrid::itemAt(int line, int col) const {
    if (line < 1 || line > rowCount() || col < 0 || col > 4) return nullptr;
    return item(line - 1, col);
}

// Both label cells take one colour. Start 3 and end 4 are black, while start 3 and end 7, where
// the end does not follow the start, are red.
void SurveyGrid::writeLabels(int line, int start, int end) {
    QColor colour = end != start + 1 ? kRadialLabel : QColor(Qt::black);
    for (int c : {0, 1}) {
        if (auto* it = itemAt(line, c)) {
            it->setText(QString::number(c == 0 ? start : end));
            it->setForeground(colour);
        }
    }
}

void SurveyGrid::writeValues(const SurveySheet& sheet, int line) {
    for (int c = kColAzimuth; c <= kColSlope; ++c)
        setCellText(line, c, QString::fromStdString(cellTextFor(sheet, line, c)));
}

void SurveyGrid::rebuild(const SurveySheet& sheet, bool blankWhenEmpty) {
    setUpdatesEnabled(false);
    setRowCount(0);
    setDataLines(sheet.rowCount);
    for (int k = 1; k <= sheet.rowCount; ++k) {
        const SurveyRow& labels = sheet.rows[static_cast<std::size_t>(k - 1)];
        writeLabels(k, labels.startLabel, labels.endLabel);
        writeValues(sheet, k);
    }
    if (blankWhenEmpty && isEmptySheet(sheet))
        for (int c = kColAzimuth; c <= kColSlope; ++c) setCellText(1, c, QString());
    // The open line after the last leg waits for typing, as it did while the legs
    // were typed: blank, not a leg of zeros.
    const int open = std::clamp(sheet.rowCount, 1, kPointLimit);
    const SurveyRow& last = sheet.rows[static_cast<std::size_t>(open)];
    if (open > 1 && last.azimuth == 0.0 && last.verticalAngle == 0.0 && last.slopeDistance == 0.0)
        for (int c = kColAzimuth; c <= kColSlope; ++c) setCellText(open, c, QString());
    current_ = {1, kColAzimuth};
    paintCell(current_, true);
    setUpdatesEnabled(true);
}

QString SurveyGrid::cellText(int line, int col) const {
    auto* it = itemAt(line, col);
    return it ? it->text() : QString();
}

void SurveyGrid::setCellText(int line, int col, const QString& text) {
    if (auto* it = itemAt(line, col)) it->setText(text);
}

QColor SurveyGrid::labelColour(int line) const {
    auto* it = itemAt(line, 0);
    return it ? it->foreground().color() : QColor();
}

// Label columns and cells that do not exist are left alone.
void SurveyGrid::paintCell(GridCell cell, bool isCurrent) {
    auto* it = itemAt(cell.line, cell.col);
    if (!it || cell.col < kColAzimuth) return;
    it->setBackground(isCurrent ? kCurrentBack : QColor(Qt::white));
    it->setForeground(isCurrent ? QColor(Qt::white) : QColor(Qt::black));
}

// The old cursor cell is repainted white before the new one is painted. With moveSelection false,
// as on a mouse press, Qt's selection stays as the click made it.
void SurveyGrid::setCurrent(GridCell cell, bool moveSelection) {
    paintCell(current_, false);
    current_ = cell;
    paintCell(current_, true);
    if (!moveSelection) return;
    if (auto* it = itemAt(cell.line, cell.col))
        setCurrentItem(it, QItemSelectionModel::ClearAndSelect);
}

void SurveyGrid::keepCurrentVisible() {
    if (auto* it = itemAt(current_.line, current_.col)) scrollToItem(it);
}

int SurveyGrid::topLine() const {
    int row = rowAt(0);
    return row < 0 ? 1 : row + 1;
}

void SurveyGrid::setTopLine(int line) {
    if (line < 1 || line > rowCount()) return;
    // A grid just rebuilt has not laid out its scroll range yet.
    updateGeometries();
    verticalScrollBar()->setValue(line - 1);
}

SurveyGrid::Selection SurveyGrid::selection() const {
    Selection s{current_.line, current_.line, current_.col, current_.col};
    const auto ranges = selectedRanges();
    if (!ranges.isEmpty()) {
        const QTableWidgetSelectionRange& r = ranges.first();
        s = {r.topRow() + 1, r.bottomRow() + 1, r.leftColumn(), r.rightColumn()};
        // The row commands read the selection from the cursor line to its end.
        if (current_.line == s.lineTo && current_.line != s.lineFrom)
            std::swap(s.lineFrom, s.lineTo);
    }
    return s;
}

// Both corners must be existing lines in value columns, or the selection is left untouched. The
// corners may come in any order, since min and max sort them.
void SurveyGrid::selectRange(int line, int col, int lineSel, int colSel) {
    auto valid = [&](int l, int c) {
        return l >= 1 && l <= rowCount() && c >= kColAzimuth && c <= kColSlope;
    };
    if (!valid(line, col) || !valid(lineSel, colSel)) return;
    clearSelection();
    setRangeSelected(QTableWidgetSelectionRange(std::min(line, lineSel) - 1, std::min(col, colSel),
                                                std::max(line, lineSel) - 1, std::max(col, colSel)),
                     true);
}

void SurveyGrid::mousePressEvent(QMouseEvent* event) {
    // A right click is accepted before the base class sees it, so neither Qt's current item nor
    // the cursor moves; the menu comes through contextMenuEvent.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
    QModelIndex idx = indexAt(event->position().toPoint());
    // Clicks outside any cell or on a label column leave the cursor where it was.
    if (!idx.isValid() || idx.column() < kColAzimuth) return;
    setCurrent({idx.row() + 1, idx.column()}, false);
    emit cellPicked(idx.row() + 1, idx.column());
}

void SurveyGrid::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuAt(event->globalPos());
    event->accept();
}

}  // namespace kestrova::app
