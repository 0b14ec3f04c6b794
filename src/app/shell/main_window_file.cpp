// Open, Save as, Save, Save all, and the survey file named on the command line.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "app/entry/entry_box.h"
#include "app/entry/survey_grid.h"
#include "app/mapview/map_panel.h"
#include "app/sheets/sheet_tabs.h"
#include "app/shell/main_window.h"
#include "core/files/survey_files.h"
#include "core/survey/numbers.h"
#include "core/survey/program_settings.h"
#include "core/survey/sheet_switch.h"
#include "core/workspace/workspace_commands.h"

namespace kestrova::app {

namespace {

const char* kReadErrorText =
    "ファイルを正しく読み込まれませんでした。ファイルが壊れている可能性があります。";
const char* kNotAFileText = "ファイルではないため読み込めません。";
const char* kTooLargeText = "ファイルが大きすぎるため読み込めません。";
const char* kSurveyFilter = "測量ﾌｧｲﾙ(*.kes)|*.kes|";

}  // namespace

// A device or an endless file is no damaged survey: saying so would mislead.
void MainWindow::showReadError(const std::optional<FileError>& error) {
    const char* text = kReadErrorText;
    if (error && error->code == FileErrorCode::NotARegularFile) text = kNotAFileText;
    if (error && error->code == FileErrorCode::TooLarge) text = kTooLargeText;
    ctx_.messages->tell(this, QString::fromUtf8(text), QStringLiteral("読み込みエラー"),
                        MessageIcon::Warning);
}

// The dialog starts at the active sheet's file, or in the survey folder.
FileDialogRequest MainWindow::fileRequest(const QString& title, const QString& filter) const {
    FileDialogRequest r;
    r.title = title;
    r.filter = filter;
    const std::string& stored = ws_.stored[static_cast<std::size_t>(ws_.activeSheet)].fileName;
    if (!stored.empty()) {
        QFileInfo info(QString::fromStdString(stored));
        r.folder = info.absolutePath();
        r.fileName = info.fileName();
    } else {
        r.folder = QString::fromStdString(readProgramSettings(ws_.working.sys).surveyFolder);
    }
    return r;
}

bool MainWindow::confirmOverwrite(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    return ctx_.messages->ask(
               this, QStringLiteral("すでに同じファイルが存在します。\n上書き保存しますか？"),
               QStringLiteral("ファイルの上書き確認")) == MessageAnswer::Yes;
}

bool MainWindow::writeFailed(const QString& path, const WriteResult& written) {
    // The system's reason ("No space left on device") tells the user what to mend.
    ctx_.messages->tell(this,
                        QStringLiteral("%1 に保存できませんでした。\n%2")
                            .arg(path, QString::fromStdString(written.error)),
                        QStringLiteral("保存エラー"), MessageIcon::Warning);
    return false;
}

// A sheet shown from its start: blank map, measured view at 100 %, the grid rebuilt,
// the results of a blank sheet; the amounts of the increase/decrease dialog forgotten.
void MainWindow::showSheetFromStart() {
    mapPanel_->clearPicture();
    mapPanel_->hideBars();
    viewOption(MapView::Measured)->setChecked(true);
    setZoom(1.0);
    zoomSlider_->setValue(100);
    increaseAmounts_ = {};
    grid_->rebuild(ws_.working);
    showBlankResults();
}

// The working sheet after a read, shown from its start and copied into its stored sheet.
void MainWindow::afterSheetRead() {
    mapPanel_->setBarValues(0, 0);
    showSheetFromStart();
    zoomSlider_->setEnabled(!isWorkingEmpty());
    entryBox_->setText(QString::fromStdString(formatFixed(ws_.working.rows[1].azimuth, 1)));
    entryBox_->setFocus();
    entryBox_->selectAll();
    saveOnlyCopy();
    clearMapTooLarge(ws_);
}

// A survey file that could not be read left a new, empty active sheet.
void MainWindow::resetAfterReadError(const std::optional<FileError>& error) {
    lastDialogName_.clear();
    updateCaption();
    showSheetFromStart();
    recomputeAndRefresh();
    showReadError(error);
    entryBox_->setFocus();
}

bool MainWindow::holdsUnsavedWork(int sheet) const {
    if (!history_.unsaved(sheet)) return false;
    const SurveySheet& held = sheetData(sheet);
    return !(isEmptySheet(held) && held.fileName.empty());
}

std::vector<int> MainWindow::sheetsWithUnsavedWork() const {
    std::vector<int> sheets;
    for (int s = 0; s < kSheetCount; ++s)
        if (holdsUnsavedWork(s)) sheets.push_back(s);
    return sheets;
}

bool MainWindow::settleUnsavedWork(const std::vector<int>& sheets) {
    QStringList names;
    for (int s : sheets) {
        const std::string& file = sheetData(s).fileName;
        names << (file.empty() ? QStringLiteral("Sheet%1").arg(s + 1)
                               : QFileInfo(QString::fromStdString(file)).fileName());
    }
    const QString text = QStringLiteral(
                             "次のシートの変更は保存されていません。\n\n%1\n\n"
                             "保存しますか？")
                             .arg(names.join(QLatin1Char('\n')));
    const MessageAnswer answer =
        ctx_.messages->show(this, text, QStringLiteral("未保存のデータ"), MessageIcon::Warning,
                            MessageButtons::SaveDiscardCancel);
    if (answer == MessageAnswer::Discard) return true;
    if (answer != MessageAnswer::Save) return false;
    for (int s : sheets) {
        if (!holdsUnsavedWork(s)) continue;  // saved with a sheet set a moment ago
        if (s != ws_.activeSheet) onTabClicked(s);
        const bool saved = ws_.working.fileName.empty() ? saveWithNewName() : saveUnderName(false);
        if (!saved) {
            entryBox_->setFocus();
            return false;
        }
    }
    return true;
}

void MainWindow::openFile() {
    // Unsaved legs are named and can be saved first; otherwise the usual question.
    if (holdsUnsavedWork(ws_.activeSheet)) {
        if (!settleUnsavedWork({ws_.activeSheet})) return;
    } else if (!promptAllows(openPrompt(ws_, grid_->lineCount()))) {
        return;
    }
    QString path = ctx_.fileDialogs->openFile(
        this, fileRequest(QStringLiteral("ファイルを開く"), QString::fromUtf8(kSurveyFilter)));
    if (path.isEmpty()) return;
    lastDialogName_ = path;
    const EditSnapshot before = snapshotBeforeEdit(true);
    const OpenResult opened = openFromPath(ws_, path.toStdString(), ctx_.programFolder);
    if (!opened) {
        if (opened.kind == FileKind::Survey) {
            recordEdit(before, commandInfo(Command::Open).toolTip);
            resetAfterReadError(opened.error);
        } else {
            // A damaged set changes no sheet, name or caption.
            showReadError(opened.error);
            entryBox_->setFocus();
        }
        return;
    }
    updateCaption();
    afterSheetRead();
    refreshTabToolTips();
    // Opening can be undone; what was read is what the file holds.
    recordEdit(before, commandInfo(Command::Open).toolTip);
    markSheetsSaved(opened.kind == FileKind::SheetSet);
}

WriteResult MainWindow::writeSheetSet(const std::string& path) {
    ws_.working.fileName = path;
    {
        FlagSpan quiet(ws_.commandInProgress);
        switchSheet(ws_.activeSheet, true);
    }
    return writeSheetSetFile(path, ws_.stored);
}

void MainWindow::saveAs() {
    QString path = ctx_.fileDialogs->saveFile(
        this,
        fileRequest(QStringLiteral("名前を付けて保存"),
                    QString::fromUtf8(kSurveyFilter) + QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|")));
    if (path.isEmpty()) return;
    lastDialogName_ = path;
    const std::string p = path.toStdString();
    const FileKind kind = fileKindForSave(p);
    // A declined name is not kept, so a later Save cannot write over that file.
    if (!confirmOverwrite(path)) return;
    if (kind == FileKind::SheetSet) {
        if (WriteResult written = writeSheetSet(p); !written) {
            writeFailed(path, written);
        } else {
            markSheetsSaved(true);
        }
        refreshTabToolTips();
        entryBox_->setFocus();
        return;
    }
    const WriteResult written = saveWorkingSheetAs(ws_, p);
    updateCaption();
    if (!written) writeFailed(path, written);
    if (written && kind == FileKind::Survey) markSheetsSaved(false);
    if (kind != FileKind::Text) refreshTabToolTips();
    entryBox_->setFocus();
}

// Writes the working sheet to its name: a sheet-set name writes the whole set again,
// never one sheet over it.
bool MainWindow::saveUnderName(bool withMessage) {
    const std::string& name = ws_.working.fileName;
    const WriteResult written = fileKindForSave(name) == FileKind::SheetSet
                                    ? writeSheetSet(name)
                                    : writeSurveyFile(name, ws_.working);
    QString path = QString::fromStdString(ws_.working.fileName);
    if (!written) return writeFailed(path, written);
    markSheetsSaved(fileKindForSave(name) == FileKind::SheetSet);
    if (withMessage)
        ctx_.messages->tell(this, path + QStringLiteral(" に上書き保存しました    "),
                            QStringLiteral("上書き保存"), MessageIcon::Information);
    return true;
}

// Asks for a name for an unnamed sheet and writes it; false when nothing was written.
bool MainWindow::saveWithNewName() {
    FileDialogRequest r;
    r.title = QStringLiteral("名前を付けて保存");
    r.filter = QString::fromUtf8(kSurveyFilter);
    r.folder = QString::fromStdString(readProgramSettings(ws_.working.sys).surveyFolder);
    r.fileName = QFileInfo(lastDialogName_).fileName();
    QString path = ctx_.fileDialogs->saveFile(this, r);
    if (path.isEmpty() || !confirmOverwrite(path)) return false;
    if (WriteResult written = saveWorkingSheetNamed(ws_, path.toStdString()); !written)
        return writeFailed(path, written);
    markSheetsSaved(false);
    refreshTabToolTips();
    return true;
}

void MainWindow::save() {
    if (!ws_.working.fileName.empty())
        saveUnderName(true);
    else
        saveWithNewName();
    entryBox_->setFocus();
}

void MainWindow::saveAll() {
    const int remembered = ws_.activeSheet;
    for (int i = 0; i < kSheetCount; ++i) {
        sheetTabs_->setActiveSheet(i);
        saveOnlyCopy(i);
        if (ws_.working.rowCount == 1) continue;
        if (!ws_.working.fileName.empty()) {
            saveUnderName(true);
        } else {
            saveWithNewName();
        }
        storeWorkingSheet(ws_);
    }
    sheetTabs_->setActiveSheet(remembered);
    saveOnlyCopy(remembered);
    updateCaption();
    refreshTabToolTips();
}

void MainWindow::readCommandLineFile(const QString& path) {
    const auto error = openCommandLineSurvey(ws_, path.toStdString(), ctx_.programFolder);
    updateCaption();
    if (error) {
        showReadError(error);
        entryBox_->setFocus();
        return;
    }
    zoomSlider_->setEnabled(!isWorkingEmpty());
    mapPanel_->clearPicture();
    mapPanel_->setBarValues(0, 0);
    mapPanel_->hideBars();
    grid_->rebuild(ws_.working);
    showBlankResults();
    entryBox_->setText(QString::fromStdString(formatFixed(ws_.working.rows[1].azimuth, 1)));
    entryBox_->selectAll();
    entryBox_->setFocus();
    recomputeAndRefresh();
    markSheetsSaved(false);
}

}  // namespace kestrova::app
