// The georeference sidecar: written and read back, and refused when broken.
#include "core/geo/georef_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "support/test_files.h"

namespace kestrova {
namespace {

using testing::bytesOf;
using testing::tempPath;
using testing::writeBytes;
namespace fs = std::filesystem;

// Sheets 1, 5 and 10 (indices 0, 4 and 9) carry a georeference. The first and third use latitude
// and longitude, with station 500 as the top of the range, and the second uses a plane position
// with its own plane zone.
SheetGeoreferences sampleSheets() {
    SheetGeoreferences sheets;
    Georeference a;
    a.station = 3;
    a.kind = PositionKind::LatLon;
    a.latLon = {35.680000000000007, 139.70000000000002};  // every bit must come back
    a.zone = 9;
    a.north = NorthReference::Magnetic;
    // Many significant digits, so any rounding in the text form would break the equality check.
    a.declination = -7.0516666666666667;
    sheets[0] = a;
    Georeference b;
    b.kind = PositionKind::PlaneXY;
    b.planeXY = {-35123.4567, 12345.0001};
    b.planeZone = 9;
    b.zone = 8;
    b.north = NorthReference::Grid;
    sheets[4] = b;
    Georeference c;
    c.latLon = {43.06, 141.35};
    c.zone = 12;
    c.north = NorthReference::True;
    c.station = 500;
    sheets[9] = c;
    return sheets;
}

TEST(GeorefSidecar, RoundTripThroughTheFile) {
    const std::string survey = tempPath("plot.kes");
    // The sidecar is the survey path with ".georef" added.
    EXPECT_EQ(georefSidecarPath(survey), survey + ".georef");
    const auto sheets = sampleSheets();
    ASSERT_TRUE(writeGeorefSidecar(survey, sheets));
    auto read = readGeorefSidecar(survey);
    ASSERT_TRUE(read) << read.error.describe();
    EXPECT_EQ(*read.value, sheets);
    // One line per georeferenced sheet after the first line, UTF-8 text with "\n".
    const std::string text = bytesOf(georefSidecarPath(survey));
    EXPECT_EQ(text, formatGeorefSidecar(sheets));
    // One header line plus one line for each of the three sheets gives four newlines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    // Index 4 is written as sheet=5, and the keys follow a fixed order.
    EXPECT_NE(text.find("sheet=5 station=0 xy=-35123.4567,12345.0001 xyzone=9 zone=8 north=grid"),
              std::string::npos)
        << text;
    fs::remove(georefSidecarPath(survey));
}

// The German locale uses a decimal comma, so formatting or parsing through the C locale functions
// would give "35,68".
TEST(GeorefSidecar, NumbersDoNotFollowTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    const auto sheets = sampleSheets();
    const std::string text = formatGeorefSidecar(sheets);
    auto parsed = parseGeorefSidecar(text);
    // The locale is restored before any assertion, so a failed ASSERT cannot leave later tests
    // running in the German locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(text.find("latlon=35.68"), std::string::npos) << text;
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed.value, sheets);
}

// A missing sidecar reads as success with no georeferences. Writing an empty set deletes the
// sidecar rather than leaving a file with only the header.
TEST(GeorefSidecar, NoSidecarIsNoGeoreferenceAndClearingRemovesIt) {
    const std::string survey = tempPath("plain.kes");
    fs::remove(georefSidecarPath(survey));
    auto none = readGeorefSidecar(survey);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none.value, SheetGeoreferences{});

