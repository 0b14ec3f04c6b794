/*
 * Checks how composePage turns the sheets, a template and a PageRequest into drawing calls. A
 * RecordingSurface records the calls, and sceneOf turns them into lines, marks, labels and a
 * drawing-order string for the assertions. The helpers build sheets from surveyed legs with
 * defaults applied and measure text through ProbeMetrics, so label positions come out as exact
 * numbers. The tests cover reading the print layout from a sheet's slots, the page transform for
 * each target, pens and markers, point numbers, the north mark and scale text, and the area sum
 * with the template. The designer's map overlay must match a magnifier page.
 */
#include "core/print/page_composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/print/print_layout.h"
#include "core/render/recording_surface.h"
#include "core/survey/traverse.h"
#include "core/template/template.h"
#include "support/case_name.h"
#include "support/draw_scene.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;
using Sheets = std::array<SurveySheet, kSheetCount>;

// The screen targets draw the selected sheet in kRed. The tests put kGreen and kBlue in a sheet's
// slots 3 and 9 to follow the sheet's own colours onto paper.
constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kGreen = rgb(0, 128, 0);
constexpr Colour kBlue = rgb(0, 0, 255);

using testing::blankSheets;
using testing::Label;
using testing::Mark;
using testing::Scene;
using testing::sceneOf;
using testing::Seg;
using testing::withDefaults;

// 100 m east, then 50 m south: point 0 is the westernmost and northernmost point.
SurveySheet corner() {
    return withDefaults(SheetBuilder().leg(90, 0, 100).leg(180, 0, 50).sheet());
}

// A rectangle walked north, east, south, west that closes exactly.
SurveySheet rectangle(double eastWest, double northSouth) {
    return withDefaults(SheetBuilder()
                            .leg(0, 0, northSouth)
                            .leg(90, 0, eastWest)
                            .leg(180, 0, northSouth)
                            .leg(270, 0, eastWest)
                            .sheet());
}

// Label extents that only the measuring font has, so that a label placed by any other
// font lands visibly wrong.
struct ProbeMetrics : TextMetrics {
    // In the measuring font, text is 100 units per byte wide and 180 high, so the one-byte number
    // "1" measures 100 x 180. Any other font gets 7777, which would push a label thousands of
    // units off.
    double width(const FontSpec& f, const std::string& t) const override {
        return f == pageLabelMeasureFont() ? 100.0 * static_cast<double>(t.size()) : 7777.0;
    }
    double height(const FontSpec& f, const std::string&) const override {
        return f == pageLabelMeasureFont() ? 180.0 : 7777.0;
    }
};

// Template and north mark are off, so a scene holds only the maps unless a test turns them on.
PageRequest request(PageTarget target, const std::string& scale = "1000") {
    PageRequest r;
    r.target = target;
    r.scaleText = scale;
    r.showTemplate = false;
    r.showScaleMark = false;
    return r;
}

// The metrics are static so they outlive every surface that points at them. The returned area is
// passed out only when a pointer is given.
Scene compose(const Sheets& sheets, const PageRequest& req, const Template& tmpl = Template{},
              double* area = nullptr) {
    static const ProbeMetrics metrics;
    RecordingSurface surface(0, 0, &metrics);
    double a = composePage(surface, sheets, tmpl, req);
    if (area) *area = a;
    return sceneOf(surface);
}

// --- Print layout ------------------------------------------------------------------

