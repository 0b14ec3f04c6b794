#pragma once

#include <QDialog>
#include <array>

#include "core/settings/pick_list.h"
#include "core/survey/forest_data.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kestrova::app {

struct AppContext;

// The "森林ﾃﾞｰﾀの登録" window: the forest data of the working sheet (slots 29-41), with
// the remembered values of "kest.ini" offered in ten of its fields, and a copy of the
// fields into another sheet. Modal; OK stores, anything else leaves the sheet as it was
// (but for a stored date that was no date, which opening drops).
class ForestDataWindow : public QDialog {
    Q_OBJECT
public:
    explicit ForestDataWindow(AppContext& context, QWidget* parent = nullptr);

    // OK: the fields into the working sheet, then close.
    void accept() override;
    // Copy the fields as they stand into the sheet chosen in the copy list.
    void copyToChosenSheet();
    // The list window; its OK refills the ten lists.
    void openPickListWindow();

    // The fields as they stand, area as typed.
    ForestData fields() const;
    // The ten drop-down lists again from "kest.ini"; what the boxes show is kept.
    void refillPickLists();

    QComboBox* pickBox(char key) const;
    QDateEdit* dateBox() const { return date_; }
    QLineEdit* areaBox() const { return area_; }
    QCheckBox* excludedBox() const { return excluded_; }
    QComboBox* copyTargets() const { return copyTargets_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* listButton() const { return list_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void buildControls();
    void load();

    AppContext& context_;
    // The combo boxes of the fields with a list, in the order of kPickListFields.
    std::array<QComboBox*, kPickListFields.size()> pickBoxes_{};
    QDateEdit* date_ = nullptr;
    QLineEdit* area_ = nullptr;
    QCheckBox* excluded_ = nullptr;
    QComboBox* copyTargets_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kestrova::app
