/*
 * Prints the field-book table of each chosen sheet. Each table opens with a header: owner, site,
 * the area in hectares and the precision. Then comes one line per measured leg, with its two point
 * labels and five values, each pushed right by an indent. FieldBookWriter drives the pages:
 * printSheet writes lines down the page, and once the next line would pass the bottom margin it
 * ends the document and repeats the column header on a new page. One writer serves the whole run,
 * so its page count and its indent memory carry over from sheet to sheet.
 */
#include "core/print/field_book.h"

#include <algorithm>

#include "core/print/print_document.h"
#include "core/survey/forest_slots.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {

constexpr double kHeaderX = 1000.0;
constexpr double kColumnHeaderTopY = 2300.0;
constexpr double kColumnHeaderRepeatY = 1000.0;

// The column header; its blanks line the titles up over the columns in the
// proportional font.
constexpr const char* kColumnHeader =
    "\u3000測  点\u3000\u3000  方位角\u3000\u3000 高低角\u3000 \u3000斜距離\u3000水平距離"
    "\u3000\u3000 高\u3000さ\u3000    \u3000\u3000\u3000\u3000備\u3000考";

void textAt(DrawSurface& s, double x, double y, const std::string& text) {
    s.moveTo(x, y);
    s.printText(text);
}

// Point numbers and the precision: a blank (or the minus sign) before the digits and
// one after, as files write numbers.
std::string numberForm(std::int64_t v) { return numberText(v) + " "; }

class FieldBookWriter {
public:
    FieldBookWriter(PrintDocument& doc, double paperHeight)
        : doc_(doc), paperHeight_(paperHeight) {}

    void printSheet(const SurveySheet& sheet);
    int pages() const { return pages_; }
    // Counts a page only when the document reports that it really ended, so an end call with
    // nothing drawn since the last one adds no page.
    void endDocument() {
        if (doc_.endDocument()) ++pages_;
    }

private:
    // Called at the start of each sheet and again after every page break, so each new page's
    // header and lines use the field-book font in black.
    void useFont() {
        doc_.setFont(fieldBookFont());
        doc_.setForeColour(0);
    }

    PrintDocument& doc_;
    double paperHeight_;
    // Shared by every sheet of the run: a value outside an indent's ranges takes the indent left
    // by an earlier line, even one on another sheet.
    FieldBookIndents indents_;
    int pages_ = 0;
};

