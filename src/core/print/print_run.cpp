#include "core/print/print_run.h"

#include <algorithm>

#include "core/print/field_book.h"
#include "core/print/print_document.h"

namespace kestrova {

PrintRunResult printRun(DrawSurface& printer, const std::array<SurveySheet, kSheetCount>& sheets,
                        const SheetLayouts& layouts, const Template& pageTemplate,
                        const PageRequest& request, bool printMap, double paperHeightTwips) {
    PrintRunResult out;
    if (printMap) {
        PrintDocument page(printer);
        PageRequest onPaper = request;
        onPaper.target = PageTarget::Printer;
        out.totalArea = composePage(page, sheets, layouts, pageTemplate, onPaper);
        out.mapPrinted = page.endDocument();
    }
    // Only a sheet whose switch is exactly 1 starts the tables; then every sheet whose
    // switch is not 0 prints one.
    const bool anyTable = std::any_of(layouts.begin(), layouts.end(), [](const PrintLayout& l) {
        return l.printFieldBook.isOne();
    });
    if (anyTable) out.fieldBookPages = printFieldBooks(printer, sheets, layouts, paperHeightTwips);
    return out;
}

}  // namespace kestrova
