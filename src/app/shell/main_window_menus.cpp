// Menus, toolbar and the routing of their commands.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "app/common/toolbar_icons.h"
#include "app/shell/controllers/tool_window_controller.h"
#include "app/shell/main_window.h"

namespace kestrova::app {

namespace {

// Commands that start disabled: paste waits for the first copy, undo and redo for a
// step, and the sheet-info item has no command.
bool enabledAtStart(Command command) {
    switch (command) {
        case Command::PasteRows:
        case Command::Undo:
        case Command::Redo:
        case Command::SaveAllSheetInfo:
            return false;
        default:
            return true;
    }
}

}  // namespace

void MainWindow::buildMenusAndToolbar() {
    for (const CommandInfo& c : commandTable()) {
        auto* a = new QAction(c.caption, this);
        a->setObjectName(c.menuName);
        if (!c.shortcut.isEmpty()) a->setShortcut(QKeySequence(c.shortcut));
        a->setEnabled(enabledAtStart(c.command));
        if (!c.glyph.isEmpty()) a->setIcon(toolbarIcon(c.key, c.glyph));
        parts_.actions[indexOf(c.command)] = a;
    }
    // Hidden items: the set-up item (the toolbar button stays), the sheet-info item
    // with no command, and the profile view.
    action(Command::PrinterSetup)->setVisible(false);
    action(Command::SaveAllSheetInfo)->setVisible(false);
    action(Command::ProfileView)->setVisible(false);
    action(Command::ProfileView)->setEnabled(false);

    for (const MenuInfo& m : menuLayout()) {
        QMenu* menu = menuBar()->addMenu(m.title);
        for (const MenuEntry& item : m.items) {
            if (item.command)
                menu->addAction(action(*item.command));
            else
                menu->addSeparator()->setVisible(!item.hidden);
        }
        if (m.title == QStringLiteral("編集(&E)")) {
            editMenu_ = menu;
            editMenu_->setObjectName(QStringLiteral("IDM_CALC"));
        }
    }

    for (const std::optional<Command>& command : toolbarLayout()) {
        if (!command) {
            toolbar_->addSeparator();
            continue;
        }
        const CommandInfo& info = commandInfo(*command);
        // The button shares the menu item's command but keeps its own enabled state,
        // since the set-up item is hidden while its button works.
        const bool setUp = *command == Command::PrinterSetup;
        auto* b = new QAction(toolbarIcon(info.key, info.glyph), info.toolTip, this);
        b->setObjectName(QStringLiteral("tb_") + info.key);
        b->setToolTip(info.toolTip);
        QAction* menuAction = action(*command);
        b->setEnabled(setUp || menuAction->isEnabled());
        connect(b, &QAction::triggered, menuAction, [menuAction, setUp, this] {
            if (setUp)
                tools_->printerSetup();
            else
                menuAction->trigger();
        });
        if (!setUp) {
            connect(menuAction, &QAction::changed, b,
                    [b, menuAction] { b->setEnabled(menuAction->isEnabled()); });
        }
        toolbar_->addAction(b);
        parts_.toolButtons[indexOf(*command)] = b;
    }
    parts_.toolButtons[indexOf(Command::PasteRows)]->setIcon(toolbarIcon(
        commandInfo(Command::PasteRows).key, commandInfo(Command::PasteRows).glyph, true));
}

}  // namespace kestrova::app
