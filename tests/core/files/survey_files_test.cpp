/*
 * Checks that survey sheets, sheet sets and text exports are written byte for byte as the fixtures
 * and read back as equal sheets, and that broken input is refused with an error code, line and
 * field. Sheets are built in memory by newSheet and its variants, which fill the row table and the
 * settings table (sys). They are then written either to text (surveyFileText, sheetSetFileText,
 * textExportText) or to disk (writeSurveyFile and the like). The parse and read functions return a
 * result that is either a value or an error. Raw file text for the parser tests is assembled by
 * listLine and surveyText: row records first, then one line per settings slot.
 */
#include "core/files/survey_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/files/cp932.h"
#include "core/files/value_writer.h"
#include "core/survey/sys_table.h"
#include "support/case_name.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

// Passed to applyProgramDefaults, so every sheet from newSheet carries whatever that call derives
// from this folder. The blank and square fixtures are compared against such sheets.
constexpr const char* kProgramFolder = "/home/user/kestrova/";

using testing::bytesOf;
using testing::tempPath;

// Fixtures live in the survey subfolder of the test data folder.
std::string fixture(const std::string& name) { return testing::dataPath("survey/" + name); }

// Fixture files are CP932 bytes; a failed decode is recorded as a test failure, and the caller
// gets an empty string so the test can still go on.
std::string fixtureText(const std::string& name) {
    auto text = decodeCp932(bytesOf(fixture(name)));
    EXPECT_TRUE(text);
    return text.value_or("");
}

// A new sheet as the program makes it, with index 0 as a save leaves it.
SurveySheet newSheet() {
    SurveySheet s;
    clearSheet(s);
    // The writer zeroes the origin record (see WriterZeroesTheOriginRecord), so a sheet read back
    // has 0 here; setting it keeps newSheet equal to what a read returns.
    s.rows[0].radialMark = 0;
    applyProgramDefaults(s.sys, kProgramFolder);
    applySheetDefaults(s.sys);
    return s;
}

// k is a row index, and row 0 is the origin record, so real legs start at 1.
void setLeg(SurveySheet& s, int k, double azimuth, double vertical, double slope) {
    SurveyRow& r = s.rows[static_cast<std::size_t>(k)];
    r.azimuth = azimuth;
    r.verticalAngle = vertical;
    r.slopeDistance = slope;
}

// Four 100-unit legs due north, east, south and west, with rowCount 5.
SurveySheet squareSheet() {
    SurveySheet s = newSheet();
    setLeg(s, 1, 0, 0, 100);
    setLeg(s, 2, 90, 0, 100);
    setLeg(s, 3, 180, 0, 100);
    setLeg(s, 4, 270, 0, 100);
    s.rowCount = 5;
    // Slots 29 to 40 are the forest data, which the writer always puts between quotes; slot 40
    // holds a comma to check that the quoting keeps it in one field.
    s.sys.setText(29, "山田 太郎");
    s.sys.setText(30, "2024/05/17");
    s.sys.setText(31, "森林整備事業");
    s.sys.setText(35, "森林所有者");
    s.sys.setText(37, "スギ");
    s.sys.setText(38, "45");
    s.sys.setText(40, "北側, 沢沿い");
    return s;
}

// A triangle and, as leg 4, a radial shot from station 1.
SurveySheet triangleSheet() {
    SurveySheet s = newSheet();
    setLeg(s, 1, 30, 5.5, 50.25);
    setLeg(s, 2, 150, -0.25, 50.25);
    setLeg(s, 3, 270, 0.5, 50.25);
    setLeg(s, 4, 200.5, -3, 12.125);
    s.rows[3].startLabel = 1;
    s.rows[3].endLabel = 4;
    // fromPoint and radialMark carry the radial shot from station 1; the other legs keep the
    // values newSheet gave them.
    s.rows[4].fromPoint = 1;
    s.rows[4].radialMark = 1;
    s.rowCount = 5;
    // Slot 15 lies before the quoted forest slots, so this text goes out unquoted. Slot 39 starts
    // with digits but is forest data and so is still quoted.
    s.sys.setText(15, "基本様式");
    s.sys.setText(29, "佐藤");
    s.sys.setText(35, "国有林");
    s.sys.setText(39, "0.25ha");
    return s;
}

