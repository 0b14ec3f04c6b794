// Writing the heaviest page to PDF through the QPainter surface.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "core/print/field_book.h"
#include "core/print/page_composition.h"
#include "core/render/map_view.h"
#include "core/render/recording_surface.h"
#include "core/render/split_preview.h"
#include "core/survey/traverse.h"
#include "print_fixture.h"
#include "qtrender/font_mapping.h"
#include "qtrender/pdf_document.h"
#include "qtrender/qt_draw_surface.h"

namespace {

using namespace kestrova;

QGuiApplication& guiApp() {
    static int argc = 1;
    static char name[] = "kestrova_pdf_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    installFontSubstitutions();
    return app;
}

void BM_WritePagePdf(benchmark::State& state) {
    guiApp();
    auto sheets = bench::fullPageSheets();
    Template t = bench::fullTemplate();
    PageRequest request =
        pageRequestFromLayout(readPrintLayout(sheets[0].sys), PageTarget::Printer, 0);
    QTemporaryDir dir;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        printer.setResolution(1440);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QtDrawSurface surface(printer);
        composePage(surface, sheets, t, request);
    }
}
BENCHMARK(BM_WritePagePdf)->Unit(benchmark::kMillisecond);

// The same page as kestrova-cli print-pdf and the PDF printer write it: made in memory,
// then saved through the atomic writer (fsync included).
void BM_WritePagePdfDocument(benchmark::State& state) {
    guiApp();
    auto sheets = bench::fullPageSheets();
    Template t = bench::fullTemplate();
    PageRequest request =
        pageRequestFromLayout(readPrintLayout(sheets[0].sys), PageTarget::Printer, 0);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("page.pdf")).toStdString();
    for (auto _ : state) {
        PdfDocument pdf;
        pdf.writer().setResolution(1440);
        pdf.writer().setPageSize(QPageSize(QPageSize::A4));
        pdf.writer().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter;
        bool painted = painter.begin(&pdf.writer());
        {
            QtDrawSurface surface(painter);
            composePage(surface, sheets, t, request);
        }
        painted = painter.end() && painted;
        if (!pdf.save(path, painted)) state.SkipWithError("the PDF was not written");
    }
}
BENCHMARK(BM_WritePagePdfDocument)->Unit(benchmark::kMillisecond);

// The field books of ten 500-leg sheets (about a hundred pages) into one PDF, made in
// memory as the print window's PDF printer makes it.
void BM_FieldBooksPdf(benchmark::State& state) {
    guiApp();
    auto sheets = bench::fullPageSheets();
    for (SurveySheet& s : sheets) s.sys.setNumber(17, 1);
    const SheetLayouts layouts = readPrintLayouts(sheets);
    int pages = 0;
    for (auto _ : state) {
        PdfDocument pdf;
        pdf.writer().setResolution(1440);
        pdf.writer().setPageSize(QPageSize(QPageSize::A4));
        pdf.writer().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter(&pdf.writer());
        {
            QtDrawSurface surface(painter);
            pages = printFieldBooks(surface, sheets, layouts, pdf.writer().height());
        }
        painter.end();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_FieldBooksPdf)->Unit(benchmark::kMillisecond);

// Painting a 500-leg map that fills the map frame (600 x 575 pixels) from its
// display list, as the screen does after each keystroke: every operation is drawn.
void BM_PaintMapFrame500(benchmark::State& state) {
    guiApp();
    auto sheets = bench::fullPageSheets();
    SurveySheet sheet = sheets[0];
    auto result = computeTraverse(sheet);
    RecordingSurface picture;
    MapRequest request;
    request.view = MapView::Adjusted;
    request.cursorLine = 250;
    auto drawn = drawMap(picture, sheet, *result, request);
    pointNavi(picture, sheet, drawn.layout, 250);
    QImage frame(600, 575, QImage::Format_RGB32);
    frame.setDotsPerMeterX(3780);  // 96 dpi
    frame.setDotsPerMeterY(3780);
    for (auto _ : state) {
        QtDrawSurfaceOptions options;
        options.originTwips = QPointF(0, 0);
        QtDrawSurface surface(frame, options);
        picture.replay(surface, ClipRect{0, 0, 600 * 15, 575 * 15});
    }
    state.counters["ops"] = static_cast<double>(picture.ops().size());
}
BENCHMARK(BM_PaintMapFrame500)->Unit(benchmark::kMillisecond);

// One choice in the split window on a 500-leg map, whole: the overlay and the
// colouring drawn into the display list and the frame painted with them and the cut.
void BM_SplitPreviewFrame500(benchmark::State& state) {
    guiApp();
    auto sheets = bench::fullPageSheets();
    SurveySheet sheet = sheets[0];
    auto result = computeTraverse(sheet);
    RecordingSurface picture;
    MapRequest request;
    request.view = MapView::Adjusted;
    auto drawn = drawMap(picture, sheet, *result, request);
    const std::size_t mapOps = picture.ops().size();
    QImage frame(600, 575, QImage::Format_RGB32);
    frame.setDotsPerMeterX(3780);  // 96 dpi
    frame.setDotsPerMeterY(3780);
    int s = 0;
    for (auto _ : state) {
        s = (s + 37) % (sheet.rowCount - 1);
        const int t = (s + sheet.rowCount / 2) % (sheet.rowCount - 1);
        picture.truncate(mapOps);
        pointNavi(picture, sheet, drawn.layout, 1);
        drawSplitPreview(picture, sheet, drawn.layout, s, t);
        const auto cut = splitPreviewLine(sheet, drawn.layout, s, t);
        QtDrawSurfaceOptions options;
        options.originTwips = QPointF(0, 0);
        QtDrawSurface surface(frame, options);
        picture.replay(surface, ClipRect{0, 0, 600 * 15, 575 * 15});
        surface.setPen(cut->pen, 1);
        surface.setForeColour(cut->colour);
        surface.line(cut->from.x, cut->from.y, cut->to.x, cut->to.y);
    }
    state.counters["ops"] = static_cast<double>(picture.ops().size());
}
BENCHMARK(BM_SplitPreviewFrame500)->Unit(benchmark::kMillisecond);

}  // namespace
