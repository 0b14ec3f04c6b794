// The workbook kestrova-cli writes, opened by a real spreadsheet program: LibreOffice
// recalculates every formula and converts the sheet to CSV, and every cell is compared
// with the survey's own figures and with the values cached in the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "core/files/survey_files.h"
#include "core/survey/forest_slots.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"
#include "support/sheet_builder.h"

namespace {

using namespace kestrova;
namespace fs = std::filesystem;

// Folder of the checked-in test data, given by the build.
const std::string kData = KESTROVA_TEST_DATA;

// Returns only the child's standard output, unless the command itself redirects stderr with
// `2>&1`. The output is empty when `popen` fails, and `*status` is -1 unless the shell exited
// normally.
std::string capture(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // `pclose` waits for the child, so the status is final once read.
    const int st = pclose(p);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

using Grid = std::vector<std::vector<std::string>>;

// RFC 4180 CSV as LibreOffice writes it.
Grid parseCsv(const std::string& text) {
    // Starts with one open row. A newline inside quotes stays in the field, while a `\r` outside
    // quotes is dropped. Example: `a,"b""c"` followed by a newline gives one row, `a` and `b"c`.
    // The newline opens an empty row, which the end trims.
    Grid rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    // A last field with no newline after it is kept. A trailing newline leaves an empty row, which
    // is popped, so the row count equals the number of lines.
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// Cell name -> the value cached in the sheet XML (<v>), for number and formula cells.
std::map<std::string, double> cachedNumbers(const std::string& xml) {
    // Only cells whose attributes appear in the order `r`, `s`, `t` match, with `t` absent or
    // `"n"`. Shared-string and inline-text cells never match, so the map holds numbers only. Group
    // 1 is the cell name, and group 5 is the cached value.
    std::map<std::string, double> values;
    const std::regex cell(
        R"re(<c r="([A-Z]+[0-9]+)"( s="[0-9]+")?( t="n")?>(<f>[^<]*</f>)?<v>([^<]*)</v>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator();
         ++it)
        values[(*it)[1]] = std::stod((*it)[5]);
    return values;
}

// A full sheet of 500 legs: a winding boundary with a few radial shots, slopes up and
// down, and forest texts that look like formulas.
SurveySheet fullSheet() {
    // Legs 97, 194, 291, 388 and 485 are radials from station i-3. Example for i = 97: azimuth is
    // 69.84 + 6 × 3.1 = 88.44, so the radial goes at 178.44. The vertical angle is (5 − 11) × 1.5
    // = −9, and the slope distance is 5 + 6 × 0.37 = 7.22.
    kestrova::testing::SheetBuilder b;
    for (int i = 1; i <= 500; ++i) {
        const double azimuth = std::fmod(i * 0.72 + (i % 7) * 3.1, 360.0);
        const double vertical = ((i % 23) - 11) * 1.5;
        const double slope = 5 + (i % 13) * 0.37;
        if (i % 97 == 0)
            b.radial(i - 3, std::fmod(azimuth + 90, 360.0), vertical, slope);
        else
            b.leg(azimuth, vertical, slope);
    }
    SurveySheet sheet = kestrova::testing::withDefaults(b.sheet());
    // These texts begin with `=` and `@`, hold a comma and double quotes, and write the typed area
    // in full-width characters. They test that the workbook shows each one as text and that the
    // CSV round trip keeps it.
    sheet.sys.setText(kProjectNameSlot, "=1+1");
    sheet.sys.setText(kOwnerNameSlot, "@x");
    sheet.sys.setText(kRemarksSlot, "備考, \"引用\" つき");
    sheet.sys.setText(kTypedAreaSlot, "２．５");
    return sheet;
}

// Text cells are compared as strings, and number cells within a tolerance.
struct Expected {
    std::map<std::string, std::string> texts;  // cell -> text
    std::map<std::string, double> numbers;     // cell -> value
};

Expected expectedCells(const SurveySheet& sheet) {
    const TraverseResult r = computeTraverse(sheet).value_or(TraverseResult{});
    Expected e;
    // Labels go to B2 to B11 and values to E2 to E11. A slot of 0 leaves E blank here; E9 and E11
    // are filled from computed figures below.
    const char* labels[] = {"事業名", "事業区分", "所有者住所", "所有者氏名", "施行地",
                            "樹種",   "林齢",     "面積",       "備考",       "測量精度"};
    const int slots[] = {kProjectNameSlot,  kProjectCategorySlot,
                         kOwnerAddressSlot, kOwnerNameSlot,
                         kSiteSlot,         kTreeSpeciesSlot,
                         kStandAgeSlot,     0,
                         kRemarksSlot,      0};
    for (int i = 0; i < 10; ++i) {
        const std::string row = std::to_string(2 + i);
        e.texts["B" + row] = labels[i];
        e.texts["E" + row] = slots[i] ? sheet.sys.text(slots[i]) : "";
    }
    const double typed = readTypedNumber(sheet.sys.text(kTypedAreaSlot));
    // A typed area above 0 wins. Otherwise the traverse area is truncated, not rounded, to two
    // places after dividing by 10000. For example, 12345.6 becomes floor(123.456) / 100 = 1.23,
    // shown as "1.23 ha".
    e.texts["E9"] = formatFixed(typed > 0 ? typed : std::floor(r.area / 100) / 100, 2) + " ha";
    e.texts["E11"] = "1/ " + std::to_string(r.precision);
    const char* headers[] = {"測　点",     "",           "",       "方位角", "高低角",
                             "斜距離",     "水平距離",   "高　さ", "Ｘ座標", "Ｙ座標",
                             "修正Ｘ座標", "修正Ｙ座標", "備　考"};
    // Row 13 holds headers B to N. The empty C and D headers sit over the `-` and the end label of
    // each leg row.
    for (int c = 0; c < 13; ++c) e.texts[std::string(1, char('B' + c)) + "13"] = headers[c];
    // A sheet whose row 500 has a distance has 500 legs; otherwise it has rowCount − 1 legs. Leg i
    // lands on row 13 + i, so 500 legs end at row 513.
    const int legs =
        sheet.rowCount == 500 && sheet.rows[500].slopeDistance != 0 ? 500 : sheet.rowCount - 1;
    for (int i = 1; i <= legs; ++i) {
        const std::string row = std::to_string(13 + i);
        const auto k = static_cast<std::size_t>(i);
        const SurveyRow& leg = sheet.rows[k];
        const double v = leg.verticalAngle / 180 * std::numbers::pi;
        e.numbers["B" + row] = sheet.rows[k - 1].startLabel;
        e.texts["C" + row] = "-";
        e.numbers["D" + row] = sheet.rows[k - 1].endLabel;
        e.numbers["E" + row] = leg.azimuth;
        e.numbers["F" + row] = leg.verticalAngle;
        e.numbers["G" + row] = leg.slopeDistance;
        // With v = 30° and a slope distance of 10: H = 0.866 × 10 ≈ 8.66, and I = 0.577 × 0.866 ×
        // 10 ≈ 5.0.
        e.numbers["H" + row] = std::cos(v) * leg.slopeDistance;
        e.numbers["I" + row] = std::tan(v) * std::cos(v) * leg.slopeDistance;
        e.numbers["J" + row] = r.x[k];
        // Columns K and M hold the traverse's y with its sign flipped.
        e.numbers["K" + row] = -r.y[k];
        e.numbers["L" + row] = r.adjustedX[k];
        e.numbers["M" + row] = -r.adjustedY[k];
    }
    return e;
}

// Each test gets a folder named after the process, holding its own LibreOffice profile. That
// profile is passed as `UserInstallation`, so the recalculation setting applies without touching
// any other profile.
class WorkbookInCalc : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing `soffice` fails the test instead of skipping it, so a machine without it
        // cannot pass unnoticed.
        if (capture("command -v soffice").empty())
            GTEST_FAIL() << "soffice is missing: scripts/deps.sh installs libreoffice-calc-nogui";
        dir_ = fs::path(::testing::TempDir()) / ("kestrova_calc_" + std::to_string(::getpid()));
        // Clears anything left under the same name by an earlier process with the same id.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "profile" / "user");
        // Formulas are recalculated on load, not taken from the cache, so the CSV holds
        // what the spreadsheet itself computes.
        std::ofstream(dir_ / "profile" / "user" / "registrymodifications.xcu")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
               "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
               "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
               "</oor:items>\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the workbook of a survey file with kestrova-cli and converts it to CSV.
    Grid exportAndConvert(const std::string& surveyFile, const std::string& xlsx) {
        // The conversion runs inside `dir_` on `book.xlsx`, so callers must pass `dir_/book.xlsx`
        // as `xlsx`. Its exit status is not checked; an absent or empty `book.csv` is what reports
        // a failed conversion.
        int status = -1;
        const std::string out = capture(
            std::string(KESTROVA_CLI) + " export-xlsx '" + surveyFile + "' '" + xlsx + "' 2>&1",
            &status);
        EXPECT_EQ(status, 0) << out;
        capture("cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                    "' soffice --headless --norestore -env:UserInstallation=file://" +
                    (dir_ / "profile").string() +
                    " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false'"
                    " --outdir '" +
                    dir_.string() + "' book.xlsx 2>&1",
                &status);
        const std::string csvText = capture("cat '" + (dir_ / "book.csv").string() + "'");
        EXPECT_FALSE(csvText.empty()) << "LibreOffice wrote no CSV";
        return parseCsv(csvText);
    }

    // Writes the workbook with kestrova-cli, converts it, and compares every cell.
    void check(const std::string& surveyFile, const SurveySheet& sheet, int lastRow) {
        const std::string xlsx = (dir_ / "book.xlsx").string();
        const Grid grid = exportAndConvert(surveyFile, xlsx);
        // Stops before comparing when the export or conversion already failed, instead of piling
        // up one failure per cell.
        ASSERT_FALSE(HasFailure());
        // Read straight from the first worksheet inside the workbook, so these are the values the
        // writer cached, not the ones Calc recalculated.
        const auto cached =
            cachedNumbers(capture("unzip -p '" + xlsx + "' xl/worksheets/sheet1.xml"));
        const Expected expected = expectedCells(sheet);

        // The CSV must end exactly at the last leg: row 16 for three legs, row 513 for 500.
        ASSERT_EQ(static_cast<int>(grid.size()), lastRow);
        int compared = 0;
        for (int row = 1; row <= lastRow; ++row) {
            const auto& line = grid[static_cast<std::size_t>(row - 1)];
            // Columns A to O are visited, so any cell in them that is not expected, A and O
            // included, must be blank.
            for (int col = 0; col < 15; ++col) {
                const std::string name = std::string(1, char('A' + col)) + std::to_string(row);
                SCOPED_TRACE(name);
                const std::string shown = static_cast<std::size_t>(col) < line.size()
                                              ? line[static_cast<std::size_t>(col)]
                                              : "";
                if (auto t = expected.texts.find(name); t != expected.texts.end()) {
                    EXPECT_EQ(shown, t->second);
                    ++compared;
                } else if (auto n = expected.numbers.find(name); n != expected.numbers.end()) {
                    ASSERT_FALSE(shown.empty());
                    const double value = std::stod(shown);
                    // Relative tolerance with a floor of 1: an expected value of 250 allows
                    // 2.5e-7, and 0.3 allows 1e-9.
                    const double tolerance = 1e-9 * std::max(1.0, std::fabs(n->second));
                    EXPECT_NEAR(value, n->second, tolerance);
                    // Each number cell must have a cached value, and that value must agree with
                    // what Calc computed on load.
                    ASSERT_TRUE(cached.count(name));
                    EXPECT_NEAR(cached.at(name), value, tolerance);
                    ++compared;
                } else {
                    EXPECT_EQ(shown, "");
                }
            }
        }
        // Proves every expected cell lay inside rows 1 to `lastRow` and columns A to O, so none
        // went unchecked.
        EXPECT_EQ(compared, static_cast<int>(expected.texts.size() + expected.numbers.size()));
    }

    fs::path dir_;
};

TEST_F(WorkbookInCalc, ThreeLegExample) {
    const std::string file = kData + "/smoke/triangle.kes";
    auto sheet = readSurveyFile(file);
    ASSERT_TRUE(sheet);
    // Thirteen heading rows plus three legs end at row 16.
    check(file, *sheet.value, 16);
}

// A text holding what the file format uses as a character escape ("_x000D_" is a
// carriage return there) reads back as typed.
TEST_F(WorkbookInCalc, EscapeLikeTextsReadBackAsTyped) {
    // Each text has the shape of an escape, in mixed case, of short length, or in full; every one
    // must survive export unchanged.
    const std::vector<std::string> texts = {"a_x000D_b", "_x005F_", "c_X00e9_d_x41_", "_x0041_"};
    // Three legs that return near the start, giving the exporter a valid traverse.
    SurveySheet sheet = kestrova::testing::SheetBuilder()
                            .leg(90, 0, 100)
                            .leg(225, 0, 141.42)
                            .leg(0, 0, 100)
                            .sheet();
    std::string remarks;
    for (const std::string& t : texts) remarks += (remarks.empty() ? "" : " ") + t;
    sheet.sys.setText(kRemarksSlot, remarks);
    const std::string file = (dir_ / "escapes.kes").string();
    ASSERT_TRUE(writeSurveyFile(file, sheet));
    const Grid grid = exportAndConvert(file, (dir_ / "book.xlsx").string());
    std::string shown;
    // Every cell holding `_x` or `_X` is collected. Exactly one cell, the remarks as typed, may
    // appear; any decoded escape would change or remove it.
    for (const auto& line : grid)
        for (const std::string& cell : line)
            if (cell.find("_x") != std::string::npos || cell.find("_X") != std::string::npos)
                shown += cell + "|";
    EXPECT_EQ(shown, remarks + "|");
}

TEST_F(WorkbookInCalc, FullSheetOf500Legs) {
    const SurveySheet sheet = fullSheet();
    ASSERT_EQ(sheet.rowCount, 500);
    const std::string file = (dir_ / "full.kes").string();
    ASSERT_TRUE(writeSurveyFile(file, sheet));
    // The expected cells come from the file as read back, the same data the exporter sees.
    auto read = readSurveyFile(file);
    ASSERT_TRUE(read);
    // 13 heading rows plus 500 legs make row 513 the last.
    check(file, *read.value, 513);
}

}  // namespace
