/*
 * Reads survey legs (azimuth, vertical angle, slope distance) from pasted cells or file bytes and
 * copies them into a sheet. readLegFile strips a byte order mark, takes the text as UTF-8 or else
 * CP932, and lets the first non-blank line choose the form: '$' makes it a rangefinder log checked
 * line by line, anything else a delimited table mapped by header, given columns or fixed
 * positions. Each row goes through makeLeg and readValue, which normalise full-width, minus and
 * comma forms, accept sexagesimal angles and keep values as the grid would. Problems collect with
 * 1-based line and field numbers, and readable legs are kept alongside them.
 */
#include "core/import/leg_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "core/files/cp932.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

using Value = LegValue;

// The UTF-8 byte order mark. readLegFile drops it so that it does not stick to the first line's
// first field or header word.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212, as word processors type it

// Drops only spaces, tabs and carriage returns, so other blanks stay. The result views the same
// storage as its argument.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Lowers ASCII letters only. Bytes of multibyte UTF-8 characters lie outside A-Z and pass
// unchanged, so Japanese header words compare as typed.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Splits on newline and drops one trailing carriage return from each line, so CRLF files read like
// LF ones. A last line without a newline is kept only if it is non-empty. Empty middle lines stay,
// so later line numbers remain right.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return lines;
}

// Fields separated by one character; a field in double quotes may hold the separator
// ("" stands for a quote). Blanks around a field are dropped.
std::vector<std::string> splitFields(std::string_view line, char separator) {
    std::vector<std::string> fields;
    // With space separation, any run of spaces and tabs is one separator. There is no quoting, and
    // no empty field is ever produced.
    if (separator == ' ') {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            if (i > start) fields.emplace_back(line.substr(start, i - start));
        }
        return fields;
    }
    // With any other separator, each separator ends a field. So "a,,b" gives three fields, "a,"
    // ends with an empty field, and an empty line gives one empty field.
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(line[i++]);
            }
            // Text after the closing quote, up to the next separator, is skipped. An unclosed
            // quote runs to the end of the line.
            const auto sep = line.find(separator, i);
            i = sep == std::string_view::npos ? line.size() : sep;
        } else {
            const auto sep = line.find(separator, i);
            const std::size_t end = sep == std::string_view::npos ? line.size() : sep;
            field = std::string(trimmed(line.substr(i, end - i)));
            i = end;
        }
        fields.push_back(std::string(trimmed(field)));
        if (i >= line.size()) break;
        ++i;  // the separator
    }
    return fields;
}

// Also true for a row with no fields, which is what a blank space-separated line gives.
bool allEmpty(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(), [](const auto& f) { return f.empty(); });
}

// The field in ASCII: full-width digits and signs as typed ones, the minus sign as "-",
// a decimal comma as a point.
std::string asciiField(std::string_view field, bool decimalComma) {
    std::string text = asciiFromFullWidth(trimmed(field));
    for (auto at = text.find(kMinusSign); at != std::string::npos; at = text.find(kMinusSign))
        text.replace(at, kMinusSign.size(), "-");
    // With decimalComma, every comma becomes a point, so "12,5" reads as 12.5. The fields are
    // already split by then, so no separator is lost.
    if (decimalComma) std::replace(text.begin(), text.end(), ',', '.');
    return std::string(trimmed(text));
}

// Accepts only when readLeadingNumber used the whole text, so "12.5m" and an empty text both give
// none.
std::optional<double> wholeNumber(std::string_view text) {
    std::size_t used = 0;
    const double v = readLeadingNumber(text, used);
    if (used == 0 || used != text.size()) return std::nullopt;
    return v;
}

// Digits with an optional point and fraction at `at`, moved past.
std::optional<double> unsignedPart(std::string_view text, std::size_t& at, bool& whole) {
    // whole stays true unless a decimal point was read; sexagesimal uses it to refuse minutes
    // after fractional degrees. An empty part or "." alone gives none, while "12." and ".5" are
    // read.
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    whole = true;
    if (at < text.size() && text[at] == '.') {
        whole = false;
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    }
    const auto part = text.substr(start, at - start);
    if (part.empty() || part == ".") return std::nullopt;
    return readLeadingNumber(part);
}

