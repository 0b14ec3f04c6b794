/*
 * Builds the georeference form and keeps it checked as the user types. Every change of a box,
 * list, radio button or the station spin box runs readFields without reasons. That pass enables
 * the boxes of the chosen position kind, parses them, computes the reference station through
 * referencePoint, shows its latitude/longitude, X/Y and a declination suggestion, and labels the
 * boxes that do not read. accept runs the same reading with every reason shown and closes only on
 * a full result, kept in result_; clearGeoreference closes with result_ empty. fill needs
 * buildControls to have made the widgets first.
 */
#include "app/geo/georeference_dialog.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "core/geo/georeference.h"

namespace kestrova::app {

namespace {

constexpr char kErrorStyle[] = "color: #d00000;";

// What an input method or a pasted text may give for a minus sign.
QString plainMinus(QString text) {
    text.replace(QChar(0x2212), QLatin1Char('-'));
    text.replace(QChar(0xFF0D), QLatin1Char('-'));
    return text;
}

// The angle readers take every minus sign themselves.
std::string typed(const QLineEdit* box) { return box->text().toStdString(); }

// Twelve significant digits in 'g' form, so a stored 35.681236 comes back as "35.681236" and not
// with a long binary tail.
QString number(double value) { return QString::number(value, 'g', 12); }

// A typed metre figure, full-width digits included.
std::optional<double> readMetres(const QLineEdit* box) {
    // NFKC folds full-width digits and point, so "１２．５" reads as "12.5"; the minus signs are then
    // made plain and surrounding spaces trimmed.
    const QString text =
        plainMinus(box->text().normalized(QString::NormalizationForm_KC)).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text that is not a number, or a result that is not finite, gives none, which readFields
    // treats as an incomplete position.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "西偏 7°03.1′": degrees and tenths of minutes, as the topographic map's margin gives it.
QString declinationText(double eastDegrees) {
    // Rounding to tenths of a minute comes before the split, so a carry lands in the degrees. For
    // -7.0517°: 4231.02 rounds to 4231, giving 423.1 minutes, 7 degrees and a remainder of 3.1,
    // shown as "西偏 7°03.1′". For 7.99999° the result is 480.0 minutes, shown as "東偏 8°00.0′",
    // never as 60.0 minutes.
    const double minutes = std::round(std::fabs(eastDegrees) * 600.0) / 10.0;
    const int degrees = static_cast<int>(minutes / 60.0);
    // Zero counts as east.
    const QString side = eastDegrees < 0.0 ? QStringLiteral("西偏") : QStringLiteral("東偏");
    // Width 4 with '0' fill pads one-digit minutes, so a remainder of 3.1 shows as "03.1".
    return QStringLiteral("%1 %2°%3′")
        .arg(side)
        .arg(degrees)
        .arg(minutes - degrees * 60.0, 4, 'f', 1, QLatin1Char('0'));
}

// BadStation and None give an empty text, which say() turns into a hidden label.
QString placementReason(PlacementError error) {
    switch (error) {
        case PlacementError::OutsideJapan:
            return QStringLiteral("基準点の位置が日本の平面直角座標系の範囲外です。");
        case PlacementError::BadZone:
            return QStringLiteral("座標系を選んでください。");
        case PlacementError::ProjectionFailed:
            return QStringLiteral("座標の変換ができません。座標変換のデータを確かめてください。");
        case PlacementError::BadStation:
        case PlacementError::None:
            break;
    }
    return {};
}

// A reason label is red, wraps, carries the given object name and stays hidden until say() gives
// it text.
QLabel* errorLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QString::fromLatin1(kErrorStyle));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// An empty reason hides the label, so passing an empty QString clears a reason.
void say(QLabel* label, const QString& reason) {
    label->setText(reason);
    label->setVisible(!reason.isEmpty());
}

// The caption's & mnemonic moves the focus to the field. The label takes the field's parent, so
// the field must already have one.
QLabel* buddy(const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    return label;
}

// Each item holds its zone number as item data. selectZone finds it by that data, and readFields
// reads it back with currentData.
QComboBox* zoneList(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const PlaneZone& z : planeZones())
        box->addItem(QString::fromStdString(planeZoneLabel(z)), z.number);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The closed box is sized for 36 characters rather than for its longest item; the popup list
    // is widened separately on the next lines.
    box->setMinimumContentsLength(36);
    // The list opens wide enough for every zone's prefectures.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
    return box;
}

// A zone number with no item leaves the current choice unchanged; for a fresh list that is its
// first zone.
void selectZone(QComboBox* box, int zone) {
    const int index = box->findData(zone);
    if (index >= 0) box->setCurrentIndex(index);
}

}  // namespace

