#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <utility>

#include "app/common/app_context.h"
#include "app/common/printer_choice.h"
#include "core/files/survey_files.h"
#include "core/survey/sys_table.h"
#include "scripted_services.h"

namespace kestrova::app::testing {

// A window of type W over a workspace in a fresh temporary program folder, with scripted
// questions and file dialogs and only the PDF printer.
template <typename W>
struct WindowFixture {
    QTemporaryDir dir;
    ScriptedMessageService messages;
    ScriptedFileDialogService files;
    AppContext context;
    std::unique_ptr<W> window;

    WindowFixture() {
        context.messages = &messages;
        context.fileDialogs = &files;
        context.programFolder = dir.path().toStdString() + "/";
        context.printers = PrinterChoice(PrinterChoice::Source::PdfOnly);
    }

    Workspace& ws() { return context.workspace; }
    QString path(const QString& name) const { return dir.path() + "/" + name; }

    // The two-sheet set (a square on Sheet1, a triangle on Sheet2) as the stored sheets,
    // its folders the program folder, Sheet1 working.
    void loadTwoSheetSet() {
        auto read = readSheetSetFile(KESTROVA_TEST_DATA "/survey/sheets.kws");
        if (!read) qFatal("sheets.kws does not read");
        ws().stored = *read.value;
        for (SurveySheet& s : ws().stored) {
            applySheetDefaults(s.sys);
            s.sys.setText(42, context.programFolder);
            s.sys.setText(43, context.programFolder);
        }
        ws().working = ws().stored[0];
    }

    // Makes the window over the context (and the further arguments) and shows it.
    template <typename... Args>
    W& open(Args&&... args) {
        window = std::make_unique<W>(context, std::forward<Args>(args)...);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
        return *window;
    }

    template <typename T>
    T* find(const char* name) {
        T* w = window->template findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }

    // Replaces a box's text key by key, as a user does after selecting it all.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static void leave(QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
};

}  // namespace kestrova::app::testing
