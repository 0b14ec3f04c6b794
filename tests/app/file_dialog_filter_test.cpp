/*
 * Checks, one table row at a time, that qtFilterFrom turns the program's name|patterns|... filter
 * text into Qt's form, with filters joined by ";;" and each filter's patterns shown once, inside
 * the parentheses after its name.
 */
#include <QtTest>

#include "app/common/file_dialog_service.h"

using kestrova::app::qtFilterFrom;

class FileDialogFilterTest : public QObject {
    Q_OBJECT

private slots:
    // The program writes filters as name|patterns pairs; Qt shows the name and reads the
    // patterns from its parentheses.
    void eachPatternShowsOnce_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("qt");
        QTest::newRow("survey") << QStringLiteral("測量ﾌｧｲﾙ(*.kes)|*.kes|")
                                << QStringLiteral("測量ﾌｧｲﾙ(*.kes)");
        QTest::newRow("two") << QStringLiteral("測量ﾌｧｲﾙ(*.kes)|*.kes|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|")
                             << QStringLiteral("測量ﾌｧｲﾙ(*.kes);;ﾃｷｽﾄﾌｧｲﾙ(*.txt)");
        // The text inside the name's parentheses is replaced by the pattern field, so Qt reads the
        // space-separated patterns and not the semicolon list written in the name.
        QTest::newRow("listed with semicolons")
            << QStringLiteral(
                   "画像ﾌｧｲﾙ(*.bmp;*.png;*.jpg)|*.bmp *.png *.jpg|ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp|")
            << QStringLiteral("画像ﾌｧｲﾙ(*.bmp *.png *.jpg);;ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)");
        // A name with no parentheses gets the patterns added after it, after a space and inside
        // parentheses.
        QTest::newRow("no parentheses")
            << QStringLiteral("様式ﾌｧｲﾙ|*.syk|") << QStringLiteral("様式ﾌｧｲﾙ (*.syk)");
    }
    void eachPatternShowsOnce() {
        QFETCH(QString, program);
        QFETCH(QString, qt);
        QCOMPARE(qtFilterFrom(program), qt);
    }
};

QTEST_MAIN(FileDialogFilterTest)
#include "file_dialog_filter_test.moc"
