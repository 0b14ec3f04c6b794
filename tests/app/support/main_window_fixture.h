#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/entry/survey_grid.h"
#include "app/shell/controllers/file_controller.h"
#include "app/shell/controllers/history_controller.h"
#include "app/shell/controllers/map_controller.h"
#include "app/shell/controllers/sheet_controller.h"
#include "app/shell/fit_label.h"
#include "app/shell/main_window.h"
#include "core/survey/sys_table.h"
#include "scripted_services.h"

namespace kestrova::app::testing {

// A main window over a fresh workspace in a temporary program folder, with message
// boxes and file dialogs answered by script.
struct MainWindowFixture {
    QTemporaryDir dir;
    ScriptedMessageService messages;
    ScriptedFileDialogService fileDialogs;
    AppContext context;
    std::unique_ptr<MainWindow> window;

    // `beforeShow` gets the window made but not yet shown: its first showing handles the
    // command line and offers a recovery.
    // `beforeWindow` gets the context before the window is made.
    explicit MainWindowFixture(bool liveUpdate = false,
                               const std::function<void(MainWindowFixture&)>& beforeShow = {},
                               const std::function<void(MainWindowFixture&)>& beforeWindow = {}) {
        context.messages = &messages;
        context.fileDialogs = &fileDialogs;
        context.programFolder = dir.path().toStdString() + "/";
        context.writeSettingsFiles = false;
        context.placement.fill("");
        for (int i = 0; i < 15; ++i) context.placement[static_cast<std::size_t>(i)] = "0";
        auto seed = [&](SysTable& t) {
            applyProgramDefaults(t, context.programFolder);
            applySheetDefaults(t);
            t.setNumber(45, liveUpdate ? 1 : 0);
        };
        seed(context.workspace.working.sys);
        for (auto& s : context.workspace.stored) seed(s.sys);
        if (beforeWindow) beforeWindow(*this);
        window = std::make_unique<MainWindow>(context);
        if (beforeShow) beforeShow(*this);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    SurveyGrid* grid() { return window->grid(); }
    QLineEdit* box() { return window->entryBox(); }
    Workspace& ws() { return context.workspace; }
    void type(const QString& text) {
        box()->setText(text);
        QTest::keyClick(box(), Qt::Key_Return);
    }
    void typeLegs(std::initializer_list<const char*> values) {
        for (const char* v : values) type(QString::fromUtf8(v));
    }
    QString result(int i) { return window->resultLabel(i)->value(); }
    QString resultColour(int i) { return window->resultLabel(i)->styleSheet(); }
};

}  // namespace kestrova::app::testing