// Every sheet starts as a blank newSheet, and sheets 0 and 3 are replaced. Sheet 3's file name
// holds a comma and non-ASCII characters, which a set file must keep exactly.
std::unique_ptr<SheetSetSheets> sheetSet() {
    auto sheets = std::make_unique<SheetSetSheets>();
    sheets->fill(newSheet());
    (*sheets)[0] = squareSheet();
    (*sheets)[0].fileName = "/home/user/surveys/square.kes";
    (*sheets)[3] = triangleSheet();
    (*sheets)[3].fileName = "/home/user/surveys/北区画,第2.kes";
    return sheets;
}

// Splits on '\n' only. Text after the last newline is dropped, so "a\nb" gives {"a"} and an empty
// text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Values at 14-character places, as a value list is laid out.
std::string listLine(const std::vector<std::string>& values) {
    std::string line;
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Pads with blanks up to place k, so {" 1 ", " 0 "} gives " 1 ", eleven blanks, then " 0
        // ". Every caller passes values shorter than 14 characters.
        line.resize(14 * k, ' ');
        line += values[k];
    }
    return line;
}

// Row records followed by 51 settings lines (all empty unless given).
std::string surveyText(const std::vector<std::string>& rows, std::vector<std::string> slots = {}) {
    // Missing slots become empty lines, so a test names only the slots it is about.
    slots.resize(kSysSlotCount);
    std::string text;
    for (const auto& line : rows) text += line + "\n";
    for (const auto& line : slots) text += line + "\n";
    return text;
}

// Each case is checked both ways: the written bytes must match the fixture, and the fixture must
// read back as the sheet that was written.
TEST(SurveyFiles, WrittenSurveyFilesAreByteIdenticalToTheFixturesAndReadBack) {
    struct Case {
        const char* file;
        SurveySheet sheet;
    };
    for (const Case& c : {Case{"blank.kes", newSheet()}, Case{"square.kes", squareSheet()}}) {
        SCOPED_TRACE(c.file);
        const std::string path = tempPath(c.file);
        ASSERT_TRUE(writeSurveyFile(path, c.sheet));
        EXPECT_EQ(bytesOf(path), bytesOf(fixture(c.file)));
        std::filesystem::remove(path);

        auto read = readSurveyFile(fixture(c.file));
        ASSERT_TRUE(read) << read.error.describe();
        // A single survey file does not carry its own name, so a read leaves fileName empty; this
        // is why the constructed sheets also leave it empty.
        EXPECT_TRUE(read.value->fileName.empty());
        EXPECT_TRUE(*read.value == c.sheet);
    }
}

// A blank sheet writes two row records, so settings slot n sits at line index 2 + n.
TEST(SurveyFiles, BlankSheetHasTwoRecordsAndQuotedForestData) {
    const auto lines = linesOf(surveyFileText(newSheet()));
    ASSERT_EQ(lines.size(), 2u + kSysSlotCount);
    // Forest data is quoted even when empty.
    for (int slot = 29; slot <= 40; ++slot) EXPECT_EQ(lines[2 + slot], "\"\"") << slot;
    // Slot 12's default is the text "10.00", written with no blanks around it. Slot 19 is a
    // number, so it gets a blank in the sign place and one after it.
    EXPECT_EQ(lines[2 + 12], "10.00");
    EXPECT_EQ(lines[2 + 19], " 1000 ");
    EXPECT_EQ(lines[2 + 15], "");
}

// Values separated by commas, or one value per line, must give the same sheet as the 14-character
// layout, so the reader cannot rely on fixed columns.
TEST(SurveyFiles, CommaAndOnePerLineLayoutsReadTheSame) {
    for (const char* file : {"square_commas.kes", "square_lines.kes"}) {
        SCOPED_TRACE(file);
        auto read = readSurveyFile(fixture(file));
        ASSERT_TRUE(read) << read.error.describe();
        EXPECT_TRUE(*read.value == squareSheet());
    }
}

// The bytes must match the fixture and each sheet must come back equal. A second save of the
// reopened set must then repeat the first save's bytes exactly.
TEST(SurveyFiles, SheetSetWritesAsTheFixtureAndSurvivesSaveOpenSave) {
    auto sheets = sheetSet();
    const std::string first = tempPath("first.kws");
    const std::string second = tempPath("second.kws");
    ASSERT_TRUE(writeSheetSetFile(first, *sheets));
    EXPECT_EQ(bytesOf(first), bytesOf(fixture("sheets.kws")));

    auto reopened = readSheetSetFile(first);
    ASSERT_TRUE(reopened) << reopened.error.describe();
    for (int i = 0; i < kSheetCount; ++i)
        EXPECT_TRUE((*reopened.value)[static_cast<std::size_t>(i)] ==
                    (*sheets)[static_cast<std::size_t>(i)])
            << "Sheet" << i + 1;
    // Unlike a single survey file, a set keeps each sheet's file name, comma and all.
    EXPECT_EQ((*reopened.value)[3].fileName, "/home/user/surveys/北区画,第2.kes");

    ASSERT_TRUE(writeSheetSetFile(second, *reopened.value));
    EXPECT_EQ(bytesOf(second), bytesOf(first));
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}

