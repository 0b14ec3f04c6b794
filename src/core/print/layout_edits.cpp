#include "core/print/layout_edits.h"

#include <algorithm>

#include "core/print/print_layout.h"

namespace kestrova {

void rescaleMaps(StoredSheets& sheets, int anchor, double oldScale, double newScale) {
    if (newScale == 0.0 || oldScale == 0.0) return;
    const SysTable& a = sheets[static_cast<std::size_t>(anchor)].sys;
    const double top = a.number(21);
    const double left = a.number(22);
    const double factor = oldScale / newScale;
    for (int s = 0; s < kSheetCount; ++s) {
        SysTable& sys = sheets[static_cast<std::size_t>(s)].sys;
        if (s != anchor) {
            sys.setNumber(21, top + (sys.number(21) - top) * factor);
            sys.setNumber(22, left + (sys.number(22) - left) * factor);
        }
        sys.setNumber(19, newScale);
    }
}

void setMapPosition(StoredSheets& sheets, int anchor, MapEdge edge, double value, bool together) {
    const int slot = static_cast<int>(edge);
    SysTable& a = sheets[static_cast<std::size_t>(anchor)].sys;
    if (together) {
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
    const bool pageHasSomething = anyMap || checks.showScaleMark || checks.showTemplate;
    return anyFieldBook || (checks.printMap && pageHasSomething);
}

double clampScale(double typed) { return std::clamp(typed, kMinScale, kMaxScale); }

double clampPosition(double typed) { return std::clamp(typed, -kPositionLimit, kPositionLimit); }

}  // namespace kestrova
