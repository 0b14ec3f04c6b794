#include "core/import/leg_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/cp932.h"
#include "support/case_name.h"

namespace kestrova {
namespace {

struct Leg {
    double az, v, sd;
    int line;
};

struct Problem {
    int line;
    ImportErrorCode code;
    int column = 0;
};

void expectLegs(const ImportResult& r, const std::vector<Leg>& legs) {
    ASSERT_EQ(r.legs.size(), legs.size());
    for (std::size_t i = 0; i < legs.size(); ++i) {
        SCOPED_TRACE("leg " + std::to_string(i + 1));
        EXPECT_DOUBLE_EQ(r.legs[i].azimuth, legs[i].az);
        EXPECT_DOUBLE_EQ(r.legs[i].verticalAngle, legs[i].v);
        EXPECT_DOUBLE_EQ(r.legs[i].slopeDistance, legs[i].sd);
        if (legs[i].line) {
            EXPECT_EQ(r.legs[i].line, legs[i].line);
        }
    }
}

void expectProblems(const ImportResult& r, const std::vector<Problem>& problems) {
    ASSERT_EQ(r.problems.size(), problems.size())
        << (r.problems.empty() ? "" : r.problems.front().describe());
    for (std::size_t i = 0; i < problems.size(); ++i) {
        SCOPED_TRACE(r.problems[i].describe());
        EXPECT_EQ(r.problems[i].line, problems[i].line);
        EXPECT_EQ(r.problems[i].code, problems[i].code);
        if (problems[i].column) {
            EXPECT_EQ(r.problems[i].column, problems[i].column);
        }
    }
}

std::string cp932(const std::string& utf8) { return encodeCp932(utf8).value(); }

std::string legLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "10,0,5\n";
    return text;
}

struct FileCase {
    const char* name;
    std::string bytes;
    std::optional<ColumnMapping> columns;
    std::vector<Leg> legs;
    std::vector<Problem> problems;
};

class LegFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(LegFiles, ReadAsTheyAre) {
    const FileCase& c = GetParam();
    const ImportResult r = readLegFile(c.bytes, c.columns);
    expectLegs(r, c.legs);
    expectProblems(r, c.problems);
}

using E = ImportErrorCode;

INSTANTIATE_TEST_SUITE_P(
    Readers, LegFiles,
    ::testing::Values(
        // Headers in either language, any case, with units after the word.
        FileCase{"japanese_header",
                 "方位角,高低角,斜距離\n123.45,5,20.456\n",
                 {},
                 {{123.5, 5.0, 20.46, 2}},
                 {}},
        FileCase{
            "short_japanese_words", "方位\t傾斜\t斜距離(m)\n10\t-3\t7\n", {}, {{10, -3, 7, 2}}, {}},
        FileCase{"english_any_case",
                 "SD,Azimuth,INCLINATION\n12.5,270,1.25\n",
                 {},
                 {{270, 1.3, 12.5, 2}},
                 {}},
        FileCase{"abbreviations_and_other_columns",
                 "No,az,inc,sd,note\n1,90,0,3,ok\n",
                 {},
                 {{90, 0, 3, 2}},
                 {}},
        FileCase{
            "horizontal_and_inclination", "AZ,INC,HD\n45,30,10\n", {}, {{45, 30, 11.55, 2}}, {}},
        FileCase{"horizontal_word_japanese",
                 "方位角,高低角,水平距離\n0,0,8.2\n",
                 {},
                 {{0, 0, 8.2, 2}},
                 {}},
        FileCase{"slope_wins_over_horizontal",
                 "azimuth,horizontal,slope,vertical\n1,2,3,4\n",
                 {},
                 {{1, 4, 3, 2}},
                 {}},
        FileCase{"no_header_azimuth_vertical_slope",
                 "\n100,2,30\n360,-90,0\n",
                 {},
                 {{100, 2, 30, 2}, {0, -90, 0, 3}},
                 {}},
        FileCase{
            "columns_given", "5.5 120 -2\n", parseColumnNames("sd,az,v"), {{120, -2, 5.5, 1}}, {}},
        FileCase{"columns_replace_the_header",
                 "A,B,C\n30,1,2\n",
                 parseColumnNames("az,-,hd"),
                 {{30, 0, 2, 2}},
                 {}},
        FileCase{"header_without_columns",
                 "Station,Bearing,Length\n1,2,3\n",
                 {},
                 {},
                 {{1, E::NoColumns}}},
        // Degrees, minutes and seconds in the angle columns.
        FileCase{"sexagesimal",
                 "az\tv\tsd\n123°30′00″\t-5°30′\t1\n45-15-36\t12°\t2\n123-30\t10.5°\t3\n"
                 "10°30'36\"\t0\t4\n",
                 {},
                 {{123.5, -5.5, 1, 2}, {45.3, 12, 2, 3}, {123.5, 10.5, 3, 4}, {10.5, 0, 4, 5}},
                 {}},
        FileCase{"bad_minutes", "az,v,sd\n12°75′,0,1\n", {}, {}, {{2, E::NotANumber, 1}}},
        // Semicolons with a decimal comma, as such spreadsheets write.
        FileCase{"decimal_comma",
                 "Azimut;v;sd\n123,45;-1,5;20,456\n",
                 parseColumnNames("az,v,sd"),
                 {{123.5, -1.5, 20.46, 2}},
                 {}},
        FileCase{"quoted_decimal_comma", "\"12,5\";\"1\";\"3,25\"\n", {}, {{12.5, 1, 3.25, 1}}, {}},
        // Encodings.
        FileCase{"cp932", cp932("方位角,傾斜,斜距離\r\n１２,3,4\r\n"), {}, {{12, 3, 4, 2}}, {}},
        FileCase{
            "utf8_bom", "\xEF\xBB\xBF方位角,高低角,斜距離\r\n12,3,4\r\n", {}, {{12, 3, 4, 2}}, {}},
        FileCase{"not_text", std::string("\x82\xA0\xFF\xFF,1,2\n"), {}, {}, {{0, E::NotText}}},
        // Every line that cannot be read is listed, the others still read.
        FileCase{"text_in_a_number_column",
                 "az,v,sd\n10,0,5\n20,x,5\n30,0,five\n40,0,5\n",
                 {},
                 {{10, 0, 5, 2}, {40, 0, 5, 5}},
                 {{3, E::NotANumber, 2}, {4, E::NotANumber, 3}}},
        FileCase{"out_of_range_and_missing",
                 "az,v,sd\n360.06,0,1\n1,90,1\n1,0,-0.01\n1,0\n1,,2\n",
                 {},
                 {},
                 {{2, E::OutOfRange, 1},
                  {3, E::OutOfRange, 2},
                  {4, E::OutOfRange, 3},
                  {5, E::MissingValue, 3},
                  {6, E::MissingValue, 2}}},
        FileCase{"horizontal_straight_down",
                 "az,inc,hd\n1,-90,5\n1,-90,0\n",
                 {},
                 {{1, -90, 0, 3}},
                 {{2, E::OutOfRange, 2}}},
        // The rangefinder's serial log.
        FileCase{"rangefinder",
                 "$PLTIT,HV,12.30,M,123.4,D,5.0,D,12.35,M*63\r\n"
                 "$PLTIT,HT,1.50,M*32\r\n"
                 "$PLTIT,HV,20.00,M,359.96,D,-10.0,D,20.31,M*49\r\n",
                 {},
                 {{123.4, 5, 12.35, 1}, {0, -10, 20.31, 3}},
                 {}},
        FileCase{"rangefinder_lower_case_checksum",
                 "$PLTIT,HV,5.00,M,5.0,D,0.0,D,5.08,M*6a\n",
                 {},
                 {{5, 0, 5.08, 1}},
                 {}},
        FileCase{"rangefinder_bad_checksum",
                 "$PLTIT,HV,12.30,M,123.4,D,5.0,D,12.35,M*64\n"
                 "$PLTIT,HV,12.30,M,123.4,D,5.0,D,12.35,M\n"
                 "$PLTIT,HV,12.30,M,123.4,D,5.0,D,12.35,M*63\n"
                 "noise\n",
                 {},
                 {{123.4, 5, 12.35, 3}},
                 {{1, E::BadChecksum}, {2, E::NoChecksum}, {4, E::NotRangefinder}}},
        FileCase{"rangefinder_missing_field_and_unit",
                 "$PLTIT,HV,12.30,M,,D,5.0,D,12.35,M*49\n"
                 "$PLTIT,HV,12.30,F,123.4,D,5.0,D,12.35,F*63\n",
                 {},
                 {},
                 {{1, E::MissingValue, 5}, {2, E::BadUnit, 4}}},
        FileCase{
            "exactly_500_legs", legLines(500), {}, std::vector<Leg>(500, Leg{10, 0, 5, 0}), {}}),
    testing::CaseName());

TEST(LegFiles, MoreThan500LegsAreRefusedWithTheCount) {
    const ImportResult r = readLegFile(legLines(501));
    EXPECT_TRUE(r.tooManyLegs());
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].describe(), "501 legs; a sheet holds at most 500");
    EXPECT_FALSE(readLegFile(legLines(500)).tooManyLegs());
    EXPECT_TRUE(readPastedLegs(legLines(501)).tooManyLegs());
}

