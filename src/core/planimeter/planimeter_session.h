#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edit/grid_selection.h"
#include "core/survey/map_units.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/workspace.h"

namespace kestrova {

// A position on the planimeter's canvas in twips, x right, y down.
struct CanvasPoint {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const CanvasPoint&) const = default;
};

// A side as the compass would have walked it.
struct MeasuredSide {
    double azimuth = 0.0;         // degrees clockwise from north, as the panel shows it
    double roundedAzimuth = 0.0;  // the same on the half degree: what the leg keeps
    double distance = 0.0;        // horizontal metres, cut to centimetres before the scale

    bool operator==(const MeasuredSide&) const = default;
};

// The side from a to b: direction with the tilt added, the half-degree azimuth and
// the distance divided by the scale.
MeasuredSide measureSide(CanvasPoint a, CanvasPoint b, double scale, double tilt);

enum class PlanimeterMode { RangeSelection, ScaleSetting, TiltSetting };

// Which commands are offered: idle, picking (also scale and tilt setting), closed.
enum class PlanimeterState { Idle, Picking, Closed };

enum class PressOutcome {
    Ignored,       // on a closed polygon
    Added,         // a point was added
    Refused,       // the point limit is reached: the window says so
    ScaleLineSet,  // the scale line is complete: the window asks its length
    TiltSet,       // the tilt line is complete: the window shows the new tilt
};

// The most points a polygon holds: its sides fill a sheet's legs 1 .. 499 and the
// open row after them.
inline constexpr int kPlanimeterPointLimit = kPointLimit - 1;

// The planimeter's measurement: points clicked in canvas twips, sides as legs, the
// scale and tilt calibrations and, once closed, heights per point.
class PlanimeterSession {
public:
    PlanimeterSession();

    PlanimeterMode mode() const { return mode_; }
    PlanimeterState state() const;
    bool closed() const { return closed_; }
    const std::vector<CanvasPoint>& points() const { return points_; }
    // Completed sides: side k runs from point k - 1 to point k; once closed the last
    // runs back to point 0.
    const std::vector<MeasuredSide>& sides() const { return sides_; }
    double scale() const { return scale_; }
    double tilt() const { return tilt_; }
    double distanceTotal() const { return distanceTotal_; }
    // Hectares once closed, else 0.
    double areaHectares() const { return areaHectares_; }
    // "範囲選択中", "縮尺設定中", "傾き設定中" while points are picked, else empty.
    std::string stateText() const;

    // The side from the last point to the mouse (all zero without points) and from
    // the mouse back to the first point.
    MeasuredSide liveSide(CanvasPoint mouse) const;
    MeasuredSide closingSide(CanvasPoint mouse) const;

    // A left press at the event's own position.
    PressOutcome leftPress(CanvasPoint at);
    // Closes a polygon of three or more points at its last point; false when it
    // cannot close.
    bool close();
    // Removes the last point; on a closed polygon first reopens it.
    void rightPress();

    void startScaleSetting();
    void startTiltSetting();
    // The length line's distance at scale 1, kept for the answer to the length question.
    double scaleLine() const { return scaleLine_; }
    // The typed length in metres (its leading number): a positive length of a line
    // that has a length sets the scale, anything else leaves it at 1.
    void applyScaleAnswer(std::string_view typed);
    // The tilt as the message gives it: t up to 180, else 360 - t.
    double tiltShown() const { return tilt_ <= 180.0 ? tilt_ : 360.0 - tilt_; }

    // 選択範囲の解除: points, sides and heights go; scale and tilt stay.
    void clearSelection();

    // Heights per point 0 .. n - 1 as typed; "0.0" until one is entered.
    const std::vector<std::string>& heights() const { return heights_; }
    void setHeight(int point, std::string typed);

    // The sheet the sides make (legs 1 .. n, vertical angle 0) for the area.
    const SurveySheet& sheet() const { return sheet_; }

private:
    void endSetting();
    void recomputeArea();

    PlanimeterMode mode_ = PlanimeterMode::RangeSelection;
    std::vector<CanvasPoint> points_;
    std::vector<MeasuredSide> sides_;
    std::vector<std::string> heights_;
    bool closed_ = false;
    double scale_ = 1.0;
    double tilt_ = 0.0;
    double distanceTotal_ = 0.0;
    double areaHectares_ = 0.0;
    double scaleLine_ = 0.0;
    SurveySheet sheet_;
};

// A leg of the transfer.
struct TransferredLeg {
    double azimuth = 0.0;
    double verticalAngle = 0.0;
    double slopeDistance = 0.0;

    bool operator==(const TransferredLeg&) const = default;
};

// The legs of a closed polygon with the rise between the heights of each side's
// ends (the last side ends at point 0): vertical angles on the half degree, slope
// distances from them. A side of length 0 is level.
std::vector<TransferredLeg> transferLegs(const PlanimeterSession& session);

// The question before the transfer replaces the active sheet's legs.
Prompt transferPrompt(const Workspace& ws);
// The planimeter's legs into the active sheet, both its stored copy and the working
// sheet it is shown from: the sheet's settings and file name stay, its view starts
// over at 100 % in the measured map with the cursor on the first azimuth.
void transferToActiveSheet(const PlanimeterSession& session, Workspace& ws);

// The question before the planimeter closes.
Prompt planimeterClosePrompt();

// One direction of the canvas's scrolling: `maximum` steps of `unit` twips, none when
// the canvas fits.
struct ScrollSteps {
    int maximum = 0;
    double unit = 0.0;

    bool operator==(const ScrollSteps&) const = default;
};

// Steps of about 300 twips over the canvas's overflow, the last one 280 twips past
// it so the bar itself does not hide the edge. An overflow too small for one whole
// step still gets one, so every part of the picture can be reached.
std::optional<ScrollSteps> scrollSteps(double canvasTwips, double containerTwips);

}  // namespace kestrova
