// The template designer's files, test print, printer properties, opening and closing.
#include <QEvent>
#include <QFileInfo>

#include "app/common/app_context.h"
#include "app/common/print_runner.h"
#include "app/designer/designer_text.h"
#include "app/designer/designer_window.h"
#include "core/survey/program_settings.h"
#include "core/template/draw_template.h"
#include "core/template/template_file.h"

namespace kestrova::app {

namespace {

const QString kFilter = QStringLiteral("様式ﾌｧｲﾙ(*.syk)|*.syk|");
const QString kReadErrorText = QStringLiteral(
    "ファイルを正しく読み込まれませんでした。ファイルが壊れている可能性があります。");

}  // namespace

// ---------------------------------------------------------------------------------
// Files

void DesignerWindow::updateCaption() { setWindowTitle(q(designerCaption(d_.tmpl.path))); }

// Returns the folder holding the template's own file when it has a path. Otherwise it returns the
// template folder named in the program settings, which are read from the working sys table on
// every call.
QString DesignerWindow::startFolder() const {
    if (!d_.tmpl.path.empty())
        return QFileInfo(QString::fromStdString(d_.tmpl.path)).absolutePath();
    return QString::fromStdString(
        readProgramSettings(context_.workspace.working.sys).templateFolder);
}

// A template with no drawn items is cleared without a question. Otherwise only a Yes answer lets
// the caller go on; any other answer stops it.
bool DesignerWindow::askToClear(const QString& caption) {
    if (!templateHasDrawnItems(d_.tmpl)) return true;
    return context_.messages->ask(this, q(kClearTemplateText), caption) == MessageAnswer::Yes;
}

// The zoom is closed before the question. Once the user agrees, overlay_ is turned off while the
// template is reset, and restoreOverlayFromButton runs last, after item 1 has been loaded into the
// panel.
void DesignerWindow::newTemplate() {
    closeZoom();
    if (!askToClear(QStringLiteral("新規作成"))) return;
    overlay_ = false;
    d_.currentItem = 1;
    resetTemplate(d_.tmpl);
    // With the path cleared, the caption shows no file, and saveTemplateOver goes through Save As
    // instead of writing anywhere.
    d_.tmpl.path.clear();
    updateCaption();
    loadItem();
    restoreOverlayFromButton();
}

// Both outcomes end with item 1 current, the caption refreshed and the item loaded. A failed read
// leaves a default Template with an empty path, so a later overwrite asks for a new name rather
// than writing over the unreadable file.
void DesignerWindow::loadFrom(const QString& path) {
    d_.currentItem = 1;
    ReadResult<Template> read = loadTemplate(path.toStdString());
    if (read) {
        d_.tmpl = std::move(*read.value);
        // The template is stored under the path it was opened from, whatever path the read value
        // carried.
        d_.tmpl.path = path.toStdString();
    } else {
        d_.tmpl = Template{};
        context_.messages->tell(this, kReadErrorText, QStringLiteral("読み込みエラー"),
                                MessageIcon::Warning);
    }
    updateCaption();
    loadItem();
}

// Declining the question still refreshes the panel and the caption before returning. Cancelling
// the file dialog returns an empty path: nothing is loaded, but overlay_ is still cleared and then
// restored from the button.
void DesignerWindow::openTemplate() {
    closeZoom();
    if (!askToClear(QStringLiteral("開く"))) {
        refreshPanel();
        updateCaption();
        return;
    }
    // The dialog is offered only the file name of the current template, and an empty name for one
    // never saved.
    const QString fileName = d_.tmpl.path.empty()
                                 ? QString()
                                 : QFileInfo(QString::fromStdString(d_.tmpl.path)).fileName();
    const QString path = context_.fileDialogs->openFile(
        this, {QStringLiteral("ファイルを開く"), kFilter, startFolder(), fileName});
    overlay_ = false;
    if (!path.isEmpty()) loadFrom(path);
    restoreOverlayFromButton();
}

// Returns true only when saveTemplate succeeds. On failure the path and the system's error text
// are shown, and false tells the callers to keep the old path and caption.
bool DesignerWindow::writeTo(const QString& path) {
    const WriteResult written = saveTemplate(d_.tmpl, path.toStdString());
    if (written) return true;
    // The system's reason tells the user what to mend; the template stays as it was.
    context_.messages->tell(this,
                            QStringLiteral("%1 に保存できませんでした。\n%2")
                                .arg(path, QString::fromStdString(written.error)),
                            QStringLiteral("保存エラー"), MessageIcon::Warning);
    return false;
}

// The template's path and caption change only after a write that succeeded. Cancelling the dialog,
// declining the overwrite or a failed write all leave them as they were.
void DesignerWindow::saveTemplateAs() {
    closeZoom();
    const QString fileName = d_.tmpl.path.empty()
                                 ? QString()
                                 : QFileInfo(QString::fromStdString(d_.tmpl.path)).fileName();
    QString path = context_.fileDialogs->saveFile(
        this, {QStringLiteral("名前を付けて保存"), kFilter, startFolder(), fileName});
    if (path.isEmpty()) return;
    // A name with no suffix gets one: "plan" becomes "plan.syk", while "plan.txt" is kept as it
    // is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".syk");
    if (QFileInfo::exists(path) &&
        context_.messages->ask(
            this, QStringLiteral("すでに同じファイルが存在します。\n上書き保存しますか？"),
            QStringLiteral("ファイルの上書き確認")) != MessageAnswer::Yes)
        return;
    if (!writeTo(path)) return;
    d_.tmpl.path = path.toStdString();
    updateCaption();
}

// No completion message is shown when the template has no path: Save As is used, and it shows
// none.
void DesignerWindow::saveTemplateOver() {
    closeZoom();
    if (d_.tmpl.path.empty()) {
        saveTemplateAs();
        return;
    }
    const QString path = QString::fromStdString(d_.tmpl.path);
    if (!writeTo(path)) return;
    updateCaption();
    context_.messages->tell(this, path + QStringLiteral(" に上書き保存しました    "),
                            QStringLiteral("上書き保存"), MessageIcon::Information);
}

// Only a Yes answer prints. The job's callback draws the current template on the surface it is
// handed, using the working sys table and a line width of 2, so a later change to d_.tmpl shows in
// the print.
void DesignerWindow::testPrint() {
    closeZoom();
    if (context_.messages->ask(this, q(kTestPrintText), QStringLiteral("印刷")) !=
        MessageAnswer::Yes)
        return;
    runPrintJob(context_, this, {QStringLiteral("様式"), startFolder(), QStringLiteral("印刷")},
                [this](DrawSurface& surface, const QPageLayout&) {
                    TemplateDrawOptions options;
                    options.sysTable = &context_.workspace.working.sys;
                    options.lineWidth = 2;
                    drawTemplate(surface, d_.tmpl, options);
                });
}

// ---------------------------------------------------------------------------------
// Printer

void DesignerWindow::onPrinterProperties() {
    // The preview is resized before it is redrawn, so it follows any paper size chosen in the page
    // setup.
    closeZoom();
    context_.printers.editPageSetup(this);
    sizePreview();
    redraw();
}

// ---------------------------------------------------------------------------------
// Opening and closing

void DesignerWindow::showEvent(QShowEvent* event) {
    // The base class handles the show first. The flag is set before loading so that the start path
    // is read only on the first show, even when that path is empty or its read fails.
    QDialog::showEvent(event);
    if (startPathLoaded_) return;
    startPathLoaded_ = true;
    if (!startPath_.isEmpty()) loadFrom(startPath_);
}

bool DesignerWindow::event(QEvent* event) {
    // The printer's paper may have changed elsewhere while the window was in the back.
    if (event->type() == QEvent::WindowActivate) {
        // The preview is resized on every activation, but it is redrawn only while no zoom window
        // is open.
        sizePreview();
        if (!zoom_) redraw();
    }
    return QDialog::event(event);
}

// A template that templateAsksBeforeClose rejects closes without a question. Any answer other than
// Yes returns with the template, its path and the window untouched.
void DesignerWindow::finish() {
    closeZoom();
    // The path is forgotten only once the close is confirmed: declining keeps 上書保存.
    if (templateAsksBeforeClose(d_.tmpl) &&
        context_.messages->ask(this, q(kCloseDesignerText), q(kCloseDesignerCaption)) !=
            MessageAnswer::Yes)
        return;
    d_.tmpl.path.clear();
    // This flag lets reject pass straight to QDialog::reject from now on, so the question is not
    // asked twice.
    confirmedClose_ = true;
    QDialog::reject();
}

// Escape and the close box arrive here, so they go through the same confirmation as finish. finish
// calls QDialog::reject directly, so this method does not run again.
void DesignerWindow::reject() {
    if (confirmedClose_) {
        QDialog::reject();
        return;
    }
    finish();
}

}  // namespace kestrova::app
