/*
 * Measures the sides of a figure clicked on a canvas and turns a closed figure into survey legs.
 * measureSide turns two canvas points into an azimuth corrected by the session's tilt and a
 * distance divided by its scale. PlanimeterSession keeps the clicked points and the sides between
 * them. Left presses add points; in the scale or tilt setting mode the second press sets
 * scaleLine_ or tilt_ and returns to range selection. close() adds the closing side and gets the
 * area by running the traverse computation over a sheet filled from the sides, and right presses
 * take points back. transferLegs turns the closed figure and its point heights into legs, which
 * transferToActiveSheet writes into the workspace's active sheet.
 */
#include "core/planimeter/planimeter_session.h"

#include <algorithm>
#include <cmath>

#include "core/survey/direction.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {
// Hundredths of a degree: more than the program's short degree constant loses on a
// full turn, far less than any click can mean.
constexpr double kTiltAllowance = 1e-3;
}  // namespace

MeasuredSide measureSide(CanvasPoint a, CanvasPoint b, double scale, double tilt) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    MeasuredSide side;
    if (dx == 0.0 && dy == 0.0) return side;  // no direction: azimuth 0, length 0
    const Direction d = twoPointDirection(dx, dy);
    // Theta 90 gives azimuth 360, wrapped to 0; theta 0 gives 450, wrapped to 90; theta 180 gives
    // 270.
    double theta = d.angle + tilt;
    if (theta >= 360.0) theta -= 360.0;
    double azimuth = 360.0 - (theta - 90.0);
    if (azimuth >= 360.0) azimuth -= 360.0;
    side.azimuth = azimuth;
    side.roundedAzimuth = halfDegree(azimuth);
    // The length over kTwipsPerKmAtZoom1, times 100000 and then over 100, is kept to hundredths by
    // basicInt and then divided by the scale.
    side.distance = basicInt(100000.0 * d.length / kTwipsPerKmAtZoom1) / 100.0 / scale;
    return side;
}

PlanimeterSession::PlanimeterSession() { clearSheet(sheet_); }

PlanimeterState PlanimeterSession::state() const {
    if (closed_) return PlanimeterState::Closed;
    // A setting mode counts as picking even before its first point.
    if (!points_.empty() || mode_ != PlanimeterMode::RangeSelection)
        return PlanimeterState::Picking;
    return PlanimeterState::Idle;
}

std::string PlanimeterSession::stateText() const {
    if (closed_) return {};
    switch (mode_) {
        case PlanimeterMode::ScaleSetting:
            return "縮尺設定中";
        case PlanimeterMode::TiltSetting:
            return "傾き設定中";
        case PlanimeterMode::RangeSelection:
            break;
    }
    // Range selection shows text only once a point has been placed.
    return points_.empty() ? std::string() : std::string("範囲選択中");
}

MeasuredSide PlanimeterSession::liveSide(CanvasPoint mouse) const {
    if (points_.empty() || closed_) return {};
    return measureSide(points_.back(), mouse, scale_, tilt_);
}

// Runs from the mouse back to the first point and, unlike liveSide, still answers after closing.
MeasuredSide PlanimeterSession::closingSide(CanvasPoint mouse) const {
    if (points_.empty()) return {};
    return measureSide(mouse, points_.front(), scale_, tilt_);
}

PressOutcome PlanimeterSession::leftPress(CanvasPoint at) {
    if (closed_) return PressOutcome::Ignored;
    // A press past kPlanimeterPointLimit points leaves the figure as it is.
    if (static_cast<int>(points_.size()) >= kPlanimeterPointLimit) return PressOutcome::Refused;
    if (!points_.empty()) {
        sides_.push_back(measureSide(points_.back(), at, scale_, tilt_));
        distanceTotal_ += sides_.back().distance;
    }
    points_.push_back(at);
    // In a setting mode the second press ends it, and the side just measured is the only side.
    if (points_.size() < 2 || mode_ == PlanimeterMode::RangeSelection) return PressOutcome::Added;

    if (mode_ == PlanimeterMode::ScaleSetting) {
        // startScaleSetting set scale_ to 1, so applyScaleAnswer can later divide this length by
        // the length typed.
        scaleLine_ = sides_.front().distance;  // measured at scale 1
        endSetting();
        return PressOutcome::ScaleLineSet;
    }
    // The line clicked is to read as north from now on. Cut to hundredths, with a
    // hair of allowance so that a line drawn at exactly 45 degrees is not 44.99.
    tilt_ = basicInt(sides_.front().azimuth * 100.0 + kTiltAllowance) / 100.0;
    endSetting();
    return PressOutcome::TiltSet;
}