// Marks are tried in list order, and the first one that matches at `at` is consumed. With no
// match, `at` does not move.
bool takeAny(std::string_view text, std::size_t& at,
             std::initializer_list<std::string_view> marks) {
    for (auto mark : marks)
        if (text.substr(at, mark.size()) == mark) {
            at += mark.size();
            return true;
        }
    return false;
}

// d°m′s″, d°m′, d° and d-m-s, d-m: minutes and seconds below 60, only after whole
// degrees and minutes.
std::optional<double> sexagesimal(std::string_view text) {
    // Worked values: "35-40-48" and "35°40′48″" both give 35 + 40/60 + 48/3600 = 35.68, "35°40.8′"
    // gives 35 + 40.8/60 = 35.68, and "-35-30" gives -35.5, with the sign covering the whole
    // angle.
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    bool whole = false;
    auto degrees = unsignedPart(text, at, whole);
    if (!degrees) return std::nullopt;
    double value = *degrees;
    const bool marked = takeAny(text, at, {"\xC2\xB0", "\xC2\xBA"});  // ° and º
    // Without a degree mark, the degrees must be followed by a dash. readValue tries a plain
    // number before this.
    if (!marked && !takeAny(text, at, {"-"})) return std::nullopt;
    if (at < text.size()) {
        // Minutes are read only after whole degrees, so "12.5°30′" is refused.
        if (!whole) return std::nullopt;
        auto minutes = unsignedPart(text, at, whole);
        if (!minutes || *minutes >= 60.0) return std::nullopt;
        value += *minutes / 60.0;
        const bool minuteMark = takeAny(text, at, {"\xE2\x80\xB2", "'"});  // ′
        // In the dash form, text after the minutes must start with a dash. In the marked form
        // without a minute mark, such text falls through and is refused at the end, so "12°30 15"
        // gives none.
        if (!minuteMark && !marked && at < text.size() && !takeAny(text, at, {"-"}))
            return std::nullopt;
        // Seconds follow only a minute mark or a second dash. A dash form that ends after the
        // minutes, such as "35-40.8", stops here at 35.68.
        if (at < text.size() && (minuteMark || !marked)) {
            if (!whole) return std::nullopt;
            auto seconds = unsignedPart(text, at, whole);
            if (!seconds || *seconds >= 60.0) return std::nullopt;
            value += *seconds / 3600.0;
            // The seconds mark is optional in the marked forms. The dash form takes none, so a
            // trailing mark there is refused below.
            if (marked || minuteMark) takeAny(text, at, {"\xE2\x80\xB3", "\"", "''"});  // ″
        }
    } else if (!marked) {
        return std::nullopt;  // "12-" is no angle
    }
    if (at != text.size()) return std::nullopt;
    return negative ? -value : value;
}

// Holds either a value or an error. Both stay empty for the unit kinds, which carry no number.
struct ReadValue {
    std::optional<double> value;
    std::optional<ImportErrorCode> error;
};

// A field as the grid would take it typed: to its decimals, then checked.
ReadValue readValue(std::string_view field, Value kind, bool decimalComma) {
    const std::string text = asciiField(field, decimalComma);
    if (text.empty()) return {std::nullopt, ImportErrorCode::MissingValue};
    const bool angle = kind == Value::Azimuth || kind == Value::VerticalAngle;
    auto v = wholeNumber(text);
    // Only angles are tried as degrees, minutes and seconds. A distance is read as a plain decimal
    // or reported as not a number.
    if (!v && angle) v = sexagesimal(text);
    if (!v) return {std::nullopt, ImportErrorCode::NotANumber};
    // Beyond 15 digits no value is a measurement, and none rounds to the grid's decimals.
    if (!std::isfinite(*v) || std::fabs(*v) > 1e15)
        return {std::nullopt, ImportErrorCode::OutOfRange};
    std::optional<LegMeasure> leg;
    switch (kind) {
        case Value::Azimuth:
            leg = LegMeasure::Azimuth;
            break;
        case Value::VerticalAngle:
            leg = LegMeasure::VerticalAngle;
            break;
        case Value::SlopeDistance:
        case Value::HorizontalDistance:
            leg = LegMeasure::SlopeDistance;
            break;
        case Value::None:
        case Value::DistanceUnit:
        case Value::AngleUnit:
            return {};
    }
    if (const auto kept = legValueAsTyped(*leg, *v)) return {*kept, std::nullopt};
    return {std::nullopt, ImportErrorCode::OutOfRange};
}

