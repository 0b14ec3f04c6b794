#pragma once

#include <QDialog>

#include "core/import/leg_import.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kestrova::app {

// What pasted text or an imported file will write, before it is written: how many legs
// from which line, the first and the last, and every line that could not be read with
// its reason. With unreadable lines OK waits until "読めない行を飛ばす" is ticked, so no
// leg goes in with a gap the user has not seen; with no leg at all it stays off.
class PasteLegsDialog : public QDialog {
    Q_OBJECT
public:
    PasteLegsDialog(const QString& caption, const ImportResult& result, int firstLine,
                    QWidget* parent = nullptr);

    QLabel* summary() const { return summary_; }
    QLabel* firstLeg() const { return first_; }
    QLabel* lastLeg() const { return last_; }
    // Null when every line was read.
    QListWidget* problems() const { return problems_; }
    QCheckBox* skipChoice() const { return skip_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // "方位角 10.0  高低角 5.0  斜距離 20.00 (2行目)", as the grid shows the values.
    static QString legText(const ImportedLeg& leg);

private:
    void updateOk();

    bool hasLegs_ = false;
    QLabel* summary_ = nullptr;
    QLabel* first_ = nullptr;
    QLabel* last_ = nullptr;
    QListWidget* problems_ = nullptr;
    QCheckBox* skip_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kestrova::app
