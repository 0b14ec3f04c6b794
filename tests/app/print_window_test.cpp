// The print window as the surveyor uses it: layout edits, preview, magnifier, closing
// and the print run on the PDF printer.
#include "app/print/print_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/common/app_context.h"
#include "app/common/print_job.h"
#include "app/print/join_window.h"
#include "app/widgets/page_picture.h"
#include "app/widgets/step_box.h"
#include "core/files/survey_files.h"
#include "core/print/point_join.h"
#include "core/survey/sys_table.h"
#include "qtrender/font_mapping.h"
#include "support/pdf_svg.h"
#include "support/scripted_services.h"
#include "support/window_fixture.h"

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

    // The small things a user sees: greyed labels follow their box, the 図面 list keeps
    // its width beside long template names, the magnifier leaves the frame's caption
    // readable, and the join dialog has no minimise or maximise button.
    void controlsKeepTheirLooks() {
        Fixture f;
        const QString basic = f.dir.filePath(QStringLiteral("基本様式.syk"));
        f.open();
        f.window->close();
        QVERIFY(QFile::exists(basic));
        for (const char* name : {"とても長い名前の様式その一（東部森林管理署・令和年度版）",
                                 "とても長い名前の様式その二（西部森林管理署・令和年度版）"})
            QVERIFY(QFile::copy(basic, f.dir.filePath(QString::fromUtf8(name) + ".syk")));
        f.open();

        auto* kind = f.find<QComboBox>("mapKindList");
        QVERIFY2(
            kind->width() >= kind->sizeHint().width(),
            qPrintable(QStringLiteral("%1 < %2").arg(kind->width()).arg(kind->sizeHint().width())));

        auto* printMap = f.find<QCheckBox>("printMapCheck");
        for (const char* name : {"scaleLabel", "scaleSlashLabel"})
            QVERIFY(f.find<QLabel>(name)->isEnabled());
        printMap->click();
        QVERIFY(!f.box("scaleBox")->isEnabled());
        for (const char* name : {"scaleLabel", "scaleSlashLabel"})
            QVERIFY2(!f.find<QLabel>(name)->isEnabled(), name);
        printMap->click();

        QTest::mouseClick(f.window->preview(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f.window->magnifierShown());
        auto* frame = f.find<QGroupBox>("previewFrame");
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, frame);
        QVERIFY2(f.window->magnifier()->y() > caption.bottom(),
                 qPrintable(QStringLiteral("magnifier at %1, caption to %2")
                                .arg(f.window->magnifier()->y())
                                .arg(caption.bottom())));

        JoinWindow join(f.ws().stored, 0, QStringLiteral("1000"));
        const Qt::WindowFlags flags = join.windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));  // else the hints are ignored
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    }

    // The PDF save dialog starts beside the survey file, or in the survey folder of the
    // settings while the survey has no file.
    void pdfDialogStartsInTheSurveysFolder() {
        Fixture f;
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("plots/east")));
        const QString surveyFolder = f.dir.filePath(QStringLiteral("plots/east"));
        f.ws().working.sys.setText(42, f.dir.filePath(QStringLiteral("plots")).toStdString() + "/");
        f.ws().working.fileName = (surveyFolder + QStringLiteral("/plot.kes")).toStdString();
        f.open();
        f.find<QPushButton>("printButton")->click();  // Yes, then the dialog is cancelled
        QCOMPARE(f.files.requests().size(), std::size_t{1});
        QCOMPARE(f.files.requests().back().folder, surveyFolder);
        QCOMPARE(f.files.requests().back().title, QStringLiteral("PDFﾌｧｲﾙへ印刷"));

        f.ws().working.fileName.clear();
        f.find<QPushButton>("printButton")->click();
        QCOMPARE(f.files.requests().back().folder,
                 f.dir.filePath(QStringLiteral("plots")) + QStringLiteral("/"));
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
        const std::optional<int> newestBefore = newestPrintJob(queue);
        QVERIFY2(newestBefore, "lpstat does not answer");
        Fixture f;
        f.sheet(3).setNumber(17, 1);  // the map page and Sheet4's field book
        f.context.printers = PrinterChoice(PrinterChoice::Source::Installed);
        f.open();
        auto* list = f.find<QComboBox>("printerList");
        const int index = list->findText(queue);
        QVERIFY2(index >= 0, qPrintable(queue + QStringLiteral(" is not installed")));
        // Printing to a file stays possible beside the queues.
        const QString pdfEntry = PrinterChoice::pdfEntryName(QPrinterInfo::availablePrinterNames());
        QCOMPARE(list->itemText(list->count() - 1), pdfEntry);
        list->setCurrentIndex(index);
        emit list->activated(index);
        QCOMPARE(f.context.printers.current(), queue);
        QCOMPARE(f.find<QLabel>("typeLabel")->text(), queue);
        f.find<QPushButton>("printButton")->click();
        QVERIFY(f.files.requests().empty());  // a real printer asks for no file
        // The user is told where the pages went, with the server's job number.
        const auto& told = f.messages.shown().back();
        QCOMPARE(told.caption, QStringLiteral("印刷"));
        QCOMPARE(told.icon, MessageIcon::Information);
        const auto match =
            QRegularExpression(QStringLiteral("^プリンタ (.+) に 2 ページを送りました。\n"
                                              "ジョブ番号: (.+)-(\\d+)$"))
                .match(told.text);
        QVERIFY2(match.hasMatch(), qPrintable(told.text));
        QCOMPARE(match.captured(1), queue);
        QCOMPARE(match.captured(2), queue);
        const int job = match.captured(3).toInt();
        QVERIFY(job > *newestBefore);
        // cups-pdf names its file after the job (other tests may print meanwhile), and
        // writes it as the job runs: wait until it reads whole.
        const QString suffix = QStringLiteral("job_%1.pdf").arg(job);
        QString output;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files))
                    if (name.endsWith(suffix)) output = out.filePath(name);
                return !output.isEmpty();
            }(),
            60000);
        QTRY_COMPARE_WITH_TIMEOUT(pdfPages(output), 2, 60000);

        // The file entry then asks for the PDF's name.
        const int pdf = list->findText(pdfEntry);
        list->setCurrentIndex(pdf);
        emit list->activated(pdf);
        QVERIFY(f.context.printers.isPdf());
        const QString file = f.dir.filePath(QStringLiteral("map.pdf"));
        f.files.answerNext(file);
        f.find<QPushButton>("printButton")->click();
        QCOMPARE(f.files.requests().size(), std::size_t{1});
        QVERIFY(QFile::exists(file));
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
