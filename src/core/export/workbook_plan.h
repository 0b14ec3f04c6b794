#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edit/grid_selection.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// The survey as a spreadsheet workbook, laid out as data: what goes in which cell, with
// which format, which cells are merged, the column widths and the page setup. The
// writer only carries it into a file, so the layout is tested without a spreadsheet.

inline constexpr char kWorkbookCaption[] = "Excelへ出力";
inline constexpr char kWorkbookQuestion[] = "Excelへ測量データを出力してよろしいですか？";
inline constexpr char kWorkbookErrorCaption[] = "Excelへの出力エラー";

enum class CellAlign { General, Left, Centre };

struct CellFormat {
    std::string numberFormat;  // "" for General
    CellAlign align = CellAlign::General;
    bool shrinkToFit = false;

    bool operator==(const CellFormat&) const = default;
};

enum class CellKind { Text, Number, Formula };

// Rows and columns count from 0, as the file does: row 0 is the sheet's row 1.
struct PlannedCell {
    int row = 0;
    int col = 0;
    CellKind kind = CellKind::Text;
    std::string text;     // the text, or the formula without its "="
    double number = 0.0;  // the value, or the formula's value as the program computes it
    CellFormat format;

    bool operator==(const PlannedCell&) const = default;
};

struct CellRange {
    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;

    bool operator==(const CellRange&) const = default;
};

// A merged range; its first cell's content is written with the merge.
struct PlannedMerge {
    CellRange range;
    std::string text;
    CellFormat format;

    bool operator==(const PlannedMerge&) const = default;
};

struct ColumnWidth {
    int col = 0;
    double width = 0.0;  // characters of the default font
};

struct PageSetup {
    // Inches, as the file keeps them.
    double leftMargin = 0.0;
    double rightMargin = 0.0;
    double topMargin = 0.0;
    double bottomMargin = 0.0;
    double headerMargin = 0.0;
    double footerMargin = 0.0;
    int titleFirstRow = 0;  // rows printed again on every page
    int titleLastRow = 0;
};

// A point where the progress bar moves: after `cellsWritten` cells of the plan, to
// `value` (0-100).
struct ProgressMark {
    std::size_t cellsWritten = 0;
    double value = 0.0;
};

struct WorkbookPlan {
    std::string sheetName = "Sheet1";
    double fontSize = 10.0;  // every cell of the used columns
    int lastColumn = 0;      // the font size covers columns 0 .. lastColumn
    int centredRow = 0;      // the column header row, centred as a whole
    std::vector<ColumnWidth> widths;
    std::vector<PlannedMerge> merges;
    std::vector<PlannedCell> cells;  // in the order they are written
    std::vector<ProgressMark> progress;
    PageSetup page;
};

// The command does nothing on a sheet without legs; else it asks first.
bool canExportWorkbook(const SurveySheet& sheet);
Prompt workbookPrompt();

// The area line: the area typed in the forest data when it reads as a positive number
// ("2.5ha", "２．５"), else the computed area cut to two decimals; both with " ha".
std::string workbookAreaText(const SurveySheet& sheet, const TraverseResult& result);

// The whole sheet. `result` must be current for the sheet's legs.
WorkbookPlan planWorkbook(const SurveySheet& sheet, const TraverseResult& result);

// "A1" style name of a cell (row and column from 0).
std::string cellName(int row, int col);
// The planned cell, or the first cell of a merge, at an "A1" style name.
const PlannedCell* findPlannedCell(const WorkbookPlan& plan, std::string_view name);
const PlannedMerge* findPlannedMerge(const WorkbookPlan& plan, std::string_view firstCellName);

// The name the save dialog offers: the sheet's file name with ".xlsx" in place of its
// extension, or "Sheet<n>.xlsx" for a sheet never saved (`sheetIndex` from 0).
std::string workbookFileName(const std::string& sheetFileName, int sheetIndex);

}  // namespace kestrova
