/*
 * Tests the format dialog, object Form2, against a workspace whose working and stored tables are
 * seeded from the program defaults. Each test builds a Fixture, sets slots of the working
 * SysTable, opens the dialog and works its widgets by object name. It then checks the slots, files
 * and messages that result. Answers for the scripted message and file-dialog services are queued
 * before the click that asks for them. Modal children such as printer setup and the folder picker
 * are reached with a zero timer queued before the button that opens them. Some tests write real
 * files in the temporary folder and read them back, two of them through poppler-utils, and the
 * paper code tables are checked row by row.
 */
#include "app/settings/format_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/common/app_context.h"
#include "app/common/printer_choice.h"
#include "app/widgets/colour_swatch.h"
#include "app/widgets/folder_label.h"
#include "app/widgets/folder_picker.h"
#include "app/widgets/paper_names.h"
#include "core/files/atomic_file.h"
#include "core/settings/closure_limit_file.h"
#include "core/settings/defaults_file.h"
#include "core/survey/sys_table.h"
#include "qtrender/font_mapping.h"
#include "support/pdf_svg.h"
#include "support/scripted_services.h"
#include "support/window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using namespace kestrova::app::testing;

namespace {

// A workspace whose ten stored sheets and working sheet start from the program
// defaults, in a temporary program folder, with scripted questions and file dialogs and
// only the PDF printer.
struct Fixture : WindowFixture<FormatDialog> {
    Fixture() {
        // Every table, the working one and each stored one, gets the defaults-file values and then
        // the sheet defaults. Tests rely on those starting values, such as 小丸 in slot 1 and
        // "10.00" in slot 12.
        auto seed = [&](SysTable& t) {
            applyDefaultsFileDefaults(t, context.programFolder);
            applySheetDefaults(t);
        };
        seed(ws().working.sys);
        for (SurveySheet& s : ws().stored) seed(s.sys);
    }
    SysTable& working() { return context.workspace.working.sys; }
    QComboBox* combo(const char* name) { return find<QComboBox>(name); }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QCheckBox* check(const char* name) { return find<QCheckBox>(name); }
};

QString str(const std::string& s) { return QString::fromStdString(s); }

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

// The stroked rectangles of a one-page PDF in points: each path "M x y L ... Z" as its
// bounding box.
QList<Rect> pdfRectangles(const QString& pdf, const QString& svg) {
    QList<Rect> rects;
    for (const auto& page : app::testing::pdfStrokedPaths(pdf, svg)) {
        for (const app::testing::SvgStroke& path : page) {
            const QList<double>& values = path.coordinates;
            // A closed rectangle has at least four points, or eight coordinates, so shorter
            // strokes are skipped.
            if (values.size() < 8) continue;
            // An SVG matrix(a b c d e f) maps (x, y) to (a x + c y + e, b x + d y + f), and it is
            // applied to each point before the box is taken.
            const auto& [a, b, c, d, e, f] = path.matrix;
            // The sentinels are replaced by the first point. A path that is rotated, not
            // axis-aligned, would give a larger box than its own sides.
            double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
            // Coordinates come in x, y pairs, and a lone trailing value is ignored.
            for (int i = 0; i + 1 < values.size(); i += 2) {
                const double x = a * values[i] + c * values[i + 1] + e;
                const double y = b * values[i] + d * values[i + 1] + f;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
            rects << Rect{minX, minY, maxX - minX, maxY - minY};
        }
    }
    return rects;
}

}  // namespace

class FormatDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void showsTheWorkingSheet() {
        Fixture f;
        SysTable& t = f.working();
        // The slots set here feed the widgets checked below: 0 line style, 1 marker, 2 width, 3
        // line colour, 4 numbering, 5 interval, 7 and 8 font style and size, 12 and 13
        // calibration, 45 live update and 42 the survey folder.
        t.setText(0, "鎖線");
        t.setText(1, "大丸");
        t.setText(2, "1");
        t.setNumber(3, rgb(255, 0, 0));
        t.setNumber(4, 0);
        t.setText(5, "3");
        t.setText(7, "太字 斜体");
        t.setText(8, "12");
        t.setText(12, "9.5");
        t.setText(13, "10.00");
        t.setNumber(45, 1);
        t.setText(42, f.dir.path().toStdString() + "/gone/");
        FormatDialog& d = f.open();
        QCOMPARE(d.objectName(), QStringLiteral("Form2"));
        QCOMPARE(d.windowTitle(), QStringLiteral("書式"));
        QCOMPARE(d.tabs()->count(), 4);
        QCOMPARE(d.tabs()->tabText(0), QStringLiteral(" 測量図 "));
        QCOMPARE(d.tabs()->tabText(1), QStringLiteral("　ﾌｫﾝﾄ　"));
        QCOMPARE(d.tabs()->tabText(2), QStringLiteral("印刷調整"));
        QCOMPARE(d.tabs()->tabText(3), QStringLiteral("その他"));
        QCOMPARE(f.combo("lineStyleList")->currentText(), QStringLiteral("鎖線"));
        QCOMPARE(f.combo("lineStyleList")->count(), 6);
        QCOMPARE(f.combo("markerList")->currentText(), QStringLiteral("大丸"));
        QCOMPARE(f.combo("lineWidthList")->currentText(), QStringLiteral("1"));
        QCOMPARE(f.find<ColourSwatch>("lineColourSwatch")->colour(), rgb(255, 0, 0));
        QVERIFY(!f.check("numberingCheck")->isChecked());
        QVERIFY(!f.edit("intervalBox")->isEnabled());
        // Slot 4 at 0 unticks numbering and disables the interval box, but the box still shows
        // slot 5.
        QCOMPARE(f.edit("intervalBox")->text(), QStringLiteral("3"));
        // The stored font name is offered although no font of that name is installed.
        QCOMPARE(f.combo("fontList")->currentText(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(f.combo("fontStyleList")->currentText(), QStringLiteral("太字 斜体"));
        QCOMPARE(f.combo("fontSizeBox")->currentText(), QStringLiteral("12"));
        QCOMPARE(f.combo("fontSizeBox")->count(), 15);
        const QFont sample = f.find<QLabel>("sampleText")->font();
        QCOMPARE(f.find<QLabel>("sampleText")->text(), QStringLiteral("Kestrova"));
        QCOMPARE(sample.pointSizeF(), 12.0);
        QVERIFY(sample.bold() && sample.italic());
        // Slots 12 and 13 are shown to four places: "9.5" as "9.5000" and "10.00" as "10.0000".
        QCOMPARE(f.edit("calibrationHeightBox")->text(), QStringLiteral("9.5000"));
        QCOMPARE(f.edit("calibrationWidthBox")->text(), QStringLiteral("10.0000"));
        QVERIFY(f.check("liveUpdateCheck")->isChecked());
        QVERIFY(!f.check("calibratedCheck")->isChecked());
        // A folder that has gone is replaced by the program folder, in the sheet too.
        QCOMPARE(f.find<FolderLabel>("surveyFolderLabel")->folder(), str(f.context.programFolder));
        // A folder that no longer exists is rewritten in slot 42 as soon as the dialog opens,
        // before OK or Cancel.
        QCOMPARE(t.text(42), f.context.programFolder);
        QCOMPARE(f.combo("printerList")->currentText(), QStringLiteral("PDF"));
        QCOMPARE(f.find<QLabel>("paperLabel")->text(), QStringLiteral("A4 (210 x 297 mm)"));

        // Numbering enables the interval box, and style and colour changes reach the sample at
        // once.
        f.check("numberingCheck")->setChecked(true);
        QVERIFY(f.edit("intervalBox")->isEnabled());
        f.combo("fontStyleList")->setCurrentText(QStringLiteral("標準"));
        QVERIFY(!f.find<QLabel>("sampleText")->font().bold());
        f.find<ColourSwatch>("fontColourSwatch")->setColour(rgb(0, 0, 255));
        QCOMPARE(f.find<QLabel>("sampleText")->palette().color(QPalette::WindowText),
                 QColor(0, 0, 255));
    }

    void onlySolidLinesAreThick() {
        Fixture f;
        f.open();
        QComboBox* style = f.combo("lineStyleList");
        QComboBox* width = f.combo("lineWidthList");
        // Width 2 comes from the seeded defaults.
        QCOMPARE(width->currentText(), QStringLiteral("2"));
        // A dotted style forces width 1, and width 2 forces a solid line back. None keeps width 2,
        // and width 1 keeps any style.
        style->setCurrentText(QStringLiteral("点線"));
        QCOMPARE(width->currentText(), QStringLiteral("1"));
        width->setCurrentText(QStringLiteral("2"));
        QCOMPARE(style->currentText(), QStringLiteral("実線"));
        // No line may stay thick.
        style->setCurrentText(QStringLiteral("なし"));
        QCOMPARE(width->currentText(), QStringLiteral("2"));
        style->setCurrentText(QStringLiteral("一点鎖線"));
        width->setCurrentText(QStringLiteral("1"));
        QCOMPARE(style->currentText(), QStringLiteral("一点鎖線"));
    }

    void intervalTakesBackBadValues_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Whole numbers from 1 to 999 are kept; anything else brings back the previous value, 7.
        QTest::newRow("zero") << "0"
                              << "7";
        QTest::newRow("1000") << "1000"
                              << "7";
        QTest::newRow("999") << "999"
                             << "999";
        QTest::newRow("25") << "25"
                            << "25";
        QTest::newRow("not a number") << "x"
                                      << "7";
        // 999.6 is refused too: by the row name it rounds to 1000, which is out of range.
        QTest::newRow("rounded to 1000") << "999.6"
                                         << "7";
    }
    void intervalTakesBackBadValues() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Fixture f;
        f.working().setText(5, "7");
        f.open();
        QLineEdit* interval = f.edit("intervalBox");
        // Typed input cannot get past the point, so values with a point are put in with setText.
        if (typed.contains(QLatin1Char('.')))
            interval->setText(typed);  // pasted: typing could not get past the point
        else
            f.type(interval, typed);
        QCOMPARE(interval->text(), shown);
    }