ImportProblem valueProblem(int line, ImportErrorCode code, int column, std::string_view field,
                           Value kind) {
    return {line, code, column, std::string(field), kind, {}};
}

// An unset field means the column is not mapped. A set but empty view means the row lacks that
// cell, which reads as missing. Columns are 1-based for messages and 0 when unmapped.
struct LegFields {
    std::optional<std::string_view> azimuth, vertical, slope, horizontal;
    int azimuthColumn = 0, verticalColumn = 0, slopeColumn = 0, horizontalColumn = 0;
};

// One leg from its fields; a field that is not there reads as 0 only for the vertical
// angle (a level leg). With no slope distance, it is the horizontal distance along the
// vertical angle.
std::optional<ImportedLeg> makeLeg(int line, const LegFields& f, bool decimalComma,
                                   std::vector<ImportProblem>& problems) {
    ImportedLeg leg;
    leg.line = line;
    // Reads one field into `into`. A failure adds one problem with the field's column and text,
    // and makeLeg then stops, so a row reports at most one problem.
    auto take = [&](std::optional<std::string_view> field, int column, Value kind, double& into) {
        auto read = field ? readValue(*field, kind, decimalComma)
                          : ReadValue{std::nullopt, ImportErrorCode::MissingValue};
        if (read.error) {
            problems.push_back(valueProblem(line, *read.error, column, field.value_or(""), kind));
            return false;
        }
        into = *read.value;
        return true;
    };
    if (!take(f.azimuth, f.azimuthColumn, Value::Azimuth, leg.azimuth)) return std::nullopt;
    // A mapped vertical column with an empty cell is a missing value, not a level leg.
    if (f.vertical && !take(f.vertical, f.verticalColumn, Value::VerticalAngle, leg.verticalAngle))
        return std::nullopt;
    // The slope path also runs when neither distance is mapped. It then reports a missing slope
    // distance at column 0.
    if (f.slope || !f.horizontal)
        return take(f.slope, f.slopeColumn, Value::SlopeDistance, leg.slopeDistance)
                   ? std::optional(leg)
                   : std::nullopt;
    double horizontal = 0.0;
    if (!take(f.horizontal, f.horizontalColumn, Value::HorizontalDistance, horizontal))
        return std::nullopt;
    // The traverse takes the horizontal distance back with the same π.
    const double c = std::cos(leg.verticalAngle * kPi / 180.0);
    // Within about 0.057° of ±90 the cosine is under 0.001, and a positive horizontal distance
    // cannot become a slope distance. The problem is reported on the vertical angle.
    if (horizontal > 0.0 && c < 1e-3) {
        problems.push_back(valueProblem(line, ImportErrorCode::OutOfRange, f.verticalColumn,
                                        f.vertical.value_or(""), Value::VerticalAngle));
        return std::nullopt;
    }
    // Slope = horizontal / cos, rounded to two decimals through formatFixed. For example, 10 m at
    // 30° gives 11.547, kept as 11.55. A zero horizontal distance stays 0 at any angle.
    leg.slopeDistance = horizontal == 0.0 ? 0.0 : readLeadingNumber(formatFixed(horizontal / c, 2));
    return leg;
}

void limitLegs(ImportResult& result) {
    const auto n = result.legs.size();
    if (n > static_cast<std::size_t>(kPointLimit))
        result.problems.push_back({0, ImportErrorCode::TooManyLegs, 0, std::to_string(n)});
}

// Rejects stray continuation bytes, cut-off sequences, overlong forms, surrogates and code points
// above U+10FFFF. Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is at least 0x80 and passes;
// C0 80 gives 0, which is below 0x80 and fails.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int more = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(more) >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string hexByte(unsigned v) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFFu);
    return buf;
}

