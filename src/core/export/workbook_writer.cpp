#include "core/export/workbook_writer.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cstddef>
#include <map>
#include <tuple>

namespace kestrova {

namespace {

struct FormatKey {
    std::string numberFormat;
    CellAlign align;
    bool shrinkToFit;

    bool operator<(const FormatKey& other) const {
        return std::tie(numberFormat, align, shrinkToFit) <
               std::tie(other.numberFormat, other.align, other.shrinkToFit);
    }
};

// The library's formats, one per distinct CellFormat, each in the plan's font size.
class Formats {
public:
    Formats(lxw_workbook* book, double fontSize) : book_(book), fontSize_(fontSize) {}

    lxw_format* operator()(const CellFormat& f) {
        FormatKey key{f.numberFormat, f.align, f.shrinkToFit};
        auto found = made_.find(key);
        if (found != made_.end()) return found->second;
        lxw_format* format = workbook_add_format(book_);
        format_set_font_size(format, fontSize_);
        if (!f.numberFormat.empty()) format_set_num_format(format, f.numberFormat.c_str());
        if (f.align == CellAlign::Left) format_set_align(format, LXW_ALIGN_LEFT);
        if (f.align == CellAlign::Centre) format_set_align(format, LXW_ALIGN_CENTER);
        if (f.shrinkToFit) format_set_shrink(format);
        made_.emplace(key, format);
        return format;
    }

private:
    lxw_workbook* book_;
    double fontSize_;
    std::map<FormatKey, lxw_format*> made_;
};

// The most characters a cell holds.
constexpr std::size_t kMaxCellCharacters = 32767;

// Characters, not bytes: the limit of a cell's text.
std::size_t characterCount(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// A text as a spreadsheet reads it back: in the file "_xHHHH_" stands for the character
// HHHH, so such a sequence typed in a text gets its underscore written as "_x005F_". The
// library writes control characters in that form itself and leaves typed sequences be.
std::string escapedText(const std::string& text) {
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 6 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
            isHex(text[i + 2]) && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) &&
            text[i + 6] == '_')
            out += "_x005F";
        out += text[i];
    }
    return out;
}

lxw_row_t row(int r) { return static_cast<lxw_row_t>(r); }
lxw_col_t col(int c) { return static_cast<lxw_col_t>(c); }

// Fills the workbook's one sheet; the first error ends it.
lxw_error fillSheet(lxw_workbook* book, const WorkbookPlan& plan,
                    const WorkbookProgress& progress) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, plan.sheetName.c_str());
    if (!sheet) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    Formats formats(book, plan.fontSize);
    auto report = [&progress](double value) {
        if (progress) progress(value);
    };

    lxw_format* plain = formats(CellFormat{});
    for (const ColumnWidth& w : plan.widths) {
        if (lxw_error e = worksheet_set_column(sheet, col(w.col), col(w.col), w.width, plain))
            return e;
    }
    // Columns without a width of their own still get the font size.
    for (int c = 0; c <= plan.lastColumn; ++c) {
        bool given = false;
        for (const ColumnWidth& w : plan.widths) given = given || w.col == c;
        if (!given) {
            if (lxw_error e = worksheet_set_column(sheet, col(c), col(c), LXW_DEF_COL_WIDTH, plain))
                return e;
        }
    }
    CellFormat centred;
    centred.align = CellAlign::Centre;
    if (lxw_error e =
            worksheet_set_row(sheet, row(plan.centredRow), LXW_DEF_ROW_HEIGHT, formats(centred)))
        return e;

    const PageSetup& page = plan.page;
    worksheet_set_margins(sheet, page.leftMargin, page.rightMargin, page.topMargin,
                          page.bottomMargin);
    // The library's setters take only header and footer margins above 0, and the page
    // wants them at 0: its fields are set directly.
    sheet->margin_header = page.headerMargin;
    sheet->margin_footer = page.footerMargin;
    if (lxw_error e = worksheet_repeat_rows(sheet, row(page.titleFirstRow), row(page.titleLastRow)))
        return e;

    for (const PlannedMerge& m : plan.merges) {
        // The library drops a merge's text that is too long without a word; no cell can
        // hold it, so the write fails rather than leave the value out.
        if (characterCount(m.text) > kMaxCellCharacters)
            return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
        const CellRange& r = m.range;
        if (lxw_error e = worksheet_merge_range(sheet, row(r.firstRow), col(r.firstCol),
                                                row(r.lastRow), col(r.lastCol),
                                                escapedText(m.text).c_str(), formats(m.format)))
            return e;
    }

    std::size_t nextMark = 0;
    auto reportUpTo = [&](std::size_t written) {
        while (nextMark < plan.progress.size() && plan.progress[nextMark].cellsWritten <= written)
            report(plan.progress[nextMark++].value);
    };
    reportUpTo(0);
    for (std::size_t i = 0; i < plan.cells.size(); ++i) {
        const PlannedCell& c = plan.cells[i];
        lxw_format* format = formats(c.format);
        lxw_error e = LXW_NO_ERROR;
        switch (c.kind) {
            case CellKind::Text:
                // Always a string cell: a text is never read as a formula or a number.
                e = worksheet_write_string(sheet, row(c.row), col(c.col),
                                           escapedText(c.text).c_str(), format);
                break;
            case CellKind::Number:
                e = worksheet_write_number(sheet, row(c.row), col(c.col), c.number, format);
                break;
            case CellKind::Formula:
                e = worksheet_write_formula_num(sheet, row(c.row), col(c.col), c.text.c_str(),
                                                format, c.number);
                break;
        }
        if (e != LXW_NO_ERROR) return e;
        reportUpTo(i + 1);
    }
    reportUpTo(plan.cells.size());
    return LXW_NO_ERROR;
}

}  // namespace

WriteResult writeWorkbook(const std::string& path, const WorkbookPlan& plan,
                          const WorkbookProgress& progress) {
    return writeFileAtomicallyThrough(path, [&](const std::string& temporary) -> WriteResult {
        lxw_workbook* book = workbook_new(temporary.c_str());
        if (!book) return {lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)};
        const lxw_error filled = fillSheet(book, plan, progress);
        // The file is only written here; its result decides whether there is a workbook.
        const lxw_error closed = workbook_close(book);
        if (filled != LXW_NO_ERROR) return {lxw_strerror(filled)};
        if (closed != LXW_NO_ERROR) return {lxw_strerror(closed)};
        return {};
    });
}

}  // namespace kestrova
