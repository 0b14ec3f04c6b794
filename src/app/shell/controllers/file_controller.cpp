/*
 * Carries out the file commands for the shell. Each command asks about unsaved work or confirms a
 * name, shows a dialog through the context's dialog service, and hands the reading or writing to
 * the core workspace commands. It then rebuilds the grid, map and tabs to match. New and Open take
 * a history snapshot of every sheet before changing the workspace and record it afterwards, and
 * each successful write calls markSaved so the history and recovery state follow the disk.
 * lastDialogName_ holds the last path chosen in a dialog and supplies the name offered when an
 * unnamed sheet is saved.
 */
#include "app/shell/controllers/file_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QSlider>
#include <QStringList>

#include "app/common/file_dialog_service.h"
#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/sheets/sheet_tabs.h"
#include "app/shell/controllers/command_support.h"
#include "app/shell/controllers/history_controller.h"
#include "app/shell/controllers/map_controller.h"
#include "app/shell/controllers/sheet_controller.h"
#include "app/shell/controllers/shell_parts.h"
#include "core/files/survey_files.h"
#include "core/survey/numbers.h"
#include "core/survey/program_settings.h"
#include "core/survey/sheet_switch.h"
#include "core/workspace/recovery.h"
#include "core/workspace/workspace_commands.h"

