// The planimeter's menu commands: the scale and tilt settings, the selection, the
// background picture and the transfer into the active sheet, and the closing question.
#include <QCloseEvent>
#include <QColor>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QScrollBar>

#include "app/common/app_context.h"
#include "app/common/file_dialog_service.h"
#include "app/common/placement_keeper.h"
#include "app/planimeter/planimeter_canvas.h"
#include "app/planimeter/planimeter_window.h"
#include "core/planimeter/image_memory.h"
#include "core/survey/program_settings.h"

namespace kestrova::app {

namespace {

// The last picture chosen in this run, for the next dialog.
QString& backgroundPath() {
    // A function-local static that lasts for the process; it stays empty until the first
    // background loads successfully.
    static QString path;
    return path;
}

// Why the reader gave up, as the user reads it, with the reader's own words after it.
QString unreadableReason(const QImageReader& reader) {
    QString reason;
    switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            reason = QStringLiteral("ファイルが見つかりません");
            break;
        case QImageReader::DeviceError:
            reason = QStringLiteral("ファイルを読めません");
            break;
        case QImageReader::UnsupportedFormatError:
            reason = QStringLiteral("対応していない形式か、画像ではありません");
            break;
        case QImageReader::InvalidDataError:
            reason = QStringLiteral("画像のデータが壊れているか、途中で切れています");
            break;
        // Any other error code, such as an unknown error, falls through to this message.
        default:
            reason = QStringLiteral("画像を展開できません（メモリー不足の場合があります）");
            break;
    }
    const QString detail = reader.errorString();
    // The reader's own text is appended in parentheses only when it gives one.
    if (!detail.isEmpty()) reason += QStringLiteral("（%1）").arg(detail);
    return reason;
}

}  // namespace

// ---- Menu commands ----

void PlanimeterWindow::startScaleSetting() {
    // Ignored unless the session is idle. showPanels and updateCommands then show the new state
    // and grey out the other commands.
    if (session_.state() != PlanimeterState::Idle) return;
    session_.startScaleSetting();
    showPanels();
    updateCommands();
}

void PlanimeterWindow::startTiltSetting() {
    if (session_.state() != PlanimeterState::Idle) return;
    session_.startTiltSetting();
    showPanels();
    updateCommands();
}

void PlanimeterWindow::chooseSelectionColour() {
    // chooseColour is the hook set in the window's constructor; it gives no value when the dialog
    // is cancelled.
    const auto colour = chooseColour(this, canvas_->selectionColour());
    if (colour) canvas_->setSelectionColour(*colour);
}

void PlanimeterWindow::clearSelection() {
    session_.clearSelection();
    canvas_->setRubberBand(std::nullopt);
    // With a background the scroll position is kept. Without one the bars go back to 0 with their
    // signals blocked; the canvas is then moved by the layoutScrollBars that fitCanvas runs.
    if (!canvas_->hasBackground()) {
        const QSignalBlocker bx(horizontalBar_);
        const QSignalBlocker by(verticalBar_);
        horizontalBar_->setValue(0);
        verticalBar_->setValue(0);
    }
    resetPointList();
    fitCanvas();
    canvas_->redrawFigure();
    panels_[1]->setText(QStringLiteral(" 方位角： 0.00 度"));
    panels_[2]->setText(QStringLiteral(" 水平距離： 0.00 ｍ"));
    showPanels();
    updateCommands();
}

void PlanimeterWindow::insertBackground() {
    if (session_.state() != PlanimeterState::Idle) return;
    FileDialogRequest request;
    request.title = QStringLiteral("背景の挿入");
    request.filter = QStringLiteral(
        "画像ﾌｧｲﾙ(*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff)|*.bmp *.png *.jpg *.jpeg *.gif "
        "*.tif *.tiff|ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp|");
    // The dialog opens at the last picture chosen; before any picture it opens at the survey
    // folder from the program settings.
    if (!backgroundPath().isEmpty()) {
        const QFileInfo last(backgroundPath());
        request.folder = last.absolutePath() + QLatin1Char('/');
        request.fileName = last.fileName();
    } else {
        request.folder =
            QString::fromStdString(readProgramSettings(ctx_.workspace.working.sys).surveyFolder);
    }
    const QString path = ctx_.fileDialogs->openFile(this, request);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // The path is remembered only when the picture actually loaded.
    if (loadBackground(path)) backgroundPath() = path;
}