TEST(LegFiles, ProblemsNameLineFieldAndValue) {
    struct Case {
        const char* bytes;
        const char* said;
    };
    const Case cases[] = {
        {"az,v,sd\n10,0,5\n20,x,5\n", "line 3, field 2: \"x\" is not a number"},
        {"az,v,sd\n400,0,1\n", "line 2, field 1: \"400\" is not an azimuth (0-360)"},
        {"az,v,sd\n1,90,1\n", "line 2, field 2: \"90\" is not a vertical angle (-90 to below 90)"},
        {"az,v,sd\n1,0\n", "line 2, field 3: nothing where a slope distance (0 or more) belongs"},
        {"$PLTIT,HV,12.30,M,123.4,D,5.0,D,12.35,M*64\n",
         "line 1: the checksum *64 does not match (*63)"},
        {"$PLTIT,HV,12.30,F,123.4,D,5.0,D,12.35,F*63\n",
         "line 1, field 4: the unit \"F\" is not metres (M)"},
        {"$PLTIT,HV,12.30,M,,D,5.0,D,12.35,M*49\n",
         "line 1, field 5: nothing where an azimuth (0-360) belongs"},
        {"$PLTIT,HV,12.30,M,123.4,D,5.0,D,12.35,M\n", "line 1: no checksum (*hh) at the end"},
        {"\xFF\xFF\n", "not UTF-8 or CP932 (Shift_JIS) text"},
    };
    for (const Case& c : cases) {
        const ImportResult r = readLegFile(c.bytes);
        ASSERT_FALSE(r.problems.empty()) << c.bytes;
        EXPECT_EQ(r.problems[0].describe(), c.said);
    }
}

