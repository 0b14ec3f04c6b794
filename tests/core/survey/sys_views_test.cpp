#include <gtest/gtest.h>

#include <string>

#include "core/print/print_layout.h"
#include "core/survey/map_style.h"
#include "core/survey/program_settings.h"
#include "core/survey/sys_switch.h"
#include "core/survey/sys_table.h"

namespace kestrova {
namespace {

using Kind = SysValue::Kind;

// A table with every slot set to a text no view writes, so that a write that strays
// out of its own slots shows.
SysTable sentinelTable() {
    SysTable t;
    for (int slot = 0; slot < kSysSlotCount; ++slot) t.setText(slot, "x" + std::to_string(slot));
    return t;
}

TEST(SysViews, DefaultsAreThoseOfATableWithoutADefaultsFile) {
    SysTable t;
    applyProgramDefaults(t, "/home/u/kes/");
    EXPECT_EQ(readMapStyle(t), MapStyle{});
    const ProgramSettings p = readProgramSettings(t);
    EXPECT_EQ(p.surveyFolder, "/home/u/kes/");
    EXPECT_EQ(p.templateFolder, "/home/u/kes/");
    EXPECT_FALSE(p.calibratedTestPrint.on());
    EXPECT_FALSE(p.liveUpdate.on());
    EXPECT_TRUE(readMapStyle(t).thickOnPaper());
}

// What the format dialog's OK has always left in each slot: the kind and the
// characters a file gets. A view that wrote a number where a text was (or the other
// way) would change the bytes of every survey file saved afterwards.
TEST(SysViews, WritesEachSlotAsTheDialogDidAndReadsItBack) {
    MapStyle style;
    style.lineStyle = "点線";
    style.marker = "大丸";
    style.lineWidth = "1";
    style.lineColour = 0x0000FF;
    style.showNumbers = SysSwitch::of(false);
    style.numberInterval = "5";
    style.fontName = "ＭＳ 明朝";
    style.fontStyle = "太字 斜体";
    style.fontSize = "12";
    style.fontColour = 0xFF0000;
    style.notifyRadialRelease = SysSwitch::of(false);
    style.warnLowPrecision = SysSwitch::of(true);
    style.calibrationHeight = "9.5000";
    style.calibrationWidth = "10.00";
    ProgramSettings program;
    program.surveyFolder = "/data/survey/";
    program.templateFolder = "/data/様式/";
    program.calibratedTestPrint = SysSwitch::of(true);
    program.liveUpdate = SysSwitch::of(false);

    SysTable t = sentinelTable();
    writeMapStyle(t, style);
    writeProgramSettings(t, program);

    const struct {
        int slot;
        Kind kind;
        const char* fileText;
    } cases[] = {
        {kLineStyleSlot, Kind::Text, "点線"},
        {kMarkerSlot, Kind::Text, "大丸"},
        {kLineWidthSlot, Kind::Text, "1"},
        {kLineColourSlot, Kind::Number, " 255 "},
        {kShowNumbersSlot, Kind::Number, " 0 "},
        {kNumberIntervalSlot, Kind::Text, "5"},
        {kFontNameSlot, Kind::Text, "ＭＳ 明朝"},
        {kFontStyleSlot, Kind::Text, "太字 斜体"},
        {kFontSizeSlot, Kind::Text, "12"},
        {kFontColourSlot, Kind::Number, " 16711680 "},
        {kNotifyRadialReleaseSlot, Kind::Number, " 0 "},
        {kWarnLowPrecisionSlot, Kind::Number, " 1 "},
        {kCalibrationHeightSlot, Kind::Text, "9.5000"},
        {kCalibrationWidthSlot, Kind::Text, "10.00"},
        {kTuikaMarkerSlot, Kind::Text, "tuika"},
        {kSurveyFolderSlot, Kind::Text, "/data/survey/"},
        {kTemplateFolderSlot, Kind::Text, "/data/様式/"},
        {kCalibratedTestPrintSlot, Kind::Number, " 1 "},
        {kLiveUpdateSlot, Kind::Number, " 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        EXPECT_EQ(t[c.slot].kind(), c.kind);
        EXPECT_EQ(t[c.slot].fileText(), c.fileText);
    }
    // Nothing beyond the views' own slots is touched.
    for (int slot = 15; slot <= 41; ++slot) EXPECT_EQ(t.text(slot), "x" + std::to_string(slot));
    for (int slot = 46; slot < kSysSlotCount; ++slot)
        EXPECT_EQ(t.text(slot), "x" + std::to_string(slot));

    EXPECT_EQ(readMapStyle(t), style);
    EXPECT_EQ(readProgramSettings(t), program);
    SysTable again = sentinelTable();
    writeMapStyle(again, readMapStyle(t));
    writeProgramSettings(again, readProgramSettings(t));
    for (int slot = 0; slot < kSysSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(again[slot].kind(), t[slot].kind());
        EXPECT_EQ(again[slot].fileText(), t[slot].fileText());
    }
}

// Texts from a file come back with the characters they were read with; only the
// methods read them as numbers.
TEST(SysViews, StyleTextsKeepTheirSpellingAndReadAsNumbers) {
    SysTable t;
    applyProgramDefaults(t, "/tmp/");
    t.setText(kLineWidthSlot, " 2x");
    t.setText(kNumberIntervalSlot, "03");
    t.setText(kFontSizeSlot, "10.5pt");
    t[kCalibrationHeightSlot] = SysValue::numberFromFile(10, "10.00");
    t.setText(kCalibrationWidthSlot, "");
    const MapStyle s = readMapStyle(t);
    EXPECT_EQ(s.lineWidth, " 2x");
    EXPECT_TRUE(s.thickOnPaper());
    EXPECT_EQ(s.numberInterval, "03");
    EXPECT_EQ(s.interval(), 3.0);
    EXPECT_EQ(s.fontPoints(), 10.5);
    EXPECT_EQ(s.calibrationHeight, "10.00");
    EXPECT_EQ(s.calibrationHeightCm(), 10.0);
    EXPECT_EQ(s.calibrationWidthCm(), 0.0);

    t.setText(kLineWidthSlot, "1");
    EXPECT_FALSE(readMapStyle(t).thickOnPaper());
}

// The readings of a switch slot: "not 0" (most readers), "is 1" (live update, the
// print run's start of the tables, 除地) and a check box's rounding.
TEST(SysViews, SwitchesKeepTheirNumberForEachWayOfReadingIt) {
    const struct {
        const char* name;
        SysValue stored;
        bool on, isOne, ticked;
    } cases[] = {
        {"empty", SysValue{}, false, false, false},
        {"number 0", SysValue::number(0), false, false, false},
        {"number 1", SysValue::number(1), true, true, true},
        {"text 1", SysValue::text("1"), true, true, true},
        {"text 0", SysValue::text("0"), false, false, false},
        {"number 2", SysValue::number(2), true, false, true},
        {"number -1", SysValue::number(-1), true, false, true},
        {"number 0.4", SysValue::number(0.4), true, false, false},
        {"number 0.5", SysValue::number(0.5), true, false, true},
        {"text yes", SysValue::text("yes"), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysTable t;
        t[kLiveUpdateSlot] = c.stored;
        const SysSwitch s = readProgramSettings(t).liveUpdate;
        EXPECT_EQ(s.on(), c.on);
        EXPECT_EQ(s.isOne(), c.isOne);
        EXPECT_EQ(s.ticked(), c.ticked);
        // Written back, the number survives, so each reading stays as it was.
        SysTable back;
        writeSwitch(back, kLiveUpdateSlot, s);
        EXPECT_EQ(readSwitch(back, kLiveUpdateSlot), s);
    }
}

TEST(SysViews, PrintLayoutKeepsTheNumberOfTheFieldBookSwitch) {
    SysTable t;
    applySheetDefaults(t);
    t.setNumber(17, 2);
    const PrintLayout l = readPrintLayout(t);
    EXPECT_TRUE(l.printFieldBook.on());
    EXPECT_FALSE(l.printFieldBook.isOne());
    SysTable back;
    writePrintLayout(back, l);
    EXPECT_EQ(back[17], SysValue::number(2));
}

// The print window writes one field at a time (a tick, a list choice, the page-wide
// fields into every sheet): each lands in its own slot as the whole-layout writer puts
// it, and no other slot changes.
TEST(SysViews, PrintFieldsAreWrittenOneAtATime) {
    PrintLayout l;
    l.templateName = "森林様式";
    l.printMap = false;
    l.printFieldBook = SysSwitch{2};
    l.mapKind = "実測図";
    l.scaleDenominator = "2500";
    l.showMap = false;
    l.mapTop = -250;
    l.mapLeft = 1200;
    l.showScaleMark = true;
    l.scaleMarkTop = 300;
    l.scaleMarkLeft = -40;
    l.showTemplate = false;
    l.templateTop = 15;
    l.templateLeft = 99999;

    const struct {
        PrintField field;
        int slot;
        Kind kind;
        const char* fileText;
    } cases[] = {
        {PrintField::TemplateName, 15, Kind::Text, "森林様式"},
        {PrintField::PrintMap, 16, Kind::Number, " 0 "},
        {PrintField::PrintFieldBook, 17, Kind::Number, " 2 "},
        {PrintField::MapKind, 18, Kind::Text, "実測図"},
        {PrintField::Scale, 19, Kind::Number, " 2500 "},
        {PrintField::ShowMap, 20, Kind::Number, " 0 "},
        {PrintField::MapTop, 21, Kind::Number, "-250 "},
        {PrintField::MapLeft, 22, Kind::Number, " 1200 "},
        {PrintField::ShowScaleMark, 23, Kind::Number, " 1 "},
        {PrintField::ScaleMarkTop, 24, Kind::Number, " 300 "},
        {PrintField::ScaleMarkLeft, 25, Kind::Number, "-40 "},
        {PrintField::ShowTemplate, 26, Kind::Number, " 0 "},
        {PrintField::TemplateTop, 27, Kind::Number, " 15 "},
        {PrintField::TemplateLeft, 28, Kind::Number, " 99999 "},
    };
    SysTable whole = sentinelTable();
    writePrintLayout(whole, l);
    SysTable oneByOne = sentinelTable();
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        SysTable t = sentinelTable();
        writePrintField(t, l, c.field);
        EXPECT_EQ(t[c.slot].kind(), c.kind);
        EXPECT_EQ(t[c.slot].fileText(), c.fileText);
        for (int slot = 0; slot < kSysSlotCount; ++slot) {
            if (slot == c.slot) continue;
            EXPECT_EQ(t.text(slot), "x" + std::to_string(slot)) << slot;
        }
        writePrintField(oneByOne, l, c.field);
    }
    for (int slot = 0; slot < kSysSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(oneByOne[slot].kind(), whole[slot].kind());
        EXPECT_EQ(oneByOne[slot].fileText(), whole[slot].fileText());
    }
    EXPECT_EQ(readPrintLayout(oneByOne), l);

    // Only the page-wide fields go through the page-wide list.
    SysTable page = sentinelTable();
    for (PrintField f : kPageWideFields) writePrintField(page, l, f);
    for (int slot : {15, 17, 18, 20, 21, 22})
        EXPECT_EQ(page.text(slot), "x" + std::to_string(slot));
    for (int slot : {16, 19, 23, 24, 25, 26, 27, 28})
        EXPECT_EQ(page[slot].fileText(), whole[slot].fileText()) << slot;
}

// Dropping the print window's edits copies the stored print slots back as they are:
// a text where a number belongs stays a text, and nothing outside them moves.
TEST(SysViews, PrintLayoutCopiesItsSlotsAsStored) {
    const SysTable from = sentinelTable();
    SysTable to;
    applySheetDefaults(to);
    const SysTable before = to;
    copyPrintLayout(from, to);
    for (int slot = 0; slot < kSysSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const SysValue& expected = (slot >= 15 && slot <= 28) ? from[slot] : before[slot];
        EXPECT_EQ(to[slot].kind(), expected.kind());
        EXPECT_EQ(to[slot].fileText(), expected.fileText());
    }
}

}  // namespace
}  // namespace kestrova
