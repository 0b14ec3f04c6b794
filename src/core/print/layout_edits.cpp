/*
 * Applies the print window's edits to the ten stored sheets' system tables. Slot 21 holds a map's
 * top, slot 22 its left, and slot 19 the common scale. A rescale moves every other sheet's map
 * about the anchor's position. A position edit moves the anchor alone or shifts all maps together.
 * The print button's state and the box clamps are derived from the same tables and from the page
 * switches.
 */
#include "core/print/layout_edits.h"

#include <algorithm>

#include "core/print/print_layout.h"

namespace kestrova {

namespace {

// The slots of the map's place on the page, in page twips.
constexpr int kMapTopSlot = 21;
constexpr int kMapLeftSlot = 22;

// Any edge other than Top maps to the left slot.
int slotOf(MapEdge edge) { return edge == MapEdge::Top ? kMapTopSlot : kMapLeftSlot; }

}  // namespace

void rescaleMaps(StoredSheets& sheets, int anchor, double oldScale, double newScale) {
    // Returns before dividing, so a cleared box (0) leaves every position and the stored scale
    // untouched.
    if (newScale == 0.0 || oldScale == 0.0) return;
    const SysTable& a = sheets[static_cast<std::size_t>(anchor)].sys;
    const double top = a.number(kMapTopSlot);
    const double left = a.number(kMapLeftSlot);
    // For example, with the anchor's top at 1000, another sheet's top at 3000, an old scale of 500
    // and a new one of 1000, the factor is 0.5 and that top becomes 2000.
    const double factor = oldScale / newScale;
    for (int s = 0; s < kSheetCount; ++s) {
        SysTable& sys = sheets[static_cast<std::size_t>(s)].sys;
        if (s != anchor) {
            sys.setNumber(kMapTopSlot, top + (sys.number(kMapTopSlot) - top) * factor);
            sys.setNumber(kMapLeftSlot, left + (sys.number(kMapLeftSlot) - left) * factor);
        }
        // Written for the anchor too, so all ten sheets end up holding the new scale.
        sys.setNumber(19, newScale);
    }
}

void setMapPosition(StoredSheets& sheets, int anchor, MapEdge edge, double value, bool together) {
    const int slot = slotOf(edge);
    SysTable& a = sheets[static_cast<std::size_t>(anchor)].sys;
    if (together) {
        // The shift must be read before the anchor's slot is overwritten on the last line. Moving
        // the anchor's left from 500 to 800 adds 300 to every other sheet.
        const double shift = value - a.number(slot);
        for (int s = 0; s < kSheetCount; ++s) {
            if (s == anchor) continue;
            SysTable& sys = sheets[static_cast<std::size_t>(s)].sys;
            sys.setNumber(slot, sys.number(slot) + shift);
        }
    }
    a.setNumber(slot, value);
}

bool printButtonEnabled(const StoredSheets& sheets, const PageChecks& checks) {
    bool anyFieldBook = false;
    bool anyMap = false;
    for (const SurveySheet& s : sheets) {
        const PrintLayout layout = readPrintLayout(s.sys);
        anyFieldBook = anyFieldBook || layout.printFieldBook.on();
        anyMap = anyMap || layout.showMap;
    }
    // Without any shown map, north mark or template, the map page would be blank, so printMap
    // alone does not enable the button.
    const bool pageHasSomething = anyMap || checks.showScaleMark || checks.showTemplate;
    return anyFieldBook || (checks.printMap && pageHasSomething);
}

double clampScale(double typed) { return std::clamp(typed, kMinScale, kMaxScale); }

double clampPosition(double typed) { return std::clamp(typed, -kPositionLimit, kPositionLimit); }

}  // namespace kestrova
