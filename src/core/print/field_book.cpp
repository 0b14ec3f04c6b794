#include "print/field_book.h"

#include <algorithm>
#include <optional>

#include "survey/forest_slots.h"
#include "survey/numbers.h"
#include "survey/traverse.h"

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

// Forwards to the printer and knows whether the current document holds anything, so
// that ending an empty document prints nothing, as a printer does.
class PrintDocument final : public DrawSurface {
  public:
    explicit PrintDocument(DrawSurface& printer) : p_(printer) {}

    // Ends the document when something was drawn; true when a page came out.
    bool endDocument() {
        if (!drawn_) return false;
        p_.endPage();
        drawn_ = false;
        return true;
    }

    void clear() override { p_.clear(); }
    void setSize(double w, double h) override { p_.setSize(w, h); }
    SurfaceSize size() const override { return p_.size(); }
    void setForeColour(Colour c) override { p_.setForeColour(c); }
    void setPen(PenStyle s, int w) override { p_.setPen(s, w); }
    void setFill(FillStyle s, Colour c) override { p_.setFill(s, c); }
    void setFont(const FontSpec& f) override { p_.setFont(f); }
    void line(double x1, double y1, double x2, double y2) override {
        drawn_ = true;
        p_.line(x1, y1, x2, y2);
    }
    void box(double x1, double y1, double x2, double y2, bool filled) override {
        drawn_ = true;
        p_.box(x1, y1, x2, y2, filled);
    }
    void circle(double x, double y, double r) override {
        drawn_ = true;
        p_.circle(x, y, r);
    }
    void moveTo(double x, double y) override { p_.moveTo(x, y); }
    void printText(const std::string& text) override {
        drawn_ = true;
        p_.printText(text);
    }
    double textWidth(const std::string& text) override { return p_.textWidth(text); }
    double textHeight(const std::string& text) override { return p_.textHeight(text); }
    void paintPicture(const std::string& path, double x, double y, double w, double h) override {
        drawn_ = true;
        p_.paintPicture(path, x, y, w, h);
    }
    // Pages end only through endDocument.
    void endPage() override { endDocument(); }

  private:
    DrawSurface& p_;
    bool drawn_ = false;
};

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
    void endDocument() {
        if (doc_.endDocument()) ++pages_;
    }

  private:
    void useFont() {
        doc_.setFont(fieldBookFont());
        doc_.setForeColour(0);
    }

    PrintDocument& doc_;
    double paperHeight_;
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

    const int legs = std::min(sheet.rowCount, kPointLimit) - 1;
    double y = kFieldBookFirstLineY;
    for (int i = 1; i <= legs; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const SurveyRow& labels = sheet.rows[k - 1];
        const SurveyRow& leg = sheet.rows[k];
        textAt(doc_, 875 + indents_.pointNumber(labels.startLabel), y,
               numberForm(labels.startLabel));
        textAt(doc_, 1440, y, "-");
        textAt(doc_, 1640 + indents_.pointNumber(labels.endLabel), y, numberForm(labels.endLabel));
        auto value = [&](double x, double v) {
            textAt(doc_, x + indents_.measuredValue(v), y, formatFixed(v, 2));
        };
        value(2140, leg.azimuth);
        value(3250, leg.verticalAngle);
        value(4360, leg.slopeDistance);
        value(5470, r.horizontalDistance[k]);
        value(6580, r.heightDifference[k]);

        y += kFieldBookLineStep;
        if (y > paperHeight_ - kFieldBookBottomMargin) {
            endDocument();
            useFont();
            textAt(doc_, kHeaderX, kColumnHeaderRepeatY, kColumnHeader);
            y = kFieldBookNextPageLineY;
        }
    }
    endDocument();
}

int printTables(PrintDocument& doc, const std::array<SurveySheet, kSheetCount>& sheets,
                const SheetLayouts& layouts, double paperHeight) {
    FieldBookWriter writer(doc, paperHeight);
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (!layouts[s].printFieldBook.on() || sheets[s].rowCount == 1) continue;
        writer.printSheet(sheets[s]);
    }
    writer.endDocument();
    return writer.pages();
}

}  // namespace

FontSpec fieldBookFont() { return FontSpec{"ＭＳ Ｐ明朝", 12.0, false, false}; }

double FieldBookIndents::pointNumber(double v) {
    if (v >= 0 && v < 10)
        pointNumber_ = 240;
    else if (v >= 10 && v < 100)
        pointNumber_ = 125;
    else if (v >= 100 && v < 1000)
        pointNumber_ = 0;
    return pointNumber_;
}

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
                    double paperHeightTwips) {
    PrintDocument doc(printer);
    return printTables(doc, sheets, readPrintLayouts(sheets), paperHeightTwips);
}

PrintRunResult printRun(DrawSurface& printer, const std::array<SurveySheet, kSheetCount>& sheets,
                        const SheetLayouts& layouts, const Template& pageTemplate,
                        const PageRequest& request, bool printMap, double paperHeightTwips) {
    PrintDocument doc(printer);
    PrintRunResult out;
    if (printMap) {
        PageRequest onPaper = request;
        onPaper.target = PageTarget::Printer;
        out.totalArea = composePage(doc, sheets, layouts, pageTemplate, onPaper);
        out.mapPrinted = doc.endDocument();
    }
    // Only a sheet whose switch is exactly 1 starts the tables; then every sheet whose
    // switch is not 0 prints one.
    const bool anyTable = std::any_of(layouts.begin(), layouts.end(), [](const PrintLayout& l) {
        return l.printFieldBook.isOne();
    });
    if (anyTable) out.fieldBookPages = printTables(doc, sheets, layouts, paperHeightTwips);
    return out;
}

}  // namespace kestrova
