#pragma once

#include <QDialog>
#include <optional>

#include "core/print/point_join.h"

class QComboBox;
class QPushButton;

namespace kestrova::app {

// The "測点の結合" window: a point of the print window's selected sheet and a point of
// another sheet; the join gives the selected sheet the map offsets that put the first
// point on the second.
class JoinWindow : public QDialog {
    Q_OBJECT
public:
    JoinWindow(const StoredSheets& sheets, int selectedSheet, const QString& scaleText,
               QWidget* parent = nullptr);

    // The offsets of an accepted join.
    std::optional<MapOffsets> offsets() const { return offsets_; }

    QComboBox* firstList() const { return first_; }
    QComboBox* secondList() const { return second_; }
    QPushButton* joinButton() const { return join_; }

private:
    void fill(int selectedSheet);
    void updateJoinButton();
    void join();

    const StoredSheets& sheets_;
    QString scaleText_;
    std::optional<MapOffsets> offsets_;
    QComboBox* first_;
    QComboBox* second_;
    QPushButton* join_;
    QPushButton* close_;
};

}  // namespace kestrova::app
