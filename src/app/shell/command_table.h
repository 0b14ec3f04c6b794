#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace kestrova::app {

// The main window's commands, in the order of the command table.
enum class Command {
    New,
    Open,
    Save,
    SaveAll,
    SaveAs,
    SaveAllSheetInfo,
    ExportWorkbook,
    PrinterSetup,
    Print,
    Exit,
    ToggleRadial,
    ConvertToTraverse,
    BackSight,
    IncreaseDecrease,
    SplitSurvey,
    CopyRows,
    PasteRows,
    InsertRows,
    DeleteRows,
    MakeTemplate,
    Planimeter,
    ForestData,
    Format,
    Help,
    Manual,
    HomePage,
    Version,
    SurveyDetails,
    DesktopShortcut,
    ProfileView,
    Undo,
    Redo,
    FitMap,
    OpenRecovery,
    Georeference,
    ExportGis,
    ImportLegs,
};
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::ImportLegs) + 1;
inline constexpr std::size_t indexOf(Command command) { return static_cast<std::size_t>(command); }

// One command of the main window: its toolbar key (empty when it has no button; the
// button is named "tb_" + key), tool tip, menu item name (the menu action's object
// name), caption and shortcut.
struct CommandInfo {
    Command command;
    QString key;
    QString toolTip;
    QString menuName;
    QString caption;
    QString shortcut;
    QString glyph;  // the characters drawn on the toolbar button
};

// Every command, in the order of the enum.
const std::vector<CommandInfo>& commandTable();
const CommandInfo& commandInfo(Command command);

// A menu entry: a command, or a separator where there is none. A hidden separator
// keeps its place in the menu without showing.
struct MenuEntry {
    std::optional<Command> command;
    bool hidden = false;
};

// Menus: title and entries in order.
struct MenuInfo {
    QString title;
    std::vector<MenuEntry> items;
};
const std::vector<MenuInfo>& menuLayout();

// Toolbar buttons in order; an empty entry is a gap.
const std::vector<std::optional<Command>>& toolbarLayout();

}  // namespace kestrova::app
