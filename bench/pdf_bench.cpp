// Writing the heaviest page to PDF through the QPainter surface.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include "print/page_composition.h"
#include "print_fixture.h"
#include "render/font_mapping.h"
#include "render/qt_draw_surface.h"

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
    PageRequest request = pageRequestFromSheet(sheets[0].sys, PageTarget::Printer, 0);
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

}  // namespace