// Numbers pasted from a spreadsheet or an editor, checked and rounded as typed ones.
TEST(PastedLegs, ReadAsTypedNumbers) {
    const ImportResult r = readPastedLegs(
        "123.45\t5\t20.456\n"
        "１２０．５　－３　１０\r\n"  // full-width, ideographic space
        "\n"
        "90,1\n"
        "  45   0   7.005  \n"
        "360\t0\t1\n"
        "abc\t0\t1\n"
        "1 2 3 4\n"
        "1\t\t2\n"
        "1\t90\t2\n");
    expectLegs(r, {{123.5, 5, 20.46, 1},
                   {120.5, -3, 10, 2},
                   {90, 1, 0, 4},
                   {45, 0, 7.01, 5},
                   {0, 0, 1, 6},
                   {1, 0, 2, 9}});
    expectProblems(r, {{7, E::NotANumber, 1}, {8, E::TooManyValues}, {10, E::OutOfRange, 2}});
}

TEST(ColumnNames, CommandLineMapping) {
    EXPECT_EQ(parseColumnNames("az,v,sd"), (ColumnMapping{0, 1, 2, -1}));
    EXPECT_EQ(parseColumnNames("sd,az,v"), (ColumnMapping{1, 2, 0, -1}));
    EXPECT_EQ(parseColumnNames("-,AZ,inc,hd"), (ColumnMapping{1, 2, -1, 3}));
    EXPECT_EQ(parseColumnNames("az,sd"), (ColumnMapping{0, -1, 1, -1}));
    for (const char* bad : {"", "az,v", "az,az,sd", "az,v,sd,x", "v,sd"})
        EXPECT_FALSE(parseColumnNames(bad)) << bad;
}

