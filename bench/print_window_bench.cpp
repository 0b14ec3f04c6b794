// The print window as the user drives it: one keystroke in the scale box (rescale and
// preview redraw), and the magnifier's opening and drag steps, over the heaviest page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/common/app_context.h"
#include "app/print/print_window.h"
#include "app/widgets/page_picture.h"
#include "app/widgets/step_box.h"
#include "core/template/template_file.h"
#include "print_fixture.h"
#include "qtrender/font_mapping.h"

namespace {

using namespace kestrova;
using namespace kestrova::app;

QApplication& guiApp() {
    static int argc = 1;
    static char name[] = "kestrova_print_window_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    installFontSubstitutions();
    return app;
}

// Ten 500-leg sheets and the 500-item template as the basic template of the folder.
struct HeavyWindow {
    QTemporaryDir dir;
    AppContext context;
    std::unique_ptr<PrintWindow> window;

    HeavyWindow() {
        guiApp();
        context.programFolder = dir.path().toStdString() + "/";
        context.printers = PrinterChoice(PrinterChoice::Source::PdfOnly);
        context.workspace.stored = bench::fullPageSheets();
        for (SurveySheet& s : context.workspace.stored) s.sys.setText(43, context.programFolder);
        context.workspace.working = context.workspace.stored[0];
        saveTemplate(bench::fullTemplate(), context.programFolder + "基本様式.syk");
        window = std::make_unique<PrintWindow>(context);
        window->show();
        QApplication::processEvents();
    }
    StepBox* scaleBox() { return window->findChild<StepBox*>(QStringLiteral("scaleBox")); }
};

void BM_ScaleKeystrokeRescaleAndPreview(benchmark::State& state) {
    HeavyWindow w;
    QLineEdit* box = w.scaleBox()->edit();
    bool flip = false;
    for (auto _ : state) {
        // One key: "2500" becomes "250" and back, each a rescale of all ten sheets.
        box->setText(flip ? QStringLiteral("2500") : QStringLiteral("250"));
        flip = !flip;
    }
}
BENCHMARK(BM_ScaleKeystrokeRescaleAndPreview)->Unit(benchmark::kMillisecond);

void BM_MagnifierOpenAndDrag(benchmark::State& state) {
    HeavyWindow w;
    PagePicture* preview = w.window->preview();
    PagePicture* magnifier = w.window->magnifier();
    const double x = preview->widthTwips() / 2;
    const double y = preview->heightTwips() / 2;
    bool open = false;
    for (auto _ : state) {
        if (!open) {
            emit preview->pressed(x, y);
        } else {
            emit magnifier->pressed(1000, 1000);
            emit magnifier->released(1300, 1200);
        }
        open = true;
    }
}
BENCHMARK(BM_MagnifierOpenAndDrag)->Unit(benchmark::kMillisecond);

}  // namespace