// With rowCount 3, the record for leg 1 holds the row count, two point numbers, the three
// measurements, two labels and 999.
TEST(SurveyFiles, RowRecordPutsValuesAt14CharacterPlaces) {
    SurveySheet s = newSheet();
    setLeg(s, 1, 123.5, -5, 20.46);
    s.rowCount = 3;
    const auto lines = linesOf(surveyFileText(s));
    ASSERT_GE(lines.size(), 4u);
    const std::string& record = lines[1];
    // 117 is 8 full places of 14 (112) plus the 5 characters of " 999 ". No blanks follow the last
    // value.
    EXPECT_EQ(record.size(), 117u);
    // The writer's number form puts a blank in the sign place for a positive number and a blank
    // after every number, so -5 becomes "-5 " and 123.5 becomes " 123.5 ".
    const char* values[] = {" 3 ",     " 1 ", " 2 ", " 123.5 ", "-5 ",
                            " 20.46 ", " 1 ", " 2 ", " 999 "};
    std::string expected(117, ' ');
    for (std::size_t k = 0; k < 9; ++k)
        expected.replace(14 * k, std::string(values[k]).size(), values[k]);
    EXPECT_EQ(record, expected);
    // Each of the first four lines starts with the row count.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(lines[k].substr(0, 3), " 3 ");
}

TEST(SurveyFiles, LongValuesPushTheRestOfTheListAlong) {
    struct Case {
        std::vector<std::string> values;
        std::string line;
    };
    // Case 1: the 18-character value passes place 1 (index 14), so " 1 " starts at place 2, index
    // 28, after 10 blanks. Case 2: the 14-character value ends exactly at index 14, yet "x" starts
    // at 28 and "y" at 42. Case 3: an empty value still takes its place.
    const std::vector<Case> cases = {
        // Passes the next place: the next value goes to the place after its end.
        {{" 123456789012.345 ", " 1 "}, " 123456789012.345 " + std::string(10, ' ') + " 1 \n"},
        // Fills its place exactly: the next value still keeps a place apart.
        {{"12345678901234", "x", "y"},
         "12345678901234" + std::string(14, ' ') + "x" + std::string(13, ' ') + "y\n"},
        {{"", " 2 "}, std::string(14, ' ') + " 2 \n"},
    };
    // Each line the writer produces ends with "\n".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ValueWriter writer;
        writer.list(c.values);
        EXPECT_EQ(writer.text(), c.line);
    }
}

TEST(SurveyFiles, WriterZeroesTheOriginRecord) {
    SurveySheet s = newSheet();
    // Measurements and a radial mark are put into row 0; the written record and the text export
    // must both still look like a blank sheet's.
    setLeg(s, 0, 12, 3, 4);
    s.rows[0].radialMark = 999;
    const auto lines = linesOf(surveyFileText(s));
    EXPECT_EQ(lines[0], linesOf(surveyFileText(newSheet()))[0]);
    EXPECT_EQ(s.rows[0].azimuth, 12);  // the caller's sheet is left alone
    EXPECT_EQ(textExportText(s), textExportText(newSheet()));
}

// The header names the azimuth, vertical angle, slope distance and remark columns, but each row
// line holds only the three measurements, in the writer's number form.
TEST(SurveyFiles, TextExportIsCommaSeparatedMeasurements) {
    SurveySheet s = newSheet();
    setLeg(s, 1, 123.5, -5, 20.46);
    s.rowCount = 2;
    const std::string expected =
        "方位角,高低角,斜距離,備考\n"
        " 0 , 0 , 0 \n"
        " 123.5 ,-5 , 20.46 \n"
        " 0 , 0 , 0 \n";
    EXPECT_EQ(textExportText(s), expected);

    const std::string path = tempPath("export.txt");
    ASSERT_TRUE(writeTextExport(path, s));
    std::string crlf;
    // The file on disk uses CRLF line ends and CP932, while textExportText returns "\n" text.
    for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(bytesOf(path), *encodeCp932(crlf));
    std::filesystem::remove(path);
}