TEST(PrintLayout, ReadsTheSlotsAndGivesThePageWideOnesToTheRequest) {
    SysTable sys;
    applySheetDefaults(sys);
    EXPECT_EQ(readPrintLayout(sys), PrintLayout{});  // the sheet defaults

    // With slot 15 empty, templateOrBasic falls back to the basic template name. Slot 23 at 0
    // turns the scale mark off.
    sys.setText(15, "");
    sys.setText(18, kMeasuredMapKind);
    sys.setText(19, "2500");
    sys.setText(21, "-1200");  // positions may be text, as files hold them
    sys.setNumber(22, 300);
    sys.setNumber(23, 0);
    sys.setNumber(24, 40);
    sys.setNumber(25, -50);
    sys.setNumber(27, 60);
    sys.setNumber(28, 70);
    const PrintLayout l = readPrintLayout(sys);
    EXPECT_EQ(l.templateOrBasic(), kBasicTemplateName);
    EXPECT_TRUE(l.measuredMap());
    EXPECT_EQ(l.mapTop, -1200);
    EXPECT_EQ(l.mapLeft, 300);
    EXPECT_FALSE(l.showScaleMark);

    // Writing into an empty table and reading it back must give the same layout, so every field
    // that is read also has a slot that is written.
    SysTable copy;
    writePrintLayout(copy, l);
    EXPECT_EQ(readPrintLayout(copy), l);

    // The page-wide fields (scale text, scale-mark switch and place, template place) come from
    // this sheet's layout, and the last argument becomes selectedSheet. The request shows a
    // template even though slot 15 was emptied.
    const PageRequest r = pageRequestFromLayout(readPrintLayout(sys), PageTarget::Printer, 4);
    EXPECT_EQ(r.scaleText, "2500");
    EXPECT_FALSE(r.showScaleMark);
    EXPECT_EQ(r.scaleMarkTop, 40);
    EXPECT_EQ(r.scaleMarkLeft, -50);
    EXPECT_TRUE(r.showTemplate);
    EXPECT_EQ(r.templateTop, 60);
    EXPECT_EQ(r.templateLeft, 70);
    EXPECT_EQ(r.selectedSheet, 4);

    // An empty or zero scale falls back to 1/1000 with the text "1000", while 750 is kept as
    // given.
    EXPECT_EQ(pageScale("").denominator, 1000);
    EXPECT_EQ(pageScale("0").text, "1000");
    EXPECT_EQ(pageScale("750").denominator, 750);
}

// --- The page transform --------------------------------------------------------------

struct TransformCase {
    const char* name;
    std::string scale;
    std::string widthCm;   // slot 13
    std::string heightCm;  // slot 12
    double top, left;      // slots 21, 22
    double x0, y0;         // point 0 on the page
    double eastLeg;        // the 100 m leg due east
    double southLeg;       // the 50 m leg due south
};

// gtest finds this overload to print a case's parameter in failure output instead of its raw
// bytes.
void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name << ": 1/" << ::testing::PrintToString(c.scale) << ", " << c.widthCm << " x "
        << c.heightCm << " cm, top " << c.top << ", left " << c.left;
}

class PageTransformTest : public ::testing::TestWithParam<TransformCase> {};

// Sheet1 carries the corner at the case's scale, calibrations and offsets. The test reads where
// point 0 lands and how long the east and south legs are.
TEST_P(PageTransformTest, PlacesPointZeroAndScalesLegs) {
    const TransformCase& c = GetParam();
    Sheets sheets = blankSheets();
    SurveySheet sheet = corner();
    sheet.sys.setText(18, kMeasuredMapKind);
    sheet.sys.setText(13, c.widthCm);
    sheet.sys.setText(12, c.heightCm);
    sheet.sys.setNumber(21, c.top);
    sheet.sys.setNumber(22, c.left);
    sheets[0] = sheet;

    const Scene scene = compose(sheets, request(PageTarget::Printer, c.scale));
    ASSERT_EQ(scene.lines.size(), 3u);  // two legs and the open line
    const Seg& east = scene.lines[0];
    EXPECT_NEAR(east.x1, c.x0, 1e-6);
    EXPECT_NEAR(east.y1, c.y0, 1e-6);
    EXPECT_NEAR(east.x2 - east.x1, c.eastLeg, 1e-6);
    EXPECT_NEAR(east.y2, east.y1, 1e-9);
    EXPECT_NEAR(scene.lines[1].y2 - scene.lines[1].y1, c.southLeg, 1e-6);
}

// Traced: for Default, x0 = 1500 + 1000 and y0 = 7500 + 1000. At 1/500 the margin doubles to 2000
// (3500, 9500) and the east leg goes from 5710 to 11420. A width of 20.00 instead of 10.00 halves
// horizontal sizes: margin 500 (x0 2000), leg 2855. A height of 5.00 doubles vertical ones: y0
// 9500, south leg 5710. Offsets add top 300 to y and left -200 to x at any scale.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTransformTest,
    ::testing::Values(
        // The 1000-twip map margin is scaled with the map; the 1500 / 7500 origin not.
        TransformCase{"Default", "1000", "10.00", "10.00", 0, 0, 2500, 8500, 5710, 2855},
        TransformCase{"HalfScale", "500", "10.00", "10.00", 0, 0, 3500, 9500, 11420, 5710},
        TransformCase{"WidthCalibration", "1000", "20.00", "10.00", 0, 0, 2000, 8500, 2855, 2855},
        TransformCase{"HeightCalibration", "1000", "10.00", "5.00", 0, 0, 2500, 9500, 5710, 5710},
        TransformCase{"Offsets", "1000", "10.00", "10.00", 300, -200, 2300, 8800, 5710, 2855},
        TransformCase{"OffsetsNotScaled", "500", "10.00", "10.00", 300, -200, 3300, 9800, 11420,
                      5710},
        // An empty or cleared scale box draws at 1/1000.
        TransformCase{"EmptyScale", "", "10.00", "10.00", 0, 0, 2500, 8500, 5710, 2855},
        TransformCase{"ZeroScale", "0", "10.00", "10.00", 0, 0, 2500, 8500, 5710, 2855}),
    testing::CaseName());

