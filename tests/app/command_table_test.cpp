/*
 * Checks the command table against the command enum, the menu and toolbar layouts, and the main
 * window's actions. Each slot runs on its own under QtTest, after initTestCase has installed the
 * font substitutions. Uniqueness is checked with sets filled while walking the table. Reachability
 * is checked with counts indexed by each command's place in the enum.
 */
#include "app/shell/command_table.h"

#include <QAction>
#include <QMenuBar>
#include <QSet>
#include <QtTest>

#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

class CommandTableTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    // commandInfo looks a command up by its place: the table must follow the enum.
    void tableFollowsTheEnum() {
        const auto& table = commandTable();
        // Entry i must hold the command whose index is i, and commandInfo must hand back that very
        // entry (addresses compared), not an equal one.
        QCOMPARE(table.size(), kCommandCount);
        for (std::size_t i = 0; i < table.size(); ++i) {
            QCOMPARE(indexOf(table[i].command), i);
            QCOMPARE(&commandInfo(table[i].command), &table[i]);
        }
    }

    void menuNamesAndToolbarKeysAreUnique() {
        QSet<QString> menuNames;
        QSet<QString> keys;
        for (const CommandInfo& c : commandTable()) {
            QVERIFY2(!menuNames.contains(c.menuName), qPrintable(c.menuName));
            menuNames.insert(c.menuName);
            // A command without a key has no toolbar button, so empty keys are skipped instead of
            // clashing with one another.
            if (c.key.isEmpty()) continue;
            QVERIFY2(!keys.contains(c.key), qPrintable(c.key));
            keys.insert(c.key);
        }
    }

    // Alt and a letter must reach one item: a letter shared in a menu only moves between them.
    void accessKeysAreUniqueInEachMenu() {
        auto key = [](const QString& caption) {
            const qsizetype at = caption.indexOf(QLatin1Char('&'));
            // The access key is the character after the first '&', upper-cased so that "&a" and
            // "&A" clash. A caption without '&' gives a null QChar.
            return at < 0 ? QChar() : caption.at(at + 1).toUpper();
        };
        QSet<QChar> titles;
        for (const MenuInfo& m : menuLayout()) {
            QVERIFY2(!titles.contains(key(m.title)), qPrintable(m.title));
            // Menu titles share one set across all menus, while item keys are compared only within
            // their own menu.
            titles.insert(key(m.title));
            QSet<QChar> items;
            for (const MenuEntry& e : m.items) {
                // Entries without a command take no key.
                if (!e.command) continue;
                const QString caption = commandInfo(*e.command).caption;
                QVERIFY2(!key(caption).isNull(), qPrintable(caption));
                QVERIFY2(!items.contains(key(caption)), qPrintable(caption));
                items.insert(key(caption));
            }
        }
    }

    // Every command sits in one menu once; every command with a key has one button.
    void everyCommandIsReachable() {
        // A command listed in two menus counts 2 and fails. One with a key but no button counts 0
        // and fails too.
        std::vector<int> inMenus(kCommandCount, 0);
        for (const MenuInfo& m : menuLayout())
            for (const MenuEntry& e : m.items)
                if (e.command) ++inMenus[indexOf(*e.command)];
        std::vector<int> onToolbar(kCommandCount, 0);
        for (const auto& b : toolbarLayout())
            if (b) ++onToolbar[indexOf(*b)];
        for (const CommandInfo& c : commandTable()) {
            QVERIFY2(inMenus[indexOf(c.command)] == 1, qPrintable(c.menuName));
            QVERIFY2(onToolbar[indexOf(c.command)] == (c.key.isEmpty() ? 0 : 1),
                     qPrintable(c.menuName));
        }
    }

    // Tests and scripts find the menu items and buttons by the program's names.
    void windowNamesItsActionsAsTheTableDoes() {
        Fixture f;
        for (const CommandInfo& c : commandTable()) {
            QAction* a = f.window->action(c.command);
            QVERIFY2(a, qPrintable(c.menuName));
            QCOMPARE(a->objectName(), c.menuName);
            QCOMPARE(f.window->findChild<QAction*>(c.menuName), a);
            // Buttons are found by "tb_" followed by the command's key.
            if (!c.key.isEmpty())
                QVERIFY2(f.window->findChild<QAction*>(QStringLiteral("tb_") + c.key),
                         qPrintable(c.key));
        }
    }
};

QTEST_MAIN(CommandTableTest)
#include "command_table_test.moc"
