// One value typed into the main window's grid on a 500-leg sheet, end to end as the
// user feels it: Enter commits the value, the sheet is recomputed and the map redrawn
// on the screen (the program's live update).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/common/app_context.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_canvas.h"
#include "app/mapview/map_panel.h"
#include "app/shell/controllers/file_controller.h"
#include "app/shell/main_window.h"
#include "core/edit/grid_entry.h"
#include "core/files/survey_files.h"
#include "core/survey/program_settings.h"
#include "core/survey/sys_table.h"
#include "window_bench.h"

namespace {

using namespace kestrova;
using namespace kestrova::app;

// The settings a sheet starts with in this program folder, live update on.
void seed(SysTable& sys, const std::string& programFolder) {
    applyProgramDefaults(sys, programFolder);
    applySheetDefaults(sys);
    sys.setNumber(kLiveUpdateSlot, 1);
}

// A closed 500-leg boundary of about 2 km, as a large plot walked with a compass.
SurveySheet largePlot(const std::string& programFolder) {
    SurveySheet s = makeStartSheet();
    seed(s.sys, programFolder);
    for (int k = 1; k <= kPointLimit; ++k) {
        SurveyRow& r = s.rows[static_cast<std::size_t>(k)];
        r.azimuth = std::fmod(0.72 * (k - 1), 360.0);
        r.verticalAngle = static_cast<double>((k % 9) - 4);
        r.slopeDistance = 4.0 / std::cos(r.verticalAngle * std::numbers::pi / 180.0);
    }
    s.rowCount = kPointLimit;
    return s;
}

struct LargePlotWindow {
    QTemporaryDir dir;
    bench::QuietMessages messages;
    AppContext context;
    std::unique_ptr<MainWindow> window;

    LargePlotWindow() {
        bench::guiApp("kestrova_grid_entry_bench");
        context.messages = &messages;
        context.programFolder = dir.path().toStdString() + "/";
        context.writeSettingsFiles = false;
        context.placement.fill("");
        for (int i = 0; i < 15; ++i) context.placement[static_cast<std::size_t>(i)] = "0";
        seed(context.workspace.working.sys, context.programFolder);
        for (SurveySheet& s : context.workspace.stored) seed(s.sys, context.programFolder);
        window = std::make_unique<MainWindow>(context);
        window->show();
        QApplication::processEvents();
        const std::string path = context.programFolder + "大区画.kes";
        writeSurveyFile(path, largePlot(context.programFolder));
        window->files()->readCommandLineFile(QString::fromStdString(path));
        // 全体表示: every leg and label of the boundary on the map, the most it draws.
        if (QAction* fit = window->findChild<QAction*>(QStringLiteral("tb_zentai"))) fit->trigger();
        QApplication::processEvents();
    }
    // Enter in the entry box, as the key reaches it.
    void pressEnter() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window->entryBox(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window->entryBox(), &release);
    }
    std::string notAsMeant() const {
        if (context.workspace.working.rowCount != kPointLimit) return "the 500 legs were not read";
        if (!readProgramSettings(context.workspace.working.sys).liveUpdate.isOne())
            return "live update is off: Enter would not redraw the map";
        if (context.workspace.working.view.zoom >= 1.0)
            return "the map does not show the whole boundary";
        if (!messages.shown.isEmpty()) return messages.shown.join('\n').toStdString();
        return {};
    }
};

void BM_GridEntryCommitRecomputeRedraw(benchmark::State& state) {
    LargePlotWindow w;
    if (std::string why = w.notAsMeant(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    // The slope distance of a leg halfway round, typed as 4.05 m and back as 4 m.
    const GridCell cell{250, kColSlope};
    const double& stored = w.context.workspace.working.rows[250].slopeDistance;
    bench::PaintCounter painted(w.window->mapPanel()->canvas());
    bool flip = false;
    int wrong = 0;
    for (auto _ : state) {
        const double value = flip ? 4.0 : 4.05;
        w.window->grid()->setCurrent(cell);
        w.window->entryBox()->setText(QString::number(value));
        w.pressEnter();
        QApplication::processEvents();
        wrong += stored != value;
        flip = !flip;
    }
    bench::saveShotIfAsked(w.window.get());
    if (wrong > 0) state.SkipWithError("Enter did not store the typed value");
    state.counters["paints"] =
        benchmark::Counter(painted.paints, benchmark::Counter::kAvgIterations);
    if (painted.paints == 0) state.SkipWithError("the map was never painted");
    if (std::string why = w.notAsMeant(); !why.empty()) state.SkipWithError(why.c_str());
}
BENCHMARK(BM_GridEntryCommitRecomputeRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
