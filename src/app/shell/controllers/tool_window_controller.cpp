#include "app/shell/controllers/tool_window_controller.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>

#include "app/common/manual.h"
#include "app/designer/designer_window.h"
#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/export/workbook_progress_window.h"
#include "app/forest/forest_data_window.h"
#include "app/geo/georeference_dialog.h"
#include "app/geo/gis_export.h"
#include "app/planimeter/planimeter_window.h"
#include "app/print/print_window.h"
#include "app/settings/format_dialog.h"
#include "app/shell/controllers/command_support.h"
#include "app/shell/controllers/map_controller.h"
#include "app/shell/controllers/sheet_controller.h"
#include "app/shell/controllers/shell_parts.h"
#include "app/split/split_window.h"
#include "app/statistics/statistics_window.h"
#include "core/desktop/desktop_files.h"
#include "core/edit/split_survey.h"
#include "core/export/workbook_plan.h"
#include "core/export/workbook_writer.h"
#include "core/survey/program_settings.h"
#include "core/survey/statistics.h"

namespace kestrova::app {

namespace {

constexpr char kWorkbookFilter[] = "Excelﾌﾞｯｸ(*.xlsx)|*.xlsx|";

}  // namespace

ToolWindowController::ToolWindowController(ShellParts& parts, HistoryController& history,
                                           SheetController& sheets, MapController& map,
                                           QObject* parent)
    : QObject(parent), parts_(parts), history_(history), sheets_(sheets), map_(map) {}

void ToolWindowController::connectCommands() {
    auto wire = [this](Command command, void (ToolWindowController::*slot)()) {
        connect(parts_.action(command), &QAction::triggered, this, slot);
    };
    wire(Command::PrinterSetup, &ToolWindowController::printerSetup);
    wire(Command::Format, &ToolWindowController::openFormatDialog);
    wire(Command::Print, &ToolWindowController::openPrintWindow);
    wire(Command::SplitSurvey, &ToolWindowController::splitSurvey);
    connect(parts_.action(Command::MakeTemplate), &QAction::triggered, this,
            [this] { openDesigner(QString()); });
    wire(Command::Planimeter, &ToolWindowController::openPlanimeter);
    wire(Command::ForestData, &ToolWindowController::openForestData);
    wire(Command::SurveyDetails, &ToolWindowController::openSurveyDetails);
    wire(Command::ExportWorkbook, &ToolWindowController::exportWorkbook);
    wire(Command::Georeference, &ToolWindowController::openGeoreference);
    wire(Command::ExportGis, &ToolWindowController::exportGis);
    connect(parts_.action(Command::Help), &QAction::triggered, this,
            [this] { showManual(parts_.ctx, parts_.window); });
    // The manual item is only offered while "manual.pdf" is there, and does nothing.
    wire(Command::HomePage, &ToolWindowController::openHomePage);
    wire(Command::DesktopShortcut, &ToolWindowController::createDesktopShortcut);
    connect(parts_.action(Command::Version), &QAction::triggered, this, [this] {
        showVersionWindow(parts_.ctx, parts_.window);
        parts_.focusEntry();
    });
}

// 印刷: the stored sheets made current, the print window, then the working sheet takes
// the layout the window stored.
void ToolWindowController::openPrintWindow() {
    sheets_.saveOnlyCopy();
    Workspace& ws = parts_.ws;
    if (map_.selectedView() != MapView::Closure) ws.closureZoom = ws.working.view.zoom;
    // The window's layout edits are saved with the surveys: one step for the opening.
    const HistoryController::Snapshot before = history_.snapshot(true);
    PrintWindow window(parts_.ctx, parts_.window);
    window.exec();
    history_.record(before, commandInfo(Command::Print).toolTip);
    parts_.focusEntry();
}

// 様式の作成: the stored sheets made current for the overlay, then the designer; the map
// keeps its zoom and scroll position.
void ToolWindowController::openDesigner(const QString& templatePath) {
    sheets_.saveOnlyCopy();
    DesignerWindow window(parts_.ctx, parts_.window, templatePath);
    window.exec();
    parts_.focusEntry();
}

void ToolWindowController::printerSetup() {
    parts_.ctx.printers.editPageSetup(parts_.window);  // any outcome, a cancel included, is fine
}

// 書式: the hourglass while the dialog opens; OK redraws the map at the next focus.
void ToolWindowController::openFormatDialog() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FormatDialog dialog(parts_.ctx, parts_.window);
    QApplication::restoreOverrideCursor();
    const HistoryController::Snapshot before = history_.snapshot(true);
    if (dialog.exec() == QDialog::Accepted) map_.redrawAtNextFocus();
    history_.record(before, commandInfo(Command::Format).toolTip);
    parts_.focusEntry();
}

// 森林ﾃﾞｰﾀの登録: edits the working sheet's forest data and other sheets' stored copies.
void ToolWindowController::openForestData() {
    ForestDataWindow window(parts_.ctx, parts_.window);
    // The window writes the working sheet and copies into other sheets.
    const HistoryController::Snapshot before = history_.snapshot(true);
    window.exec();
    history_.record(before, commandInfo(Command::ForestData).toolTip);
    parts_.focusEntry();
}

