#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "core/files/atomic_file.h"

class QFrame;
class QLabel;
class QMovie;
class QProgressBar;
class QWidget;

namespace kestrova::app {

// Dialog, "Excelへ出力": the small window shown while the workbook is written. It
// runs the write it is given once, on its first showing, moves its bar at each
// progress value the write reports (PRG_PRI) and closes itself when the write ends.
class WorkbookProgressWindow : public QDialog {
    Q_OBJECT
public:
    // The write takes the progress function to call with values 0-100.
    using Write = std::function<WriteResult(const std::function<void(double)>&)>;

    // `clipPath`: the animation played while writing; none when the file is missing.
    WorkbookProgressWindow(Write write, const QString& clipPath, QWidget* parent = nullptr);

    // Shows the progress value: the cover slides right and uncovers the bar image.
    void PRG_PRI(int value);

    const WriteResult& outcome() const { return outcome_; }
    // Every value shown, for tests.
    const std::vector<int>& shownValues() const { return shown_; }
    QWidget* cover() const { return cover_; }
    QMovie* clip() const { return clip_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void exceloutput();

    Write write_;
    WriteResult outcome_{"not written"};
    std::vector<int> shown_;
    bool started_ = false;
    QLabel* animation_ = nullptr;
    QMovie* clip_ = nullptr;
    QFrame* frame_ = nullptr;
    QWidget* bar_ = nullptr;
    QWidget* cover_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace kestrova::app
