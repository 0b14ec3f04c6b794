// The template designer as the user types: one keystroke in an item's position box
// over a 500-item template with the maps of ten 500-leg sheets laid under it, from the
// key to the preview on the screen. Argument 1 lays the maps under the template, 0
// shows the template alone (what the maps add).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "app/common/app_context.h"
#include "app/designer/designer_window.h"
#include "core/template/template_file.h"
#include "print_fixture.h"
#include "window_bench.h"

namespace {

using namespace kestrova;
using namespace kestrova::app;

struct HeavyDesigner {
    QTemporaryDir dir;
    bench::QuietMessages messages;
    AppContext context;
    std::unique_ptr<DesignerWindow> window;
    bool withMaps = false;

    explicit HeavyDesigner(bool maps) {
        bench::guiApp("kestrova_designer_bench");
        context.messages = &messages;
        context.programFolder = dir.path().toStdString() + "/";
        context.writeSettingsFiles = false;
        context.printers = PrinterChoice(PrinterChoice::Source::PdfOnly);
        context.workspace.stored = bench::fullPageSheets();
        for (SurveySheet& s : context.workspace.stored) s.sys.setText(43, context.programFolder);
        context.workspace.working = context.workspace.stored[0];
        const std::string templatePath = context.programFolder + "重い様式.syk";
        saveTemplate(bench::fullTemplate(), templatePath);
        window = std::make_unique<DesignerWindow>(context, nullptr,
                                                  QString::fromStdString(templatePath));
        window->show();
        QApplication::processEvents();
        if (maps) window->toggleMapOverlay();
        QApplication::processEvents();
        withMaps = maps;
    }
    // Found by name: the box and the preview are the window's own widgets.
    QLineEdit* startX() const {
        return window->findChild<QWidget*>(QStringLiteral("startX"))->findChild<QLineEdit*>();
    }
    QWidget* preview() const { return window->findChild<QWidget*>(QStringLiteral("preview")); }
    // What is measured is what it should be: the whole template, the maps under it.
    std::string notAsMeant() const {
        if (window->mapOverlay() != withMaps) return "the maps are not as asked";
        if (window->designer().tmpl.item(kTemplateItemCount).kind.empty())
            return "the 500-item template was not loaded";
        if (!messages.shown.isEmpty()) return messages.shown.join('\n').toStdString();
        return {};
    }
};

void BM_DesignerKeystrokeRedraw(benchmark::State& state) {
    HeavyDesigner d(state.range(0) == 1);
    if (std::string why = d.notAsMeant(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    QLineEdit* box = d.startX();
    const QString before = box->text();
    const QString typed = before + QStringLiteral("5");
    bench::PaintCounter painted(d.preview());
    bool flip = false;
    int wrong = 0;
    for (auto _ : state) {
        // One key: a digit typed, then taken back by the next iteration.
        const QString& text = flip ? before : typed;
        box->setText(text);
        QApplication::processEvents();
        wrong += d.window->currentItem().startX != text.toStdString();
        flip = !flip;
    }
    bench::saveShotIfAsked(d.window.get());
    state.counters["paints"] =
        benchmark::Counter(painted.paints, benchmark::Counter::kAvgIterations);
    if (wrong > 0) state.SkipWithError("the item did not take the typed position");
    if (painted.paints == 0) state.SkipWithError("the preview was never painted");
    if (std::string why = d.notAsMeant(); !why.empty()) state.SkipWithError(why.c_str());
}
BENCHMARK(BM_DesignerKeystrokeRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