// The extension is compared without regard to case. Open treats only .kes as a survey and anything
// else as a set; save treats .kws as a set, .txt as text and anything else as a survey. The bare
// "kes" has no dot and falls into the defaults.
TEST(SurveyFiles, FileKindFollowsTheLastFourCharacters) {
    struct Case {
        const char* path;
        FileKind open;
        FileKind save;
    };
    for (const Case& c : {Case{"/a/b.kes", FileKind::Survey, FileKind::Survey},
                          Case{"/a/PLOT.KES", FileKind::Survey, FileKind::Survey},
                          Case{"/a/b.kws", FileKind::SheetSet, FileKind::SheetSet},
                          Case{"/a/b.KwS", FileKind::SheetSet, FileKind::SheetSet},
                          Case{"/a/b.TXT", FileKind::SheetSet, FileKind::Text},
                          Case{"/a/b.csv", FileKind::SheetSet, FileKind::Survey},
                          Case{"/a/b.kesx", FileKind::SheetSet, FileKind::Survey},
                          Case{"kes", FileKind::SheetSet, FileKind::Survey}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileKindForOpen(c.path), c.open);
        EXPECT_EQ(fileKindForSave(c.path), c.save);
    }
}

TEST(SurveyFiles, SettingsKeepTheirCharactersAndTheirKind) {
    std::vector<std::string> slots(kSysSlotCount);
    slots[0] = "点線";
    slots[2] = "2";       // a text that looks like a number
    slots[12] = "10.00";  // likewise
    slots[16] = " 1 ";    // a number in the file form
    slots[21] = "-5 ";
    slots[22] = " 1E-06 ";
    slots[42] = "\"/home/user/a,b/\"";  // the writer quotes a text with a comma
    for (int slot = 29; slot <= 40; ++slot) slots[static_cast<std::size_t>(slot)] = "\"\"";
    slots[30] = "\"2024/05/17\"";
    slots[35] = "\"森林所有者\"";
    // Row records are laid out with listLine, as the writer lays them out, so the final comparison
    // can demand the whole text back unchanged.
    const std::string text =
        surveyText({listLine({" 1 ", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "}),
                    listLine({" 1 ", " 1 ", " 2 ", " 0 ", " 0 ", " 0 ", " 1 ", " 2 ", " 999 "})},
                   slots);
    auto read = parseSurveyFile(text);
    ASSERT_TRUE(read) << read.error.describe();
    const SysTable& sys = read.value->sys;
    // Without the blank in the sign place and the blank after it, digits read as a text.
    EXPECT_EQ(sys[2], SysValue::text("2"));
    EXPECT_EQ(sys[12], SysValue::text("10.00"));
    EXPECT_EQ(sys[16], SysValue::number(1));
    EXPECT_EQ(sys[21], SysValue::number(-5));
    EXPECT_EQ(sys[22], SysValue::number(1e-6));
    // The surrounding quotes are removed on read and put back on write.
    EXPECT_EQ(sys.text(42), "/home/user/a,b/");
    EXPECT_EQ(sys.text(35), "森林所有者");
    EXPECT_EQ(surveyFileText(*read.value), text);
}

// The row records here are separated by single blanks, which the reader takes as readily as the
// 14-character layout.
TEST(SurveyFiles, AnUnusualNumberSpellingIsKeptOnWrite) {
    std::vector<std::string> slots(kSysSlotCount);
    slots[12] = " 10.00 ";
    slots[19] = " 1000.0 ";
    auto read = parseSurveyFile(surveyText({"1 0 1 0 0 0 0 1 0", "1 1 2 0 0 0 1 2 999"}, slots));
    ASSERT_TRUE(read) << read.error.describe();
    // " 1000.0 " is a number equal to 1000, yet its spelling is kept, so the write gives back "
    // 1000.0 " rather than " 1000 ".
    EXPECT_TRUE(read.value->sys[19].isNumber());
    EXPECT_EQ(read.value->sys.number(19), 1000);
    const auto lines = linesOf(surveyFileText(*read.value));
    EXPECT_EQ(lines[2 + 12], " 10.00 ");
    EXPECT_EQ(lines[2 + 19], " 1000.0 ");
}

// In a slot below the forest data, a text is quoted only when it would read back differently
// otherwise: it holds a comma or a line break, starts with a blank or a quote, or starts like a
// number followed by a blank. Full-width spaces and a bare "2" go out unquoted.
TEST(SurveyFiles, TextsThatWouldNotReadBackAreQuoted) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"ＭＳ Ｐゴシック", "ＭＳ Ｐゴシック"},
        {"2", "2"},
        {"", ""},
        {"/home/a,b/", "\"/home/a,b/\""},
        {"1 号様式", "\"1 号様式\""},
        {" lead", "\" lead\""},
        {"two\nlines", "\"two\nlines\""},
        {"\"open", "\"\"open\""},
    };
    SurveySheet s = newSheet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(slotFileText(15, SysValue::text(c.text)), c.written);
        s.sys.setText(15, c.text);
        // Slot 43 follows the tested slot, so a text that spilled into extra fields would shift
        // it.
        s.sys.setText(43, "after");
        auto read = parseSurveyFile(surveyFileText(s));
        ASSERT_TRUE(read) << read.error.describe();
        // The slots after it stay in place whatever the text.
        EXPECT_EQ(read.value->sys.text(43), "after");
        EXPECT_EQ(read.value->sys.text(15), c.text);
    }
}