// 測量詳細ﾃﾞｰﾀの表示: with live update off the held result may be older than the legs;
// the figures are taken from a fresh one, and the result boxes follow it.
void ToolWindowController::openSurveyDetails() {
    if (recomputeIfStale(parts_.ws)) map_.refreshResultBoxes();
    StatisticsWindow window(parts_.ws.working, parts_.ws.result, parts_.ctx.closureLimit,
                            parts_.window);
    // A picked hint shows its value in the grid and the entry box; nothing is changed.
    connect(&window, &StatisticsWindow::hintChosen, this, [this](int line, int col) {
        SurveyGrid* grid = parts_.grid;
        if (line < 1 || line > grid->rowCount()) return;
        grid->setCurrent({line, col});
        grid->keepCurrentVisible();
        parts_.entryBox->setText(grid->cellText(line, col));
        map_.markCurrentPoint();
    });
    if (window.blunderList()) {
        // Beside the grid rather than over it, so that a picked hint's value stays in sight.
        window.adjustSize();
        const QPoint corner = parts_.grid->mapToGlobal(QPoint(parts_.grid->width(), 0));
        const QScreen* screen = parts_.window->screen();
        if (screen && corner.x() + window.width() <= screen->availableGeometry().right())
            window.move(corner);
    }
    window.exec();
    parts_.focusEntry();
}

// 測量図の分断: the free-sheet search, then the split window over the main map.
void ToolWindowController::splitSurvey() {
    Workspace& ws = parts_.ws;
    if (!canStartSplit(ws.working)) return;
    FlagSpan span(ws.commandInProgress);
    const int cursorLine = parts_.grid->current().line;
    sheets_.saveOnlyCopy();
    const std::optional<int> freeSheet = freeSheetForSplit(ws);
    if (!freeSheet) {
        parts_.ctx.messages->tell(parts_.window, QString::fromUtf8(kNoFreeSheetText),
                                  QString::fromUtf8(kSplitCaption), MessageIcon::Warning);
        parts_.focusEntry();
        return;
    }
    SplitMapHooks hooks{[this] { map_.redrawInView(); },
                        [this](int s, int t) { map_.showSplitPreview(s, t); },
                        [this] { map_.hideSplitCut(); }};
    SplitWindow window(ws, *freeSheet, cursorLine, map_.selectedView() == MapView::Closure,
                       *parts_.ctx.messages, std::move(hooks), parts_.window);
    const HistoryController::Snapshot before = history_.snapshot(true);
    if (window.exec() == QDialog::Accepted) {
        history_.record(before, commandInfo(Command::SplitSurvey).toolTip);
        sheets_.refreshTabToolTips();  // the sheet written has no file name any more
        map_.redrawInView();
        parts_.ctx.messages->tell(parts_.window, QString::fromStdString(splitDoneText(*freeSheet)),
                                  QString::fromUtf8(kSplitCaption), MessageIcon::Information);
    }
    parts_.focusEntry();
}

