// Excelへ出力: the working sheet as a spreadsheet workbook, saved and then opened.
#include <QAction>
#include <QFileInfo>

#include "app/entry/entry_box.h"
#include "app/export/workbook_progress_window.h"
#include "app/shell/main_window.h"
#include "core/export/workbook_plan.h"
#include "core/export/workbook_writer.h"
#include "core/survey/program_settings.h"
#include "core/survey/statistics.h"

namespace kestrova::app {

namespace {

constexpr char kWorkbookFilter[] = "Excelﾌﾞｯｸ(*.xlsx)|*.xlsx|";

}  // namespace

// No spreadsheet program here takes an unsaved workbook the way Excel took one over
// automation, so the workbook is saved first, under a name the user picks, and the
// desktop opens that file.
void MainWindow::exportWorkbook() {
    if (!canExportWorkbook(ws_.working)) return;
    const Prompt question = workbookPrompt();
    if (ctx_.messages->show(this, QString::fromStdString(question.text),
                            QString::fromStdString(question.caption), MessageIcon::Exclamation,
                            MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // With live update off the held figures may be older than the legs.
    if (recomputeIfStale(ws_)) refreshResultBoxes();

    FileDialogRequest request;
    request.title = QString::fromUtf8(kWorkbookCaption);
    request.filter = QString::fromUtf8(kWorkbookFilter);
    const QString sheetFile = QString::fromStdString(ws_.working.fileName);
    request.folder = sheetFile.isEmpty()
                         ? QString::fromStdString(readProgramSettings(ws_.working.sys).surveyFolder)
                         : QFileInfo(sheetFile).absolutePath();
    request.fileName =
        QString::fromStdString(workbookFileName(ws_.working.fileName, ws_.activeSheet));
    QString path = ctx_.fileDialogs->saveFile(this, request);
    if (path.isEmpty()) {
        entryBox_->setFocus();
        return;
    }
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    if (!confirmOverwrite(path)) {
        entryBox_->setFocus();
        return;
    }

    const WorkbookPlan plan = planWorkbook(ws_.working, ws_.result);
    const std::string target = path.toStdString();
    WorkbookProgressWindow window(
        [&](const std::function<void(double)>& progress) {
            return writeWorkbook(target, plan, progress);
        },
        QString::fromStdString(ctx_.programFolder + "kestmf.dll"), this);
    window.exec();

    const QString caption = QString::fromUtf8(kWorkbookErrorCaption);
    if (!window.outcome()) {
        // Nothing half-written is left to open; the reason tells the user what to mend.
        ctx_.messages->tell(this,
                            QStringLiteral("%1 に保存できませんでした。\n%2")
                                .arg(path, QString::fromStdString(window.outcome().error)),
                            caption, MessageIcon::Exclamation);
    } else if (!ctx_.documents->open(path)) {
        const QFileInfo saved(path);
        ctx_.messages->tell(
            this,
            QStringLiteral("Excelファイル「%1」を次のフォルダに保存しました。\n%2\n\n"
                           "このファイルを開くことのできる表計算ソフトが見つかりません。")
                .arg(saved.fileName(), saved.absolutePath()),
            caption, MessageIcon::Exclamation);
    }
    entryBox_->setFocus();
}

}  // namespace kestrova::app
