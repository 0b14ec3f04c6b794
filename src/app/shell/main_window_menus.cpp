// Menus, toolbar and the routing of their commands.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "app/common/toolbar_icons.h"
#include "app/designer/designer_window.h"
#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/print/print_window.h"
#include "app/settings/format_dialog.h"
#include "app/shell/main_window.h"

namespace kestrova::app {

namespace {

// Commands whose windows are not built yet stay visible but disabled.
bool availableNow(Command command) {
    switch (command) {
        case Command::Exit:
        case Command::PrinterSetup:
        case Command::Manual:
        case Command::ProfileView:
        case Command::New:
        case Command::Open:
        case Command::Save:
        case Command::SaveAll:
        case Command::SaveAs:
        case Command::Format:
        case Command::Print:
        case Command::ForestData:
        case Command::SurveyDetails:
        case Command::ExportWorkbook:
        // Editing; paste waits for the first copy.
        case Command::ToggleRadial:
        case Command::ConvertToTraverse:
        case Command::BackSight:
        case Command::IncreaseDecrease:
        case Command::CopyRows:
        case Command::InsertRows:
        case Command::DeleteRows:
        case Command::SplitSurvey:
        case Command::MakeTemplate:
        case Command::Planimeter:
        case Command::Help:
        case Command::HomePage:
        case Command::DesktopShortcut:
        case Command::Version:
        case Command::FitMap:
        case Command::OpenRecovery:
            return true;
        default:
            return false;
    }
}

}  // namespace

void MainWindow::buildMenusAndToolbar() {
    for (const CommandInfo& c : commandTable()) {
        auto* a = new QAction(c.caption, this);
        a->setObjectName(c.menuName);
        if (!c.shortcut.isEmpty()) a->setShortcut(QKeySequence(c.shortcut));
        a->setEnabled(availableNow(c.command));
        if (!c.glyph.isEmpty()) a->setIcon(toolbarIcon(c.key, c.glyph));
        actions_[indexOf(c.command)] = a;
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
                printerSetup();
            else
                menuAction->trigger();
        });
        if (!setUp) {
            connect(menuAction, &QAction::changed, b,
                    [b, menuAction] { b->setEnabled(menuAction->isEnabled()); });
        }
        toolbar_->addAction(b);
        toolButtons_[indexOf(*command)] = b;
    }
    toolButtons_[indexOf(Command::PasteRows)]->setIcon(toolbarIcon(
        commandInfo(Command::PasteRows).key, commandInfo(Command::PasteRows).glyph, true));

    connect(action(Command::Exit), &QAction::triggered, this, &MainWindow::close);
    connect(action(Command::New), &QAction::triggered, this, &MainWindow::newSheet);
    connect(action(Command::Open), &QAction::triggered, this, &MainWindow::openFile);
    connect(action(Command::OpenRecovery), &QAction::triggered, this,
            &MainWindow::openKeptRecovery);
    connect(action(Command::SaveAs), &QAction::triggered, this, &MainWindow::saveAs);
    connect(action(Command::Save), &QAction::triggered, this, &MainWindow::save);
    connect(action(Command::SaveAll), &QAction::triggered, this, &MainWindow::saveAll);
    connect(action(Command::PrinterSetup), &QAction::triggered, this, &MainWindow::printerSetup);
    connect(action(Command::Format), &QAction::triggered, this, &MainWindow::openFormatDialog);
    connect(action(Command::Print), &QAction::triggered, this, &MainWindow::openPrintWindow);
    connect(action(Command::SplitSurvey), &QAction::triggered, this, &MainWindow::splitSurvey);
    connect(action(Command::FitMap), &QAction::triggered, this, &MainWindow::onFitMap);
    connect(action(Command::MakeTemplate), &QAction::triggered, this,
            [this] { openDesigner(QString()); });
    connect(action(Command::Planimeter), &QAction::triggered, this, &MainWindow::openPlanimeter);
    // The manual item is offered while the manual exists; it and the hidden profile
    // view do nothing when chosen.
    connect(action(Command::ProfileView), &QAction::triggered, this, [] {});

    connectEditCommands();
    connectHistoryCommands();
    connectToolWindows();
    connectHelpCommands();
}

// 印刷: the stored sheets made current, the print window, then the working sheet takes
// the layout the window stored.
void MainWindow::openPrintWindow() {
    saveOnlyCopy();
    if (selectedView() != MapView::Closure) ws_.closureZoom = ws_.working.view.zoom;
    // The window's layout edits are saved with the surveys: one step for the opening.
    const EditSnapshot before = snapshotBeforeEdit(true);
    PrintWindow window(ctx_, this);
    window.exec();
    recordEdit(before, commandInfo(Command::Print).toolTip);
    entryBox_->setFocus();
}

// 様式の作成: the stored sheets made current for the overlay, then the designer; the map
// keeps its zoom and scroll position.
void MainWindow::openDesigner(const QString& templatePath) {
    saveOnlyCopy();
    DesignerWindow window(ctx_, this, templatePath);
    window.exec();
    entryBox_->setFocus();
}

void MainWindow::printerSetup() {
    ctx_.printers.editPageSetup(this);  // any outcome, a cancel included, is fine
}

// 書式: the hourglass while the dialog opens; OK redraws the map at the next focus.
void MainWindow::openFormatDialog() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FormatDialog dialog(ctx_, this);
    QApplication::restoreOverrideCursor();
    const EditSnapshot before = snapshotBeforeEdit(true);
    if (dialog.exec() == QDialog::Accepted) redrawOnFocus_ = true;
    recordEdit(before, commandInfo(Command::Format).toolTip);
    entryBox_->setFocus();
}

}  // namespace kestrova::app
