// The Excel command: its question, the save dialog, the progress window, the workbook
// written and handed to the desktop.
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>

#include "app/export/workbook_progress_window.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class RecordingOpener : public DocumentOpener {
public:
    bool open(const QString& path) override {
        opened << path;
        return answer;
    }
    bool openAddress(const QString&) override { return false; }
    QStringList opened;
    bool answer = true;
};

struct ExportFixture : Fixture {
    RecordingOpener opener;
    std::vector<int> shown;  // the progress values the window showed
    bool windowSeen = false;

    ExportFixture() { context.documents = &opener; }

    void triangle() {
        // Live update is off: the legs go in without a recompute.
        typeLegs({"90", "0", "100", "210", "0", "100", "330", "0", "100"});
    }

    void runCommand() {
        QTimer::singleShot(0, window.get(), [this] {
            auto* w = qobject_cast<WorkbookProgressWindow*>(QApplication::activeModalWidget());
            if (!w) return;
            windowSeen = true;
            QCOMPARE(w->windowTitle(), u("Excelへ出力"));
            QObject::connect(w, &QDialog::finished, [this, w] { shown = w->shownValues(); });
        });
        window->action(Command::ExportWorkbook)->trigger();
    }
};

}  // namespace

class WorkbookExportTest : public QObject {
    Q_OBJECT
private slots:
    void blankSheetDoesNothing() {
        ExportFixture f;
        QAction* item = f.window->action(Command::ExportWorkbook);
        QVERIFY(item->isEnabled());
        QCOMPARE(item->text(), u("Excelへ出力(&E)"));
        f.runCommand();
        QVERIFY(f.messages.shown().empty());
        QVERIFY(f.fileDialogs.requests().empty());
        QVERIFY(!f.windowSeen);
    }

    void noOrCancelWritesNothing() {
        ExportFixture f;
        f.triangle();
        f.messages.answerNext(MessageAnswer::No);
        f.runCommand();
        QCOMPARE(f.messages.shown().size(), std::size_t{1});
        const auto& asked = f.messages.shown()[0];
        QCOMPARE(asked.text, u("Excelへ測量データを出力してよろしいですか？"));
        QCOMPARE(asked.caption, u("Excelへ出力"));
        QCOMPARE(asked.icon, MessageIcon::Exclamation);
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
        QVERIFY(f.fileDialogs.requests().empty());

        f.messages.clear();
        f.runCommand();  // Yes, then the dialog is cancelled
        QCOMPARE(f.fileDialogs.requests().size(), std::size_t{1});
        QVERIFY(!f.windowSeen);
        QVERIFY(f.opener.opened.isEmpty());
    }

    // Yes, a name without its extension, the window's bar, the file, the desktop.
    void writesRecomputesAndOpens() {
        ExportFixture f;
        f.triangle();
        QVERIFY(f.ws().dirty);
        f.fileDialogs.answerNext(f.path(QStringLiteral("plot")));
        f.runCommand();

        const FileDialogRequest& request = f.fileDialogs.requests().at(0);
        QCOMPARE(request.fileName, u("Sheet1.xlsx"));
        QCOMPARE(request.filter, u("Excelﾌﾞｯｸ(*.xlsx)|*.xlsx|"));
        const QString saved = f.path(QStringLiteral("plot.xlsx"));
        QVERIFY(QFileInfo(saved).isFile());
        QCOMPARE(f.opener.opened, QStringList{saved});
        QCOMPARE(f.messages.shown().size(), std::size_t{1});  // the question only
        // The stale figures were computed again before the export read them.
        QVERIFY(!f.ws().dirty);
        QCOMPARE(f.result(0), u("0.4330"));  // ha
        QVERIFY(f.windowSeen);
        QVERIFY(!f.shown.empty());
        QCOMPARE(f.shown.front(), 0);
        QCOMPARE(f.shown.back(), 100);
        QVERIFY(std::is_sorted(f.shown.begin(), f.shown.end()));
        QVERIFY(std::find(f.shown.begin(), f.shown.end(), 10) != f.shown.end());
        // The workbook's own temporary file (the recovery writes beside it on its thread).
        QVERIFY(
            QDir(QFileInfo(saved).absolutePath())
                .entryList({QStringLiteral(".plot.xlsx.kestrova-tmp*")}, QDir::Files | QDir::Hidden)
                .isEmpty());

        // Again onto the same name: the question before replacing it, No keeps it.
        QFile(saved).resize(3);
        f.messages.clear();
        f.messages.answerNext(MessageAnswer::Yes);
        f.messages.answerNext(MessageAnswer::No);
        f.fileDialogs.answerNext(saved);
        f.runCommand();
        QCOMPARE(f.messages.shown().size(), std::size_t{2});
        QCOMPARE(f.messages.shown()[1].caption, u("ファイルの上書き確認"));
        QCOMPARE(QFileInfo(saved).size(), qint64{3});
        QCOMPARE(f.opener.opened.size(), 1);
    }

    void failuresAreTold() {
        ExportFixture f;
        f.triangle();
        // Nothing on the desktop opens workbooks: the saved file and its folder are named.
        f.opener.answer = false;
        f.fileDialogs.answerNext(f.path(QStringLiteral("a.xlsx")));
        f.runCommand();
        QCOMPARE(f.messages.shown().size(), std::size_t{2});
        const auto& told = f.messages.shown()[1];
        QCOMPARE(told.caption, u("Excelへの出力エラー"));
        QCOMPARE(told.icon, MessageIcon::Exclamation);
        QVERIFY2(told.text.contains(u("「a.xlsx」")), qPrintable(told.text));
        QVERIFY2(told.text.contains(f.dir.path()), qPrintable(told.text));
        QVERIFY(QFileInfo(f.path(QStringLiteral("a.xlsx"))).isFile());

        // A folder that is not there: the write fails, nothing is opened.
        f.messages.clear();
        f.opener.opened.clear();
        const QString missing = f.path(QStringLiteral("gone/b.xlsx"));
        f.fileDialogs.answerNext(missing);
        f.runCommand();
        QCOMPARE(f.messages.shown().size(), std::size_t{2});
        QCOMPARE(f.messages.shown()[1].caption, u("Excelへの出力エラー"));
        QVERIFY(f.messages.shown()[1].text.startsWith(missing + u(" に保存できませんでした。\n")));
        QVERIFY(f.opener.opened.isEmpty());
        QVERIFY(!QFileInfo::exists(missing));
    }

    // The window on its own: the cover slides off the bar; a clip plays when there is one.
    void progressWindowMovesItsCover() {
        std::vector<int> reported;
        WorkbookProgressWindow w(
            [](const std::function<void(double)>& progress) {
                for (double v : {0.0, 10.0, 55.5, 100.0}) progress(v);
                return WriteResult{};
            },
            QStringLiteral("/nonexistent/kestmf.dll"));
        QVERIFY(w.clip() == nullptr);
        QCOMPARE(w.cover()->x(), 0);
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(w.shownValues(), (std::vector<int>{0, 10, 55, 100, 100}));
        QCOMPARE(w.cover()->x(), w.cover()->width());
        QVERIFY(w.outcome());
    }
};

QTEST_MAIN(WorkbookExportTest)
#include "workbook_export_test.moc"
