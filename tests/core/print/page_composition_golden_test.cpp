// A composed operation-map page as a display list, compared line by line with a golden
// file under tests/data/print/ (KESTROVA_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <string>

#include "core/files/survey_files.h"
#include "core/print/page_composition.h"
#include "core/print/print_layout.h"
#include "core/render/recording_surface.h"
#include "core/template/template_file.h"
#include "support/golden.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

// The fixture sheet set (the square on sheet 1, a triangle on sheet 4, the rest blank)
// on an A4 printer page with the 500-item fixture template, sheet 1 selected, laid out
// as sheet 1's settings say: what a print run sends to the printer for the page.
TEST(PageCompositionGolden, SheetSetWithTemplateOnThePrinter) {
    auto sheets = readSheetSetFile(testing::dataPath("survey/sheets.kws"));
    ASSERT_TRUE(sheets) << sheets.error.describe();
    auto pageTemplate = loadTemplate(testing::dataPath("template/full_500.syk"));
    ASSERT_TRUE(pageTemplate) << pageTemplate.error.describe();

    const PageRequest request =
        pageRequestFromLayout(readPrintLayout((*sheets.value)[0].sys), PageTarget::Printer, 0);
    RecordingSurface page(11906, 16838);
    const double area = composePage(page, *sheets.value, *pageTemplate.value, request);
    EXPECT_GT(area, 0.0);
    EXPECT_TRUE(testing::matchesGolden(page.dump(), "print/sheets_page.txt"));
}

}  // namespace
}  // namespace kestrova