// Needs a non-empty line; readLegFile passes only trimmed, non-blank ones. The checks run in
// order, and the first failure adds the line's only problem: a leading '$', a '*', a matching
// checksum, the right talker and message, every value and unit present, and no extra field.
void readRangefinderLine(std::string_view line, int number, ImportResult& result) {
    if (line.front() != '$') {
        result.problems.push_back({number, ImportErrorCode::NotRangefinder, 0, std::string(line)});
        return;
    }
    const auto star = line.find('*');
    if (star == std::string_view::npos) {
        result.problems.push_back({number, ImportErrorCode::NoChecksum, 0, {}});
        return;
    }
    // Everything after the first '*' must be exactly two hex digits of either case, so any
    // trailing text is reported as a checksum mismatch.
    const auto given = line.substr(star + 1);
    const unsigned expected = rangefinderChecksum(line);
    if (given.size() != 2 || hexDigit(given[0]) < 0 || hexDigit(given[1]) < 0 ||
        static_cast<unsigned>(hexDigit(given[0]) * 16 + hexDigit(given[1])) != expected) {
        result.problems.push_back({number, ImportErrorCode::BadChecksum, 0, std::string(given),
                                   Value::None, hexByte(expected)});
        return;
    }
    // The fields exclude the '$' and the checksum, so field k is reported as column k + 1.
    const auto fields = splitFields(line.substr(1, star - 1), ',');
    // Other messages of the device (and of other talkers) carry no leg.
    if (fields.size() < 2 || fields[0] != "PLTIT" || fields[1] != "HV") return;
    // $PLTIT,HV,HD,h,AZ,d,INC,D,SD,m: every value and unit must be there.
    for (std::size_t k = 2; k < 10; ++k) {
        if (k < fields.size() && !fields[k].empty()) continue;
        const Value kinds[] = {Value::HorizontalDistance, Value::DistanceUnit,  Value::Azimuth,
                               Value::AngleUnit,          Value::VerticalAngle, Value::AngleUnit,
                               Value::SlopeDistance,      Value::DistanceUnit};
        result.problems.push_back(valueProblem(number, ImportErrorCode::MissingValue,
                                               static_cast<int>(k) + 1, "", kinds[k - 2]));
        return;
    }
    // Fields 3 and 9 must be "m", and fields 5 and 7 must be "d", in either case.
    for (std::size_t k : {3u, 5u, 7u, 9u}) {
        const std::string unit = lowered(fields[k]);
        if (unit == (k == 3 || k == 9 ? "m" : "d")) continue;
        result.problems.push_back(
            valueProblem(number, ImportErrorCode::BadUnit, static_cast<int>(k) + 1, fields[k],
                         k == 3 || k == 9 ? Value::DistanceUnit : Value::AngleUnit));
        return;
    }
    if (fields.size() > 10) {
        result.problems.push_back({number, ImportErrorCode::NotRangefinder, 11, fields[10]});
        return;
    }
    // The horizontal distance in field 2 must be present but is not used. The leg is built from
    // AZ, INC and SD, with decimal points only.
    LegFields f;
    f.azimuth = fields[4], f.azimuthColumn = 5;
    f.vertical = fields[6], f.verticalColumn = 7;
    f.slope = fields[8], f.slopeColumn = 9;
    if (auto leg = makeLeg(number, f, false, result.problems)) result.legs.push_back(*leg);
}

// The first of tab, semicolon and comma found wins, in that order, so a line holding both ';' and
// ',' splits on ';'. Otherwise blanks separate the fields.
char separatorOf(std::string_view line) {
    for (char c : {'\t', ';', ','})
        if (line.find(c) != std::string_view::npos) return c;
    return ' ';
}

// Sexagesimal forms count as numbers in any column, so a first line holding "35-40" is not taken
// for a header.
bool isNumberField(std::string_view field, bool decimalComma) {
    const std::string text = asciiField(field, decimalComma);
    return wholeNumber(text) || sexagesimal(text);
}

