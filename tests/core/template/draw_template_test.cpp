#include "core/template/draw_template.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/render/recording_surface.h"
#include "core/survey/numbers.h"
#include "core/survey/sys_table.h"
#include "core/template/template.h"
#include "core/template/template_file.h"

namespace kestrova {
namespace {

constexpr Colour kRed = 0x000000FF;

Template fixtureTemplate() {
    auto r = loadTemplate(std::string(KESTROVA_TEST_DATA) + "/template/full_500.syk");
    EXPECT_TRUE(r) << r.error.describe();
    return r ? *r.value : Template{};
}

std::vector<std::string> dumpLines(const RecordingSurface& s) {
    std::vector<std::string> lines;
    for (const DrawOp& op : s.ops()) lines.push_back(describe(op));
    return lines;
}

TemplateItem textItem(std::string text, std::string x = "0", std::string y = "0") {
    TemplateItem item;
    item.text = std::move(text);
    item.startX = std::move(x);
    item.startY = std::move(y);
    return item;
}

TemplateItem shapeItem(const char* kind, std::string style, std::string endX = "100") {
    TemplateItem item;
    item.kind = kind;
    item.lineStyle = std::move(style);
    item.endX = std::move(endX);
    return item;
}

// The fixture at a quarter of its size as the designer previews it, moved as the print
// window moves it, with an area sum, a highlighted item and thick lines.
TEST(DrawTemplate, FixturePage) {
    const Template t = fixtureTemplate();
    SysTable sys;
    sys.setText(35, "山田 太郎");
    sys.setText(5, "1");
    sys.setText(12, "10.00");
    sys.setText(39, "9.99");  // the typed area: never printed through the placeholder
    TemplateDrawOptions o;
    o.divisor = 4;
    o.offsetX = 400;
    o.offsetY = -200;
    o.sysTable = &sys;
    o.areaValue = 0.78;
    o.highlightItem = 11;
    o.lineWidth = 3;
    RecordingSurface s;
    drawTemplate(s, t, o);

    // clang-format off
    const std::vector<std::string> expected = {
        // 1: (1440 + 400) / 4, (720 - 200) / 4, 12 pt / 4
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 460.0 130.0", "text \"森林所有者\"",
        // 2: SYS(35), 10.5 pt
        "colour &H00000000", "font ＭＳ Ｐ明朝 2.6", "move 600.0 200.0", "text \"山田 太郎\"",
        // 3: SYS(39) is the area sum
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 850.0 325.0", "text \"0.78 ha\"",
        // 4 .. 6: commas and quotes inside texts
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 125.0 0.0", "text \"所在,地番\"",
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 102.5 -45.0", "text \"ab\"cd\"",
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 107.5 -40.0", "text \"a\"b,c\"",
        // 7 .. 10: 点線 dash, 鎖線 dot, 一点鎖線, 二点鎖線
        "colour &H00000000", "pen 1 3", "line 50.0 25.0 2350.0 25.0",
        "colour &H00000000", "pen 2 3", "line 100.0 75.0 2350.0 75.0",
        "colour &H00000000", "pen 3 3", "line 100.0 100.0 2350.0 100.0",
        "colour &H00000000", "pen 4 3", "line 100.0 125.0 2350.0 125.0",
        // 11: filled circle, highlighted: red inside and out, solid outline; the radius
        // is not moved by the offsets
        "colour &H000000FF", "pen 0 3", "fill solid &H000000FF", "circle 1350.0 1200.0 100.0",
        // 12: negative radius: nothing. 13: dashed open circle
        "colour &H00000000", "pen 1 3", "fill transparent &H00000000", "circle 1600.0 1450.0 75.0",
        // 14: kind 7 is a text; 15: "12pt" is 12; 16: empty size is 12
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 125.0 -25.0", "text \"種別７\"",
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 150.0 0.0", "text \"単位付き\"",
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 175.0 25.0", "text \"大きさなし\"",
        // 17: a style outside the table keeps the pattern last set (13's dash)
        "colour &H00000000", "pen 1 3", "line 100.0 150.0 125.0 150.0",
        // 18: SYS(5); 19: SYS(123) reads two characters, slot 12; 20: SYS(99) nothing
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 100.0 -50.0", "text \"1\"",
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 100.0 -50.0", "text \"10.00\"",
        // 21: "1e3" and ".5" by the leading-number rule; 22: empty text, nothing
        "colour &H00000000", "font ＭＳ ゴシック 5.0", "move 350.0 -49.9", "text \"①ｶﾀｶﾅ～－\"",
        // 23, 24
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 100.0 -50.0", "text \"   前後に空白   \"",
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 100.0 -50.0", "text \"素の文字\"",
        // 500
        "colour &H00000000", "font ＭＳ Ｐ明朝 3.0", "move 2599.8 2449.8", "text \"最後の項目\""};
    // clang-format on
    EXPECT_EQ(dumpLines(s), expected);
}

TEST(DrawTemplate, PlaceholderText) {
    SysTable sys;
    for (int slot = 0; slot < kSysSlotCount; ++slot)
        sys.setText(slot, "slot" + std::to_string(slot));
    sys.setText(30, "");
    sys.setNumber(19, 2500);
    TemplateDrawOptions o;
    o.sysTable = &sys;
    o.areaValue = 1.5;

    struct Case {
        const char* text;
        const char* drawn;
    };
    const Case cases[] = {
        {"SYS(29)", "slot29"},
        {"SYS(40)", "slot40"},
        {"SYS(5)", "slot5"},     // characters 5 and 6 are "5)"
        {"SYS(123)", "slot12"},  // only two characters are read
        {"SYS(50)", "slot50"},
        {"SYS(0)", "slot0"},
        {"SYS(19)", "2500"},  // a number slot draws its figures
        {"SYS(30)", ""},      // empty slot
        {"SYS(39)", "1.50 ha"},
        {"SYS(39)abc", "1.50 ha"},
        {"SYS(51)", ""},  // no such slot: nothing, never a read past the table
        {"SYS(99)", ""},
        {"SYS(-1)", ""},
        {"SYS(.9)", "slot1"},  // a fraction names the nearest slot, halves the even one
        {"SYS(.5)", "slot0"},
        {"SYS(7あ", "slot7"},
        {"SYS(あ7", "slot0"},  // no number: 0
        {"SYS()", "slot0"},
        {"SYS(", "slot0"},
        {"sys(29)", "sys(29)"},  // not a placeholder: drawn as it is
        {" SYS(29)", " SYS(29)"},
        {"[測量者]", "[測量者]"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(templateItemText(textItem(c.text), o), c.drawn);
    }

    o.areaValue = 0;
    EXPECT_EQ(templateItemText(textItem("SYS(39)"), o), "0.00 ha");
    o.areaValue = -0.456;
    EXPECT_EQ(templateItemText(textItem("SYS(39)"), o), "-0.46 ha");
    o.sysTable = nullptr;
    EXPECT_EQ(templateItemText(textItem("SYS(29)"), o), "");
    EXPECT_EQ(templateItemText(textItem("SYS(39)"), o), "-0.46 ha");
}

TEST(DrawTemplate, NothingVisibleDrawsNothing) {
    SysTable sys;  // slots all empty
    TemplateDrawOptions o;
    o.sysTable = &sys;
    o.highlightItem = 1;
    RecordingSurface s;
    drawTemplate(s, Template{}, o);
    EXPECT_TRUE(s.ops().empty());

    Template t;
    t.item(1) = textItem("SYS(29)", "100", "100");
    t.item(2) = textItem("SYS(99)");
    t.item(3) = shapeItem("2", "実線", "-1");
    drawTemplate(s, t, o);
    EXPECT_TRUE(s.ops().empty()) << s.dump();
}

TEST(DrawTemplate, LineStylesAndWhatCarriesOver) {
    struct Case {
        const char* kind;
        const char* style;
        PenStyle pen;  // the pattern in force when the shape is drawn
        bool filled;
    };
    // In drawing order: each case is one item, so the carry-over is part of the table.
    const Case cases[] = {
        {"1", "波線", PenStyle::Solid, false},  // unknown first: solid
        {"1", "鎖線", PenStyle::Dot, false},
        {"2", "", PenStyle::Dot, false},  // no name: keeps the dot
        {"2", "実線（塗）", PenStyle::Solid, true},
        {"1", "実線（塗）", PenStyle::Solid, false},  // a line is never filled
        {"1", "点線", PenStyle::Dash, false},
        {"2", "一点鎖線", PenStyle::DashDot, false},
        {"2", "二点鎖線", PenStyle::DashDotDot, false},
        {"1", "実線", PenStyle::Solid, false},
        {" 2 ", "実線（塗）", PenStyle::Solid, true},  // kind compared as a number
        {"1.0", "点線", PenStyle::Dash, false},
    };
    Template t;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        t.items[i] = shapeItem(cases[i].kind, cases[i].style);
    TemplateDrawOptions o;
    o.lineWidth = 2;
    RecordingSurface s;
    drawTemplate(s, t, o);

    std::size_t shape = 0;
    std::optional<draw_op::Pen> pen;
    std::optional<draw_op::Fill> fill;
    for (const DrawOp& op : s.ops()) {
        if (auto* p = std::get_if<draw_op::Pen>(&op)) pen = *p;
        if (auto* f = std::get_if<draw_op::Fill>(&op)) fill = *f;
        const bool isLine = std::holds_alternative<draw_op::Line>(op);
        const bool isCircle = std::holds_alternative<draw_op::Circle>(op);
        if (!isLine && !isCircle) continue;
        ASSERT_LT(shape, std::size(cases));
        const Case& c = cases[shape++];
        SCOPED_TRACE(std::string(c.kind) + " " + c.style);
        EXPECT_EQ(isCircle, readLeadingNumber(c.kind) == 2);
        ASSERT_TRUE(pen);
        EXPECT_EQ(pen->style, c.pen);
        EXPECT_EQ(pen->width, 2);
        if (isCircle) {
            ASSERT_TRUE(fill);
            EXPECT_EQ(fill->style, c.filled ? FillStyle::Solid : FillStyle::Transparent);
        }
    }
    EXPECT_EQ(shape, std::size(cases));
}

TEST(DrawTemplate, PlacementOnTheSurface) {
    Template t;
    TemplateItem line = shapeItem("1", "実線");
    line.startX = "100";
    line.startY = "200";
    line.endX = "1100";
    line.endY = "-300";
    t.item(1) = line;
    TemplateItem circle = shapeItem("2", "実線", "500");
    circle.startX = "1000";
    circle.startY = "2000";
    t.item(2) = circle;
    t.item(3) = textItem("文字", "50", "60");
    t.item(3).fontSize = "15";
    TemplateItem zeroRadius = shapeItem("2", "実線", "0");
    t.item(4) = zeroRadius;

    // The magnifier: divisor 1 and a shift after dividing; the print preview divides
    // by 5 after the offsets.
    struct Case {
        double divisor, offsetX, offsetY, shiftX, shiftY;
        std::vector<std::string> geometry;
    };
    const Case cases[] = {
        {1,
         0,
         0,
         0,
         0,
         {"line 100.0 200.0 1100.0 -300.0", "circle 1000.0 2000.0 500.0", "font ＭＳ Ｐ明朝 15.0",
          "move 50.0 60.0", "circle 0.0 0.0 0.0"}},
        {5,
         400,
         900,
         0,
         0,
         {"line 100.0 220.0 300.0 120.0", "circle 280.0 580.0 100.0", "font ＭＳ Ｐ明朝 3.0",
          "move 90.0 192.0", "circle 80.0 180.0 0.0"}},
        {1,
         100,
         100,
         -3000,
         250,
         {"line -2800.0 550.0 -1800.0 50.0", "circle -1900.0 2350.0 500.0", "font ＭＳ Ｐ明朝 15.0",
          "move -2850.0 410.0", "circle -2900.0 350.0 0.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("divisor " + std::to_string(c.divisor));
        TemplateDrawOptions o;
        o.divisor = c.divisor;
        o.offsetX = c.offsetX;
        o.offsetY = c.offsetY;
        o.shiftX = c.shiftX;
        o.shiftY = c.shiftY;
        RecordingSurface s;
        drawTemplate(s, t, o);
        std::vector<std::string> geometry;
        for (const std::string& l : dumpLines(s))
            if (l.starts_with("line") || l.starts_with("circle") || l.starts_with("move") ||
                l.starts_with("font"))
                geometry.push_back(l);
        EXPECT_EQ(geometry, c.geometry);
    }
}

TEST(DrawTemplate, OnlyTheHighlightedItemIsRed) {
    const Template t = fixtureTemplate();
    for (std::optional<int> highlight : {std::optional<int>(), std::optional<int>(7),
                                         std::optional<int>(0), std::optional<int>(501)}) {
        SCOPED_TRACE(highlight.value_or(-1));
        TemplateDrawOptions o;
        o.highlightItem = highlight;
        RecordingSurface s;
        drawTemplate(s, t, o);
        int red = 0;
        for (const DrawOp& op : s.ops())
            if (auto* c = std::get_if<draw_op::ForeColour>(&op); c && c->colour == kRed) {
                ++red;
            } else if (c) {
                EXPECT_EQ(c->colour, 0u);
            }
        EXPECT_EQ(red, highlight == 7 ? 1 : 0);
    }
}

}  // namespace
}  // namespace kestrova