// The open traverse gives computeTraverse different measured and adjusted picture coordinates.
// Slot 18 switches the kind, and the drawn start of each of the five lines must follow the
// matching array.
TEST(PageComposition, AdjustedMapUsesAdjustedPositions) {
    Sheets sheets = blankSheets();
    // Misses its start by 1 m: the adjusted map differs from the measured one.
    sheets[0] = withDefaults(
        SheetBuilder().leg(0, 0, 100).leg(90, 0, 100).leg(180, 0, 100).leg(270, 0, 99).sheet());
    const TraverseResult r = *computeTraverse(sheets[0]);

    for (const char* kind : {kMeasuredMapKind, kAdjustedMapKind}) {
        SCOPED_TRACE(kind);
        sheets[0].sys.setText(18, kind);
        const Scene scene = compose(sheets, request(PageTarget::Printer, "2000"));
        ASSERT_EQ(scene.lines.size(), 5u);
        const bool measured = std::string(kind) == kMeasuredMapKind;
        for (std::size_t k = 0; k < 5; ++k) {
            const double px = measured ? r.pictureX[k] : r.adjustedPictureX[k];
            const double py = measured ? r.pictureY[k] : r.adjustedPictureY[k];
            // Picture coordinates are scaled by 1000 over the scale denominator, here halved at
            // 1/2000, before the fixed 1500, 7500 origin is added.
            EXPECT_NEAR(scene.lines[k].x1, 1500 + px / 2, 1e-6);
            EXPECT_NEAR(scene.lines[k].y1, 7500 + py / 2, 1e-6);
        }
    }
}

// Preview divides the printer numbers of the Default case by five: 2500, 8500 and 5710 become 500,
// 1700 and 1142. The magnifier draws at full size and then adds its shift: 2500 - 1000 = 1500 and
// 8500 + 250 = 8750.
TEST(PageComposition, PreviewDividesByFiveAndMagnifierShifts) {
    Sheets sheets = blankSheets();
    sheets[0] = corner();
    sheets[0].sys.setText(18, kMeasuredMapKind);

    PageRequest preview = request(PageTarget::Preview);
    preview.shiftX = 999;  // only the magnifier shifts
    preview.showScaleMark = true;
    const Scene small = compose(sheets, preview);
    EXPECT_NEAR(small.lines[0].x1, 500, 1e-9);
    EXPECT_NEAR(small.lines[0].y1, 1700, 1e-9);
    EXPECT_NEAR(small.lines[0].length(), 1142, 1e-6);
    EXPECT_NEAR(small.marks[0].r, 10, 1e-9);  // 小丸 50 / 5
    ASSERT_NE(small.label("1 / 1000"), nullptr);
    EXPECT_DOUBLE_EQ(small.label("1 / 1000")->font.size, 12.0 / 5);

    PageRequest magnifier = request(PageTarget::Magnifier);
    magnifier.shiftX = -1000;
    magnifier.shiftY = 250;
    const Scene big = compose(sheets, magnifier);
    EXPECT_NEAR(big.lines[0].x1, 1500, 1e-9);
    EXPECT_NEAR(big.lines[0].y1, 8750, 1e-9);
    EXPECT_NEAR(big.lines[0].length(), 5710, 1e-6);
    EXPECT_NEAR(big.marks[0].r, 50, 1e-9);
}

