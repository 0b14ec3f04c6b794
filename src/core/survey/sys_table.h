#pragma once

#include <array>
#include <string>

#include "core/survey/sys_value.h"

namespace kestrova {

inline constexpr int kSysSlotCount = 51;

// Slots whose value the format dialog keeps equal in all ten sheets.
inline constexpr std::array<int, 8> kSharedSlots = {10, 11, 12, 13, 42, 43, 44, 45};
// Slots the defaults file carries, in its line order.
inline constexpr std::array<int, 19> kDefaultsFileSlots = {0,  1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                           10, 11, 12, 13, 14, 42, 43, 44, 45};

// The 51 settings slots of a sheet.
class SysTable {
public:
    const SysValue& operator[](int slot) const { return slots_.at(static_cast<std::size_t>(slot)); }
    SysValue& operator[](int slot) { return slots_.at(static_cast<std::size_t>(slot)); }

    std::string text(int slot) const { return (*this)[slot].toText(); }
    double number(int slot) const { return (*this)[slot].toNumber(); }
    long long integer(int slot) const { return (*this)[slot].toInteger(); }
    void setText(int slot, std::string t) { (*this)[slot] = SysValue::text(std::move(t)); }
    void setNumber(int slot, double n) { (*this)[slot] = SysValue::number(n); }

    bool operator==(const SysTable&) const = default;

private:
    std::array<SysValue, kSysSlotCount> slots_{};
};

bool isSharedSlot(int slot);
bool isPrintLayoutSlot(int slot);  // 15-28
bool isForestDataSlot(int slot);   // 29-41

// Slots 0-14 and 42-45 as they stand when there is no defaults file.
void applyProgramDefaults(SysTable& table, const std::string& programFolder);
// Slots 16-41 as every new sheet gets them; slot 15 is left alone.
void applySheetDefaults(SysTable& table);
// New: slots 0-14 from the program defaults, 16-41 sheet defaults, 15 kept.
void seedNewSheet(SysTable& table, const SysTable& programDefaults);
// After a file read: missing folders become the program folder, empty switches 0,
// and only solid (or no) lines may be thick.
void repairAfterRead(SysTable& table, const std::string& programFolder);
bool folderExists(const std::string& folder);

enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot, None };
// Slot 0 name to style; an unknown name draws solid.
LineStyle lineStyleFromName(const std::string& name);
bool isThickCapable(const std::string& lineStyleName);  // "実線" or "なし"

struct FontStyleFlags {
    bool bold = false;
    bool italic = false;
};
// Slot 7 name to bold/italic; an unknown name is regular.
FontStyleFlags fontStyleFromName(const std::string& name);

}  // namespace kestrova