    ASSERT_TRUE(writeGeorefSidecar(survey, sampleSheets()));
    ASSERT_TRUE(fs::exists(georefSidecarPath(survey)));
    ASSERT_TRUE(writeGeorefSidecar(survey, SheetGeoreferences{}));
    EXPECT_FALSE(fs::exists(georefSidecarPath(survey)));
    // Clearing when there is none is no failure either.
    EXPECT_TRUE(writeGeorefSidecar(survey, SheetGeoreferences{}));
    // A folder of that name is left alone, and the clearing says why it failed.
    fs::create_directory(georefSidecarPath(survey));
    // A directory in the sidecar's place is neither removed nor treated as already cleared.
    EXPECT_FALSE(writeGeorefSidecar(survey, SheetGeoreferences{}));
    EXPECT_TRUE(fs::is_directory(georefSidecarPath(survey)));
    fs::remove(georefSidecarPath(survey));
}

TEST(GeorefSidecar, CrLfLineEndsAndBlankLinesAreRead) {
    // "sheet=2" fills index 1; the CRLF ends and the blank line are skipped.
    auto parsed = parseGeorefSidecar(
        "kestrova-georef 1\r\n\r\nsheet=2 station=1 latlon=35,139 zone=9 north=true "
        "declination=0\r\n");
    ASSERT_TRUE(parsed) << parsed.error.describe();
    ASSERT_TRUE((*parsed.value)[1]);
    EXPECT_EQ((*parsed.value)[1]->north, NorthReference::True);
    EXPECT_EQ((*parsed.value)[1]->station, 1);
}

TEST(GeorefSidecar, BrokenTextIsRefusedWithItsPlace) {
    const std::string head = "kestrova-georef 1\n";
    const std::string good =
        "sheet=1 station=0 latlon=35.68,139.7 zone=9 north=magnetic declination=-7";
    struct Case {
        const char* name;
        std::string text;
        FileErrorCode code;
        int line;
        int field;
    };
    const Case cases[] = {
        {"empty", "", FileErrorCode::BadEncoding, 1, 0},
        {"another file", "0 0 0\n", FileErrorCode::BadEncoding, 1, 0},
        {"later version", "kestrova-georef 2\n" + good + "\n", FileErrorCode::BadEncoding, 1, 0},
        {"sheet 0", head + "sheet=0 station=0 latlon=35,139 zone=9 north=true declination=0",
         FileErrorCode::BadValue, 2, 1},
        {"sheet 11", head + "sheet=11 station=0 latlon=35,139 zone=9 north=true declination=0",
         FileErrorCode::BadValue, 2, 1},
        {"sheet twice", head + good + "\n" + good + "\n", FileErrorCode::BadValue, 3, 1},
        {"station 501", head + "sheet=1 station=501 latlon=35,139 zone=9 north=true declination=0",
         FileErrorCode::BadValue, 2, 2},
        {"station text", head + "sheet=1 station=a latlon=35,139 zone=9 north=true declination=0",
         FileErrorCode::BadValue, 2, 2},
        {"latitude 91", head + "sheet=1 station=0 latlon=91,139 zone=9 north=true declination=0",
         FileErrorCode::BadValue, 2, 3},
        {"one number", head + "sheet=1 station=0 latlon=35 zone=9 north=true declination=0",
         FileErrorCode::BadValue, 2, 3},
        {"nan", head + "sheet=1 station=0 latlon=nan,139 zone=9 north=true declination=0",
         FileErrorCode::BadValue, 2, 3},
        {"decimal comma",
         head + "sheet=1 station=0 latlon=35,5,139 zone=9 north=true declination=0",
         FileErrorCode::BadValue, 2, 3},
        {"zone 20", head + "sheet=1 station=0 latlon=35,139 zone=20 north=true declination=0",
         FileErrorCode::BadValue, 2, 4},
        {"zone 0", head + "sheet=1 station=0 latlon=35,139 zone=0 north=true declination=0",
         FileErrorCode::BadValue, 2, 4},
        {"north unknown", head + "sheet=1 station=0 latlon=35,139 zone=9 north=up declination=0",
         FileErrorCode::BadValue, 2, 5},
        {"declination 200",
         head + "sheet=1 station=0 latlon=35,139 zone=9 north=true declination=200",
         FileErrorCode::BadValue, 2, 6},
        {"unknown key", head + good + " colour=red", FileErrorCode::BadValue, 2, 7},
        {"no equals", head + good + " loose", FileErrorCode::BadValue, 2, 7},
        {"key twice", head + good + " zone=8", FileErrorCode::BadValue, 2, 7},
        {"two blanks", head + "sheet=1  station=0", FileErrorCode::BadValue, 2, 2},
        {"both positions", head + good + " xy=1,2", FileErrorCode::BadValue, 2, 7},
        {"no declination", head + "sheet=1 station=0 latlon=35,139 zone=9 north=true",
         FileErrorCode::TooFewFields, 2, 0},
        {"no sheet", head + "station=0 latlon=35,139 zone=9 north=true declination=0",
         FileErrorCode::TooFewFields, 2, 0},
        {"xy without its zone", head + "sheet=1 station=0 xy=1,2 zone=9 north=true declination=0",
         FileErrorCode::TooFewFields, 2, 0},
        {"latlon with an xy zone",
         head + "sheet=1 station=0 latlon=35,139 xyzone=9 zone=9 north=true declination=0",
         FileErrorCode::TooFewFields, 2, 0},
    };
    // The loop goes on after a failed case, so every case is reported in one run.
    for (const auto& c : cases) {
        auto parsed = parseGeorefSidecar(c.text);
        EXPECT_FALSE(parsed) << c.name;
        EXPECT_EQ(parsed.error.code, c.code) << c.name;
        EXPECT_EQ(parsed.error.line, c.line) << c.name;
        EXPECT_EQ(parsed.error.field, c.field) << c.name;
    }
}

