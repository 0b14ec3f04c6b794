#pragma once

#include "core/survey/sys_table.h"
#include "core/survey/sys_value.h"

namespace kestrova {

// A 0/1 settings slot, kept as the number it holds. The program only writes 0 or 1,
// but a file may carry any number, and the places that look at a switch have never
// agreed on what such a number means: most take anything but 0 as on, a few only 1,
// and a check box shows the value rounded to a whole number. Keeping the number lets
// each of them go on reading it its own way.
struct SysSwitch {
    double value = 0.0;

    static SysSwitch of(bool on) { return {on ? 1.0 : 0.0}; }

    bool on() const { return value != 0.0; }
    bool isOne() const { return value == 1.0; }
    // As a check box takes the value: rounded to a whole number, then not 0.
    bool ticked() const { return SysValue::number(value).toInteger() != 0; }

    bool operator==(const SysSwitch&) const = default;
};

// A switch slot by the leading-number rule (a text "1" is on, like a number 1).
inline SysSwitch readSwitch(const SysTable& sys, int slot) { return {sys.number(slot)}; }
// Switches are always written as numbers.
inline void writeSwitch(SysTable& sys, int slot, SysSwitch s) { sys.setNumber(slot, s.value); }

}  // namespace kestrova