// Written once and read back, a sheet is the same sheet, and written again the same
// text.
void expectSaveOpenSave(const SurveySheet& sheet) {
    // ASSERT in a void helper returns from the helper only; the calling test goes on.
    const std::string once = surveyFileText(sheet);
    auto read = parseSurveyFile(once);
    ASSERT_TRUE(read) << read.error.describe();
    EXPECT_TRUE(*read.value == sheet);
    EXPECT_EQ(surveyFileText(*read.value), once);
}

TEST(SurveyFiles, FixturesWithQuotedTextsAndNumberSpellingsSurviveSaveAndOpen) {
    struct Case {
        const char* file;
        int slot;
        SysValue value;
    };
    // The first fixture has quotes inside a forest text. The second holds "10.00" read as a number
    // in slot 0, and a number in forest slot 30.
    const Case cases[] = {
        {"quote_in_forest_text.kes", 29, SysValue::text("Tanaka \"Jr\" Taro")},
        {"number_spelling_kind.kes", 0, SysValue::numberFromFile(10, "10.00")},
        {"number_spelling_kind.kes", 30, SysValue::number(7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " slot " + std::to_string(c.slot));
        auto read = readSurveyFile(fixture(c.file));
        ASSERT_TRUE(read) << read.error.describe();
        // The kind is compared on its own, besides the == on the whole value.
        EXPECT_EQ(read.value->sys[c.slot].kind(), c.value.kind());
        EXPECT_EQ(read.value->sys[c.slot], c.value);

        const std::string first = tempPath("first.kes");
        const std::string second = tempPath("second.kes");
        ASSERT_TRUE(writeSurveyFile(first, *read.value));
        auto reopened = readSurveyFile(first);
        ASSERT_TRUE(reopened) << reopened.error.describe();
        EXPECT_TRUE(*reopened.value == *read.value);
        EXPECT_EQ(reopened.value->sys[c.slot].kind(), c.value.kind());
        ASSERT_TRUE(writeSurveyFile(second, *reopened.value));
        // The second save of the reopened sheet must give the first save's bytes.
        EXPECT_EQ(bytesOf(second), bytesOf(first));
        std::filesystem::remove(first);
        std::filesystem::remove(second);
    }
}

// Quotes go into the file as they are, between the quotes of the text, as the forest
// data always has been written; the reader takes such a line to its last quote.
TEST(SurveyFiles, TextsWithQuotesComeBackExactly) {
    const char* const texts[] = {
        "Tanaka \"Jr\" Taro", "\"森林整備事業\"", "\"",    "\"\"",      "a\"", "\"a",
        "北側, \"沢\" 沿い",  "say \"hi\", then", "x\",5", "\"a\" 5 6",
    };
    for (int slot : {15, 29, 35, 40}) {
        for (const char* text : texts) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " " + text);
            SurveySheet s = newSheet();
            s.sys.setText(slot, text);
            // From kFirstQuotedSlot on, the text is wrapped in one pair of quotes with its inner
            // quotes left as they are, even a text made only of quotes.
            if (slot >= kFirstQuotedSlot) {
                EXPECT_EQ(slotFileText(slot, s.sys[slot]), "\"" + std::string(text) + "\"");
            }
            expectSaveOpenSave(s);
        }
    }
}

