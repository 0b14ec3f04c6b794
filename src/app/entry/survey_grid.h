#pragma once

#include <QTableWidget>

#include "core/edit/grid_entry.h"
#include "core/survey/survey_sheet.h"

namespace kestrova::app {

// The survey grid: heading line 0, one line per leg, two fixed label columns. Grid
// line k is table row k - 1; the heading is the table's header.
class SurveyGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit SurveyGrid(QWidget* parent = nullptr);

    // Lines counted as the program does: the heading line plus the data lines.
    int lineCount() const { return rowCount() + 1; }
    void setDataLines(int lines);

    // Rewrites every line from the sheet; the cursor goes to line 1, column 2.
    // `blankWhenEmpty` leaves line 1's values empty for an empty sheet.
    void rebuild(const SurveySheet& sheet, bool blankWhenEmpty = false);
    void writeLabels(int line, int start, int end);
    void writeValues(const SurveySheet& sheet, int line);

    QString cellText(int line, int col) const;
    void setCellText(int line, int col, const QString& text);
    QColor labelColour(int line) const;

    GridCell current() const { return current_; }
    // Moves the current cell, repainting the old and new cell.
    void setCurrent(GridCell cell, bool moveSelection = true);
    void keepCurrentVisible();

    int topLine() const;
    void setTopLine(int line);

    // The selected lines (first, last) and columns, for the row commands.
    struct Selection {
        int lineFrom, lineTo, colFrom, colTo;
    };
    Selection selection() const;
    // Selects from the cursor cell to (lineSel, colSel), as a restored sheet had it.
    void selectRange(int line, int col, int lineSel, int colSel);

    static const QColor kCurrentBack;

signals:
    void cellPicked(int line, int col);
    void contextMenuAt(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTableWidgetItem* itemAt(int line, int col) const;
    void paintCell(GridCell cell, bool current);

    GridCell current_{1, kColAzimuth};
};

}  // namespace kestrova::app