// Scale and tilt stay as set; only the figure is dropped.
void PlanimeterSession::endSetting() {
    points_.clear();
    sides_.clear();
    distanceTotal_ = 0.0;
    mode_ = PlanimeterMode::RangeSelection;
}

bool PlanimeterSession::close() {
    // An area needs at least three points, and a figure already closed is not closed twice.
    if (closed_ || points_.size() < 3) return false;
    sides_.push_back(measureSide(points_.back(), points_.front(), scale_, tilt_));
    distanceTotal_ += sides_.back().distance;
    closed_ = true;
    // Every point starts at height "0.0" until setHeight changes it, so transferred legs start
    // level.
    heights_.assign(points_.size(), "0.0");
    recomputeArea();
    return true;
}

void PlanimeterSession::recomputeArea() {
    clearSheet(sheet_);
    const int n = static_cast<int>(sides_.size());
    // Row 0 is left as cleared and side k goes into row k, so the row count is the number of sides
    // plus one.
    sheet_.rowCount = n + 1;
    for (int k = 1; k <= n; ++k) {
        SurveyRow& row = sheet_.rows[static_cast<std::size_t>(k)];
        const MeasuredSide& side = sides_[static_cast<std::size_t>(k - 1)];
        row.azimuth = side.roundedAzimuth;
        row.slopeDistance = side.distance;
    }
    // With every side 0 there is nothing to compute, and nothing enclosed.
    const auto result = computeTraverse(sheet_);
    // Without a traverse result the area is 0; otherwise the area is divided by 10000 for
    // hectares.
    areaHectares_ = result ? result->area / 10000.0 : 0.0;
}

void PlanimeterSession::rightPress() {
    // Reopening drops the closing side first; the same press then also takes back the last point.
    if (closed_) {
        closed_ = false;
        distanceTotal_ -= sides_.back().distance;
        sides_.pop_back();
        heights_.clear();
        areaHectares_ = 0.0;
        clearSheet(sheet_);
    }
    // With two or more points, the last point goes together with the side that leads to it.
    if (points_.size() >= 2) {
        points_.pop_back();
        distanceTotal_ -= sides_.back().distance;
        sides_.pop_back();
    } else if (points_.size() == 1) {
        points_.clear();
        mode_ = PlanimeterMode::RangeSelection;
    }
    // Sums taken apart again can leave a trace of rounding behind.
    if (sides_.empty()) distanceTotal_ = 0.0;
}

void PlanimeterSession::startScaleSetting() {
    mode_ = PlanimeterMode::ScaleSetting;
    scale_ = 1.0;
}

void PlanimeterSession::startTiltSetting() {
    mode_ = PlanimeterMode::TiltSetting;
    tilt_ = 0.0;
}

void PlanimeterSession::applyScaleAnswer(std::string_view typed) {
    // A line measured as 250 at scale 1, with 50 typed, gives scale 5, so later distances are
    // divided by 5.
    const double length = readTypedNumber(typed);
    // A line of no length would make every later distance divide by 0.
    if (length > 0.0 && scaleLine_ > 0.0) scale_ = scaleLine_ / length;
}

void PlanimeterSession::clearSelection() {
    points_.clear();
    sides_.clear();
    heights_.clear();
    closed_ = false;
    distanceTotal_ = 0.0;
    areaHectares_ = 0.0;
    mode_ = PlanimeterMode::RangeSelection;
    clearSheet(sheet_);
}

void PlanimeterSession::setHeight(int point, std::string typed) {
    // Heights exist only while the figure is closed; any other index is ignored.
    if (point < 0 || point >= static_cast<int>(heights_.size())) return;
    heights_[static_cast<std::size_t>(point)] = typed.empty() ? std::string("0") : std::move(typed);
}