void readTable(const std::vector<std::string_view>& lines, std::size_t first,
               const std::optional<ColumnMapping>& columns, ImportResult& result) {
    result.form = ImportForm::Table;
    result.separator = separatorOf(lines[first]);
    const bool decimalComma = result.separator == ';';
    auto firstFields = splitFields(lines[first], result.separator);
    // A first line without a single number names the columns.
    result.header = std::none_of(firstFields.begin(), firstFields.end(), [&](const std::string& f) {
        return isNumberField(f, decimalComma);
    });
    if (result.header) {
        // Only the first column of each kind is kept. A later column with the same meaning leaves
        // the slot as it was set.
        for (std::size_t k = 0; k < firstFields.size(); ++k) {
            int* slot = nullptr;
            switch (headerColumn(firstFields[k])) {
                case HeaderColumn::Azimuth:
                    slot = &result.mapping.azimuth;
                    break;
                case HeaderColumn::Vertical:
                    slot = &result.mapping.vertical;
                    break;
                case HeaderColumn::Slope:
                    slot = &result.mapping.slope;
                    break;
                case HeaderColumn::Horizontal:
                    slot = &result.mapping.horizontal;
                    break;
                case HeaderColumn::None:
                    break;
            }
            if (slot && *slot < 0) *slot = static_cast<int>(k);
        }
    } else {
        // Without a header, the columns are fixed at 0, 1 and 2, with -1 for the unused one.
        result.mapping = {0, 1, 2, -1};
    }
    // A given mapping replaces both the header mapping and the fixed one, but a header line is
    // still skipped below.
    if (columns) result.mapping = *columns;
    // An unusable mapping reads no rows and reports one problem at the first line's number.
    if (!result.mapping.usable()) {
        result.problems.push_back({static_cast<int>(first) + 1, ImportErrorCode::NoColumns, 0, {}});
        return;
    }
    const ColumnMapping& m = result.mapping;
    // Line numbers are the file's own, 1-based and counting blank lines.
    for (std::size_t i = result.header ? first + 1 : first; i < lines.size(); ++i) {
        const auto fields = splitFields(lines[i], result.separator);
        if (allEmpty(fields)) continue;
        const int number = static_cast<int>(i) + 1;
        LegFields f;
        auto field = [&](int column, std::optional<std::string_view>& into, int& at) {
            if (column < 0) return;
            at = column + 1;
            // A mapped column past the row's end gives an empty view. It reads as a missing value
            // rather than an unmapped one.
            into = static_cast<std::size_t>(column) < fields.size()
                       ? std::string_view(fields[static_cast<std::size_t>(column)])
                       : std::string_view();
        };
        field(m.azimuth, f.azimuth, f.azimuthColumn);
        field(m.vertical, f.vertical, f.verticalColumn);
        // When both distances are mapped, the slope column wins and the horizontal one is ignored.
        if (m.slope >= 0)
            field(m.slope, f.slope, f.slopeColumn);
        else
            field(m.horizontal, f.horizontal, f.horizontalColumn);
        if (auto leg = makeLeg(number, f, decimalComma, result.problems))
            result.legs.push_back(*leg);
    }
}

}  // namespace

namespace {

// What belongs in the field, for the messages.
const char* valueNoun(LegValue value) {
    switch (value) {
        case LegValue::Azimuth:
            return "an azimuth (0-360)";
        case LegValue::VerticalAngle:
            return "a vertical angle (-90 to below 90)";
        case LegValue::SlopeDistance:
            return "a slope distance (0 or more)";
        case LegValue::HorizontalDistance:
            return "a horizontal distance (0 or more)";
        case LegValue::DistanceUnit:
            return "metres (M)";
        case LegValue::AngleUnit:
            return "degrees (D)";
        case LegValue::None:
            break;
    }
    return "a value";
}

}  // namespace

// Uses the same layout as japaneseReason: the position leads only when line is above 0, and too
// many legs has no position.
std::string ImportProblem::describe() const {
    std::string where;
    if (line > 0) {
        where = "line " + std::to_string(line);
        if (column > 0) where += ", field " + std::to_string(column);
        where += ": ";
    }
    switch (code) {
        case ImportErrorCode::NotText:
            return where + "not UTF-8 or CP932 (Shift_JIS) text";
        case ImportErrorCode::NotANumber:
            return where + "\"" + text + "\" is not a number";
        case ImportErrorCode::OutOfRange:
            return where + "\"" + text + "\" is not " + valueNoun(value);
        case ImportErrorCode::TooManyValues:
            return where + "more than three numbers (azimuth, vertical angle, slope distance)";
        case ImportErrorCode::MissingValue:
            return where + "nothing where " + valueNoun(value) + " belongs";
        case ImportErrorCode::NoChecksum:
            return where + "no checksum (*hh) at the end";
        case ImportErrorCode::BadChecksum:
            return where + "the checksum *" + text + " does not match (*" + expected + ")";
        case ImportErrorCode::NotRangefinder:
            return where + "not a rangefinder message: \"" + text + "\"";
        case ImportErrorCode::BadUnit:
            return where + "the unit \"" + text + "\" is not " + valueNoun(value);
        case ImportErrorCode::NoColumns:
            return where + "the columns of the azimuth and a distance are not known";
        case ImportErrorCode::TooManyLegs:
            return text + " legs; a sheet holds at most " + std::to_string(kPointLimit);
    }
    return where + "unreadable";
}

