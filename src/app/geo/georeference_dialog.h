#pragma once

#include <QDialog>
#include <optional>

#include "core/survey/sheet_georef.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kestrova::app {

// 位置情報の設定: where a sheet lies on the ground. The reference station, its position as
// latitude/longitude or as plane-rectangular X/Y of a zone, the zone the sheet is put in,
// the north its bearings were read against and the declination. The reference station's
// latitude/longitude and X/Y follow the fields as they change, to be checked against a
// GNSS reading. A field that does not read says why beside it, and OK waits for it.
class GeoreferenceDialog : public QDialog {
    Q_OBJECT
public:
    // `points`: the last point number of the sheet; the reference station is one of
    // 0..points.
    GeoreferenceDialog(const std::optional<Georeference>& current, int points,
                       QWidget* parent = nullptr);

    // After OK or 位置情報を消去: the sheet's new georeference (none when cleared).
    const std::optional<Georeference>& georeference() const { return result_; }

    void accept() override;

private:
    void buildControls(int points);
    void fill(const Georeference& g);
    // The fields read as a georeference; none while one does not read, with the reasons
    // shown beside the fields.
    std::optional<Georeference> readFields(bool showReasons);
    void refresh();
    void suggestDeclination();
    void clearGeoreference();

    QSpinBox* station_ = nullptr;
    QRadioButton* byLatLon_ = nullptr;
    QRadioButton* byPlane_ = nullptr;
    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QLabel* latitudeError_ = nullptr;
    QLabel* longitudeError_ = nullptr;
    QLineEdit* planeX_ = nullptr;
    QLineEdit* planeY_ = nullptr;
    QComboBox* planeZone_ = nullptr;
    QLabel* planeError_ = nullptr;
    QComboBox* zone_ = nullptr;
    QButtonGroup* north_ = nullptr;
    QLineEdit* declination_ = nullptr;
    QLabel* declinationError_ = nullptr;
    QPushButton* suggestButton_ = nullptr;
    QLabel* suggestion_ = nullptr;
    QLabel* referenceLatLon_ = nullptr;
    QLabel* referenceXY_ = nullptr;
    QLabel* referenceError_ = nullptr;
    std::optional<double> suggested_;
    std::optional<Georeference> result_;
};

}  // namespace kestrova::app
