/*
 * Maps a sheet's print settings to and from slots 15 to 28 of its table. Reading fills a whole
 * PrintLayout at once. Writing goes one field at a time, so an edit touches only its own slot, and
 * writing the whole layout repeats the single-field write for every field. Copying moves the raw
 * slots, and pageScale turns the typed scale into the one the page draws with.
 */
#include "core/print/print_layout.h"

#include "core/survey/numbers.h"

namespace kestrova {

namespace {

constexpr int kFirstLayoutSlot = 15;
constexpr int kLastLayoutSlot = 28;

// Any nonzero number reads as on, so a stored 2 reads as on and is written back as 1.
bool isSet(const SysTable& sys, int slot) { return sys.number(slot) != 0.0; }

}  // namespace

PrintLayout readPrintLayout(const SysTable& sys) {
    PrintLayout l;
    l.templateName = sys.text(15);
    l.printMap = isSet(sys, 16);
    l.printFieldBook = readSwitch(sys, 17);
    l.mapKind = sys.text(18);
    // The scale stays as typed text here; only writing it reduces it to its leading number.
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

void writePrintField(SysTable& sys, const PrintLayout& l, PrintField field) {
    auto flag = [&](int slot, bool on) { sys.setNumber(slot, on ? 1 : 0); };
    switch (field) {
        case PrintField::TemplateName:
            sys.setText(15, l.templateName);
            break;
        case PrintField::PrintMap:
            flag(16, l.printMap);
            break;
        case PrintField::PrintFieldBook:
            writeSwitch(sys, 17, l.printFieldBook);
            break;
        case PrintField::MapKind:
            sys.setText(18, l.mapKind);
            break;
        case PrintField::Scale:
            // Only the leading number of the typed scale is stored, so any text after it is lost
            // on the next read.
            sys.setNumber(19, readLeadingNumber(l.scaleDenominator));
            break;
        case PrintField::ShowMap:
            flag(20, l.showMap);
            break;
        case PrintField::MapTop:
            sys.setNumber(21, l.mapTop);
            break;
        case PrintField::MapLeft:
            sys.setNumber(22, l.mapLeft);
            break;
        case PrintField::ShowScaleMark:
            flag(23, l.showScaleMark);
            break;
        case PrintField::ScaleMarkTop:
            sys.setNumber(24, l.scaleMarkTop);
            break;
        case PrintField::ScaleMarkLeft:
            sys.setNumber(25, l.scaleMarkLeft);
            break;
        case PrintField::ShowTemplate:
            flag(26, l.showTemplate);
            break;
        case PrintField::TemplateTop:
            sys.setNumber(27, l.templateTop);
            break;
        case PrintField::TemplateLeft:
            sys.setNumber(28, l.templateLeft);
            break;
    }
}

void writePrintLayout(SysTable& sys, const PrintLayout& l) {
    // Relies on the enumerators counting up from 0 with TemplateLeft last, so that each field is
    // written exactly once.
    for (int f = 0; f <= static_cast<int>(PrintField::TemplateLeft); ++f)
        writePrintField(sys, l, static_cast<PrintField>(f));
}

void copyPrintLayout(const SysTable& from, SysTable& to) {
    // Slots are copied as stored rather than through a PrintLayout, so text held in a number slot
    // survives the copy.
    for (int slot = kFirstLayoutSlot; slot <= kLastLayoutSlot; ++slot) to[slot] = from[slot];
}

PageScale pageScale(const std::string& typed) {
    const double n = readLeadingNumber(typed);
    // An empty or unreadable box gives 0 and falls back to the default {1000, "1000"}; a box
    // reading 500 keeps 500 with its own text.
    if (n == 0.0) return {};
    return {n, typed};
}

}  // namespace kestrova