std::vector<TransferredLeg> transferLegs(const PlanimeterSession& session) {
    std::vector<TransferredLeg> legs;
    if (!session.closed()) return legs;
    const auto& sides = session.sides();
    const auto& heights = session.heights();
    const std::size_t n = sides.size();
    auto height = [&](std::size_t point) {
        return point < heights.size() ? readTypedNumber(heights[point]) : 0.0;
    };
    // Leg i runs from point i-1 to point i, and the last one runs back to point 0, so its rise is
    // the height difference along that side.
    for (std::size_t i = 1; i <= n; ++i) {
        const MeasuredSide& side = sides[i - 1];
        TransferredLeg leg;
        leg.azimuth = side.roundedAzimuth;
        const double rise = height(i == n ? 0 : i) - height(i - 1);
        // A side of length 0 keeps the leg's default vertical angle and slope distance.
        if (side.distance > 0.0) {
            // Held short of the vertical: a steep short side would otherwise round to
            // 90 degrees and its slope distance to millions of metres.
            double v = halfDegree(std::atan(rise / side.distance) * 180.0 / kPi);
            v = std::clamp(v, -kSteepestVerticalAngle, kSteepestVerticalAngle);
            leg.verticalAngle = v;
            // The slope distance is the one whose horizontal part is the measured side.
            leg.slopeDistance = side.distance / std::cos(kPi * v / 180.0);
        }
        legs.push_back(leg);
    }
    return legs;
}

Prompt transferPrompt(const Workspace& ws) {
    // The active index is clamped into the sheets and shown counting from 1.
    const std::int64_t sheetNumber = std::clamp(ws.activeSheet, 0, kSheetCount - 1) + 1;
    return {PromptKind::Question,
            "この処理を実行すると、Sheet" + numberText(sheetNumber) +
                " のデータは書き換えられます。\n\nよろしいですか？",
            "ﾃﾞｰﾀ移行"};
}

void transferToActiveSheet(const PlanimeterSession& session, Workspace& ws) {
    const std::vector<TransferredLeg> legs = transferLegs(session);
    if (legs.empty()) return;
    SurveySheet cleared;
    clearSheet(cleared);
    auto fill = [&](SurveySheet& sheet) {
        // Rows are replaced by cleared ones, so no row of the old sheet outlives the transfer.
        sheet.rows = cleared.rows;
        sheet.rowCount = static_cast<int>(legs.size()) + 1;
        for (std::size_t i = 0; i < legs.size(); ++i) {
            SurveyRow& row = sheet.rows[i + 1];
            row.azimuth = legs[i].azimuth;
            row.verticalAngle = legs[i].verticalAngle;
            row.slopeDistance = legs[i].slopeDistance;
        }
        sheet.view = SheetView{};
    };
    ws.activeSheet = std::clamp(ws.activeSheet, 0, kSheetCount - 1);
    fill(ws.stored[static_cast<std::size_t>(ws.activeSheet)]);
    // When the working copy holds the active sheet, it is filled the same way so that the two
    // agree.
    if (ws.heldSheet == ws.activeSheet) fill(ws.working);
    ws.closureZoom = 1.0;
    ws.result = TraverseResult{};
    ws.dirty = false;
}

Prompt planimeterClosePrompt() {
    return {PromptKind::Question, "森林ﾌﾟﾗﾆﾒｰﾀｰを終了します。よろしいですか？",
            "森林ﾌﾟﾗﾆﾒｰﾀｰの終了"};
}

std::optional<ScrollSteps> scrollSteps(double canvasTwips, double containerTwips) {
    const double overflow = canvasTwips - containerTwips;
    // A canvas that fits its container needs no scrolling.
    if (overflow <= 0.0) return std::nullopt;
    ScrollSteps steps;
    // Steps of about 300 twips, at least one: an overflow of 1000 gives 3 steps of (1000 + 280) /
    // 3, about 426.7 twips each.
    steps.maximum = std::max(1, static_cast<int>(std::nearbyint(overflow / 300.0)));
    steps.unit = (overflow + 280.0) / steps.maximum;
    return steps;
}

}  // namespace kestrova