// magnifierView takes the click in preview units, the preview and magnifier sizes and two
// calibration factors. It returns the chosen centre and the shift that puts five times that centre
// in the magnifier's middle.
TEST(PageComposition, MagnifierViewKeepsThePageInsideAndCentresTheClick) {
    // Preview 2380 x 3368 (A4 / 5), magnifier 5655 x 5535, no calibration.
    const double w = 5655, h = 5535;
    MagnifierView mid = magnifierView(1000, 1500, 2380, 3368, w, h, 1, 1);
    EXPECT_DOUBLE_EQ(mid.centreX, 1000);
    EXPECT_DOUBLE_EQ(mid.centreY, 1500);
    // The page point under the click lands in the middle of the magnifier.
    EXPECT_DOUBLE_EQ(5 * 1000 + mid.shiftX, w / 2);
    EXPECT_DOUBLE_EQ(5 * 1500 + mid.shiftY, h / 2);

    // Here the click is near the bottom-left corner. The magnifier spans w / 5 preview units, so
    // the centre is pulled to w / 10 from the left edge and h / 10 from the bottom. Then 5 * w /
    // 10 + shiftX = w / 2 gives shiftX = 0.
    MagnifierView corner = magnifierView(5, 3360, 2380, 3368, w, h, 1, 1);
    EXPECT_DOUBLE_EQ(corner.centreX, w / 10);
    EXPECT_DOUBLE_EQ(corner.centreY, 3368 - h / 10);
    EXPECT_DOUBLE_EQ(corner.shiftX, 0);  // the page's left edge at the magnifier's
}

// --- Colours, widths, markers, rings ---------------------------------------------------

TEST(PageComposition, ScreenMarksTheSelectedSheetRedAndPaperUsesEachSheetsPen) {
    // Sheet1 gets green lines, blue labels and width "2". Sheet2, moved 8000 to the right, keeps
    // the default pen with width "1" and the 点 marker. On screen the selected Sheet1 is red and
    // all widths are 1. On paper each sheet uses its own colours, and width "2" draws as 3.
    Sheets sheets = blankSheets();
    sheets[0] = corner();
    sheets[0].sys.setNumber(3, kGreen);
    sheets[0].sys.setNumber(9, kBlue);
    sheets[0].sys.setText(2, "2");
    sheets[1] = corner();
    sheets[1].sys.setNumber(22, 8000);
    sheets[1].sys.setText(2, "1");
    sheets[1].sys.setText(1, "点");

    for (PageTarget target : {PageTarget::Preview, PageTarget::Magnifier, PageTarget::Printer}) {
        SCOPED_TRACE(static_cast<int>(target));
        PageRequest req = request(target);
        req.selectedSheet = 0;
        const Scene scene = compose(sheets, req);
        const bool paper = target == PageTarget::Printer;
        // pageDivisor gives the factor each target divides page units by, so the split and the
        // radii below are compared in page units.
        const double d = pageDivisor(target);
        const double split = 8000 / d;  // Sheet2 lies to the right of this

        for (const Seg& l : scene.lines) {
            const bool first = l.x1 < split;
            EXPECT_EQ(l.colour, first ? (paper ? kGreen : kRed) : Colour{0});
            EXPECT_EQ(l.width, paper && first ? 3 : 1);
        }
        for (const Mark& m : scene.marks) {
            const bool first = m.x < split;
            EXPECT_EQ(m.colour, first ? (paper ? kGreen : kRed) : Colour{0});
            EXPECT_EQ(m.pen, PenStyle::Solid);
            EXPECT_EQ(m.width, paper && first ? 3 : 1);
            // 小丸 (50) for Sheet1; 点 for Sheet2, filled, 20 twips on screen, 10 on paper.
            const double r = first ? 50.0 : (paper ? 10.0 : 20.0);
            // A mark is either the marker itself or a ring 50 wider. Only Sheet2's 点 marker is
            // filled, not its ring.
            const bool ring = m.r * d == r + 50;
            EXPECT_TRUE(ring || m.r * d == r) << m.r * d;
            EXPECT_EQ(m.filled, !first && !ring);
        }
        ASSERT_EQ(scene.countLabels("1"), 2u);
        for (const Label& l : scene.labels) {
            if (l.x < split) {
                EXPECT_EQ(l.colour, paper ? kBlue : kRed);
            }
        }
    }
}