// A quote, a comma and another quoted piece would read as two fields: such a text is
// written with single quotes rather than shift the slots after it.
TEST(SurveyFiles, TextThatWouldSplitIntoFieldsKeepsTheSlotsAfterIt) {
    SurveySheet s = newSheet();
    s.sys.setText(31, "a\", \"b");
    s.sys.setText(32, "after");
    const std::string once = surveyFileText(s);
    // The two inner double quotes become single quotes, so this text changes on its first save.
    // From then on it is stable: the read gives "a', 'b" and a second write gives the same text.
    EXPECT_EQ(linesOf(once)[2 + 31], "\"a', 'b\"");
    auto read = parseSurveyFile(once);
    ASSERT_TRUE(read) << read.error.describe();
    EXPECT_EQ(read.value->sys.text(31), "a', 'b");
    EXPECT_EQ(read.value->sys.text(32), "after");
    EXPECT_EQ(surveyFileText(*read.value), once);
}

// A number is written as a number (a blank in the sign place, one after) in every slot,
// whatever spelling it was read with, so it comes back a number of the same value and
// spelling.
TEST(SurveyFiles, NumbersKeepTheirKindValueAndSpellingInEverySlot) {
    struct Case {
        const char* inFile;
        double value;
        const char* spelling;
        const char* written;
    };
    const Case cases[] = {
        {" 10.00 ", 10, "10.00", " 10.00 "},
        {" +1.5 ", 1.5, "+1.5", " +1.5 "},
        {"-1.50 ", -1.5, "-1.50", "-1.50 "},
        {"+.5 ", 0.5, "+.5", " +.5 "},
        {" 1E-06 ", 1e-6, "1E-06", " 1E-06 "},
        {" 007 ", 7, "007", " 007 "},
        {" 7 ", 7, "7", " 7 "},
        {" -0.25 ", -0.25, "-0.25", "-0.25 "},
    };
    // Slots 29, 30, 39 and 40 are forest data, yet numbers there still take the number form and
    // are not quoted.
    for (int slot : {0, 12, 19, 29, 30, 39, 40, 41, 46}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " '" + c.inFile + "'");
            std::vector<std::string> slots(kSysSlotCount);
            slots[static_cast<std::size_t>(slot)] = c.inFile;
            // Only the chosen slot is filled; the others are empty lines.
            auto read =
                parseSurveyFile(surveyText({"1 0 1 0 0 0 0 1 0", "1 1 2 0 0 0 1 2 999"}, slots));
            ASSERT_TRUE(read) << read.error.describe();
            const SysValue& v = read.value->sys[slot];
            EXPECT_TRUE(v.isNumber());
            EXPECT_EQ(v.toNumber(), c.value);
            EXPECT_EQ(v.toText(), c.spelling);
            EXPECT_EQ(linesOf(surveyFileText(*read.value))[2 + static_cast<std::size_t>(slot)],
                      c.written);
            expectSaveOpenSave(*read.value);
        }
    }
    // Numbers the program sets go out in the number form too, forest data included.
    SurveySheet s = newSheet();
    s.sys.setNumber(30, 7);
    s.sys.setNumber(38, -2.5);
    EXPECT_EQ(slotFileText(30, s.sys[30]), " 7 ");
    EXPECT_EQ(slotFileText(38, s.sys[38]), "-2.5 ");
    expectSaveOpenSave(s);
}

TEST(SurveyFiles, SheetSetKeepsQuotedTextsAndNumberKinds) {
    auto sheets = sheetSet();
    (*sheets)[2].sys.setText(29, "Tanaka \"Jr\" Taro");
    (*sheets)[2].sys.setText(31, "\"森林整備事業\"");
    (*sheets)[2].sys[30] = SysValue::numberFromFile(1.5, "+1.5");
    (*sheets)[2].sys[12] = SysValue::numberFromFile(10, "10.00");
    (*sheets)[5].sys.setNumber(38, 45);
    // Sheet 2 mixes quoted texts with numbers that carry a file spelling; sheet 5 has a plain
    // number in a forest slot.
    const std::string once = sheetSetFileText(*sheets);
    auto read = parseSheetSetFile(once);
    ASSERT_TRUE(read) << read.error.describe();
    for (std::size_t i = 0; i < sheets->size(); ++i)
        EXPECT_TRUE((*read.value)[i] == (*sheets)[i]) << "Sheet" << i + 1;
    EXPECT_TRUE((*read.value)[2].sys[30].isNumber());
    EXPECT_TRUE((*read.value)[5].sys[38].isNumber());
    EXPECT_EQ(sheetSetFileText(*read.value), once);
}

