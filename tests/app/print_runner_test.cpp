// One print run from start to the user's word, on the PDF printer: cancelled, written,
// and refused by a full disk.
#include "app/common/print_runner.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/common/app_context.h"
#include "core/files/atomic_file.h"
#include "support/scripted_services.h"

using namespace kestrova;
using namespace kestrova::app;
using namespace kestrova::app::testing;

namespace {

struct Fixture {
    QTemporaryDir dir;
    ScriptedMessageService messages;
    ScriptedFileDialogService files;
    AppContext context;
    // drawn counts the calls to the drawing callback; paper and waitCursorWhileDrawing keep what
    // its last call saw.
    int drawn = 0;
    QPageLayout paper;
    bool waitCursorWhileDrawing = false;

    Fixture() {
        context.messages = &messages;
        context.fileDialogs = &files;
        context.printers = PrinterChoice(PrinterChoice::Source::PdfOnly);
    }

    // The result is true once a file is chosen, even when saving then fails (see the full-disk
    // case), and false when the dialog is cancelled.
    bool run() {
        return runPrintJob(context, nullptr,
                           {QStringLiteral("様式"), dir.path(), QStringLiteral("印刷")},
                           [this](DrawSurface& surface, const QPageLayout& page) {
                               ++drawn;
                               paper = page;
                               // The cursor is read inside the callback because the wait cursor
                               // must be up while drawing and gone once the run returns.
                               const QCursor* cursor = QApplication::overrideCursor();
                               waitCursorWhileDrawing = cursor && cursor->shape() == Qt::WaitCursor;
                               // One line in colour 0 gives the written PDF real content.
                               surface.setForeColour(0);
                               surface.line(500, 500, 2000, 2000);
                           });
    }
};

}  // namespace

class PrintRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void cancelledFileDialogDrawsNothing() {
        Fixture f;
        // No answer is scripted for the dialog, so it is cancelled and the run never starts.
        QVERIFY(!f.run());
        QCOMPARE(f.drawn, 0);
        QCOMPARE(int(f.files.requests().size()), 1);
        // The dialog offers the document's name in the folder given.
        QCOMPARE(f.files.requests()[0].fileName, QStringLiteral("様式.pdf"));
        QCOMPARE(f.files.requests()[0].folder, f.dir.path());
        QVERIFY(f.messages.shown().empty());
    }

    void writtenPdfNeedsNoWord() {
        Fixture f;
        const QString pdf = f.dir.filePath(QStringLiteral("run.pdf"));
        f.files.answerNext(pdf);
        QVERIFY(f.run());
        QCOMPARE(f.drawn, 1);
        QVERIFY(f.waitCursorWhileDrawing);
        // The override cursor pushed for drawing has been restored by the time runPrintJob
        // returns.
        QVERIFY(!QApplication::overrideCursor());
        // The drawing is told the paper it prints on.
        QCOMPARE(f.paper.pageSize(), f.context.printers.pageLayout().pageSize());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(f.messages.shown().empty());
    }

    void failedRunIsReportedWithTheCaption() {
        Fixture f;
        const QString pdf = f.dir.filePath(QStringLiteral("full.pdf"));
        f.files.answerNext(pdf);
        // The full-disk simulation is on only around the run and is turned off with nullopt before
        // any check, so a failing QVERIFY cannot leave it on for later tests.
        simulateFullDiskForTesting(0);
        const bool started = f.run();
        simulateFullDiskForTesting(std::nullopt);
        // The run still counts as started: the file was chosen and the failure is only reported.
        QVERIFY(started);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(f.messages.shown().size()), 1);
        const ScriptedMessageService::Shown& shown = f.messages.shown()[0];
        QCOMPARE(shown.text,
                 pdf + QStringLiteral(" に保存できませんでした。\nNo space left on device"));
        QCOMPARE(shown.caption, QStringLiteral("印刷"));
        QCOMPARE(shown.icon, MessageIcon::Critical);
        // Nothing is left at the chosen path after the failed write.
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(PrintRunnerTest)
#include "print_runner_test.moc"