TEST(PageComposition, MarkersSkipPointsLyingOnTheNextAndRingFollowsTheRules) {
    // The square returns to point 0; its open fifth line repeats the last point.
    Sheets sheets = blankSheets();
    for (int s : {0, 1}) {
        sheets[s] = rectangle(100, 100);
        sheets[s].sys.setNumber(22, s * 8000);
    }
    struct Case {
        PageTarget target;
        const char* kind;
        std::size_t rings;
    };
    for (const Case& c : {Case{PageTarget::Printer, kMeasuredMapKind, 1},
                          Case{PageTarget::Printer, kAdjustedMapKind, 2},
                          Case{PageTarget::Preview, kMeasuredMapKind, 2},
                          Case{PageTarget::Magnifier, kMeasuredMapKind, 2}}) {
        SCOPED_TRACE(std::string(c.kind) + " target " + std::to_string(static_cast<int>(c.target)));
        for (int s : {0, 1}) sheets[s].sys.setText(18, c.kind);
        const Scene scene = compose(sheets, request(c.target));
        const double d = pageDivisor(c.target);
        std::size_t rings = 0, markers = 0;
        // A radius of exactly 100 page units is taken as a ring, that is the default 50 plus 50.
        // Anything else counts as a point marker.
        for (const Mark& m : scene.marks) (m.r * d == 100.0 ? rings : markers) += 1;
        EXPECT_EQ(markers, 8u);  // points 0-3 of each; point 4 lies on the open line's end
        EXPECT_EQ(rings, c.rings);
        for (const Mark& m : scene.marks) {
            // Paper with the measured map draws its single ring on Sheet1. The adjusted map and
            // both screens draw one ring on each sheet.
            if (c.rings == 1 && m.r * d == 100.0) {
                EXPECT_LT(m.x, 8000 / d);  // Sheet1's ring
            }
        }
    }

    // With なし as the marker style on both sheets, neither markers nor rings are drawn.
    sheets[0].sys.setText(1, "なし");
    sheets[1].sys.setText(1, "なし");
    EXPECT_TRUE(compose(sheets, request(PageTarget::Printer)).marks.empty());
}

// Slot 0's 点線 style reaches the leg lines only; markers keep a solid pen.
TEST(PageComposition, LineStyleOfSlotZeroDrawsLegsButNotMarkers) {
    Sheets sheets = blankSheets();
    sheets[0] = corner();
    sheets[0].sys.setText(0, "点線");
    const Scene scene = compose(sheets, request(PageTarget::Printer));
    for (const Seg& l : scene.lines) EXPECT_EQ(l.pen, PenStyle::Dot);
    for (const Mark& m : scene.marks) EXPECT_EQ(m.pen, PenStyle::Solid);
}

// --- Point numbers and the drawing order -----------------------------------------------

TEST(PageComposition, NumbersArePlacedByTheMeasuringFontInTheLabelFont) {
    // Slots 6, 7 and 8 give the label font's name, style and size. ProbeMetrics answers only for
    // pageLabelMeasureFont, so a matching position shows that measuring used that font while
    // drawing used the sheet's.
    Sheets sheets = blankSheets();
    sheets[0] = corner();
    sheets[0].sys.setText(18, kMeasuredMapKind);
    sheets[0].sys.setText(6, "ＭＳ 明朝");
    sheets[0].sys.setText(7, "太字 斜体");
    sheets[0].sys.setText(8, "10");

    for (PageTarget target : {PageTarget::Printer, PageTarget::Preview}) {
        const double d = pageDivisor(target);
        const Scene scene = compose(sheets, request(target));
        // Point 1 at (8210, 8500) between a leg due east and one due south: its number
        // sits to the north-east, 220 twips out on the bisector (45 degrees).
        ASSERT_EQ(scene.labels.size(), 1u);
        const Label& one = scene.labels[0];
        EXPECT_EQ(one.text, "1");
        const double off = 220 * std::sin(45 * 3.14159265 / 180);
        // Point 1 lies at 2500 + 5710 = 8210. The label centre sits about 155.56 out in each
        // direction, and the probe's 100 x 180 extent moves the top-left by 50 and 90.
        EXPECT_NEAR(one.x * d, 8210 + off - 50, 1e-4);
        EXPECT_NEAR(one.y * d, 8500 - off - 90, 1e-4);
        EXPECT_EQ(one.font.name, "ＭＳ 明朝");
        EXPECT_TRUE(one.font.bold);
        EXPECT_TRUE(one.font.italic);
        EXPECT_DOUBLE_EQ(one.font.size, 10 / d);
    }
}