TEST(SurveyFiles, RowCountIsTheFirstValueOfTheLastRecord) {
    // The first values disagree (2, 2, 3), and the reader keeps the last one, 3. The three records
    // fill rows 0 to 2; row 3 and later keep their cleared values.
    auto read = parseSurveyFile(
        surveyText({"2 0 1 0 0 0 0 1 0", "2 1 2 10 0 5 1 2 999", "3 2 3 20 0 5 2 3 999"}));
    ASSERT_TRUE(read) << read.error.describe();
    EXPECT_EQ(read.value->rowCount, 3);
    EXPECT_EQ(read.value->rows[2].slopeDistance, 5);
    EXPECT_EQ(read.value->rows[3].fromPoint, 3);  // cleared, not read
}

// line and field count from 1. A 0 means no place applies, as with a file that cannot be opened or
// an encoding error.
struct BadFile {
    const char* name;
    std::string text;
    FileErrorCode code;
    int line;
    int field;
};

// Found by gtest through argument lookup, so failure messages show the case name and the escaped
// text.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name << " " << ::testing::PrintToString(c.text);
}

class BadSurveyFiles : public ::testing::TestWithParam<BadFile> {};

// A refused file gives no partial sheet; only the error comes back.
TEST_P(BadSurveyFiles, AreRefusedWhole) {
    const BadFile& c = GetParam();
    auto read = parseSurveyFile(c.text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error.code, c.code) << read.error.describe();
    EXPECT_EQ(read.error.line, c.line);
    EXPECT_EQ(read.error.field, c.field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSurveyFiles,
    ::testing::Values(
        BadFile{"Empty", "", FileErrorCode::TooFewFields, 1, 1},
        BadFile{"ShortRecord", "1 0 1 0 0 0 0 1 0\n1 1 2 0 0\n", FileErrorCode::TooFewFields, 3, 1},
        BadFile{"NoSettings", "1 0 1 0 0 0 0 1 0\n1 1 2 0 0 0 1 2 999\n",
                FileErrorCode::TooFewFields, 3, 1},
        BadFile{"ZeroLegs", surveyText({"0 0 1 0 0 0 0 1 0"}), FileErrorCode::BadValue, 1, 1},
        BadFile{"TooManyLegs", surveyText({"501 0 1 0 0 0 0 1 0"}), FileErrorCode::TooManyLegs, 1,
                1},
        BadFile{"LaterRecordTooMany", surveyText({"1 0 1 0 0 0 0 1 0", "600 1 2 0 0 0 1 2 999"}),
                FileErrorCode::TooManyLegs, 2, 1},
        BadFile{"TextForANumber", surveyText({"1 0 1 0 0 0 0 1 0", "1 1 2 北 0 0 1 2 999"}),
                FileErrorCode::BadValue, 2, 4},
        BadFile{"EmptyForANumber", surveyText({"1,0,1,0,0,0,0,1,0", "1,1,2,0,,0,1,2,999"}),
                FileErrorCode::BadValue, 2, 5},
        BadFile{"InfiniteDistance", surveyText({"1 0 1 0 0 0 0 1 0", "1 1 2 0 0 1E999 1 2 999"}),
                FileErrorCode::BadValue, 2, 6},
        // Saved with 15 digits it would round past the largest double.
        BadFile{"LargestDouble",
                surveyText({"1 0 1 0 0 0 0 1 0", "1 1 2 1.7976931348623157E+308 0 1 1 2 999"}),
                FileErrorCode::BadValue, 2, 4},
        BadFile{"PointBeyondAnInt", surveyText({"1 0 1 0 0 0 0 1 0", "1 1 2 0 0 0 1E10 2 999"}),
                FileErrorCode::BadValue, 2, 7},
        BadFile{"OriginMeasured", surveyText({"1 0 1 0 0 7.5 0 1 0", "1 1 2 0 0 0 1 2 999"}),
                FileErrorCode::DamagedRows, 1, 6},
        BadFile{"OriginFromElsewhere", surveyText({"1 3 1 0 0 0 0 1 0", "1 1 2 0 0 0 1 2 999"}),
                FileErrorCode::DamagedRows, 1, 2},
        BadFile{"LegFromALaterPoint",
                surveyText({"2 0 1 0 0 0 0 1 0", "2 2 2 0 0 5 1 2 999", "2 2 3 0 0 0 2 3 999"}),
                FileErrorCode::DamagedRows, 2, 2},
        BadFile{"LegFromANegativePoint",
                surveyText({"2 0 1 0 0 0 0 1 0", "2 1 2 0 0 5 1 2 999", "2 -1 3 0 0 0 2 3 -1"}),
                FileErrorCode::DamagedRows, 3, 2}),
    testing::CaseName());

TEST(SurveyFiles, BadFixturesAndFilesReportTheirError) {
    struct Case {
        std::string path;
        FileErrorCode code;
        int line;
        int field;
    };
    const std::string badBytes = tempPath("bad.kes");
    {
        // A lead byte followed by a line end on line 3.
        std::ofstream out(badBytes, std::ios::binary);
        out << " 1 \r\n 0 \r\n \x82\r\n";
    }
    for (const Case& c : {Case{fixture("truncated.kes"), FileErrorCode::TooFewFields, 27, 1},
                          Case{fixture("legs501.kes"), FileErrorCode::TooManyLegs, 1, 1},
                          Case{badBytes, FileErrorCode::BadEncoding, 3, 0},
                          Case{fixture("missing.kes"), FileErrorCode::CannotOpen, 0, 0}}) {
        SCOPED_TRACE(c.path);
        auto read = readSurveyFile(c.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error.code, c.code) << read.error.describe();
        EXPECT_EQ(read.error.line, c.line);
        EXPECT_EQ(read.error.field, c.field);
    }
    std::filesystem::remove(badBytes);
}

// Reading a set is all or nothing: any damage returns an error and no sheets.
TEST(SurveyFiles, DamagedSheetSetsGiveNoSheetsAtAll) {
    const std::string text = fixtureText("sheets.kws");
    // Cut inside the last sheet: nine complete sheets must not come back on their own.
    auto cut = parseSheetSetFile(text.substr(0, text.size() - 40));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error.code, FileErrorCode::TooFewFields);

    std::string tooMany = text;
    tooMany.replace(tooMany.find(" 5 "), 5, " 501 ");
    auto many = parseSheetSetFile(tooMany);
    ASSERT_FALSE(many);
    EXPECT_EQ(many.error.code, FileErrorCode::TooManyLegs);
    EXPECT_EQ(many.error.line, 1);

    // Cutting at the first file name leaves all ten sheets' data whole but the names missing, and
    // that alone is enough to refuse the set.
    auto names = parseSheetSetFile(text.substr(0, text.find("square.kes")));
    ASSERT_FALSE(names);
    EXPECT_EQ(names.error.code, FileErrorCode::TooFewFields);

    EXPECT_EQ(readSheetSetFile(fixture("missing.kws")).error.code, FileErrorCode::CannotOpen);
}