namespace kestrova::app {

namespace {

// Dialog filter as description|pattern pairs ending in a pipe; saveAs appends a text-file pair,
// and the trailing pipe keeps the two pairs apart.
const char* kSurveyFilter = "測量ﾌｧｲﾙ(*.kes)|*.kes|";

// Where a georeference sidecar is broken, in the user's words.
QString georefReadReason(const FileError& error) {
    // Each reported code maps to one sentence, and the line and field numbers come from the error
    // so the user can find the bad entry. Any other code falls through to the generic "may be
    // damaged" text below.
    switch (error.code) {
        case FileErrorCode::CannotOpen:
            return QStringLiteral("ファイルを開けません。");
        case FileErrorCode::NotARegularFile:
            return QStringLiteral("ファイルではありません。");
        case FileErrorCode::TooLarge:
            return QStringLiteral("ファイルが大きすぎます。");
        case FileErrorCode::BadEncoding:
            return QStringLiteral("位置情報ファイルの形式ではありません。");
        case FileErrorCode::TooFewFields:
            return QStringLiteral("%1 行目に足りない項目があります。").arg(error.line);
        case FileErrorCode::BadValue:
            return QStringLiteral("%1 行目の %2 番目の項目が正しくありません。")
                .arg(error.line)
                .arg(error.field);
        default:
            break;
    }
    return QStringLiteral("ファイルが壊れている可能性があります。");
}

}  // namespace

// Holds references only, so the parts and the three sibling controllers must outlive this
// controller.
FileController::FileController(ShellParts& parts, HistoryController& history,
                               SheetController& sheets, MapController& map, QObject* parent)
    : QObject(parent), parts_(parts), history_(history), sheets_(sheets), map_(map) {}

// The dialog starts at the active sheet's file, or in the survey folder.
FileDialogRequest FileController::fileRequest(const QString& title, const QString& filter) const {
    const Workspace& ws = parts_.ws;
    FileDialogRequest r;
    r.title = title;
    r.filter = filter;
    // The active sheet's stored entry supplies the starting name, so activeSheet must be a valid
    // index into stored.
    const std::string& stored = ws.stored[static_cast<std::size_t>(ws.activeSheet)].fileName;
    if (!stored.empty()) {
        QFileInfo info(QString::fromStdString(stored));
        r.folder = info.absolutePath();
        r.fileName = info.fileName();
    } else {
        // An unnamed sheet has no folder of its own, so the start is the survey folder from the
        // program settings kept with the working sheet.
        r.folder = QString::fromStdString(readProgramSettings(ws.working.sys).surveyFolder);
    }
    return r;
}

bool FileController::writeFailed(const QString& path, const WriteResult& written) {
    // The system's reason ("No space left on device") tells the user what to mend.
    parts_.ctx.messages->tell(parts_.window,
                              QStringLiteral("%1 に保存できませんでした。\n%2")
                                  .arg(path, QString::fromStdString(written.error)),
                              QStringLiteral("保存エラー"), MessageIcon::Warning);
    // Always false, so callers can return writeFailed(...) as their own failure result.
    return false;
}

bool FileController::checkSaved(const QString& path, const SaveResult& saved) {
    // The main file is checked first; when it failed, the sidecar's result is not reported. When
    // only the sidecar failed, the message names the sidecar path derived from the main one.
    if (!saved.file) return writeFailed(path, saved.file);
    if (!saved.sidecar)
        return writeFailed(QString::fromStdString(georefSidecarPath(path.toStdString())),
                           saved.sidecar);
    return true;
}

void FileController::showGeorefReadError(const QString& path,
                                         const std::optional<FileError>& error) {
    // No error means no message.
    if (!error) return;
    const QString sidecar = QString::fromStdString(georefSidecarPath(path.toStdString()));
    parts_.ctx.messages->tell(
        parts_.window,
        QStringLiteral("位置情報ファイルを読み込めませんでした。位置情報なしで開きます。\n\n%1\n%2")
            .arg(QDir::toNativeSeparators(sidecar), georefReadReason(*error)),
        QStringLiteral("読み込みエラー"), MessageIcon::Warning);
}

void FileController::resetAfterReadError(const std::optional<FileError>& error) {
    // Cleared so a later name dialog for the now unnamed sheet does not offer the file that failed
    // to read.
    lastDialogName_.clear();
    emit captionChanged();
    sheets_.showSheetFromStart();
    map_.recomputeAndRefresh();
    // The error is shown only after the caption, grid and map already show the emptied sheet, and
    // focus returns to the entry box last.
    showReadError(*parts_.ctx.messages, parts_.window, error);
    parts_.focusEntry();
}

bool FileController::settleUnsavedWork(const std::vector<int>& sheets) {
    QStringList names;
    for (int s : sheets) {
        const std::string& file = heldSheet(parts_.ws, s).fileName;
        // An unnamed sheet is named by its index plus one; for example, unnamed sheet index 2
        // reads Sheet3.
        names << (file.empty() ? QStringLiteral("Sheet%1").arg(s + 1)
                               : QFileInfo(QString::fromStdString(file)).fileName());
    }
    const QString text = QStringLiteral(
                             "次のシートの変更は保存されていません。\n\n%1\n\n"
                             "保存しますか？")
                             .arg(names.join(QLatin1Char('\n')));
    const MessageAnswer answer =
        parts_.ctx.messages->show(parts_.window, text, QStringLiteral("未保存のデータ"),
                                  MessageIcon::Warning, MessageButtons::SaveDiscardCancel);
    // Discard lets the command go on without saving; Cancel, or any answer other than Save, stops
    // it.
    if (answer == MessageAnswer::Discard) return true;
    if (answer != MessageAnswer::Save) return false;
    // Sheets are saved one at a time by making each one active, because both save paths write the
    // working sheet. The first failed or declined save stops the loop and the command, and leaves
    // that sheet active.
    for (int s : sheets) {
        if (!history_.holdsUnsavedWork(s)) continue;  // saved with a sheet set a moment ago
        if (s != parts_.ws.activeSheet) sheets_.onTabClicked(s);
        const bool saved =
            parts_.ws.working.fileName.empty() ? saveWithNewName() : saveUnderName(false);
        if (!saved) {
            parts_.focusEntry();
            return false;
        }
    }
    return true;
}

void FileController::newSheet() {
    Workspace& ws = parts_.ws;
    if (!promptAllows(*parts_.ctx.messages, parts_.window,
                      newSheetPrompt(ws, parts_.grid->lineCount())))
        return;
    // Taken before any change so that record() can pair the old sheets with the new ones, which
    // makes New undoable.
    const HistoryController::Snapshot before = history_.snapshot(true);
    parts_.mapPanel->clearPicture();
    parts_.mapPanel->hideBars();
    // Assigning {} puts the sheet controller's increase/decrease amounts back to their defaults
    // for the new sheet.
    sheets_.increaseAmounts() = {};
    lastDialogName_.clear();
    startNewSheet(ws, parts_.ctx.programFolder, parts_.ctx.writeSettingsFiles);
    emit captionChanged();

    parts_.grid->rebuild(ws.working);
    parts_.entryBox->setText(parts_.grid->cellText(1, kColAzimuth));
    map_.showBlankResults();
    // With nothing to draw, zoom is disabled and reset both on the slider (100) and on the map
    // (1.0), so the two agree.
    parts_.zoomSlider->setEnabled(false);
    parts_.zoomSlider->setValue(100);
    map_.setZoom(1.0);
    parts_.mapPanel->setBarValues(0, 0);
    map_.viewOption(MapView::Measured)->setChecked(true);
    // New can be undone; the blank sheet holds nothing to save.
    history_.record(before, commandInfo(Command::New).toolTip);
    // false marks only the active sheet as saved.
    history_.markSaved(false);
    parts_.focusEntry(true);
}

void FileController::openFile() {
    Workspace& ws = parts_.ws;
    // Unsaved legs are named and can be saved first; otherwise the usual question.
    if (history_.holdsUnsavedWork(ws.activeSheet)) {
        if (!settleUnsavedWork({ws.activeSheet})) return;
    } else if (!promptAllows(*parts_.ctx.messages, parts_.window,
                             openPrompt(ws, parts_.grid->lineCount()))) {
        return;
    }
    QString path = parts_.ctx.fileDialogs->openFile(
        parts_.window,
        fileRequest(QStringLiteral("ファイルを開く"), QString::fromUtf8(kSurveyFilter)));
    if (path.isEmpty()) return;
    // Remembered before the read; a failed survey read clears it again in resetAfterReadError.
    lastDialogName_ = path;
    const HistoryController::Snapshot before = history_.snapshot(true);
    const OpenResult opened = openFromPath(ws, path.toStdString(), parts_.ctx.programFolder);
    if (!opened) {
        // A failed survey read still left an empty active sheet, so that change is recorded and
        // can be undone; a failed sheet-set read changed nothing.
        if (opened.kind == FileKind::Survey) {
            history_.record(before, commandInfo(Command::Open).toolTip);
            resetAfterReadError(opened.error);
        } else {
            // A damaged set changes no sheet, name or caption.
            showReadError(*parts_.ctx.messages, parts_.window, opened.error);
            parts_.focusEntry();
        }
        return;
    }
    emit captionChanged();
    sheets_.afterSheetRead();
    sheets_.refreshTabToolTips();
    // Opening can be undone; what was read is what the file holds.
    history_.record(before, commandInfo(Command::Open).toolTip);
    // A sheet set fills every sheet from disk, so all sheets are marked saved; a single survey
    // marks only the active sheet.
    history_.markSaved(opened.kind == FileKind::SheetSet);
    // Comes last, so the opened sheet is already on screen when the warning appears.
    showGeorefReadError(path, opened.georefError);
}

SaveResult FileController::writeSheetSet(const std::string& path) {
    // The name is set on the working sheet before the switch, and the write reads ws.stored
    // afterwards, so what switchSheet(active, true) leaves in stored is what goes to disk.
    // FlagSpan holds commandInProgress only while the switch runs.
    parts_.ws.working.fileName = path;
    {
        FlagSpan quiet(parts_.ws.commandInProgress);
        sheets_.switchSheet(parts_.ws.activeSheet, true);
    }
    return writeSheetSetAndGeoref(path, parts_.ws.stored);
}

void FileController::saveAs() {
    QString path = parts_.ctx.fileDialogs->saveFile(
        parts_.window,
        fileRequest(QStringLiteral("名前を付けて保存"),
                    QString::fromUtf8(kSurveyFilter) + QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|")));
    if (path.isEmpty()) return;
    lastDialogName_ = path;
    const std::string p = path.toStdString();
    const FileKind kind = fileKindForSave(p);
    // A declined name is not kept, so a later Save cannot write over that file.
    if (!confirmOverwrite(*parts_.ctx.messages, parts_.window, path)) return;
    // A sheet-set name writes every sheet and marks all of them saved; the working sheet gets its
    // name inside writeSheetSet.
    if (kind == FileKind::SheetSet) {
        if (checkSaved(path, writeSheetSet(p))) history_.markSaved(true);
        sheets_.refreshTabToolTips();
        parts_.focusEntry();
        return;
    }
    const SaveResult written = saveWorkingSheetAs(parts_.ws, p);
    emit captionChanged();
    // Only a survey-kind save marks the sheet saved. A text export writes the legs but leaves the
    // sheet unsaved and its tab tool tip untouched.
    if (checkSaved(path, written) && kind == FileKind::Survey) history_.markSaved(false);
    if (kind != FileKind::Text) sheets_.refreshTabToolTips();
    parts_.focusEntry();
}

// Writes the working sheet to its name: a sheet-set name writes the whole set again,
// never one sheet over it.
bool FileController::saveUnderName(bool withMessage) {
    const std::string& name = parts_.ws.working.fileName;
    // The kind is judged from the stored name each time, so a sheet named as a set always rewrites
    // the whole set.
    const SaveResult written = fileKindForSave(name) == FileKind::SheetSet
                                   ? writeSheetSet(name)
                                   : writeSurveyAndGeoref(name, parts_.ws.working);
    QString path = QString::fromStdString(parts_.ws.working.fileName);
    if (!checkSaved(path, written)) return false;
    // Marks every sheet for a set, and only the active sheet for a survey.
    history_.markSaved(fileKindForSave(name) == FileKind::SheetSet);
    if (withMessage)
        parts_.ctx.messages->tell(parts_.window, path + QStringLiteral(" に上書き保存しました    "),
                                  QStringLiteral("上書き保存"), MessageIcon::Information);
    return true;
}

// Asks for a name for an unnamed sheet and writes it; false when nothing was written.
bool FileController::saveWithNewName() {
    FileDialogRequest r;
    r.title = QStringLiteral("名前を付けて保存");
    r.filter = QString::fromUtf8(kSurveyFilter);
    r.folder = QString::fromStdString(readProgramSettings(parts_.ws.working.sys).surveyFolder);
    // Only the file part of the last dialog path is offered, placed in the survey folder rather
    // than that path's folder.
    r.fileName = QFileInfo(lastDialogName_).fileName();
    QString path = parts_.ctx.fileDialogs->saveFile(parts_.window, r);
    if (path.isEmpty() || !confirmOverwrite(*parts_.ctx.messages, parts_.window, path))
        return false;
    if (!checkSaved(path, saveWorkingSheetNamed(parts_.ws, path.toStdString()))) {
        sheets_.refreshTabToolTips();  // named all the same when only the sidecar failed
        return false;
    }
    history_.markSaved(false);
    sheets_.refreshTabToolTips();
    return true;
}

void FileController::save() {
    if (!parts_.ws.working.fileName.empty())
        saveUnderName(true);
    else
        saveWithNewName();
    parts_.focusEntry();
}

void FileController::saveAll() {
    Workspace& ws = parts_.ws;
    const int remembered = ws.activeSheet;
    // Each sheet is made active in the tabs and loaded as the working sheet. A sheet whose working
    // copy has rowCount 1 is skipped, and each one saved is copied back by storeWorkingSheet. A
    // failed or cancelled save does not stop the loop, and a named sheet shows its own overwrite
    // message.
    for (int i = 0; i < kSheetCount; ++i) {
        parts_.sheetTabs->setActiveSheet(i);
        sheets_.saveOnlyCopy(i);
        if (ws.working.rowCount == 1) continue;
        if (!ws.working.fileName.empty()) {
            saveUnderName(true);
        } else {
            saveWithNewName();
        }
        storeWorkingSheet(ws);
    }
    // The sheet that was active at the start is made active and loaded again before the caption
    // and tool tips are refreshed.
    parts_.sheetTabs->setActiveSheet(remembered);
    sheets_.saveOnlyCopy(remembered);
    emit captionChanged();
    sheets_.refreshTabToolTips();
}

void FileController::readCommandLineFile(const QString& path) {
    Workspace& ws = parts_.ws;
    // Unlike openFile, there is no prompt, dialog or history record: the read goes straight into
    // the active sheet. The caption is refreshed before the success check because even a failed
    // read may change it.
    const OpenResult opened =
        openCommandLineSurvey(ws, path.toStdString(), parts_.ctx.programFolder);
    emit captionChanged();
    if (!opened) {
        showReadError(*parts_.ctx.messages, parts_.window, opened.error);
        parts_.focusEntry();
        return;
    }
    // Zoom is enabled only when the working sheet holds legs.
    parts_.zoomSlider->setEnabled(!map_.isWorkingEmpty());
    parts_.mapPanel->clearPicture();
    parts_.mapPanel->setBarValues(0, 0);
    parts_.mapPanel->hideBars();
    parts_.grid->rebuild(ws.working);
    map_.showBlankResults();
    // Shows the first line's azimuth with one decimal, selected so that typing replaces it.
    parts_.entryBox->setText(QString::fromStdString(formatFixed(ws.working.rows[1].azimuth, 1)));
    parts_.entryBox->selectAll();
    parts_.entryBox->setFocus();
    map_.recomputeAndRefresh();
    history_.markSaved(false);
    showGeorefReadError(path, opened.georefError);
}

void FileController::openKeptRecovery() {
    // All ten sheets are replaced: unsaved work in any of them is named first.
    if (const std::vector<int> unsaved = history_.sheetsWithUnsavedWork();
        !unsaved.empty() && !settleUnsavedWork(unsaved))
        return;
    FileDialogRequest request;
    request.title = QString::fromUtf8(kOpenRecoveryCaption);
    request.filter =
        QStringLiteral("復元データ(%1)|%1|").arg(QString::fromUtf8(kKeptRecoveryPattern));
    request.folder = QString::fromStdString(parts_.ctx.programFolder);
    const QString path = parts_.ctx.fileDialogs->openFile(parts_.window, request);
    if (path.isEmpty()) return;
    const ReadResult<Recovered> read = readKeptRecovery(path.toStdString());
    // A damaged file is reported and no sheet is touched; restore() replaces the sheets and starts
    // their history afresh.
    if (!read) {
        showReadError(*parts_.ctx.messages, parts_.window, read.error);
        return;
    }
    history_.restore(*read.value);
}

}  // namespace kestrova::app