bool PlanimeterWindow::loadBackground(const QString& path) {
    // The memory this process can really get (its address-space limit, its cgroup, what
    // the machine has free), not the machine's size.
    QImageReader::setAllocationLimit(imageAllocationLimitMb(currentMemoryFigures()));
    QImageReader reader(path);
    const QSize size = reader.size();
    // Four bytes a pixel at most once decoded; over the limit the reader would fail
    // with nothing said, so the user is told why.
    if (size.isValid() && double(size.width()) * double(size.height()) * 4.0 >
                              double(QImageReader::allocationLimit()) * 1024.0 * 1024.0) {
        ctx_.messages->tell(
            this,
            QStringLiteral("画像が大きすぎるため背景に使えません。（%1 × %2 ﾋﾟｸｾﾙ）")
                .arg(size.width())
                .arg(size.height()),
            QStringLiteral("背景の挿入"), MessageIcon::Exclamation);
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        ctx_.messages->tell(
            this, QStringLiteral("画像を読み込めません: %1").arg(unreadableReason(reader)),
            QStringLiteral("背景の挿入"), MessageIcon::Exclamation);
        return false;
    }

    // The bars go back to 0 without calling onScroll, so the new scan shows from its top-left
    // corner once fitCanvas lays out the bars.
    const QSignalBlocker bx(horizontalBar_);
    const QSignalBlocker by(verticalBar_);
    horizontalBar_->setValue(0);
    verticalBar_->setValue(0);
    canvas_->setBackground(std::move(image));
    fitCanvas();
    updateCommands();
    return true;
}

void PlanimeterWindow::removeBackground() {
    if (!canvas_->hasBackground()) return;
    canvas_->clearBackground();
    // A closed figure keeps the canvas at its present size, because fitCanvas keeps the size while
    // points exist. Otherwise the size is set to 0 x 0, so fitCanvas shrinks the canvas back to
    // the container.
    if (!session_.closed()) {
        const QSignalBlocker bx(horizontalBar_);
        const QSignalBlocker by(verticalBar_);
        horizontalBar_->setValue(0);
        verticalBar_->setValue(0);
        canvas_->setSizeTwips(0, 0);
    }
    fitCanvas();
    canvas_->redrawFigure();
    updateCommands();
}

void PlanimeterWindow::transferToSheet() {
    if (!session_.closed()) return;
    const Prompt question = transferPrompt(ctx_.workspace);
    if (ctx_.messages->ask(this, QString::fromStdString(question.text),
                           QString::fromStdString(question.caption)) != MessageAnswer::Yes)
        return;
    transferToActiveSheet(session_, ctx_.workspace);
    // Set before close(), so closeEvent skips the closing question and reports true through
    // finished().
    transferred_ = true;
    close();
}

void PlanimeterWindow::closeEvent(QCloseEvent* event) {
    // Once a close has gone through, later close events return at once, so the placement is saved
    // and finished() is emitted only once.
    if (closing_) return;
    if (!transferred_) {
        const Prompt question = planimeterClosePrompt();
        if (ctx_.messages->ask(this, QString::fromStdString(question.text),
                               QString::fromStdString(question.caption)) != MessageAnswer::Yes) {
            // A "No" answer ignores the event, and the window stays open.
            event->ignore();
            return;
        }
    }
    closing_ = true;
    if (placement_) placement_->record();
    // The placement is always recorded, but it is written to the settings files only when the
    // context allows it.
    if (ctx_.writeSettingsFiles) saveWindowPlacement(ctx_.placement, ctx_.programFolder);
    event->accept();
    emit finished(transferred_);
}

}  // namespace kestrova::app