bool ImportResult::tooManyLegs() const {
    return std::any_of(problems.begin(), problems.end(),
                       [](const auto& p) { return p.code == ImportErrorCode::TooManyLegs; });
}

// Takes comma-separated names in column order, in any case: az, v or inc, sd, hd, and "-" for a
// skipped column. "az,-,sd" maps azimuth to 0 and slope to 2. An unknown or empty name, or a kind
// named twice, gives none.
std::optional<ColumnMapping> parseColumnNames(std::string_view names) {
    ColumnMapping m;
    int column = 0;
    for (const std::string& raw : splitFields(names, ',')) {
        const std::string name = lowered(raw);
        int* slot = nullptr;
        if (name == "az")
            slot = &m.azimuth;
        else if (name == "v" || name == "inc")
            slot = &m.vertical;
        else if (name == "sd")
            slot = &m.slope;
        else if (name == "hd")
            slot = &m.horizontal;
        else if (name != "-")
            return std::nullopt;
        if (slot) {
            if (*slot >= 0) return std::nullopt;
            *slot = column;
        }
        ++column;
    }
    if (!m.usable()) return std::nullopt;
    return m;
}

HeaderColumn headerColumn(std::string_view word) {
    // The word is lowercased, then cut at each kind of bracket that is not its first character, so
    // "AZ [deg]" becomes "az". What remains must match a listed word exactly.
    std::string w = lowered(trimmed(word));
    // A unit after the word: "斜距離(m)", "AZ [deg]", "水平距離（ｍ）".
    for (std::string_view open : {"(", "[", "\xEF\xBC\x88"}) {  // （
        const auto at = w.find(open);
        if (at != std::string::npos && at > 0) w = std::string(trimmed(w.substr(0, at)));
    }
    struct Word {
        std::string_view text;
        HeaderColumn column;
    };
    static constexpr Word kWords[] = {
        {"方位角", HeaderColumn::Azimuth},
        {"方位", HeaderColumn::Azimuth},
        {"azimuth", HeaderColumn::Azimuth},
        {"az", HeaderColumn::Azimuth},
        {"高低角", HeaderColumn::Vertical},
        {"傾斜", HeaderColumn::Vertical},
        {"傾斜角", HeaderColumn::Vertical},
        {"inclination", HeaderColumn::Vertical},
        {"inc", HeaderColumn::Vertical},
        {"vertical", HeaderColumn::Vertical},
        {"vertical angle", HeaderColumn::Vertical},
        {"v", HeaderColumn::Vertical},
        {"斜距離", HeaderColumn::Slope},
        {"傾斜距離", HeaderColumn::Slope},
        {"slope", HeaderColumn::Slope},
        {"slope distance", HeaderColumn::Slope},
        {"sd", HeaderColumn::Slope},
        {"水平距離", HeaderColumn::Horizontal},
        {"horizontal", HeaderColumn::Horizontal},
        {"horizontal distance", HeaderColumn::Horizontal},
        {"hd", HeaderColumn::Horizontal},
    };
    for (const Word& k : kWords)
        if (w == k.text) return k.column;
    return HeaderColumn::None;
}