GeoreferenceDialog::GeoreferenceDialog(const std::optional<Georeference>& current, int points,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("GeoreferenceDialog"));
    setWindowTitle(QStringLiteral("位置情報の設定"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildControls(points);
    // With no current georeference the form fills from Georeference{}, which fill takes as new and
    // for which it leaves the position boxes empty.
    fill(current.value_or(Georeference{}));
    // The connections already exist, but a widget set to the value it already holds emits nothing.
    // This pass therefore sets the enabled boxes, labels and computed lines for the starting
    // state.
    refresh();
    // A new georeference starts with its position; an old one is most often checked.
    if (!current) latitude_->setFocus();
}

void GeoreferenceDialog::buildControls(int points) {
    auto* layout = new QVBoxLayout(this);

    auto* stationRow = new QFormLayout;
    station_ = new QSpinBox(this);
    station_->setObjectName(QStringLiteral("station"));
    // A negative point count still gives the range 0..0.
    station_->setRange(0, std::max(points, 0));
    stationRow->addRow(QStringLiteral("基準点(&S):"), station_);
    layout->addLayout(stationRow);

    // The reference station's position, either way.
    auto* position = new QGroupBox(QStringLiteral("基準点の位置 (JGD2011)"), this);
    auto* grid = new QGridLayout(position);
    byLatLon_ = new QRadioButton(QStringLiteral("緯度・経度(&L)"), position);
    byLatLon_->setObjectName(QStringLiteral("byLatLon"));
    byPlane_ = new QRadioButton(QStringLiteral("平面直角座標(&P)"), position);
    byPlane_->setObjectName(QStringLiteral("byPlane"));
    // The group makes the two position radios exclusive; its buttonToggled signal is connected to
    // refresh at the end of this method.
    auto* kind = new QButtonGroup(this);
    kind->addButton(byLatLon_);
    kind->addButton(byPlane_);
    latitude_ = new QLineEdit(position);
    latitude_->setObjectName(QStringLiteral("latitude"));
    latitude_->setPlaceholderText(QStringLiteral("35.68 または 35°40′48″"));
    longitude_ = new QLineEdit(position);
    longitude_->setObjectName(QStringLiteral("longitude"));
    longitude_->setPlaceholderText(QStringLiteral("139.70 または 139°42′00″"));
    latitudeError_ = errorLabel("latitudeError", position);
    longitudeError_ = errorLabel("longitudeError", position);
    planeX_ = new QLineEdit(position);
    planeX_->setObjectName(QStringLiteral("planeX"));
    planeY_ = new QLineEdit(position);
    planeY_->setObjectName(QStringLiteral("planeY"));
    planeZone_ = zoneList("planeZone", position);
    planeError_ = errorLabel("planeError", position);
    int row = 0;
    // Column 0 holds the captions, column 1 the fields and column 2 the reasons. The single plane
    // reason sits on the Y row and covers both X and Y.
    grid->addWidget(byLatLon_, row++, 0, 1, 3);
    grid->addWidget(buddy(QStringLiteral("緯度(&A):"), latitude_), row, 0);
    grid->addWidget(latitude_, row, 1);
    grid->addWidget(latitudeError_, row++, 2);
    grid->addWidget(buddy(QStringLiteral("経度(&O):"), longitude_), row, 0);
    grid->addWidget(longitude_, row, 1);
    grid->addWidget(longitudeError_, row++, 2);
    grid->addWidget(byPlane_, row++, 0, 1, 3);
    grid->addWidget(buddy(QStringLiteral("&X (北, m):"), planeX_), row, 0);
    grid->addWidget(planeX_, row++, 1);
    grid->addWidget(buddy(QStringLiteral("&Y (東, m):"), planeY_), row, 0);
    grid->addWidget(planeY_, row, 1);
    grid->addWidget(planeError_, row++, 2);
    grid->addWidget(buddy(QStringLiteral("座標系(&N):"), planeZone_), row, 0);
    grid->addWidget(planeZone_, row++, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    // Column 2, where reasons appear, keeps at least 220 pixels and takes the spare width.
    grid->setColumnMinimumWidth(2, 220);
    layout->addWidget(position);

    auto* output = new QFormLayout;
    zone_ = zoneList("zone", this);
    output->addRow(QStringLiteral("出力する座標系(&Z):"), zone_);
    layout->addLayout(output);

    // The north the bearings were read against, and the declination for magnetic north.
    auto* northBox = new QGroupBox(QStringLiteral("方位の基準"), this);
    auto* northGrid = new QGridLayout(northBox);
    // Each north button's id is its NorthReference value. readFields casts checkedId() straight
    // back to the enum, and fill and suggestDeclination look the button up with button(id).
    north_ = new QButtonGroup(this);
    const struct {
        NorthReference north;
        const char* name;
        const char* caption;
    } norths[] = {{NorthReference::Magnetic, "northMagnetic", "磁北(&M)"},
                  {NorthReference::True, "northTrue", "真北(&T)"},
                  {NorthReference::Grid, "northGrid", "座標北(&G)"}};
    auto* northRow = new QHBoxLayout;
    for (const auto& n : norths) {
        auto* b = new QRadioButton(QString::fromUtf8(n.caption), northBox);
        b->setObjectName(QString::fromLatin1(n.name));
        north_->addButton(b, static_cast<int>(n.north));
        northRow->addWidget(b);
    }
    northRow->addStretch();
    northGrid->addLayout(northRow, 0, 0, 1, 3);
    declination_ = new QLineEdit(northBox);
    declination_->setObjectName(QStringLiteral("declination"));
    declination_->setPlaceholderText(QStringLiteral("-7.05 または 西偏 7°03′"));
    declinationError_ = errorLabel("declinationError", northBox);
    northGrid->addWidget(buddy(QStringLiteral("偏角 (東が正)(&D):"), declination_), 1, 0);
    northGrid->addWidget(declination_, 1, 1);
    northGrid->addWidget(declinationError_, 1, 2);
    suggestButton_ = new QPushButton(northBox);
    suggestButton_->setObjectName(QStringLiteral("suggestDeclination"));
    suggestButton_->setText(
        QStringLiteral("推定値を入れる (%1年値)").arg(QString::fromLatin1(kDeclinationEpoch)));
    suggestion_ = new QLabel(northBox);
    suggestion_->setObjectName(QStringLiteral("suggestion"));
    northGrid->addWidget(suggestButton_, 2, 1);
    northGrid->addWidget(suggestion_, 2, 2);
    northGrid->setColumnStretch(2, 1);
    layout->addWidget(northBox);

    // The reference station as computed, for the check against a GNSS reading.
    auto* check = new QGroupBox(QStringLiteral("基準点の計算値"), this);
    auto* checkForm = new QFormLayout(check);
    referenceLatLon_ = new QLabel(check);
    referenceLatLon_->setObjectName(QStringLiteral("referenceLatLon"));
    referenceLatLon_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    referenceXY_ = new QLabel(check);
    referenceXY_->setObjectName(QStringLiteral("referenceXY"));
    referenceXY_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    referenceError_ = errorLabel("referenceError", check);
    checkForm->addRow(QStringLiteral("緯度・経度:"), referenceLatLon_);
    checkForm->addRow(QStringLiteral("X・Y:"), referenceXY_);
    checkForm->addRow(referenceError_);
    layout->addWidget(check);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // A DestructiveRole button makes the box emit neither accepted nor rejected, so clear gets its
    // own clicked connection below.
    auto* clear =
        buttons->addButton(QStringLiteral("位置情報を消去(&E)"), QDialogButtonBox::DestructiveRole);
    clear->setObjectName(QStringLiteral("clear"));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &GeoreferenceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GeoreferenceDialog::reject);
    connect(clear, &QPushButton::clicked, this, &GeoreferenceDialog::clearGeoreference);
    connect(suggestButton_, &QPushButton::clicked, this, &GeoreferenceDialog::suggestDeclination);
    // Every input of the form reruns readFields without reasons, so the computed station and the
    // labels follow each edit.
    for (QLineEdit* box : {latitude_, longitude_, planeX_, planeY_, declination_})
        connect(box, &QLineEdit::textChanged, this, &GeoreferenceDialog::refresh);
    for (QComboBox* box : {planeZone_, zone_})
        connect(box, &QComboBox::currentIndexChanged, this, &GeoreferenceDialog::refresh);
    // buttonToggled fires both for the button turned off and for the one turned on, so a switch of
    // kind refreshes twice.
    connect(kind, &QButtonGroup::buttonToggled, this, &GeoreferenceDialog::refresh);
    connect(north_, &QButtonGroup::idToggled, this, &GeoreferenceDialog::refresh);
    connect(station_, &QSpinBox::valueChanged, this, &GeoreferenceDialog::refresh);
}

void GeoreferenceDialog::fill(const Georeference& g) {
    station_->setValue(g.station);
    const bool byPlane = g.kind == PositionKind::PlaneXY;
    (byPlane ? byPlane_ : byLatLon_)->setChecked(true);
    // A new georeference starts with empty position boxes, not at 0° 0°.
    const bool known = g != Georeference{};
    if (known && !byPlane) {
        latitude_->setText(number(g.latLon.latitude));
        longitude_->setText(number(g.latLon.longitude));
    }
    if (known && byPlane) {
        planeX_->setText(number(g.planeXY.x));
        planeY_->setText(number(g.planeXY.y));
    }
    selectZone(planeZone_, g.planeZone);
    selectZone(zone_, g.zone);
    north_->button(static_cast<int>(g.north))->setChecked(true);
    if (known) declination_->setText(number(g.declination));
}

std::optional<Georeference> GeoreferenceDialog::readFields(bool showReasons) {
    Georeference g;
    g.station = station_->value();
    g.kind = byPlane_->isChecked() ? PositionKind::PlaneXY : PositionKind::LatLon;
    g.planeZone = planeZone_->currentData().toInt();
    g.zone = zone_->currentData().toInt();
    g.north = static_cast<NorthReference>(north_->checkedId());
    bool complete = true;
    // Only the boxes of the chosen way of giving the position take input.
    const bool byLatLon = g.kind == PositionKind::LatLon;
    // Enabling is done here rather than on the radio's signal, so the constructor's refresh also
    // sets it.
    for (QWidget* w : {static_cast<QWidget*>(latitude_), static_cast<QWidget*>(longitude_)})
        w->setEnabled(byLatLon);
    for (QWidget* w : {static_cast<QWidget*>(planeX_), static_cast<QWidget*>(planeY_),
                       static_cast<QWidget*>(planeZone_)})
        w->setEnabled(!byLatLon);

    // A reason shows while the user types only once there is something to read.
    auto reasonFor = [showReasons](const QLineEdit* box, const std::string& reason) {
        return (showReasons || !box->text().trimmed().isEmpty()) ? QString::fromStdString(reason)
                                                                 : QString();
    };
    QString latitudeReason, longitudeReason, planeReason;
    if (g.kind == PositionKind::LatLon) {
        const ParsedAngle lat = parseAngleText(typed(latitude_), AngleKind::Latitude);
        const ParsedAngle lon = parseAngleText(typed(longitude_), AngleKind::Longitude);
        latitudeReason = reasonFor(latitude_, angleTextErrorMessage(lat.error));
        longitudeReason = reasonFor(longitude_, angleTextErrorMessage(lon.error));
        // Both angles must read; if only the latitude reads, g.latLon stays at its default and the
        // form is incomplete.
        complete = lat.degrees && lon.degrees;
        if (complete) g.latLon = {*lat.degrees, *lon.degrees};
    } else {
        const auto x = readMetres(planeX_);
        const auto y = readMetres(planeY_);
        complete = x && y;
        if (complete)
            g.planeXY = {*x, *y};
        else if (showReasons || !planeX_->text().isEmpty() || !planeY_->text().isEmpty())
            planeReason = QStringLiteral("X・Y はメートルの数値で入力してください。");
    }
    say(latitudeError_, latitudeReason);
    say(longitudeError_, longitudeReason);
    say(planeError_, planeReason);

    // The position as computed, shown whatever the declination holds.
    std::optional<ReferencePoint> reference;
    PlacementError error = PlacementError::None;
    // referencePoint runs only for a complete position. Otherwise the error stays None, and the
    // reference error is shown only when the position is complete.
    if (complete) reference = referencePoint(g, &error);
    const QString none = QStringLiteral("－");
    if (reference) {
        const PlaneZone* zone = planeZone(g.zone);
        referenceLatLon_->setText(QStringLiteral("北緯 %1°  東経 %2°")
                                      .arg(reference->latLon.latitude, 0, 'f', 7)
                                      .arg(reference->latLon.longitude, 0, 'f', 7));
        referenceXY_->setText(QStringLiteral("%1系  X %2 m  Y %3 m")
                                  .arg(QString::fromLatin1(zone->roman))
                                  .arg(reference->grid.x, 0, 'f', 3)
                                  .arg(reference->grid.y, 0, 'f', 3));
        // The suggestion comes from the computed station's latitude/longitude, so it works with
        // either kind of input. It is reset whenever the station cannot be computed.
        suggested_ = approximateDeclination2010(reference->latLon);
        suggestion_->setText(declinationText(*suggested_));
    } else {
        referenceLatLon_->setText(none);
        referenceXY_->setText(none);
        suggested_.reset();
        suggestion_->clear();
    }
    say(referenceError_, complete ? placementReason(error) : QString());
    // This happens before the declination is read, so the suggestion button works even while the
    // declination box holds something unreadable.
    suggestButton_->setEnabled(suggested_.has_value());

    // The declination counts for magnetic north only.
    const bool magnetic = g.north == NorthReference::Magnetic;
    declination_->setEnabled(magnetic);
    QString declinationReason;
    if (magnetic) {
        const ParsedAngle d = parseDeclinationText(typed(declination_));
        if (d.degrees) {
            g.declination = *d.degrees;
        } else {
            complete = false;
            // Empty and NotANumber get texts naming the expected form; other errors use the shared
            // angle messages.
            const std::string reason =
                d.error == AngleTextError::Empty ? "偏角が入力されていません。"
                : d.error == AngleTextError::NotANumber
                    ? "偏角は -7.05 または 西偏 7°03′ の形で入力してください。"
                    : angleTextErrorMessage(d.error);
            declinationReason = reasonFor(declination_, reason);
        }
    } else {
        // Kept as typed, so that going back to magnetic north finds it again.
        const ParsedAngle d = parseDeclinationText(typed(declination_));
        // An unreadable declination here leaves g.declination at its default without making the
        // form incomplete.
        if (d.degrees) g.declination = *d.degrees;
    }
    say(declinationError_, declinationReason);

    // A complete form whose station cannot be placed still gives none. No box carries a reason
    // then; only referenceError_ tells why.
    if (!complete || !reference) return std::nullopt;
    return g;
}

// Reasons show here only for boxes that hold text, so an untouched form shows no complaints.
void GeoreferenceDialog::refresh() { readFields(false); }

void GeoreferenceDialog::suggestDeclination() {
    // suggested_ is none while the station cannot be computed, and the button is disabled then.
    if (!suggested_) return;
    // The text change refreshes the form, and checking magnetic north enables the box and
    // refreshes again, so the new value is read at once.
    declination_->setText(declinationText(*suggested_));
    north_->button(static_cast<int>(NorthReference::Magnetic))->setChecked(true);
}

void GeoreferenceDialog::accept() {
    // With every reason shown, an empty box of the chosen kind now counts as a fault too.
    auto g = readFields(true);
    if (!g) {
        // The first box that does not read takes the focus.
        for (QLabel* reason : {latitudeError_, longitudeError_, planeError_, declinationError_}) {
            // The labels are checked in form order, and a hidden label means no reason. When only
            // the placement fails, none of them is visible and the focus stays where it was.
            if (reason->isHidden()) continue;
            if (reason == latitudeError_) latitude_->setFocus();
            if (reason == longitudeError_) longitude_->setFocus();
            if (reason == planeError_) planeX_->setFocus();
            if (reason == declinationError_) declination_->setFocus();
            break;
        }
        return;
    }
    // result_ changes only here and in clearGeoreference, so a cancelled dialog keeps its initial
    // empty result.
    result_ = g;
    QDialog::accept();
}

void GeoreferenceDialog::clearGeoreference() {
    // The dialog closes as accepted, so the caller sees an accepted close with georeference()
    // empty.
    result_.reset();
    QDialog::accept();
}

}  // namespace kestrova::app
