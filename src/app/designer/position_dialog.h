#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "core/template/template_designer.h"

class QComboBox;
class QPushButton;

namespace kestrova::app {

// 位置代入: which survey point's page position goes into which end of the item.
class PositionDialog : public QDialog {
    Q_OBJECT
public:
    PositionDialog(std::vector<SurveyPointChoice> points, ItemKind kind, QWidget* parent = nullptr);

    QComboBox* pointList() const { return pointList_; }
    QComboBox* targetList() const { return targetList_; }
    QPushButton* assignButton() const { return assign_; }

    // The point chosen when the dialog was accepted.
    std::optional<SurveyPointChoice> chosenPoint() const;
    PositionTarget chosenTarget() const;

private:
    std::vector<SurveyPointChoice> points_;
    std::vector<PositionTarget> targets_;
    QComboBox* pointList_;
    QComboBox* targetList_;
    QPushButton* assign_;
};

}  // namespace kestrova::app