// Excelへ出力: no spreadsheet program here takes an unsaved workbook the way Excel took
// one over automation, so the workbook is saved first, under a name the user picks, and
// the desktop opens that file.
void ToolWindowController::exportWorkbook() {
    Workspace& ws = parts_.ws;
    MessageService& messages = *parts_.ctx.messages;
    QWidget* owner = parts_.window;
    if (!canExportWorkbook(ws.working)) return;
    const Prompt question = workbookPrompt();
    if (messages.show(owner, QString::fromStdString(question.text),
                      QString::fromStdString(question.caption), MessageIcon::Exclamation,
                      MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // With live update off the held figures may be older than the legs.
    if (recomputeIfStale(ws)) map_.refreshResultBoxes();

    FileDialogRequest request;
    request.title = QString::fromUtf8(kWorkbookCaption);
    request.filter = QString::fromUtf8(kWorkbookFilter);
    const QString sheetFile = QString::fromStdString(ws.working.fileName);
    request.folder = sheetFile.isEmpty()
                         ? QString::fromStdString(readProgramSettings(ws.working.sys).surveyFolder)
                         : QFileInfo(sheetFile).absolutePath();
    request.fileName =
        QString::fromStdString(workbookFileName(ws.working.fileName, ws.activeSheet));
    QString path = parts_.ctx.fileDialogs->saveFile(owner, request);
    if (path.isEmpty()) {
        parts_.focusEntry();
        return;
    }
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    if (!confirmOverwrite(messages, owner, path)) {
        parts_.focusEntry();
        return;
    }

    const WorkbookPlan plan = planWorkbook(ws.working, ws.result);
    const std::string target = path.toStdString();
    WorkbookProgressWindow window(
        [&](const std::function<void(double)>& progress) {
            return writeWorkbook(target, plan, progress);
        },
        QString::fromStdString(parts_.ctx.programFolder + "kestmf.dll"), owner);
    window.exec();

    const QString caption = QString::fromUtf8(kWorkbookErrorCaption);
    if (!window.outcome()) {
        // Nothing half-written is left to open; the reason tells the user what to mend.
        messages.tell(owner,
                      QStringLiteral("%1 に保存できませんでした。\n%2")
                          .arg(path, QString::fromStdString(window.outcome().error)),
                      caption, MessageIcon::Exclamation);
    } else if (!parts_.ctx.documents->open(path)) {
        const QFileInfo saved(path);
        messages.tell(owner,
                      QStringLiteral("Excelファイル「%1」を次のフォルダに保存しました。\n%2\n\n"
                                     "このファイルを開くことのできる表計算ソフトが見つかりません。")
                          .arg(saved.fileName(), saved.absolutePath()),
                      caption, MessageIcon::Exclamation);
    }
    parts_.focusEntry();
}

// 位置情報の設定: the working sheet's place on the ground; OK (or clearing it) is one step,
// and the map's status follows it.
void ToolWindowController::openGeoreference() {
    Workspace& ws = parts_.ws;
    const int points = std::clamp(ws.working.rowCount, 1, kPointLimit);
    GeoreferenceDialog dialog(ws.working.georef, points, parts_.window);
    if (dialog.exec() == QDialog::Accepted) {
        const HistoryController::Snapshot before = history_.snapshot();
        ws.working.georef = dialog.georeference();
        history_.record(before, QStringLiteral("位置情報の設定"));
        if (recomputeIfStale(ws)) map_.refreshResultBoxes();
        map_.redrawInView();
    }
    parts_.focusEntry();
}

// GIS形式で出力…: the shown sheet as it stands, with its figures computed afresh.
void ToolWindowController::exportGis() {
    exportSheetToGis(parts_.ctx, parts_.window, parts_.ws.working, parts_.ws.activeSheet + 1);
    parts_.focusEntry();
}

// 森林ﾌﾟﾗﾆﾒｰﾀｰ: the stored sheets made current, then the planimeter as a window of its
// own over this one, which stays disabled until it closes.
void ToolWindowController::openPlanimeter() {
    if (planimeter_) return;
    QWidget* owner = parts_.window;
    sheets_.saveOnlyCopy();
    planimeterBefore_ = history_.snapshot();
    auto* window = new PlanimeterWindow(parts_.ctx);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->winId();
    if (window->windowHandle() && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
    planimeter_ = window;
    connect(window, &PlanimeterWindow::finished, this, &ToolWindowController::onPlanimeterFinished);
    // Minimized, the planimeter hands over: this window minimizes in its place and is
    // usable again until it is restored.
    connect(window, &PlanimeterWindow::handedOver, this, [owner] {
        owner->setEnabled(true);
        owner->showMinimized();
    });
    owner->setEnabled(false);
    window->show();
    window->activateWindow();
}

bool ToolWindowController::bringPlanimeterBack() {
    if (!planimeter_ || !planimeter_->handedBack()) return false;
    parts_.window->setEnabled(false);
    planimeter_->comeBack();
    return true;
}

// The active sheet shown again: after a transfer from its first line at 100 % in the
// measured map, else as it was; the figures are recomputed without the low-precision
// warning, which belongs to entries made in the grid.
void ToolWindowController::onPlanimeterFinished(bool transferred) {
    parts_.window->setEnabled(true);
    if (transferred) {
        sheets_.afterSheetRead();
        if (planimeterBefore_)
            history_.record(*planimeterBefore_, QStringLiteral("測量ﾃﾞｰﾀの移行"));
    } else {
        sheets_.saveOnlyCopy();
    }
    planimeterBefore_.reset();
    parts_.window->activateWindow();
    parts_.focusEntry();
}

void ToolWindowController::openHomePage() {
    const QString address = QStringLiteral(KESTROVA_HOME_PAGE);
    if (parts_.ctx.documents->openAddress(address)) return;
    parts_.ctx.messages->tell(parts_.window,
                              QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞを表示するﾌﾞﾗｳｻﾞが見つかりません。\n"
                                             "次のｱﾄﾞﾚｽをﾌﾞﾗｳｻﾞで開いてください。\n%1")
                                  .arg(address),
                              QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ"), MessageIcon::Exclamation);
}

// ｼｮｰﾄｶｯﾄの作成: a launcher "Kestrova" on the desktop, started in the program folder.
void ToolWindowController::createDesktopShortcut() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString caption = QStringLiteral("ｼｮｰﾄｶｯﾄの作成");
    WriteResult written = writeDesktopShortcut(
        desktop.toStdString(), QCoreApplication::applicationFilePath().toStdString(),
        parts_.ctx.programFolder);
    if (!written) {
        parts_.ctx.messages->tell(parts_.window,
                                  QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄを作成できませんでした。\n") +
                                      QString::fromStdString(written.error),
                                  caption, MessageIcon::Critical);
        return;
    }
    parts_.ctx.messages->tell(parts_.window, QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄを作成しました。"),
                              caption, MessageIcon::Exclamation);
}

}  // namespace kestrova::app
