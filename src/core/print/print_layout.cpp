#include "core/print/print_layout.h"

#include "core/survey/numbers.h"

namespace kestrova {

namespace {

bool isSet(const SysTable& sys, int slot) { return sys.number(slot) != 0.0; }

}  // namespace

PrintLayout readPrintLayout(const SysTable& sys) {
    PrintLayout l;
    l.templateName = sys.text(15);
    l.printMap = isSet(sys, 16);
    l.printFieldBook = readSwitch(sys, 17);
    l.mapKind = sys.text(18);
    l.scaleDenominator = sys.text(19);
    l.showMap = isSet(sys, 20);
    l.mapTop = sys.number(21);
    l.mapLeft = sys.number(22);
    l.showScaleMark = isSet(sys, 23);
    l.scaleMarkTop = sys.number(24);
    l.scaleMarkLeft = sys.number(25);
    l.showTemplate = isSet(sys, 26);
    l.templateTop = sys.number(27);
    l.templateLeft = sys.number(28);
    return l;
}

void writePrintLayout(SysTable& sys, const PrintLayout& l) {
    auto flag = [&](int slot, bool on) { sys.setNumber(slot, on ? 1 : 0); };
    sys.setText(15, l.templateName);
    flag(16, l.printMap);
    writeSwitch(sys, 17, l.printFieldBook);
    sys.setText(18, l.mapKind);
    sys.setNumber(19, readLeadingNumber(l.scaleDenominator));
    flag(20, l.showMap);
    sys.setNumber(21, l.mapTop);
    sys.setNumber(22, l.mapLeft);
    flag(23, l.showScaleMark);
    sys.setNumber(24, l.scaleMarkTop);
    sys.setNumber(25, l.scaleMarkLeft);
    flag(26, l.showTemplate);
    sys.setNumber(27, l.templateTop);
    sys.setNumber(28, l.templateLeft);
}

PageScale pageScale(const std::string& typed) {
    const double n = readLeadingNumber(typed);
    if (n == 0.0) return {};
    return {n, typed};
}

}  // namespace kestrova