TEST(GeorefSidecar, AFolderOrAHugeFileInItsPlaceIsAnError) {
    const std::string survey = tempPath("odd.kes");
    const std::string sidecar = georefSidecarPath(survey);
    // remove_all clears anything left in the sidecar's place, file or folder, from an earlier run.
    fs::remove_all(sidecar);
    fs::create_directory(sidecar);
    auto folder = readGeorefSidecar(survey);
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.error.code, FileErrorCode::NotARegularFile);
    fs::remove_all(sidecar);

    // One byte over kMaxProgramFileBytes is enough to be refused as too large.
    writeBytes(sidecar, std::string(kMaxProgramFileBytes + 1, 'x'));
    auto huge = readGeorefSidecar(survey);
    EXPECT_FALSE(huge);
    EXPECT_EQ(huge.error.code, FileErrorCode::TooLarge);

    writeBytes(sidecar, "kestrova-georef 1\nsheet=1 nonsense\n");
    auto broken = readGeorefSidecar(survey);
    EXPECT_FALSE(broken);
    EXPECT_EQ(broken.error.code, FileErrorCode::BadValue);
    // describe() shows the place as "line L, field F" before the message; "nonsense" has no '=',
    // so it fails as field 2.
    EXPECT_EQ(broken.error.describe(), "line 2, field 2: not a number, or out of range");
    fs::remove(sidecar);
}

TEST(GeorefSidecar, AFailedWriteKeepsTheOldSidecar) {
    const std::string survey = tempPath("kept.kes");
    ASSERT_TRUE(writeGeorefSidecar(survey, sampleSheets()));
    const std::string before = bytesOf(georefSidecarPath(survey));
    SheetGeoreferences other;
    other[1] = Georeference{};
    // The simulated full disk is switched off again before any assertion, so a failure here cannot
    // carry over to later writes.
    simulateFullDiskForTesting(0);
    auto result = writeGeorefSidecar(survey, other);
    simulateFullDiskForTesting(std::nullopt);
    EXPECT_FALSE(result);
    // The failed write must leave the earlier sidecar byte for byte as it was.
    EXPECT_EQ(bytesOf(georefSidecarPath(survey)), before);
    fs::remove(georefSidecarPath(survey));
}

}  // namespace
}  // namespace kestrova
