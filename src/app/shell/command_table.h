#pragma once

#include <QString>
#include <vector>

namespace kestrova::app {

// One command of the main window: its toolbar key (empty when it has no button),
// tool tip, menu item name, caption and shortcut.
struct CommandInfo {
    QString key;
    QString toolTip;
    QString menuName;
    QString caption;
    QString shortcut;
    QString glyph;  // the characters drawn on the toolbar button
};

// Every command in the order of the command table.
const std::vector<CommandInfo>& commandTable();
const CommandInfo* commandByMenuName(const QString& menuName);

// Menus: title and the menu item names in order; "-" is a separator.
struct MenuInfo {
    QString title;
    std::vector<QString> items;
};
const std::vector<MenuInfo>& menuLayout();

// Toolbar keys in button order; "|" is a gap.
const std::vector<QString>& toolbarLayout();

}  // namespace kestrova::app
