// The print window as the surveyor uses it: layout edits, preview, magnifier, closing
// and the print run on the PDF printer.
#include "print/print_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "common/app_context.h"
#include "files/survey_files.h"
#include "print/join_window.h"
#include "print/page_picture.h"
#include "print/point_join.h"
#include "print/step_box.h"
#include "qtrender/font_mapping.h"
#include "support/pdf_svg.h"
#include "support/scripted_services.h"
#include "support/window_fixture.h"
#include "survey/sys_table.h"

using namespace kestrova;
using namespace kestrova::app;
using namespace kestrova::app::testing;

namespace {

// The two-sheet set (a square on Sheet1, a triangle on Sheet2) in a workspace whose
// program folder is a fresh temporary folder, with only the PDF printer.
struct Fixture : WindowFixture<PrintWindow> {
    Fixture() { loadTwoSheetSet(); }
    SysTable& sheet(int s) { return ws().stored[static_cast<std::size_t>(s)].sys; }
    StepBox* box(const char* name) { return find<StepBox>(name); }
    void type(StepBox* b, const QString& text) { WindowFixture::type(b->edit(), text); }
    void leave(StepBox* b) { WindowFixture::leave(b->edit()); }
};

// The page count pdfinfo reads from a PDF, or -1 while it cannot read it.
int pdfPages(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000) || info.exitCode() != 0) return -1;
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

class PrintWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void scaleBoxMovesTheOtherMapsAboutTheSelectedSheet() {
        Fixture f;
        f.sheet(0).setNumber(21, 1000);
        f.sheet(1).setNumber(21, 3000);
        f.open();
        StepBox* scale = f.box("scaleBox");
        QCOMPARE(scale->text(), QStringLiteral("1000"));
        f.type(scale, QStringLiteral("2000"));
        QCOMPARE(f.sheet(0).number(21), 1000.0);
        QCOMPARE(f.sheet(1).number(21), 2000.0);
        for (int s = 0; s < kSheetCount; ++s) QCOMPARE(f.sheet(s).number(19), 2000.0);

        // Key by key (2, 25, 250, 2500) ends where one step from 2000 would.
        f.type(scale, QStringLiteral("2500"));
        QVERIFY(std::abs(f.sheet(1).number(21) - 1800.0) < 1e-9);

