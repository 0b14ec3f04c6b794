#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/survey/sys_switch.h"
#include "core/survey/sys_table.h"

namespace kestrova {

// Where a sheet keeps how its map is drawn, its two notices and the print calibration.
inline constexpr int kLineStyleSlot = 0;
inline constexpr int kMarkerSlot = 1;
inline constexpr int kLineWidthSlot = 2;
inline constexpr int kLineColourSlot = 3;
inline constexpr int kShowNumbersSlot = 4;
inline constexpr int kNumberIntervalSlot = 5;
inline constexpr int kFontNameSlot = 6;
inline constexpr int kFontStyleSlot = 7;
inline constexpr int kFontSizeSlot = 8;
inline constexpr int kFontColourSlot = 9;
inline constexpr int kNotifyRadialReleaseSlot = 10;
inline constexpr int kWarnLowPrecisionSlot = 11;
inline constexpr int kCalibrationHeightSlot = 12;
inline constexpr int kCalibrationWidthSlot = 13;
inline constexpr int kTuikaMarkerSlot = 14;

// What the format dialog writes into slot 14, so that a defaults file with it is known
// to carry the folders and switches after it.
inline constexpr const char* kTuikaMarker = "tuika";

// The style slots each sheet keeps for itself; the notices and the calibration
// (10-13) are program-wide.
inline constexpr std::array<int, 11> kSheetStyleSlots = {
    kLineStyleSlot,   kMarkerSlot,         kLineWidthSlot,  kLineColourSlot,
    kShowNumbersSlot, kNumberIntervalSlot, kFontNameSlot,   kFontStyleSlot,
    kFontSizeSlot,    kFontColourSlot,     kTuikaMarkerSlot};

// A sheet's slots 0-14. Texts stay as typed, so that a number is written back with
// the characters it came with ("10.00", "8"); the methods read them as numbers.
// The defaults are those of a table without a defaults file.
struct MapStyle {
    std::string lineStyle = "実線";            // 0: "実線", "鎖線", ... "なし"
    std::string marker = "小丸";               // 1: "点", "小丸", "中丸", "大丸", "なし"
    std::string lineWidth = "2";               // 2: "1" thin, "2" thick (on paper only)
    std::uint32_t lineColour = 0;              // 3: &H00BBGGRR, lines and markers
    SysSwitch showNumbers{1.0};                // 4: write point numbers
    std::string numberInterval = "1";          // 5: every how many points
    std::string fontName = "ＭＳ Ｐゴシック";  // 6
    std::string fontStyle = "標準";            // 7: "標準", "斜体", "太字", "太字 斜体"
    std::string fontSize = "8";                // 8: points
    std::uint32_t fontColour = 0;              // 9: &H00BBGGRR, point numbers
    SysSwitch notifyRadialRelease{1.0};        // 10: ask before an edit frees radials
    SysSwitch warnLowPrecision{1.0};           // 11: warn when N of 1/N is below 300
    std::string calibrationHeight = "10.00";   // 12: 縦, measured cm of the 10 cm square
    std::string calibrationWidth = "10.00";    // 13: 横
    std::string tuikaMarker = kTuikaMarker;    // 14

    // Slot 2 as the printer takes it: "2" draws three pixels wide, anything else one.
    bool thickOnPaper() const;
    double interval() const;
    double fontPoints() const;
    double calibrationHeightCm() const;
    double calibrationWidthCm() const;

    bool operator==(const MapStyle&) const = default;
};

MapStyle readMapStyle(const SysTable& sys);
// Writes slots 0-14 as the format dialog always has: the colours and the three
// switches as numbers, everything else as text.
void writeMapStyle(SysTable& sys, const MapStyle& style);

}  // namespace kestrova