// The string records each drawing in turn: the point number, three lines (two legs and the open
// line) and three markers. Paper writes the number first; screens write it last.
TEST(PageComposition, PaperWritesNumbersFirstAndScreensLast) {
    Sheets sheets = blankSheets();
    sheets[0] = corner();
    EXPECT_EQ(compose(sheets, request(PageTarget::Printer)).order, "TLLLCCC");
    EXPECT_EQ(compose(sheets, request(PageTarget::Preview)).order, "LLLCCCT");
}

// --- North mark and scale text ----------------------------------------------------------

TEST(PageComposition, NorthMarkIsDrawnEachPassWithThatSheetsPenOnPaper) {
    // All sheets are blank, so the only lines are north marks. Each sheet's pass draws four of
    // them in that sheet's colour rgb(0, 0, s) and width, and Sheet4's width "2" gives 3.
    Sheets sheets = blankSheets();
    for (std::size_t s = 0; s < kSheetCount; ++s) {
        sheets[s].sys.setNumber(3, rgb(0, 0, static_cast<int>(s)));
        sheets[s].sys.setText(2, "1");
    }
    sheets[3].sys.setText(2, "2");
    sheets[3].sys.setText(13, "20.00");  // calibration moves maps, not the mark

    PageRequest req = request(PageTarget::Printer, "2500");
    req.showScaleMark = true;
    req.scaleMarkTop = 100;
    req.scaleMarkLeft = -200;
    const Scene paper = compose(sheets, req);
    ASSERT_EQ(paper.lines.size(), 4u * kSheetCount);
    ASSERT_EQ(paper.countLabels("1 / 2500"), static_cast<std::size_t>(kSheetCount));
    for (std::size_t s = 0; s < kSheetCount; ++s) {
        const Seg& shaft = paper.lines[4 * s];
        // The base point is left 10000 - 200 and top 7000 + 100. The 1/2500 scale does not change
        // it, and neither does Sheet4's calibration.
        EXPECT_DOUBLE_EQ(shaft.x1, 9800);
        EXPECT_DOUBLE_EQ(shaft.y1, 7100);
        EXPECT_DOUBLE_EQ(shaft.y2, 7100 + 2304);
        EXPECT_EQ(shaft.colour, rgb(0, 0, static_cast<int>(s)));
        EXPECT_EQ(shaft.width, s == 3 ? 3 : 1);
        EXPECT_EQ(shaft.pen, PenStyle::Solid);
    }
    // The barb, back stroke, cross bar and scale text sit at fixed offsets from the base: (-320,
    // 768), (192, 1088), ±256 at 1408, and (-512, 2752).
    const Seg& barb = paper.lines[1];
    EXPECT_DOUBLE_EQ(barb.x2, 9800 - 320);
    EXPECT_DOUBLE_EQ(barb.y2, 7100 + 768);
    const Seg& back = paper.lines[2];
    EXPECT_DOUBLE_EQ(back.x2, 9800 + 192);
    EXPECT_DOUBLE_EQ(back.y2, 7100 + 1088);
    const Seg& bar = paper.lines[3];
    EXPECT_DOUBLE_EQ(bar.x1, 9800 - 256);
    EXPECT_DOUBLE_EQ(bar.x2, 9800 + 256);
    EXPECT_DOUBLE_EQ(bar.y1, 7100 + 1408);
    const Label* text = paper.label("1 / 2500");
    EXPECT_DOUBLE_EQ(text->x, 9800 - 512);
    EXPECT_DOUBLE_EQ(text->y, 7100 + 2752);
    EXPECT_EQ(text->font, scaleTextFont());

    // On screen the mark is colour 0, width 1, and drawn at a fifth of its paper position.
    req.target = PageTarget::Preview;
    const Scene screen = compose(sheets, req);
    for (const Seg& l : screen.lines) {
        EXPECT_EQ(l.colour, Colour{0});
        EXPECT_EQ(l.width, 1);
    }
    EXPECT_DOUBLE_EQ(screen.lines[0].x1, 9800 / 5.0);
}

// --- Area sum, the template and the area text ------------------------------------------

