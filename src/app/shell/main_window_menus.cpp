// Menus, toolbar and the routing of their commands.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>

#include "entry/entry_box.h"
#include "entry/survey_grid.h"
#include "settings/format_dialog.h"
#include "shell/command_table.h"
#include "shell/main_window.h"
#include "shell/toolbar_icons.h"

namespace kestrova::app {

namespace {

// Commands whose windows are not built yet stay visible but disabled.
bool availableNow(const QString& menuName) {
    static const QStringList ready = {"IDM_END",    "IDM_printer", "IDM_manual",    "IDM_JYUUDAN",
                                      "IDM_NEW",    "IDM_OPEN",    "IDM_RESAVE",    "IDM_ALLRESAVE",
                                      "IDM_SAVE",   "IDM_OPTION",
                                      // Editing; paste waits for the first copy.
                                      "IDM_HOUSYA", "IDM_zenshin", "IDM_GYAKUSI", "IDM_ZOUGEN",
                                      "IDM_copy", "IDM_SONYU", "IDM_SAKUJYO"};
    return ready.contains(menuName);
}

}  // namespace

void MainWindow::buildMenusAndToolbar() {
    for (const CommandInfo& c : commandTable()) {
        auto* a = new QAction(c.caption, this);
        a->setObjectName(c.menuName);
        if (!c.shortcut.isEmpty()) a->setShortcut(QKeySequence(c.shortcut));
        a->setEnabled(availableNow(c.menuName));
        if (!c.glyph.isEmpty()) a->setIcon(commandIcon(c.glyph));
        actions_.insert(c.menuName, a);
    }
    // Hidden items: the set-up item (the toolbar button stays), the sheet-info item
    // with no command, and the profile view.
    actions_["IDM_printer"]->setVisible(false);
    actions_["IDM_ALLSHEET"]->setVisible(false);
    actions_["IDM_JYUUDAN"]->setVisible(false);
    actions_["IDM_JYUUDAN"]->setEnabled(false);

    for (const MenuInfo& m : menuLayout()) {
        QMenu* menu = menuBar()->addMenu(m.title);
        for (const QString& item : m.items) {
            if (item == "-") {
                menu->addSeparator();
            } else if (item == "-hidden") {
                menu->addSeparator()->setVisible(false);
            } else {
                menu->addAction(actions_[item]);
            }
        }
        if (m.title == QStringLiteral("編集(&E)")) {
            editMenu_ = menu;
            editMenu_->setObjectName(QStringLiteral("IDM_CALC"));
        }
    }

    for (const QString& key : toolbarLayout()) {
        if (key == "|") {
            toolbar_->addSeparator();
            continue;
        }
        const CommandInfo* info = nullptr;
        for (const CommandInfo& c : commandTable())
            if (c.key == key) info = &c;
        if (!info) continue;
        // The button shares the menu item's command but keeps its own enabled state,
        // since the set-up item is hidden while its button works.
        auto* b = new QAction(commandIcon(info->glyph), info->toolTip, this);
        b->setObjectName(QStringLiteral("tb_") + key);
        b->setToolTip(info->toolTip);
        QAction* menuAction = actions_[info->menuName];
        b->setEnabled(key == "printer" ? true : menuAction->isEnabled());
        connect(b, &QAction::triggered, menuAction, [menuAction, key, this] {
            if (key == "printer")
                printerSetup();
            else
                menuAction->trigger();
        });
        if (key != "printer") {
            connect(menuAction, &QAction::changed, b,
                    [b, menuAction] { b->setEnabled(menuAction->isEnabled()); });
        }
        toolbar_->addAction(b);
        toolButtons_.insert(key, b);
    }
    toolButtons_["harituke"]->setIcon(commandIcon("貼", true));

    connect(actions_["IDM_END"], &QAction::triggered, this, &MainWindow::close);
    connect(actions_["IDM_NEW"], &QAction::triggered, this, &MainWindow::newSheet);
    connect(actions_["IDM_OPEN"], &QAction::triggered, this, &MainWindow::openFile);
    connect(actions_["IDM_SAVE"], &QAction::triggered, this, &MainWindow::saveAs);
    connect(actions_["IDM_RESAVE"], &QAction::triggered, this, &MainWindow::save);
    connect(actions_["IDM_ALLRESAVE"], &QAction::triggered, this, &MainWindow::saveAll);
    connect(actions_["IDM_printer"], &QAction::triggered, this, &MainWindow::printerSetup);
    connect(actions_["IDM_OPTION"], &QAction::triggered, this, &MainWindow::openFormatDialog);
    // The manual item is offered while the manual exists; choosing it does nothing.
    connect(actions_["IDM_JYUUDAN"], &QAction::triggered, this, [] {});

    connectEditCommands();
}

void MainWindow::printerSetup() {
    ctx_.printers.editPageSetup(this);  // any outcome, a cancel included, is fine
}

// 書式: the hourglass while the dialog opens; OK redraws the map at the next focus.
void MainWindow::openFormatDialog() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FormatDialog dialog(ctx_, this);
    QApplication::restoreOverrideCursor();
    if (dialog.exec() == QDialog::Accepted) redrawOnFocus_ = true;
    text1_->setFocus();
}

}  // namespace kestrova::app
