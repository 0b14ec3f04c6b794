/*
 * Classifies settings slots and fills, seeds and repairs a sheet's settings table.
 * applyProgramDefaults gives slots 0-14 and 42-45 built-in values, applySheetDefaults gives slots
 * 16-41 per-sheet values, seedNewSheet joins the program defaults to those, and repairAfterRead
 * corrects folder, switch and line-thickness slots after a file read. The name lookups turn slot
 * texts into line and font styles.
 */
#include "core/survey/sys_table.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kestrova {

bool isSharedSlot(int slot) {
    // Linear search of the eight shared slots.
    return std::find(kSharedSlots.begin(), kSharedSlots.end(), slot) != kSharedSlots.end();
}
bool isPrintLayoutSlot(int slot) { return slot >= 15 && slot <= 28; }
bool isForestDataSlot(int slot) { return slot >= 29 && slot <= 41; }

void applyProgramDefaults(SysTable& t, const std::string& programFolder) {
    static const char* const kTexts[15] = {
        "実線", "小丸", "2", "0",     "1",     "1",    "ＭＳ Ｐゴシック", "標準", "8",
        "0",    "1",    "1", "10.00", "10.00", "tuika"};
    // Slots 0-14 are all written as text, numeric ones too; readers use the leading-number rule on
    // them.
    for (int slot = 0; slot < 15; ++slot) t.setText(slot, kTexts[slot]);
    t.setText(42, programFolder);
    t.setText(43, programFolder);
    // The switches start as the text "0", which readSwitch reads as off.
    t.setText(44, "0");
    t.setText(45, "0");
}

void applySheetDefaults(SysTable& t) {
    t.setNumber(16, 1);
    t.setNumber(17, 0);
    t.setText(18, "修正図");
    t.setNumber(19, 1000);
    t.setNumber(20, 1);
    t.setNumber(21, 0);
    t.setNumber(22, 0);
    t.setNumber(23, 1);
    t.setNumber(24, 0);
    t.setNumber(25, 0);
    t.setNumber(26, 1);
    t.setNumber(27, 0);
    t.setNumber(28, 0);
    // Empty texts count as empty for isEmpty.
    for (int slot = 29; slot <= 40; ++slot) t.setText(slot, "");
    t.setNumber(41, 0);
}

void seedNewSheet(SysTable& t, const SysTable& programDefaults) {
    // Slot 15 is neither copied nor defaulted, so the sheet keeps its own.
    for (int slot = 0; slot <= 14; ++slot) t[slot] = programDefaults[slot];
    applySheetDefaults(t);
}

bool folderExists(const std::string& folder) {
    // An empty path is missing without a filesystem call; an is_directory error goes into ec and
    // is read as missing.
    if (folder.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(folder), ec);
}

void repairAfterRead(SysTable& t, const std::string& programFolder) {
    for (int slot : {42, 43})
        if (t[slot].isEmpty() || !folderExists(t.text(slot))) t.setText(slot, programFolder);
    for (int slot : {44, 45})
        if (t[slot].isEmpty()) t.setNumber(slot, 0);
    // Slot 2 becomes the text "1" whenever slot 0 is not one of the two names isThickCapable
    // accepts.
    if (!isThickCapable(t.text(0))) t.setText(2, "1");
}

LineStyle lineStyleFromName(const std::string& name) {
    if (name == "鎖線") return LineStyle::Dash;
    if (name == "点線") return LineStyle::Dot;
    if (name == "一点鎖線") return LineStyle::DashDot;
    if (name == "二点鎖線") return LineStyle::DashDotDot;
    if (name == "なし") return LineStyle::None;
    // Any other name, empty included, draws solid.
    return LineStyle::Solid;
}

bool isThickCapable(const std::string& name) { return name == "実線" || name == "なし"; }

FontStyleFlags fontStyleFromName(const std::string& name) {
    if (name == "斜体") return {false, true};
    if (name == "太字") return {true, false};
    if (name == "太字 斜体") return {true, true};
    return {};
}

}  // namespace kestrova
