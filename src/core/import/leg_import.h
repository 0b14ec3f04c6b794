#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/survey/survey_sheet.h"

namespace kestrova {

// One leg as read, already brought to the grid's decimals and ranges.
struct ImportedLeg {
    double azimuth = 0.0;
    double verticalAngle = 0.0;
    double slopeDistance = 0.0;
    int line = 0;  // 1-based line of the text it came from

    bool operator==(const ImportedLeg&) const = default;
};

enum class ImportErrorCode {
    NotText,         // neither UTF-8 nor CP932
    NotANumber,      // text where a number belongs
    OutOfRange,      // a number the grid would refuse
    TooManyValues,   // a pasted line of more than three numbers
    MissingValue,    // an empty or absent field the legs need
    NoChecksum,      // a rangefinder line without "*hh"
    BadChecksum,     // a rangefinder line whose checksum does not match
    NotRangefinder,  // a line among rangefinder lines that is no message
    BadUnit,         // a rangefinder unit other than metres or degrees
    NoColumns,       // the columns do not say where azimuth and a distance are
    TooManyLegs,     // more than kPointLimit legs
};

// The value a problem is about.
enum class LegValue {
    None,
    Azimuth,
    VerticalAngle,
    SlopeDistance,
    HorizontalDistance,
    DistanceUnit,  // a rangefinder's "M"
    AngleUnit,     // a rangefinder's "D"
};

// A line that could not be read and why. `column` is 1-based (0: the whole line);
// `text` is the field at fault (the checksum given for BadChecksum, the count for
// TooManyLegs); `expected` the checksum the line's characters give.
struct ImportProblem {
    int line = 0;
    ImportErrorCode code = ImportErrorCode::NotANumber;
    int column = 0;
    std::string text;
    LegValue value = LegValue::None;
    std::string expected{};

    // "line 3, column 2: "abc" is not a number".
    std::string describe() const;
    bool operator==(const ImportProblem&) const = default;
};

// Columns of a table, 0-based; -1 when the table has no such column. With both a slope
// and a horizontal distance the slope distance is used.
struct ColumnMapping {
    int azimuth = -1;
    int vertical = -1;
    int slope = -1;
    int horizontal = -1;

    // An azimuth and a distance to make legs of.
    bool usable() const { return azimuth >= 0 && (slope >= 0 || horizontal >= 0); }
    bool operator==(const ColumnMapping&) const = default;
};

// The mapping the command line gives: names in column order, "az", "v" (or "inc"),
// "sd", "hd", and "-" for a column to leave out, as in "sd,az,v". None for an unknown
// or repeated name, or a mapping without an azimuth and a distance.
std::optional<ColumnMapping> parseColumnNames(std::string_view names);

// The column a header word names, any case, a unit in brackets after it allowed
// ("斜距離(m)"): 方位角/方位/azimuth/az, 高低角/傾斜/傾斜角/inclination/inc/vertical/v,
// 斜距離/傾斜距離/slope/sd, 水平距離/horizontal/hd.
enum class HeaderColumn { None, Azimuth, Vertical, Slope, Horizontal };
HeaderColumn headerColumn(std::string_view word);

enum class ImportForm { Pasted, Table, Rangefinder };

struct ImportResult {
    ImportForm form = ImportForm::Pasted;
    std::vector<ImportedLeg> legs;
    // Every line that could not be read, in line order. Over kPointLimit legs adds one
    // TooManyLegs problem (line 0) whose text is the count.
    std::vector<ImportProblem> problems;
    bool header = false;    // a table's first line named its columns
    ColumnMapping mapping;  // the columns a table was read by
    char separator = 0;     // a table's: '\t', ',', ';' or ' ' (blanks)

    bool clean() const { return problems.empty(); }
    bool tooManyLegs() const;
};

// Text from the clipboard: lines of up to three numbers, azimuth, vertical angle and
// slope distance, separated by tabs, commas or blanks; a missing number is 0 as in an
// untyped cell. Full-width digits read as typed ones; each value is checked and rounded
// as typing it in the grid would be. Blank lines are passed over.
ImportResult readPastedLegs(std::string_view text);

// A file's bytes: CP932 or UTF-8 (a BOM allowed). Lines starting with "$" are read as a
// rangefinder log, anything else as a table: tab-, comma-, semicolon- (decimal comma)
// or blank-separated, a first line of words taken as a header. `columns` replaces what
// the header says; without either the columns are azimuth, vertical angle, slope
// distance.
ImportResult readLegFile(std::string_view bytes,
                         const std::optional<ColumnMapping>& columns = std::nullopt);

// The XOR of the characters between "$" and "*" of a rangefinder line.
unsigned rangefinderChecksum(std::string_view line);

// Writes legs into the grid from `line` on, over what is there, as typing them would:
// the open line moves below the last leg written unless the sheet is then full. False,
// with the sheet untouched, for no legs, a line outside the grid or legs past leg 500.
bool writeImportedLegs(SurveySheet& sheet, int line, const std::vector<ImportedLeg>& legs);

}  // namespace kestrova