TEST(PageComposition, SheetAreaIsCutToHundredthsOrTypedAndNegativeWhenExcluded) {
    // sheetPrintArea cuts square metres down to hundredths of a hectare, so 12399.99 m² gives
    // 1.23, not 1.24. A typed area in slot 39 wins over the surveyed one. Slot 41 makes the result
    // negative, and zero stays zero.
    struct Case {
        double m2;
        const char* typed;
        int excluded;
        double ha;
    };
    for (const Case& c :
         {Case{12340, "", 0, 1.23}, Case{12399.99, "", 0, 1.23}, Case{4560, "", 1, -0.45},
          Case{0, "2.5ha", 0, 2.5}, Case{98765, "0.5", 1, -0.5}, Case{0, "", 1, 0.0},
          // Full-width figures in a file read as the workbook reads them.
          Case{0, "２．５ｈａ", 0, 2.5}}) {
        SCOPED_TRACE(std::to_string(c.m2) + " " + c.typed);
        SysTable sys;
        applySheetDefaults(sys);
        sys.setText(39, c.typed);
        sys.setNumber(41, c.excluded);
        EXPECT_NEAR(sheetPrintArea(sys, c.m2), c.ha, 1e-12);
    }
}

// Sheet1 1.234 ha, Sheet2 0.456 ha of 除地, Sheet3 hidden with a typed area, Sheet4 no
// legs but a typed area.
Sheets areaSheets() {
    // Traced: 12340 m² gives 1.23, the excluded 4560 m² gives -0.45, hidden Sheet3 is skipped
    // despite its typed 3, and 0.25 is typed on Sheet4. The sum is 1.03.
    Sheets sheets = blankSheets();
    sheets[0] = rectangle(123.4, 100);
    sheets[1] = rectangle(45.6, 100);
    sheets[1].sys.setNumber(41, 1);
    sheets[2] = rectangle(500, 500);
    sheets[2].sys.setText(39, "3");
    sheets[2].sys.setNumber(20, 0);
    sheets[3].sys.setText(39, "0.25");
    return sheets;
}

TEST(PageComposition, AreaSumSkipsHiddenSheetsAndIsWrittenUnderTheScaleWithoutTemplate) {
    PageRequest req = request(PageTarget::Printer);
    req.showScaleMark = true;
    req.scaleMarkTop = -1000;
    double area = 0;
    Scene scene = compose(areaSheets(), req, Template{}, &area);
    EXPECT_NEAR(area, 1.23 - 0.45 + 0.25, 1e-12);
    const Label* text = scene.label("1.03 ha");
    ASSERT_NE(text, nullptr);
    // The area text goes 500 below the scale text, whose base is left 10000 + 0 and top 7000 -
    // 1000.
    EXPECT_DOUBLE_EQ(text->x, 10000 - 512);
    EXPECT_DOUBLE_EQ(text->y, 6000 + 2752 + 500);
    EXPECT_EQ(text->font, scaleTextFont());

    req.showScaleMark = false;  // with neither mark nor template there is no area text
    scene = compose(areaSheets(), req, Template{}, &area);
    // The sum is still returned even when nothing writes it on the page.
    EXPECT_NEAR(area, 1.03, 1e-12);
    EXPECT_TRUE(scene.labels.size() == 0 ||
                std::none_of(scene.labels.begin(), scene.labels.end(), [](const Label& l) {
                    return l.text.find(" ha") != std::string::npos;
                }));
}

// Item 1 shows slot 39, and item 2 shows slot 35. Item 3, of kind "1", is a line from (100, 200)
// to (900, 200). All are in template units, before the request's offsets are added.
Template areaTemplate() {
    Template t;
    TemplateItem& area = t.item(1);
    area.startX = "4000";
    area.startY = "500";
    area.text = "SYS(39)";
    TemplateItem& owner = t.item(2);
    owner.startX = "4000";
    owner.startY = "800";
    owner.text = "SYS(35)";
    TemplateItem& frame = t.item(3);
    frame.kind = "1";
    frame.startX = "100";
    frame.startY = "200";
    frame.endX = "900";
    frame.endY = "200";
    return t;
}

