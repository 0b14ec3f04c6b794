#pragma once

#include <QDialog>
#include <string>

#include "core/settings/pick_list_file.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kestrova::app {

struct AppContext;

// The "リストの設定" window: the entries of "kest.ini" on a grid, one line each and an empty
// last line, with add, delete and OK (save). A save that fails says why and keeps the
// window open with the edits.
class PickListWindow : public QDialog {
    Q_OBJECT
public:
    explicit PickListWindow(AppContext& context, QWidget* parent = nullptr);

    // OK: the entries into "kest.ini", then close. Stays open when the file cannot take
    // them.
    void accept() override;
    // Add the chosen field's value at the cursor line.
    void addEntry();
    // Delete the selected lines that hold entries.
    void deleteEntries();

    const PickList& entries() const { return list_; }
    QTableWidget* grid() const { return grid_; }
    QComboBox* fieldBox() const { return field_; }
    QLineEdit* valueBox() const { return value_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The grid's cursor line, 1-based as the grid counts its data lines.
    int cursorLine() const;
    // Puts the cursor on a line with both columns selected.
    void setCursorLine(int line);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void rebuildGrid(int cursorLine);
    void updateButtons();

    AppContext& context_;
    PickList list_;
    bool placed_ = false;
    QTableWidget* grid_ = nullptr;
    QComboBox* field_ = nullptr;
    QLineEdit* value_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kestrova::app
