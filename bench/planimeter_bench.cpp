// The planimeter over a large scan: opening a 12000 x 9000 picture, and the repaint of
// one mouse move (crosshair and rubber band) and of one scroll step. Argument 0 is a
// colour scan, 1 a grey one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>

#include "app/common/app_context.h"
#include "app/planimeter/planimeter_canvas.h"
#include "app/planimeter/planimeter_window.h"

namespace {

using namespace kestrova;
using namespace kestrova::app;

QApplication& guiApp() {
    static int argc = 1;
    static char name[] = "kestrova_planimeter_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: destroyed among the statics it outlived widgets.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGE_SIZE)) / (1024.0 * 1024.0);
}

// A map-like scan: paper with grain, contour lines and a plot, written once per run;
// in colour, or in grey as many scanners give it.
QString largeScan(bool grey = false) {
    static QTemporaryDir dir;
    static QString paths[2];
    QString& path = paths[grey ? 1 : 0];
    if (!path.isEmpty()) return path;
    QImage image(12000, 9000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb(232 + grain / 2, 228 + grain / 2, 210 + grain / 2);
        }
    }
    QPainter p(&image);
    p.setPen(QPen(QColor(176, 136, 80), 3));
    for (int y = 200; y < image.height(); y += 400) p.drawLine(0, y, image.width(), y + 300);
    p.setPen(QPen(Qt::red, 4));
    p.drawRect(3000, 3000, 2000, 2000);
    p.end();
    path = dir.path() + (grey ? QStringLiteral("/grey.png") : QStringLiteral("/scan.png"));
    QImageWriter writer(path);
    writer.setCompression(1);
    writer.write(grey ? image.convertToFormat(QImage::Format_Grayscale8) : image);
    return path;
}

struct OpenWindow {
    AppContext context;
    std::unique_ptr<PlanimeterWindow> window;

    OpenWindow() {
        guiApp();
        context.writeSettingsFiles = false;
        context.placement.fill("0");
        window = std::make_unique<PlanimeterWindow>(context);
        window->show();
        QApplication::processEvents();
    }
};

void BM_OpenLargeScan(benchmark::State& state) {
    const QString path = largeScan(state.range(0) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenWindow>();
        const double before = residentMb();
        state.ResumeTiming();
        const bool loaded = open->window->loadBackground(path);
        QApplication::processEvents();
        state.PauseTiming();
        if (!loaded) state.SkipWithError("the scan did not load");
        const QImage& image = open->window->canvas()->background();
        state.counters["decoded_MB"] = double(image.sizeInBytes()) / (1024.0 * 1024.0);
        state.counters["resident_growth_MB"] = residentMb() - before;
        open.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargeScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void sendMove(QWidget* canvas, QPoint at) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

struct PickingOverScan {
    OpenWindow open;
    explicit PickingOverScan(bool grey) {
        open.window->loadBackground(largeScan(grey));
        PlanimeterCanvas* canvas = open.window->canvas();
        for (QPoint at : {QPoint(40, 40), QPoint(500, 60), QPoint(520, 400)}) {
            sendMove(canvas, at);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(at),
                              canvas->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(canvas, &press);
        }
        QApplication::processEvents();
    }
};

// One mouse move: panels, crosshair and rubber band, painted.
void BM_MouseMoveRepaint(benchmark::State& state) {
    PickingOverScan s(state.range(0) == 1);
    PlanimeterCanvas* canvas = s.open.window->canvas();
    int i = 0;
    for (auto _ : state) {
        sendMove(canvas, QPoint(100 + (i * 37) % 600, 100 + (i * 53) % 400));
        canvas->repaint(canvas->visibleRegion());  // the worst case: everything shown
        ++i;
    }
}
BENCHMARK(BM_MouseMoveRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One mouse move as Qt schedules it: only the changed strips are painted.
void BM_MouseMovePartial(benchmark::State& state) {
    PickingOverScan s(state.range(0) == 1);
    PlanimeterCanvas* canvas = s.open.window->canvas();
    int i = 0;
    for (auto _ : state) {
        sendMove(canvas, QPoint(100 + (i * 37) % 600, 100 + (i * 53) % 400));
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        ++i;
    }
}
BENCHMARK(BM_MouseMovePartial)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One step of the horizontal scroll bar: the canvas moves and the uncovered part paints.
void BM_ScrollStep(benchmark::State& state) {
    PickingOverScan s(state.range(0) == 1);
    QScrollBar* bar = s.open.window->horizontalBar();
    int i = 0;
    for (auto _ : state) {
        bar->setValue((i % 20) < 10 ? bar->value() + 1 : bar->value() - 1);
        s.open.window->canvas()->parentWidget()->repaint();
        ++i;
    }
}
BENCHMARK(BM_ScrollStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