// SYS(39) receives the page's area sum, 1.23 - 0.45 = 0.78, and SYS(35) reads the selected Sheet2.
// Items move by templateLeft 500 and templateTop 1000: the area lands at (4500, 1500) and the
// frame starts at 600, with both divided by five on preview.
TEST(PageComposition, TemplateGetsTheAreaSumTheSelectedSheetAndItsPlace) {
    Sheets sheets = blankSheets();
    sheets[0] = rectangle(123.4, 100);
    sheets[1] = rectangle(45.6, 100);
    sheets[1].sys.setNumber(41, 1);
    sheets[1].sys.setText(35, "山田");
    sheets[0].sys.setText(35, "佐藤");
    sheets[9].sys.setText(2, "2");
    // Only sheets with more than one row are shown, so the blank sheets add nothing to the page.
    for (auto& s : sheets) s.sys.setNumber(20, s.rowCount > 1 ? 1 : 0);

    PageRequest req = request(PageTarget::Preview);
    req.showTemplate = true;
    req.showScaleMark = true;
    req.templateTop = 1000;
    req.templateLeft = 500;
    req.selectedSheet = 1;
    const Scene preview = compose(sheets, req, areaTemplate());
    const Label* area = preview.label("0.78 ha");
    ASSERT_NE(area, nullptr);
    EXPECT_DOUBLE_EQ(area->x, (4000 + 500) / 5.0);
    EXPECT_DOUBLE_EQ(area->y, (500 + 1000) / 5.0);
    EXPECT_EQ(preview.countLabels("0.78 ha"), 1u);  // not also under the scale text
    EXPECT_NE(preview.label("山田"), nullptr);
    EXPECT_EQ(preview.label("佐藤"), nullptr);
    const Seg& frame = preview.lines.back();
    EXPECT_DOUBLE_EQ(frame.x1, 600 / 5.0);
    EXPECT_EQ(frame.width, 1);

    req.target = PageTarget::Printer;  // lines as thick as Sheet10 asks
    const Scene paper = compose(sheets, req, areaTemplate());
    EXPECT_DOUBLE_EQ(paper.lines.back().x1, 600);
    EXPECT_EQ(paper.lines.back().width, 3);

    req.target = PageTarget::Magnifier;  // the template moves with the magnifier's shift
    req.shiftX = -300;
    req.shiftY = 40;
    const Scene big = compose(sheets, req, areaTemplate());
    EXPECT_DOUBLE_EQ(big.label("0.78 ha")->x, 4500 - 300);
    EXPECT_DOUBLE_EQ(big.label("0.78 ha")->y, 1500 + 40);
}

TEST(PageComposition, SheetsWithoutLegsOrDistancesDrawNoMap) {
    Sheets sheets = blankSheets();
    // Two lines with angles but no distance: nothing can be computed.
    sheets[4] = withDefaults(SheetBuilder().leg(90, 0, 0).leg(180, 0, 0).sheet());
    PageRequest req = request(PageTarget::Printer);
    // Area starts at -1 so the test sees composePage return 0 when no sheet can be computed.
    double area = -1;
    const Scene scene = compose(sheets, req, Template{}, &area);
    EXPECT_TRUE(scene.lines.empty());
    EXPECT_TRUE(scene.marks.empty());
    EXPECT_TRUE(scene.labels.empty());
    EXPECT_EQ(area, 0.0);
}

// The template designer's overlay: each sheet at its own scale, never red. With one
// sheet shown it is the screen's page of that sheet at that scale.
TEST(MapOverlay, DrawsEachSheetAtItsOwnScale) {
    static const ProbeMetrics metrics;
    Sheets sheets = blankSheets();
    sheets[0] = corner();
    sheets[0].sys.setText(19, "0");  // counts as 1000
    sheets[0].sys.setNumber(23, 0);  // no north mark
    sheets[3] = rectangle(60, 40);
    sheets[3].sys.setText(19, "2500");
    sheets[3].sys.setNumber(22, 700);

    for (int shown : {0, 3}) {
        SCOPED_TRACE(shown);
        Sheets only = sheets;
        for (int k = 0; k < kSheetCount; ++k) {
            if (k != shown) only[static_cast<std::size_t>(k)].sys.setNumber(20, 0);
        }
        RecordingSurface surface(0, 0, &metrics);
        composeMapOverlay(surface, only, readPrintLayouts(only), computeSheetResults(only), 4, 30,
                          -20);
        const Scene overlay = sceneOf(surface);

        PageRequest r = request(PageTarget::Magnifier, shown == 0 ? "1000" : "2500");
        r.divisor = 4;
        r.shiftX = 30;
        r.shiftY = -20;
        // With -1 no sheet is drawn red, so the page matches the overlay.
        r.selectedSheet = -1;
        const Scene page = compose(only, r);
        ASSERT_FALSE(page.lines.empty());
        EXPECT_EQ(overlay.lines, page.lines);
        EXPECT_EQ(overlay.marks, page.marks);
        EXPECT_EQ(overlay.labels, page.labels);
        for (const Seg& s : overlay.lines) EXPECT_NE(s.colour, kRed);
    }
}

}  // namespace
}  // namespace kestrova
