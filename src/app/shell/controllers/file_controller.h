#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/files/read_result.h"
#include "core/workspace/workspace_commands.h"

namespace kestrova::app {

class HistoryController;
class MapController;
class SheetController;
struct FileDialogRequest;
struct ShellParts;

// The file commands: New, Open, Save as, Save, Save all, the survey named on the
// command line, and the question about unsaved work before any of it is lost.
class FileController : public QObject {
    Q_OBJECT
public:
    FileController(ShellParts& parts, HistoryController& history, SheetController& sheets,
                   MapController& map, QObject* parent = nullptr);

    void newSheet();
    void openFile();
    // ﾌｧｲﾙ → 復元データを開く…: a recovery kept aside earlier, back into the ten sheets.
    void openKeptRecovery();
    void saveAs();
    void save();
    void saveAll();
    // Reads a survey file named on the command line into the active sheet.
    void readCommandLineFile(const QString& path);
    // Names the sheets and offers 保存 / 保存しない / キャンセル; true when the command
    // may go on (every sheet saved, or the changes given up).
    bool settleUnsavedWork(const std::vector<int>& sheets);

signals:
    // The active sheet's name or saved state may read differently (the caption follows).
    void captionChanged();

private:
    FileDialogRequest fileRequest(const QString& title, const QString& filter) const;
    bool writeFailed(const QString& path, const WriteResult& written);
    // True when the file and its sidecar were written; else the one that was not is said
    // as a failed save (the file stays saved when only its sidecar failed).
    bool checkSaved(const QString& path, const SaveResult& saved);
    // A broken sidecar beside a file just opened: said, and the file stays open without.
    void showGeorefReadError(const QString& path, const std::optional<FileError>& error);
    // A survey file that could not be read left a new, empty active sheet.
    void resetAfterReadError(const std::optional<FileError>& error);
    SaveResult writeSheetSet(const std::string& path);
    bool saveUnderName(bool withMessage);
    bool saveWithNewName();

    ShellParts& parts_;
    HistoryController& history_;
    SheetController& sheets_;
    MapController& map_;
    QString lastDialogName_;
};

}  // namespace kestrova::app