// Each line is first made ASCII, then split on tab, else comma, else blanks. It is read as
// azimuth, vertical angle and slope distance, with decimal points only.
ImportResult readPastedLegs(std::string_view text) {
    ImportResult result;
    result.form = ImportForm::Pasted;
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = asciiFromFullWidth(lines[i]);
        const int number = static_cast<int>(i) + 1;
        const char sep = line.find('\t') != std::string::npos  ? '\t'
                         : line.find(',') != std::string::npos ? ','
                                                               : ' ';
        // Trailing empty cells are dropped before counting, so "10,5,3," still counts as three
        // values.
        auto fields = splitFields(line, sep);
        while (!fields.empty() && fields.back().empty()) fields.pop_back();
        if (fields.empty()) continue;
        if (fields.size() > 3) {
            // With more than three values, the fourth is reported at column 4 and the line is
            // skipped.
            result.problems.push_back({number, ImportErrorCode::TooManyValues, 4, fields[3]});
            continue;
        }
        // Fewer values are padded, so "45" alone reads as azimuth 45 with a vertical angle and
        // slope distance of 0.
        fields.resize(3);
        // An empty cell is 0, as a cell never typed in.
        for (auto& f : fields)
            if (f.empty()) f = "0";
        LegFields f;
        f.azimuth = fields[0], f.azimuthColumn = 1;
        f.vertical = fields[1], f.verticalColumn = 2;
        f.slope = fields[2], f.slopeColumn = 3;
        if (auto leg = makeLeg(number, f, false, result.problems)) result.legs.push_back(*leg);
    }
    limitLegs(result);
    return result;
}

// XOR of the bytes after the first '$' up to the next '*', or to the end when there is none; 0
// when there is no '$'. Example: "$AB*" gives 0x41 ^ 0x42 = 0x03.
unsigned rangefinderChecksum(std::string_view line) {
    const auto start = line.find('$');
    if (start == std::string_view::npos) return 0;
    const auto end = line.find('*', start + 1);
    unsigned sum = 0;
    for (std::size_t i = start + 1; i < std::min(end, line.size()); ++i)
        sum ^= static_cast<unsigned char>(line[i]);
    return sum;
}

ImportResult readLegFile(std::string_view bytes, const std::optional<ColumnMapping>& columns) {
    ImportResult result;
    result.form = ImportForm::Table;
    std::string text;
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    // Valid UTF-8, which includes plain ASCII, is taken as is, and CP932 is tried only after it.
    // Text that is neither ends the import with one problem and no legs.
    if (validUtf8(bytes)) {
        text = std::string(bytes);
    } else if (auto decoded = decodeCp932(bytes)) {
        text = std::move(*decoded);
    } else {
        result.problems.push_back({0, ImportErrorCode::NotText, 0, {}});
        return result;
    }
    const auto lines = splitLines(text);
    std::size_t first = 0;
    while (first < lines.size() && trimmed(lines[first]).empty()) ++first;
    if (first == lines.size()) return result;
    // The first non-blank line alone picks the form. In a rangefinder file, every later line must
    // itself start with '$'.
    if (trimmed(lines[first]).front() == '$') {
        result.form = ImportForm::Rangefinder;
        for (std::size_t i = first; i < lines.size(); ++i) {
            const auto line = trimmed(lines[i]);
            // Blank lines are skipped but still counted in the line numbers. The given columns
            // play no part here.
            if (!line.empty()) readRangefinderLine(line, static_cast<int>(i) + 1, result);
        }
    } else {
        readTable(lines, first, columns, result);
    }
    limitLegs(result);
    return result;
}

bool writeImportedLegs(SurveySheet& sheet, int line, const std::vector<ImportedLeg>& legs) {
    const int n = static_cast<int>(legs.size());
    // Nothing is written unless every leg fits: the first row must exist (1..rowCount) and the
    // last must be no further than kPointLimit. An empty list also gives false.
    if (n == 0 || line < 1 || line > sheet.rowCount || line + n - 1 > kPointLimit) return false;
    for (int i = 0; i < n; ++i) {
        // Rows are indexed from 1, as line is. Only the three measured values of each row are
        // replaced.
        SurveyRow& r = sheet.rows[static_cast<std::size_t>(line + i)];
        const ImportedLeg& leg = legs[static_cast<std::size_t>(i)];
        r.azimuth = leg.azimuth;
        r.verticalAngle = leg.verticalAngle;
        r.slopeDistance = leg.slopeDistance;
    }
    // As Enter on the last slope distance: a new open line, none after leg 500.
    const int last = line + n - 1;
    if (last >= sheet.rowCount) sheet.rowCount = std::min(last + 1, kPointLimit);
    return true;
}

}  // namespace kestrova
