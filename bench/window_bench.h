#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include "app/common/message_service.h"
#include "qtrender/font_mapping.h"

namespace kestrova::bench {

// One offscreen application for the windows of a benchmark program.
inline QApplication& guiApp(const char* programName) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: destroyed among the statics it outlived widgets.
    static auto* app = new QApplication(argc, argv);
    installFontSubstitutions();
    return *app;
}

// Message boxes answered at once, kept for the benchmark to report: a box that comes
// up means the window is not doing what is measured.
class QuietMessages : public app::MessageService {
public:
    app::MessageAnswer show(QWidget*, const QString& text, const QString& caption, app::MessageIcon,
                            app::MessageButtons buttons) override {
        shown << caption + ": " + text;
        switch (buttons) {
            case app::MessageButtons::Ok:
                return app::MessageAnswer::Ok;
            case app::MessageButtons::YesNo:
                return app::MessageAnswer::No;
            case app::MessageButtons::SaveDiscardCancel:
                return app::MessageAnswer::Cancel;
        }
        return app::MessageAnswer::Ok;
    }
    QStringList shown;
};

// Counts the paint events a widget gets, to show that the screen was really drawn.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// KESTROVA_BENCH_SHOT=FILE.png keeps a picture of the window as it was measured, to
// look at what the benchmark drew.
inline void saveShotIfAsked(QWidget* window) {
    if (qEnvironmentVariableIsSet("KESTROVA_BENCH_SHOT"))
        window->grab().save(qEnvironmentVariable("KESTROVA_BENCH_SHOT"));
}

}  // namespace kestrova::bench