    void sizeTakesBackBadValues_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Sizes from 1 to 30 are kept, and others bring back 8 from the defaults. "11.4" is shown
        // as 11, and the sample font follows the shown size.
        QTest::newRow("31") << "31"
                            << "8";
        QTest::newRow("zero") << "0"
                              << "8";
        QTest::newRow("30") << "30"
                            << "30";
        QTest::newRow("11.4") << "11.4"
                              << "11";
    }
    void sizeTakesBackBadValues() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Fixture f;
        f.open();
        QComboBox* size = f.combo("fontSizeBox");
        size->setEditText(typed);
        QCOMPARE(size->currentText(), shown);
        QCOMPARE(f.find<QLabel>("sampleText")->font().pointSizeF(), shown.toDouble());
        size->setCurrentIndex(size->findText(QStringLiteral("16")));
        QCOMPARE(f.find<QLabel>("sampleText")->font().pointSizeF(), 16.0);
    }

    void calibrationIsFormattedOnLeavingTheBox() {
        Fixture f;
        f.working().setText(13, "10.5");
        f.open();
        QLineEdit* height = f.edit("calibrationHeightBox");
        QLineEdit* width = f.edit("calibrationWidthBox");
        f.type(height, QStringLiteral("9.87"));
        // The text is formatted to four places only on leaving the box. Each refused value,
        // 999.99999 included, brings back the previous "10.5000".
        QCOMPARE(height->text(), QStringLiteral("9.87"));  // typing is left alone
        f.leave(height);
        QCOMPARE(height->text(), QStringLiteral("9.8700"));
        for (const char* bad : {"0", "1000", "-3", "abc", "999.99999"}) {
            f.type(width, QString::fromLatin1(bad));
            f.leave(width);
            QCOMPARE(width->text(), QStringLiteral("10.5000"));
        }
        // A value still being typed when OK is pressed is checked first.
        f.type(width, QStringLiteral("12.3456789"));
        f.window->accept();
        QCOMPARE(f.working()[12], SysValue::text("9.8700"));
        QCOMPARE(f.working()[13], SysValue::text("12.3457"));
        // The height in slot 12 reaches every stored sheet as well.
        for (const SurveySheet& s : f.ws().stored) QCOMPARE(s.sys.text(12), std::string("9.8700"));
    }

    void okWritesSharedSlotsEverywhereAndDrawingSlotsToTheWorkingSheet() {
        Fixture f;
        f.open();
        f.check("notifyPrecisionCheck")->setChecked(false);
        f.check("liveUpdateCheck")->setChecked(true);
        f.combo("lineStyleList")->setCurrentText(QStringLiteral("鎖線"));
        f.find<ColourSwatch>("lineColourSwatch")->setColour(rgb(0, 128, 0));
        f.type(f.edit("intervalBox"), QStringLiteral("5"));
        f.window->accept();
        QCOMPARE(f.window->result(), int(QDialog::Accepted));
        const SysTable& t = f.working();
        // The unticked precision check gives 0 in slot 11, and live update gives 1 in slot 45.
        // Both are written to the working table and to every stored sheet.
        QCOMPARE(t.integer(11), 0);
        QCOMPARE(t.integer(45), 1);
        QCOMPARE(t.text(0), std::string("鎖線"));
        QCOMPARE(t.text(2), std::string("1"));
        QCOMPARE(t[3], SysValue::number(rgb(0, 128, 0)));
        QCOMPARE(t[5], SysValue::text("5"));
        QCOMPARE(t.text(14), std::string("tuika"));
        for (int i = 0; i < kSheetCount; ++i) {
            const SysTable& s = f.ws().stored[static_cast<std::size_t>(i)].sys;
            QCOMPARE(s.integer(11), 0);
            QCOMPARE(s.integer(45), 1);
            // The kSharedSlots match the working table, while drawing slots 0, 3 and 5 keep their
            // defaults, 実線, 0 and "1", in the stored sheets.
            for (int slot : kSharedSlots) QCOMPARE(s[slot], t[slot]);
            QCOMPARE(s.text(0), std::string("実線"));
            QCOMPARE(s.integer(3), 0);
            QCOMPARE(s.text(5), std::string("1"));
        }
    }

    void closureLimitIsChosenOrTypedAndWrittenForTheWholeProgram() {
        struct Case {
            QString typed;
            // A limit of 0 marks an input that must be refused.
            std::int64_t limit;  // 0: refused
        };
        // Accepted forms are "1/N", with spaces allowed around the parts, or a bare N: " 1/ 2000 "
        // gives 2000 and "750" gives 750. "1", text, a decimal and empty text are refused.
        const Case cases[] = {{QStringLiteral("1/500"), 500}, {QStringLiteral("1/100"), 100},
                              {QStringLiteral("750"), 750},   {QStringLiteral(" 1/ 2000 "), 2000},
                              {QStringLiteral("1"), 0},       {QStringLiteral("abc"), 0},
                              {QStringLiteral("300.5"), 0},   {QString(), 0}};
        for (const Case& c : cases) {
            Fixture f;
            f.open();
            QCOMPARE(f.combo("closureLimitBox")->currentText(), QStringLiteral("1/300"));
            QCOMPARE(f.check("notifyPrecisionCheck")->text(),
                     QStringLiteral("測量精度が 1/300 を超えない場合は通知する(&C)"));
            f.combo("closureLimitBox")->setEditText(c.typed);
            f.window->accept();
            const std::string file = f.context.programFolder + "closure.ini";
            // A refusal keeps the dialog open and shows one message with kClosureLimitRule. The
            // context limit stays at 300 and no closure.ini is written.
            if (c.limit == 0) {
                QVERIFY2(f.window->isVisible(), qPrintable(c.typed));
                QCOMPARE(int(f.messages.shown().size()), 1);
                QCOMPARE(f.messages.shown()[0].text, QString::fromUtf8(kClosureLimitRule));
                QCOMPARE(f.context.closureLimit, std::int64_t{300});
                QVERIFY(!QFile::exists(QString::fromStdString(file)));
                continue;
            }
            QCOMPARE(f.window->result(), int(QDialog::Accepted));
            QVERIFY2(f.messages.shown().empty(), qPrintable(c.typed));
            // An accepted limit updates the context, reads back from closure.ini, and is shown in
            // the check label as 1/N.
            QCOMPARE(f.context.closureLimit, c.limit);
            QCOMPARE(loadClosureLimit(f.context.programFolder).limit, c.limit);
            QCOMPARE(f.check("notifyPrecisionCheck")->text(),
                     QStringLiteral("測量精度が 1/%1 を超えない場合は通知する(&C)").arg(c.limit));
        }
    }

    void closureLimitThatCannotBeWrittenIsSaidAndUsedForThisRun() {
        Fixture f;
        f.context.closureLimit = 500;
        // The program folder lies below a plain file, so nothing can be written in it.
        f.context.programFolder = f.path("plain").toStdString() + "/kestrova/";
        QFile plain(f.path("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        f.open();
        QCOMPARE(f.combo("closureLimitBox")->currentText(), QStringLiteral("1/500"));
        // Kept as it was: nothing to write.
        f.window->accept();
        QVERIFY(f.messages.shown().empty());
        f.open();
        f.combo("closureLimitBox")->setCurrentText(QStringLiteral("1/1000"));
        // The new limit is still accepted and used for this run, with one critical message naming
        // closure.ini.
        f.window->accept();
        QCOMPARE(f.window->result(), int(QDialog::Accepted));
        QCOMPARE(f.context.closureLimit, std::int64_t{1000});
        QCOMPARE(int(f.messages.shown().size()), 1);
        QVERIFY(f.messages.shown()[0].text.contains(QStringLiteral("closure.ini")));
        QCOMPARE(f.messages.shown()[0].icon, MessageIcon::Critical);
    }

    void storeAsDefaultsSurvivesCancel() {
        Fixture f;
        const QString file = f.dir.filePath(QStringLiteral("system.dll"));
        f.open();
        f.combo("markerList")->setCurrentText(QStringLiteral("中丸"));
        f.find<ColourSwatch>("fontColourSwatch")->setColour(rgb(255, 0, 0));
        f.check("notifyRadialCheck")->setChecked(false);
        f.type(f.edit("calibrationHeightBox"), QStringLiteral("9.87"));

        // No writes nothing and leaves the working table alone; 小丸 is the seeded default.
        f.messages.answerNext(MessageAnswer::No);
        f.find<QPushButton>("storeButton")->click();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(f.working().text(1), std::string("小丸"));
        QCOMPARE(int(f.messages.shown().size()), 1);
        const auto& q = f.messages.shown()[0];
        QCOMPARE(q.text, QStringLiteral("ｼｽﾃﾑの初期値として記憶します。\n\nよろしいですか？"));
        QCOMPARE(q.caption, QStringLiteral("ｼｽﾃﾑ記憶"));
        QCOMPARE(q.icon, MessageIcon::Warning);
        QCOMPARE(q.buttons, MessageButtons::YesNo);

        // Yes writes system.dll but keeps the dialog open. The Cancel that follows undoes neither
        // the file nor the working values.
        f.messages.answerNext(MessageAnswer::Yes);
        f.find<QPushButton>("storeButton")->click();
        QVERIFY(f.window->isVisible());
        f.find<QPushButton>("cancelButton")->click();
        QCOMPARE(f.window->result(), int(QDialog::Rejected));

        QVERIFY(QFile::exists(file));
        SysTable read;
        // The file is read back in its 19-line form, and every defaults slot matches the working
        // table.
        QCOMPARE(loadProgramDefaults(read, f.context.programFolder).form,
                 DefaultsFileForm::Lines19);
        for (int slot : kDefaultsFileSlots) QCOMPARE(read.text(slot), f.working().text(slot));
        QCOMPARE(read.text(1), std::string("中丸"));
        // Red, rgb(255, 0, 0), comes back as the integer 255 in slot 9, and the unticked radial
        // check as 0 in slot 10. The typed height is stored formatted, as "9.8700".
        QCOMPARE(read.integer(9), 255);
        QCOMPARE(read.integer(10), 0);
        QCOMPARE(read.text(12), std::string("9.8700"));
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = raw.readAll().split('\n');
        QCOMPARE(lines.size(), 20);  // 19 lines and the end after the last
        // Numbers are written with a space on each side, and lines end in CRLF, so splitting on
        // '\n' leaves the '\r'.
        QCOMPARE(lines[9], QByteArray(" 255 \r"));
        QCOMPARE(lines[12], QByteArray("9.8700\r"));
        // The working sheet keeps the stored values; no other sheet was touched.
        QCOMPARE(f.working().text(1), std::string("中丸"));
        QCOMPARE(f.working().integer(10), 0);
        for (const SurveySheet& s : f.ws().stored) {
            QCOMPARE(s.sys.text(1), std::string("小丸"));
            QCOMPARE(s.sys.integer(10), 1);
            QCOMPARE(s.sys.text(12), std::string("10.00"));
        }
    }

    void testPrintDrawsTheTenCentimetreSquare() {
        // pdfRectangles needs pdftocairo to turn the PDF into SVG.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty())
            QSKIP("poppler-utils is not installed");
        Fixture f;
        f.working().setText(12, "9.5");
        f.working().setText(13, "10.5");
        f.open();
        QPushButton* button = f.find<QPushButton>("testPrintButton");

        // No: nothing is asked further, nothing printed.
        f.messages.answerNext(MessageAnswer::No);
        button->click();
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("調整前の図形を印刷します。よろしいですか？"));
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("印刷の調整"));
        QVERIFY(f.files.requests().empty());
        // Cancelling the PDF file name prints nothing either.
        button->click();
        QCOMPARE(int(f.files.requests().size()), 1);
        QCOMPARE(f.files.requests()[0].filter, QStringLiteral("PDFﾌｧｲﾙ(*.pdf)|*.pdf|"));

        const QString plain = f.dir.filePath(QStringLiteral("plain"));
        f.files.answerNext(plain);  // ".pdf" is added
        button->click();
        const QList<Rect> square = pdfRectangles(plain + QStringLiteral(".pdf"),
                                                 f.dir.filePath(QStringLiteral("plain.svg")));
        QCOMPARE(square.size(), 1);
        // 5710 twips are 285.5 points.
        QVERIFY2(std::abs(square[0].w - 285.5) < 0.01, qPrintable(QString::number(square[0].w)));
        QVERIFY2(std::abs(square[0].h - 285.5) < 0.01, qPrintable(QString::number(square[0].h)));

        f.check("calibratedCheck")->setChecked(true);
        const QString adjusted = f.dir.filePath(QStringLiteral("adjusted.pdf"));
        f.files.answerNext(adjusted);
        button->click();
        QCOMPARE(f.messages.shown().back().text,
                 QStringLiteral("調整後の図形を印刷します。よろしいですか？"));
        const QList<Rect> scaled =
            pdfRectangles(adjusted, f.dir.filePath(QStringLiteral("adjusted.svg")));
        QCOMPARE(scaled.size(), 1);
        // x by 10 / 横 (10.5), y by 10 / 縦 (9.5), the corner as well.
        QVERIFY(std::abs(scaled[0].w - 285.5 * 10 / 10.5) < 0.01);
        QVERIFY(std::abs(scaled[0].h - 285.5 * 10 / 9.5) < 0.01);
        // The corner, 25 points from the origin on each axis, moves by 25 × (factor − 1): about
        // −1.19 in x and +1.32 in y.
        QVERIFY(std::abs((scaled[0].x - square[0].x) - 25 * (10 / 10.5 - 1)) < 0.01);
        QVERIFY(std::abs((scaled[0].y - square[0].y) - 25 * (10 / 9.5 - 1)) < 0.01);
    }

    // On a print queue the test print says which printer took it, as every print run does.
    void testPrintOnAQueueSaysWhereItWent() {
        const QString queue = qEnvironmentVariable("KESTROVA_CUPS_QUEUE");
        // The test runs only when a CUPS queue is named in the environment.
        if (queue.isEmpty()) QSKIP("no CUPS queue named in KESTROVA_CUPS_QUEUE");
        Fixture f;
        f.context.printers = PrinterChoice(PrinterChoice::Source::Installed);
        f.open();
        auto* list = f.combo("printerList");
        const int index = list->findText(queue);
        QVERIFY2(index >= 0, qPrintable(queue + QStringLiteral(" is not installed")));
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which only user interaction sends, so it is
        // emitted by hand for the dialog to take up the choice.
        emit list->activated(index);
        f.find<QPushButton>("testPrintButton")->click();
        // On a real queue no PDF file name is asked for.
        QVERIFY(f.files.requests().empty());
        const auto& told = f.messages.shown().back();
        QCOMPARE(told.caption, QStringLiteral("印刷の調整"));
        QCOMPARE(told.icon, MessageIcon::Information);
        QVERIFY2(told.text.startsWith(
                     QStringLiteral("プリンタ %1 に 1 ページを送りました。").arg(queue)),
                 qPrintable(told.text));
    }

    // A full disk: the user is told why, and the old files stay as they were.
    void fullDiskKeepsTheOldFilesAndSaysWhy() {
        Fixture f;
        const QString defaults = f.dir.filePath(QStringLiteral("system.dll"));
        const QString pdf = f.dir.filePath(QStringLiteral("square.pdf"));
        const QByteArray old = "old contents\r\n";
        for (const QString& path : {defaults, pdf}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        f.open();
        // Writes fail with no space left on the device until the override is reset with nullopt.
        // It is reset before the checks, so an early failure cannot leave it on.
        simulateFullDiskForTesting(0);
        f.messages.answerNext(MessageAnswer::Yes);
        f.find<QPushButton>("storeButton")->click();
        f.messages.answerNext(MessageAnswer::Yes);
        f.files.answerNext(pdf);
        f.find<QPushButton>("testPrintButton")->click();
        simulateFullDiskForTesting(std::nullopt);

        const auto& shown = f.messages.shown();
        // Four messages: the store question, the store failure, the print question and the save
        // failure.
        QCOMPARE(int(shown.size()), 4);
        QCOMPARE(shown[1].text,
                 QStringLiteral("初期設定ファイル system.dll に書き込めませんでした。"
                                "\nNo space left on device"));
        QCOMPARE(shown[1].icon, MessageIcon::Critical);
        QCOMPARE(shown[3].text,
                 pdf + QStringLiteral(" に保存できませんでした。\nNo space left on device"));
        QCOMPARE(shown[3].caption, QStringLiteral("印刷の調整"));
        for (const QString& path : {defaults, pdf}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), old);
        }
        // Only the two original files are left, hidden ones included, so the failed writes left no
        // temporary file behind.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"square.pdf", "system.dll"}));
    }

    void printerSettingsRefreshThePaper() {
        Fixture f;
        f.open();
        bool opened = false;
        // The timer fires inside the printer setup's modal loop. opened is true only when the
        // modal widget is not the format dialog itself.
        QTimer::singleShot(0, [&] {
            if (QWidget* setup = QApplication::activeModalWidget()) {
                opened = setup != f.window.get();
                static_cast<QDialog*>(setup)->accept();
            }
        });
        f.find<QPushButton>("printerSettingsButton")->click();
        QVERIFY(opened);
        QCOMPARE(f.find<QLabel>("paperLabel")->text(), QStringLiteral("A4 (210 x 297 mm)"));
        // The printer choice's page layout now maps back to code 9, A4.
        QCOMPARE(windowsPaperCode(f.context.printers.pageLayout().pageSize()), 9);
    }

    void paperNames_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("postcard") << 43 << QStringLiteral("はがき (100 x 148 mm)");
        // Codes without a name, here 0, 42 and 257, give 不明.
        QTest::newRow("zero") << 0 << QStringLiteral("不明");
        QTest::newRow("42") << 42 << QStringLiteral("不明");
        QTest::newRow("A4") << 9 << QStringLiteral("A4 (210 x 297 mm)");
        QTest::newRow("folio") << 14 << QStringLiteral("フォリオ  8 1/2 x 13 インチ");
        QTest::newRow("user") << 256 << QStringLiteral("ﾕｰｻﾞｰ定義ｻｲｽﾞ");
        QTest::newRow("driver's own") << 257 << QStringLiteral("不明");
    }
    void paperNames() {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(paperName(code), name);
    }

    void paperCodesFromQtSizes_data() {
        QTest::addColumn<QPageSize>("size");
        QTest::addColumn<int>("code");
        QTest::newRow("postcard") << QPageSize(QPageSize::Postcard) << 43;
        QTest::newRow("A4") << QPageSize(QPageSize::A4) << 9;
        QTest::newRow("JIS B4") << QPageSize(QPageSize::JisB4) << 12;
        // JIS B4 maps to 12, while ISO B4 maps to 42, a code that paperName above calls 不明.
        QTest::newRow("ISO B4") << QPageSize(QPageSize::B4) << 42;
        QTest::newRow("ANSI C") << QPageSize(QPageSize::AnsiC) << 24;
        QTest::newRow("Arch C") << QPageSize(QPageSize::ArchC) << 0;
        QTest::newRow("A0") << QPageSize(QPageSize::A0) << 0;
        // A size with no code gives 256, and a custom 100 × 148 mm size is matched by its
        // dimensions to the postcard, 43.
        QTest::newRow("own size") << QPageSize(QSizeF(100, 111), QPageSize::Millimeter) << 256;
        QTest::newRow("postcard by size")
            << QPageSize(QSizeF(100, 148), QPageSize::Millimeter) << 43;
        QTest::newRow("invalid") << QPageSize() << 0;
    }
    void paperCodesFromQtSizes() {
        QFETCH(QPageSize, size);
        QFETCH(int, code);
        QCOMPARE(windowsPaperCode(size), code);
    }

    void folderLabelsTakeEachOthersFolder() {
        Fixture f;
        const std::string sub = f.dir.path().toStdString() + "/surveys/";
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("surveys")));
        f.working().setText(42, sub);
        f.open();
        FolderLabel* survey = f.find<FolderLabel>("surveyFolderLabel");
        FolderLabel* templates = f.find<FolderLabel>("templateFolderLabel");
        // A drop counts only if both the enter and the drop events are accepted. The lambda
        // deletes the mime data afterwards, so each call needs a new object.
        auto drop = [](FolderLabel* target, QMimeData* data) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &dropped);
            const bool taken = enter.isAccepted() && dropped.isAccepted();
            delete data;
            return taken;
        };
        // A label refuses its own folder and foreign text, but takes the other label's folder.
        QVERIFY(!drop(survey, survey->dragData()));  // onto itself
        auto* foreign = new QMimeData;
        foreign->setText(QStringLiteral("/tmp/"));
        QVERIFY(!drop(templates, foreign));
        QCOMPARE(templates->folder(), str(f.context.programFolder));
        QVERIFY(drop(templates, survey->dragData()));
        QCOMPARE(templates->folder(), str(sub));
        f.window->accept();
        // OK writes the template folder into slot 43 of every stored sheet.
        for (const SurveySheet& s : f.ws().stored) QCOMPARE(s.sys.text(43), sub);
    }

    void browseOpensTheFolderPicker() {
        Fixture f;
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("data/2024")));
        const QString target = f.dir.filePath(QStringLiteral("data/2024"));
        f.open();
        QString caption;
        QString startedAt;
        // Queued before the click, because the picker runs its own modal loop.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<FolderPicker*>(QApplication::activeModalWidget());
            if (!picker) return;
            caption = picker->windowTitle();
            startedAt = picker->chosenFolder();
            picker->showFolder(target);
            picker->accept();
        });
        f.find<QPushButton>("templateFolderButton")->click();
        QCOMPARE(caption, QStringLiteral("様式ﾌｧｲﾙ認識ﾌｫﾙﾀﾞの選択"));
        QCOMPARE(startedAt, str(f.context.programFolder));
        // The chosen folder is stored with a trailing '/'.
        QCOMPARE(f.find<FolderLabel>("templateFolderLabel")->folder(), target + QLatin1Char('/'));
        // Cancel leaves the label alone.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<FolderPicker*>(QApplication::activeModalWidget());
            if (!picker) return;
            caption = picker->windowTitle();
            picker->showFolder(target);
            picker->reject();
        });
        f.find<QPushButton>("surveyFolderButton")->click();
        QCOMPARE(caption, QStringLiteral("測量ﾌｧｲﾙの初期ﾌｫﾙﾀﾞの選択"));
        QCOMPARE(f.find<FolderLabel>("surveyFolderLabel")->folder(), str(f.context.programFolder));
    }

    void folderPickerInPrintWindowMode() {
        Fixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("forms")));
        // Built on the workspace, the picker's accept writes slot 43 into the working table and
        // into every stored sheet.
        FolderPicker picker(f.ws(), nullptr);
        QCOMPARE(picker.objectName(), QStringLiteral("Form13"));
        QCOMPARE(picker.windowTitle(), QStringLiteral("ﾌｫﾙﾀﾞの選択"));
        QCOMPARE(picker.chosenFolder(), str(f.context.programFolder));
        picker.showFolder(f.dir.filePath(QStringLiteral("forms")));
        picker.accept();
        const std::string forms = f.dir.path().toStdString() + "/forms/";
        QCOMPARE(f.working().text(43), forms);
        for (const SurveySheet& s : f.ws().stored) QCOMPARE(s.sys.text(43), forms);
        // The root already ends with the separator.
        FolderPicker root(QStringLiteral("x"), QStringLiteral("/"), nullptr);
        // The root keeps a single separator and gets no second one.
        QCOMPARE(root.chosenFolder(), QStringLiteral("/"));
        // A folder that has gone opens at the nearest one that is still there.
        FolderPicker stale(QStringLiteral("x"), f.dir.filePath(QStringLiteral("forms/gone/deeper")),
                           nullptr);
        QCOMPARE(stale.chosenFolder(), str(forms));
    }
};

QTEST_MAIN(FormatDialogTest)
#include "format_dialog_test.moc"
