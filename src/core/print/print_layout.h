#pragma once

#include <array>
#include <string>

#include "core/survey/sys_switch.h"
#include "core/survey/sys_table.h"

namespace kestrova {

// The map kinds a sheet prints (slot 18).
inline constexpr const char* kMeasuredMapKind = "実測図";
inline constexpr const char* kAdjustedMapKind = "修正図";
// The template used when a sheet names none.
inline constexpr const char* kBasicTemplateName = "基本様式";

// A sheet's print settings as its slots 15-28 hold them. Positions are page twips
// from the top-left corner of the printable area.
struct PrintLayout {
    std::string templateName;               // 15, without ".syk"; empty: 基本様式
    bool printMap = true;                   // 16 施業図の印刷 (page-wide)
    SysSwitch printFieldBook;               // 17 測量ﾃﾞｰﾀの印刷, read two ways
    std::string mapKind = "修正図";         // 18
    std::string scaleDenominator = "1000";  // 19 as typed: the scale text prints it so
    bool showMap = true;                    // 20 測量図の表示
    double mapTop = 0.0;                    // 21
    double mapLeft = 0.0;                   // 22
    bool showScaleMark = true;              // 23 縮尺の表示 (page-wide)
    double scaleMarkTop = 0.0;              // 24
    double scaleMarkLeft = 0.0;             // 25
    bool showTemplate = true;               // 26 様式の表示 (page-wide)
    double templateTop = 0.0;               // 27
    double templateLeft = 0.0;              // 28

    // Only "実測図" draws the measured positions; any other text the adjusted ones.
    bool measuredMap() const { return mapKind == kMeasuredMapKind; }
    // The template file name without ".syk" this sheet asks for.
    std::string templateOrBasic() const {
        return templateName.empty() ? std::string(kBasicTemplateName) : templateName;
    }

    bool operator==(const PrintLayout&) const = default;
};

// Switches read "not 0" (printFieldBook keeps its number); positions by the
// leading-number rule.
PrintLayout readPrintLayout(const SysTable& sys);
// Writes all fourteen slots: switches as 0/1 (printFieldBook as the number it holds),
// positions and the scale as numbers (the template name and map kind as text).
void writePrintLayout(SysTable& sys, const PrintLayout& layout);

// One field of PrintLayout, for the edits that change a field alone.
enum class PrintField {
    TemplateName,
    PrintMap,
    PrintFieldBook,
    MapKind,
    Scale,
    ShowMap,
    MapTop,
    MapLeft,
    ShowScaleMark,
    ScaleMarkTop,
    ScaleMarkLeft,
    ShowTemplate,
    TemplateTop,
    TemplateLeft,
};
// The fields that belong to the page rather than to one sheet's map: the print window
// shows them once and its close button writes them into every sheet.
inline constexpr std::array<PrintField, 8> kPageWideFields = {
    PrintField::PrintMap,     PrintField::Scale,         PrintField::ShowScaleMark,
    PrintField::ScaleMarkTop, PrintField::ScaleMarkLeft, PrintField::ShowTemplate,
    PrintField::TemplateTop,  PrintField::TemplateLeft,
};
// Writes one field of `layout` as writePrintLayout does; every other slot stays as
// stored, text and all.
void writePrintField(SysTable& sys, const PrintLayout& layout, PrintField field);
// The print-setting slots of `from` into `to` as they are stored.
void copyPrintLayout(const SysTable& from, SysTable& to);

// The scale a page is drawn with: N from the typed text by the leading-number rule,
// and the text the scale mark prints. An empty or cleared box (N = 0) stands for
// 1000, so no division by zero reaches the map.
struct PageScale {
    double denominator = 1000.0;
    std::string text = "1000";
};
PageScale pageScale(const std::string& typed);

}  // namespace kestrova