        // A cleared box moves nothing; left empty it becomes 100, the smallest scale.
        scale->edit()->selectAll();
        QTest::keyClick(scale->edit(), Qt::Key_Backspace);
        QCOMPARE(scale->text(), QString());
        QVERIFY(std::abs(f.sheet(1).number(21) - 1800.0) < 1e-9);
        QCOMPARE(f.sheet(1).number(19), 2500.0);
        f.type(scale, QStringLiteral("50"));
        f.leave(scale);
        QCOMPARE(scale->text(), QStringLiteral("100"));
        QCOMPARE(f.sheet(4).number(19), 100.0);
        QVERIFY(std::abs(f.sheet(1).number(21) - (1000 + 800 * 25.0)) < 1e-6);
    }

    void positionsMoveTogetherAndTakeANegativeSign() {
        Fixture f;
        f.sheet(3).setNumber(22, 250);
        f.open();
        f.find<QTabBar>("sheetTabs")->setCurrentIndex(1);
        f.find<QPushButton>("moveTogetherButton")->click();
        StepBox* left = f.box("mapLeftBox");
        f.type(left, QStringLiteral("500"));
        QCOMPARE(f.sheet(1).number(22), 500.0);
        QCOMPARE(f.sheet(0).number(22), 500.0);
        QCOMPARE(f.sheet(3).number(22), 750.0);

        // A lone "-" waits for its digits instead of turning into 0.
        f.find<QPushButton>("moveTogetherButton")->click();
        f.type(left, QStringLiteral("-"));
        QCOMPARE(left->text(), QStringLiteral("-"));
        QTest::keyClicks(left->edit(), QStringLiteral("120"));
        QCOMPARE(f.sheet(1).number(22), -120.0);
        QCOMPARE(f.sheet(0).number(22), 500.0);
        f.type(left, QStringLiteral("-200000"));
        f.leave(left);
        QCOMPARE(left->text(), QStringLiteral("-99999"));
        QCOMPARE(f.sheet(1).number(22), -99999.0);

        // A tab shows its own sheet's places.
        f.find<QTabBar>("sheetTabs")->setCurrentIndex(3);
        QCOMPARE(left->text(), QStringLiteral("750"));
    }

    void printButtonAndPreviewFollowTheChecks() {
        Fixture f;
        f.open();
        auto* printButton = f.find<QPushButton>("printButton");
        QVERIFY(printButton->isEnabled());
        QVERIFY(f.window->preview()->isVisible());
        f.find<QCheckBox>("printMapCheck")->setChecked(false);
        QVERIFY(!f.window->preview()->isVisible());
        QVERIFY(!printButton->isEnabled());
        QVERIFY(!f.box("scaleBox")->isEnabled());
        QVERIFY(!f.box("mapTopBox")->isEnabled());
        f.find<QTabBar>("sheetTabs")->setCurrentIndex(1);
        f.find<QCheckBox>("printFieldBookCheck")->setChecked(true);
        QVERIFY(printButton->isEnabled());
        QCOMPARE(f.sheet(1).number(17), 1.0);
        QCOMPARE(f.sheet(0).number(17), 0.0);
    }

    void magnifierClampsAtTheCornerAndClosesOnAClick() {
        Fixture f;
        f.open();
        PagePicture* preview = f.window->preview();
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(f.window->magnifierShown());
        // Held back from the corner by half the view (a tenth of it at the preview's
        // fifth), so the view ends at the page's corner instead of beyond it.
        PagePicture* magnifier = f.window->magnifier();
        QVERIFY(std::abs(f.window->magnifierCentre().x() - magnifier->widthTwips() / 10) < 1e-9);
        QVERIFY(std::abs(f.window->magnifierCentre().y() - magnifier->heightTwips() / 10) < 1e-9);
        const double far = preview->widthTwips() + 10000;
        emit preview->pressed(far, far);
        QVERIFY(std::abs(f.window->magnifierCentre().x() -
                         (preview->widthTwips() - magnifier->widthTwips() / 10)) < 1e-9);
        QVERIFY(std::abs(f.window->magnifierCentre().y() -
                         (preview->heightTwips() - magnifier->heightTwips() / 10)) < 1e-9);
        // A drag moves the view and keeps it open; a click in place closes it.
        QTest::mousePress(magnifier, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(magnifier, Qt::LeftButton, {}, QPoint(60, 70));
        QVERIFY(f.window->magnifierShown());
        QTest::mouseClick(magnifier, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!f.window->magnifierShown());
        // Any other control closes it too.
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(f.window->magnifierShown());
        f.find<QTabBar>("sheetTabs")->setCurrentIndex(1);
        QVERIFY(!f.window->magnifierShown());
    }

    void closeButtonStoresPageFieldsTheCloseBoxDoesNot() {
        for (bool button : {true, false}) {
            Fixture f;
            f.open();
            f.type(f.box("scaleMarkTopBox"), QStringLiteral("500"));
            f.type(f.box("mapTopBox"), QStringLiteral("700"));
            f.find<QCheckBox>("showTemplateCheck")->setChecked(false);
            if (button)
                f.find<QPushButton>("closeButton")->click();
            else
                f.window->reject();
            QVERIFY(!f.window->isVisible());
            QCOMPARE(f.sheet(0).number(21), 700.0);  // per sheet: stored at once
            QCOMPARE(f.ws().working.sys.number(21), 700.0);
            for (int s = 0; s < kSheetCount; ++s) {
                QCOMPARE(f.sheet(s).number(24), button ? 500.0 : 0.0);
                QCOMPARE(f.sheet(s).number(26), button ? 0.0 : 1.0);
            }
            QCOMPARE(f.ws().working.sys.number(24), button ? 500.0 : 0.0);
            QCOMPARE(f.sheet(0).text(15), std::string(button ? "基本様式" : ""));
            QCOMPARE(f.sheet(1).text(15), std::string());
        }
    }

    void halfTypedScaleIsClampedBeforeClosing() {
        Fixture f;
        f.sheet(1).setNumber(21, 3000);
        f.open();
        f.type(f.box("scaleBox"), QStringLiteral("2"));
        f.find<QPushButton>("closeButton")->click();
        // 1/2 is no scale: the close takes 1/100, and the maps sit as for 1/100.
        for (int s = 0; s < kSheetCount; ++s) QCOMPARE(f.sheet(s).number(19), 100.0);
        QCOMPARE(f.sheet(1).number(21), 30000.0);
    }

    void templateFolderAndListFallBack() {
        // A folder that is gone: every sheet looks in the program folder, where the basic
        // template is written.
        Fixture f;
        for (SurveySheet& s : f.ws().stored) s.sys.setText(43, "/no/such/folder/");
        f.ws().working.sys.setText(43, "/no/such/folder/");
        f.ws().working.sys.setText(15, "県様式");  // named, but no longer there
        f.open();
        for (int s = 0; s < kSheetCount; ++s)
            QCOMPARE(f.sheet(s).text(43), f.context.programFolder);
        QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("基本様式.syk"))));
        auto* list = f.find<QComboBox>("templateList");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("基本様式"));
    }

    void joinPutsAPointOfTheSelectedSheetOnSheet10Point123() {
        Fixture f;
        // Sheet10: 130 legs round a polygon.
        SurveySheet& ten = f.ws().stored[9];
        for (int k = 1; k <= 130; ++k) {
            ten.rows[static_cast<std::size_t>(k)].azimuth = std::fmod(k * 360.0 / 130, 360.0);
            ten.rows[static_cast<std::size_t>(k)].slopeDistance = 5;
        }
        ten.rowCount = 131;
        ten.sys.setNumber(20, 0);  // hidden maps join all the same
        f.open();
        f.find<QTabBar>("sheetTabs")->setCurrentIndex(0);

        JoinWindow lists(f.ws().stored, 0, QStringLiteral("1000"));
        QCOMPARE(lists.firstList()->count(), f.ws().stored[0].rowCount);
        QVERIFY(!lists.joinButton()->isEnabled());
        const int entry = lists.secondList()->findText(QStringLiteral("Sheet 10 測点 123"));
        QVERIFY(entry >= 0);
        QCOMPARE(lists.secondList()->itemData(entry, Qt::UserRole).toInt(), 9);
        QCOMPARE(lists.secondList()->itemData(entry, Qt::UserRole + 1).toInt(), 123);
        QVERIFY(lists.secondList()->findText(QStringLiteral("Sheet 2 測点 0")) < 0);  // no legs

        auto expected = joinOffsets(f.ws().stored, 0, 2, 9, 123, "1000");
        QVERIFY(expected);
        QTimer::singleShot(0, [&] {
            auto* join = qobject_cast<JoinWindow*>(QApplication::activeModalWidget());
            QVERIFY(join);
            join->firstList()->setCurrentIndex(2);
            join->secondList()->setCurrentIndex(entry);
            QVERIFY(join->joinButton()->isEnabled());
            join->joinButton()->click();
        });
        f.find<QPushButton>("joinButton")->click();
        QCOMPARE(f.sheet(0).number(21), std::round(expected->top));
        QCOMPARE(f.sheet(0).number(22), std::round(expected->left));
        QCOMPARE(f.box("mapTopBox")->text(), QString::number(std::llround(expected->top)));
    }

    // The real printer path: Qt's CUPS printer, a queue that writes PDF files.
    void printsThroughACupsQueue() {
        const QString queue = qEnvironmentVariable("KESTROVA_CUPS_QUEUE");
        if (queue.isEmpty()) QSKIP("no CUPS queue named in KESTROVA_CUPS_QUEUE");
        const QDir out(qEnvironmentVariable("KESTROVA_CUPS_OUTPUT"));
        const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        Fixture f;
        f.context.printers = PrinterChoice(PrinterChoice::Source::Installed);
        f.open();
        auto* list = f.find<QComboBox>("printerList");
        const int index = list->findText(queue);
        QVERIFY2(index >= 0, qPrintable(queue + QStringLiteral(" is not installed")));
        list->setCurrentIndex(index);
        emit list->activated(index);
        QCOMPARE(f.context.printers.current(), queue);
        QCOMPARE(f.find<QLabel>("typeLabel")->text(), queue);
        f.find<QPushButton>("printButton")->click();
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("印刷"));
        QVERIFY(f.files.requests().empty());  // a real printer asks for no file
        QStringList arrived;
        QTRY_VERIFY_WITH_TIMEOUT(
            (arrived = out.entryList({QStringLiteral("*.pdf")}, QDir::Files)).size() >
                before.size(),
            60000);
        // The map page only: no sheet asks for its field book.
        QString job;
        for (const QString& name : arrived)
            if (!before.contains(name)) job = out.filePath(name);
        // cups-pdf writes the file as the job runs: wait until it reads whole.
        QTRY_COMPARE_WITH_TIMEOUT(pdfPages(job), 1, 30000);
    }

    void printRunWritesTheMapAndTheFieldBooks() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("poppler-utils is not installed");
        Fixture f;
        f.sheet(3).setNumber(17, 1);  // the triangle of Sheet4
        f.sheet(3).setText(35, "山田　太郎");
        f.open();
        const QString pdf = f.dir.filePath(QStringLiteral("run.pdf"));
        f.messages.answerNext(MessageAnswer::No);
        f.find<QPushButton>("printButton")->click();
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("印刷を実行します。よろしいですか？　　　"));
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("印刷"));
        QVERIFY(f.files.requests().empty());

        f.files.answerNext(pdf);
        f.find<QPushButton>("printButton")->click();
        QVERIFY(QFile::exists(pdf));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput())
                     .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))),
                 "the map page and one field-book page");
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QStringLiteral("2"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("山田")));
        QVERIFY(f.window->isVisible());  // the window stays open

        // The map page is the one kestrova-cli prints for the same sheets.
        const QString kws = f.dir.filePath(QStringLiteral("same.kws"));
        QVERIFY(writeSheetSetFile(kws.toStdString(), f.ws().stored));
        const QString cliPdf = f.dir.filePath(QStringLiteral("cli.pdf"));
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTROVA_HOME"), f.dir.path() + QStringLiteral("/"));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(KESTROVA_CLI), {QStringLiteral("print-pdf"), kws, cliPdf});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        const auto fromWindow = pdfStrokedPaths(pdf, f.dir.filePath(QStringLiteral("run.svg")));
        const auto fromCli = pdfStrokedPaths(cliPdf, f.dir.filePath(QStringLiteral("cli.svg")));
        QCOMPARE(fromWindow.size(), 2);
        QCOMPARE(fromCli.size(), 2);
        QVERIFY(fromWindow[0].size() > 10);
        QCOMPARE(fromWindow[0].size(), fromCli[0].size());
        for (int i = 0; i < fromCli[0].size(); ++i) {
            QCOMPARE(fromWindow[0][i].style, fromCli[0][i].style);
            QCOMPARE(fromWindow[0][i].coordinates, fromCli[0][i].coordinates);
            QCOMPARE(fromWindow[0][i].matrix, fromCli[0][i].matrix);
        }
    }
};

QTEST_MAIN(PrintWindowTest)
#include "print_window_test.moc"