// Open's one read: the kind goes by the name, and a survey file under any other name
// is read as a set (and so refused), not guessed from its contents.
TEST(SurveyFiles, ReadSurveyOrSetGoesByTheNameAsOpenDoes) {
    auto survey = readSurveyOrSet(fixture("square.kes"));
    ASSERT_TRUE(survey);
    ASSERT_TRUE(std::holds_alternative<SurveySheet>(*survey.value));
    EXPECT_EQ(std::get<SurveySheet>(*survey.value).rowCount, 5);

    auto set = readSurveyOrSet(fixture("sheets.kws"));
    ASSERT_TRUE(set);
    ASSERT_TRUE(std::holds_alternative<SheetSetSheets>(*set.value));
    EXPECT_EQ(std::get<SheetSetSheets>(*set.value)[3].rowCount, 5);

    // The upper-case .KES copy is still read as a survey. The .dat copy is read as a set and
    // refused, even though its contents are the same survey.
    const std::string upper = tempPath("square.KES");
    const std::string other = tempPath("square.dat");
    for (const std::string& copy : {upper, other})
        std::filesystem::copy_file(fixture("square.kes"), copy,
                                   std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(readSurveyOrSet(upper));
    EXPECT_FALSE(readSurveyOrSet(other));
    for (const std::string& copy : {upper, other}) std::filesystem::remove(copy);

    auto missing = readSurveyOrSet(fixture("missing.kes"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error.code, FileErrorCode::CannotOpen);
}

}  // namespace
}  // namespace kestrova
