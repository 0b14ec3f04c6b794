/*
 * Reads and writes a sheet's map-style slots 0-14 as a MapStyle. Fields that look numeric are kept
 * as the text they were stored with and are turned into numbers only by the accessor methods,
 * through readLeadingNumber. Colours are read as integers and written back as numbers, and the
 * three switches go through readSwitch and writeSwitch.
 */
#include "core/survey/map_style.h"

#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// The stored integer is cast to an unsigned 32-bit colour value.
std::uint32_t readColour(const SysTable& sys, int slot) {
    return static_cast<std::uint32_t>(sys.integer(slot));
}

}  // namespace

// The leading number is compared exactly with 2, so "2", "2.0" and " 2" draw thick, while "2.5" or
// a text with no number (read as 0) draw thin.
bool MapStyle::thickOnPaper() const { return readLeadingNumber(lineWidth) == 2.0; }
// Like the other accessors, this returns 0 when the text has no leading number.
double MapStyle::interval() const { return readLeadingNumber(numberInterval); }
double MapStyle::fontPoints() const { return readLeadingNumber(fontSize); }
double MapStyle::calibrationHeightCm() const { return readLeadingNumber(calibrationHeight); }
double MapStyle::calibrationWidthCm() const { return readLeadingNumber(calibrationWidth); }

MapStyle readMapStyle(const SysTable& sys) {
    MapStyle s;
    s.lineStyle = sys.text(kLineStyleSlot);
    s.marker = sys.text(kMarkerSlot);
    s.lineWidth = sys.text(kLineWidthSlot);
    s.lineColour = readColour(sys, kLineColourSlot);
    s.showNumbers = readSwitch(sys, kShowNumbersSlot);
    s.numberInterval = sys.text(kNumberIntervalSlot);
    s.fontName = sys.text(kFontNameSlot);
    s.fontStyle = sys.text(kFontStyleSlot);
    s.fontSize = sys.text(kFontSizeSlot);
    s.fontColour = readColour(sys, kFontColourSlot);
    s.notifyRadialRelease = readSwitch(sys, kNotifyRadialReleaseSlot);
    s.warnLowPrecision = readSwitch(sys, kWarnLowPrecisionSlot);
    s.calibrationHeight = sys.text(kCalibrationHeightSlot);
    s.calibrationWidth = sys.text(kCalibrationWidthSlot);
    s.tuikaMarker = sys.text(kTuikaMarkerSlot);
    return s;
}

// Mirrors readMapStyle slot for slot, so a style that is read and then written keeps the same
// field-to-slot mapping.
void writeMapStyle(SysTable& sys, const MapStyle& s) {
    sys.setText(kLineStyleSlot, s.lineStyle);
    sys.setText(kMarkerSlot, s.marker);
    sys.setText(kLineWidthSlot, s.lineWidth);
    sys.setNumber(kLineColourSlot, s.lineColour);
    writeSwitch(sys, kShowNumbersSlot, s.showNumbers);
    sys.setText(kNumberIntervalSlot, s.numberInterval);
    sys.setText(kFontNameSlot, s.fontName);
    sys.setText(kFontStyleSlot, s.fontStyle);
    sys.setText(kFontSizeSlot, s.fontSize);
    sys.setNumber(kFontColourSlot, s.fontColour);
    writeSwitch(sys, kNotifyRadialReleaseSlot, s.notifyRadialRelease);
    writeSwitch(sys, kWarnLowPrecisionSlot, s.warnLowPrecision);
    sys.setText(kCalibrationHeightSlot, s.calibrationHeight);
    sys.setText(kCalibrationWidthSlot, s.calibrationWidth);
    sys.setText(kTuikaMarkerSlot, s.tuikaMarker);
}

}  // namespace kestrova