void FieldBookWriter::printSheet(const SurveySheet& sheet) {
    // A sheet whose legs have no distance is not computed: its table shows the figures
    // of an empty survey, never those of another sheet.
    const TraverseResult r = computeTraverse(sheet).value_or(TraverseResult{});
    const SysTable& sys = sheet.sys;
    useFont();

    textAt(doc_, kHeaderX, 1000, "森林所有者 ： " + sys.text(kOwnerNameSlot));
    textAt(doc_, kHeaderX, 1300, "森林所在地 ： " + sys.text(kSiteSlot));
    // The traverse area is in square metres: 12345.6 m² gives 1.23456 ha, printed to four places
    // with the 240 indent for values below 10.
    const double hectares = r.area / 10000.0;
    textAt(doc_, kHeaderX, 1600, "面");
    textAt(doc_, 1960, 1600, "積 ： ");
    textAt(doc_, 2480 + indents_.pointNumber(hectares), 1600, formatFixed(hectares, 4));
    textAt(doc_, 3500, 1600, "ha");
    textAt(doc_, kHeaderX, 1900, "精");
    textAt(doc_, 1960, 1900, "度 ： ");
    textAt(doc_, 2480, 1900, "1 /");
    textAt(doc_, 2880, 1900, numberForm(r.precision));
    textAt(doc_, kHeaderX, kColumnHeaderTopY, kColumnHeader);

    // Leg k's values come from row k, but its two point labels come from row k - 1. So row 0
    // labels the first leg, and the last row's labels are never printed.
    const int legs = measuredLegCount(sheet);
    double y = kFieldBookFirstLineY;
    for (int i = 1; i <= legs; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const SurveyRow& labels = sheet.rows[k - 1];
        const SurveyRow& leg = sheet.rows[k];
        // A label of 7 gets indent 240 and starts at x 1115; a label of 42 gets 125 and starts at
        // 1000, so the last digits line up.
        textAt(doc_, 875 + indents_.pointNumber(labels.startLabel), y,
               numberForm(labels.startLabel));
        textAt(doc_, 1440, y, "-");
        textAt(doc_, 1640 + indents_.pointNumber(labels.endLabel), y, numberForm(labels.endLabel));
        // Each value is printed to two places; 123.45 gets indent 240, and -5.5 gets 360 because
        // the minus sign counts as a digit.
        auto value = [&](double x, double v) {
            textAt(doc_, x + indents_.measuredValue(v), y, formatFixed(v, 2));
        };
        value(2140, leg.azimuth);
        value(3250, leg.verticalAngle);
        value(4360, leg.slopeDistance);
        value(5470, r.horizontalDistance[k]);
        value(6580, r.heightDifference[k]);

        y += kFieldBookLineStep;
        // The check runs after the step. On A4 (16838) the limit is 15338, so the first page holds
        // the lines at 2550 through 15300, 52 in all.
        if (y > paperHeight_ - kFieldBookBottomMargin) {
            endDocument();
            useFont();
            textAt(doc_, kHeaderX, kColumnHeaderRepeatY, kColumnHeader);
            y = kFieldBookNextPageLineY;
        }
    }
    // Ends the sheet's last page, so that the next sheet starts on a fresh page.
    endDocument();
}

}  // namespace

// The column header's blanks and both indent tables assume this proportional face at 12 pt,
// upright and not bold.
FontSpec fieldBookFont() { return FontSpec{"ＭＳ Ｐ明朝", 12.0, false, false}; }

// Values outside 0 .. 1000, whether negative or 1000 and above, keep the indent from the last
// call. For example, 1500 after 42 stays at 125.
double FieldBookIndents::pointNumber(double v) {
    if (v >= 0 && v < 10)
        pointNumber_ = 240;
    else if (v >= 10 && v < 100)
        pointNumber_ = 125;
    else if (v >= 100 && v < 1000)
        pointNumber_ = 0;
    return pointNumber_;
}

// Negative ranges close at their upper end, so -10 gets 240, the same as a two-digit value, and
// -1000 gets 0. Values at or beyond 100000, or at or below -10000, keep the previous indent.
double FieldBookIndents::measuredValue(double v) {
    if (v > -10000 && v <= -1000)
        measured_ = 0;
    else if (v > -1000 && v <= -100)
        measured_ = 125;
    else if (v > -100 && v <= -10)
        measured_ = 240;
    else if (v > -10 && v < 0)
        measured_ = 360;
    else if (v >= 0 && v < 10)
        measured_ = 485;
    else if (v >= 10 && v < 100)
        measured_ = 360;
    else if (v >= 100 && v < 1000)
        measured_ = 240;
    else if (v >= 1000 && v < 10000)
        measured_ = 125;
    else if (v >= 10000 && v < 100000)
        measured_ = 0;
    return measured_;
}

int printFieldBooks(DrawSurface& printer, const std::array<SurveySheet, kSheetCount>& sheets,
                    const SheetLayouts& layouts, double paperHeightTwips) {
    PrintDocument doc(printer);
    FieldBookWriter writer(doc, paperHeightTwips);
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        // A sheet with a row count of 1 has no leg. It is skipped like a sheet whose field-book
        // switch is off.
        if (!layouts[s].printFieldBook.on() || sheets[s].rowCount == 1) continue;
        writer.printSheet(sheets[s]);
    }
    // The last sheet has already ended its own document. This call counts a page only if something
    // was drawn after that.
    writer.endDocument();
    return writer.pages();
}

}  // namespace kestrova