// Legs written into the grid as typing them would leave it.
TEST(WriteImportedLegs, KeepsTheOpenLine) {
    const std::vector<ImportedLeg> three = {{1, 0, 1, 1}, {2, 0, 2, 2}, {3, 0, 3, 3}};
    SurveySheet sheet = makeStartSheet();
    const SurveySheet blank = sheet;
    ASSERT_TRUE(writeImportedLegs(sheet, 1, three));
    EXPECT_EQ(sheet.rowCount, 4);
    EXPECT_EQ(measuredLegCount(sheet), 3);
    EXPECT_EQ(sheet.rows[3].slopeDistance, 3);
    EXPECT_EQ(sheet.rows[4], blank.rows[4]);
    EXPECT_EQ(sheet.rows[2].startLabel, 2);

    // Over legs inside the grid: the count stays.
    ASSERT_TRUE(writeImportedLegs(sheet, 2, {{9, 1, 9, 1}}));
    EXPECT_EQ(sheet.rowCount, 4);
    EXPECT_EQ(sheet.rows[2].azimuth, 9);
    EXPECT_EQ(sheet.rows[3].azimuth, 3);

    // From the open line on, past the end.
    ASSERT_TRUE(writeImportedLegs(sheet, 4, three));
    EXPECT_EQ(sheet.rowCount, 7);

    // Refused, the sheet untouched: no legs, a line outside the grid, past leg 500.
    const SurveySheet before = sheet;
    EXPECT_FALSE(writeImportedLegs(sheet, 1, {}));
    EXPECT_FALSE(writeImportedLegs(sheet, 0, three));
    EXPECT_FALSE(writeImportedLegs(sheet, 8, three));
    sheet.rowCount = 499;
    EXPECT_FALSE(writeImportedLegs(sheet, 499, three));
    sheet.rowCount = before.rowCount;
    EXPECT_EQ(sheet, before);
}

TEST(WriteImportedLegs, TheFiveHundredthLegFillsTheSheet) {
    SurveySheet sheet = makeStartSheet();
    std::vector<ImportedLeg> legs(500, ImportedLeg{10, 0, 5, 0});
    ASSERT_TRUE(writeImportedLegs(sheet, 1, legs));
    EXPECT_EQ(sheet.rowCount, kPointLimit);
    EXPECT_EQ(measuredLegCount(sheet), 500);

    SurveySheet part = makeStartSheet();
    ASSERT_TRUE(writeImportedLegs(part, 1, std::vector<ImportedLeg>(499, ImportedLeg{1, 0, 1, 0})));
    EXPECT_EQ(part.rowCount, kPointLimit);
    EXPECT_EQ(measuredLegCount(part), 499);
    ASSERT_TRUE(writeImportedLegs(part, 500, {{2, 0, 2, 0}}));
    EXPECT_EQ(part.rowCount, kPointLimit);
    EXPECT_EQ(measuredLegCount(part), 500);
}

}  // namespace
}  // namespace kestrova
