#include "core/files/survey_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "core/files/atomic_file.h"
#include "core/files/cp932.h"
#include "core/files/field_reader.h"
#include "core/files/value_writer.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

constexpr int kRecordValues = 9;
// For rows(): take the number of records from the first field, as a survey file does.
constexpr int kCountFromFirstField = 0;

bool endsWithNoCase(std::string_view path, std::string_view suffix) {
    if (path.size() < suffix.size()) return false;
    std::string_view tail = path.substr(path.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// ---- writing ----

int writtenRowCount(const SurveySheet& sheet) { return std::clamp(sheet.rowCount, 1, kPointLimit); }

void writeRows(ValueWriter& out, const SurveySheet& sheet) {
    const int count = writtenRowCount(sheet);
    for (int k = 0; k <= count; ++k) {
        const SurveyRow& r = sheet.rows[static_cast<std::size_t>(k)];
        // The origin always goes out with nothing measured.
        const bool origin = k == 0;
        const std::array<double, kRecordValues> values = {
            static_cast<double>(count),        static_cast<double>(r.fromPoint),
            static_cast<double>(r.nextPoint),  origin ? 0.0 : r.azimuth,
            origin ? 0.0 : r.verticalAngle,    origin ? 0.0 : r.slopeDistance,
            static_cast<double>(r.startLabel), static_cast<double>(r.endLabel),
            origin ? 0.0 : r.radialMark,
        };
        out.numberList(values);
    }
}

void writeSettings(ValueWriter& out, const SysTable& sys) {
    for (int slot = 0; slot < kSysSlotCount; ++slot) out.slot(slot, sys[slot]);
}

// ---- reading ----

class SheetParser {
public:
    explicit SheetParser(std::string_view text) : reader_(text) {}

    const FileError& error() const { return error_; }

    bool rowCountValue(int& count) { return rowValues(1) && rowCountOf(0, count); }

    // Row records 0 .. count.
    bool rows(SurveySheet& sheet, int count) {
        for (int k = 0; k <= count; ++k) {
            if (!rowValues(kRecordValues)) return false;
            int recordCount = 0;
            SurveyRow& row = sheet.rows[static_cast<std::size_t>(k)];
            if (!rowCountOf(0, recordCount) || !integerOf(1, row.fromPoint) ||
                !integerOf(2, row.nextPoint) || !realOf(3, row.azimuth) ||
                !realOf(4, row.verticalAngle) || !realOf(5, row.slopeDistance) ||
                !integerOf(6, row.startLabel) || !integerOf(7, row.endLabel) ||
                !realOf(8, row.radialMark))
                return false;
            if (k == 0 && count == kCountFromFirstField) count = recordCount;
            sheet.rowCount = recordCount;

            // Point 0 is where the survey starts; a leg starts at its own previous point
            // or at an earlier station. Anything else would send the traverse elsewhere.
            if (k == 0) {
                if (row.fromPoint != 0) return fail(FileErrorCode::DamagedRows, 1);
                for (std::size_t i : {3, 4, 5})
                    if (values_[i].value != 0.0) return fail(FileErrorCode::DamagedRows, i);
            } else if (row.fromPoint != k && (row.fromPoint < 0 || row.fromPoint >= k)) {
                return fail(FileErrorCode::DamagedRows, 1);
            }
        }
        return true;
    }

    bool settings(SysTable& sys) {
        for (int slot = 0; slot < kSysSlotCount; ++slot) {
            auto next = reader_.nextOnItsLine();
            if (!next) {
                error_ = next.error;
                return false;
            }
            sys[slot] = slotValue(*next.value);
        }
        return true;
    }

    bool wholeLine(std::string& text) {
        auto line = reader_.readLine();
        if (!line) {
            error_ = line.error;
            return false;
        }
        text = std::move(line.value->text);
        return true;
    }

private:
    bool field(Field& out) {
        auto next = reader_.next();
        if (!next) {
            error_ = next.error;
            return false;
        }
        out = std::move(*next.value);
        return true;
    }

    // The first n values of a row record into values_. Row records are thousands of plain
    // numbers; only an unusual one needs a Field.
    bool rowValues(std::size_t n) {
        notNumbers_ = 0;
        std::size_t k = 0;
        while (true) {
            k += reader_.nextPlainNumbers(std::span(values_).subspan(k, n - k));
            if (k == n) return true;
            Field f;
            if (!field(f)) return false;
            values_[k] = {f.number, f.line, f.position};
            if (f.kind != FieldKind::Number) notNumbers_ |= 1u << k;
            ++k;
        }
    }

    // Checks of the value at `index` in values_.
    bool fail(FileErrorCode code, std::size_t index) {
        error_ = {code, values_[index].line, values_[index].position};
        return false;
    }

    bool realOf(std::size_t index, double& out) {
        const double number = values_[index].value;
        // Numbers are written with 15 digits; one that rounds past the largest double
        // would be saved as a file that does not open again.
        constexpr double kLargestWritable = 1.79769313486231e308;
        if ((notNumbers_ >> index) & 1u || !std::isfinite(number) ||
            std::fabs(number) > kLargestWritable)
            return fail(FileErrorCode::BadValue, index);
        out = number;
        return true;
    }

    bool integerOf(std::size_t index, int& out) {
        double number = 0.0;
        if (!realOf(index, number)) return false;
        if (number >= -1e9 && number <= 1e9 && number == static_cast<int>(number)) {
            out = static_cast<int>(number);  // as most are
            return true;
        }
        // A whole number field holding a fraction is rounded as a Basic integer would be
        // (halves to even, the default rounding mode).
        double whole = std::nearbyint(number);
        if (whole < static_cast<double>(std::numeric_limits<int>::min()) ||
            whole > static_cast<double>(std::numeric_limits<int>::max()))
            return fail(FileErrorCode::BadValue, index);
        out = static_cast<int>(whole);
        return true;
    }

    bool rowCountOf(std::size_t index, int& count) {
        if (!integerOf(index, count)) return false;
        if (count > kPointLimit) return fail(FileErrorCode::TooManyLegs, index);
        if (count < 1) return fail(FileErrorCode::BadValue, index);
        return true;
    }

    // Writers put numbers out with a blank after them and texts as they are; a bare
    // number is a text the sheet held ("2", "10.00") and stays one, so that it is
    // written back with the same characters.
    static SysValue slotValue(const Field& f) {
        switch (f.kind) {
            case FieldKind::Empty:
                return {};
            case FieldKind::Number:
                return f.blankAfter ? SysValue::numberFromFile(f.number, f.text)
                                    : SysValue::text(f.text);
            case FieldKind::Text:
                break;
        }
        return SysValue::text(f.text);
    }

    FieldReader reader_;
    FileError error_;
    // The row record being read, and which of its fields are not numbers.
    std::array<PlainNumber, kRecordValues> values_;
    unsigned notNumbers_ = 0;
};

bool isAscii(std::string_view bytes) {
    // 32 characters a step; the early way out only matters for files that are not ASCII
    // anyway.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes.data() + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & kHighBits) return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

// The 1-based line of the first bytes that are not CP932, 0 when each line alone decodes.
int badEncodingLine(std::string_view bytes) {
    int line = 1;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        if (!decodeCp932(bytes.substr(start, end - start))) return line;
        if (end == bytes.size()) break;
        if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        start = end + 1;
        ++line;
    }
    return 0;
}

std::optional<std::string> loadText(const std::string& path, FileError& error) {
    auto bytes = readFileBytes(path);
    if (!bytes) {
        error = bytes.error;
        return std::nullopt;
    }
    // ASCII is the same text in CP932 and UTF-8, and a survey file is mostly digits and
    // blanks: such a file is taken as it is rather than decoded into a copy.
    if (isAscii(*bytes.value)) return std::move(bytes.value);
    auto text = decodeCp932(*bytes.value);
    if (!text) error = {FileErrorCode::BadEncoding, badEncodingLine(*bytes.value), 0};
    return text;
}

}  // namespace

FileKind fileKindForOpen(std::string_view path) {
    return endsWithNoCase(path, ".kes") ? FileKind::Survey : FileKind::SheetSet;
}

FileKind fileKindForSave(std::string_view path) {
    if (endsWithNoCase(path, ".kws")) return FileKind::SheetSet;
    if (endsWithNoCase(path, ".txt")) return FileKind::Text;
    return FileKind::Survey;
}

std::string surveyFileText(const SurveySheet& sheet) {
    ValueWriter out;
    writeRows(out, sheet);
    writeSettings(out, sheet.sys);
    return out.take();
}

std::string sheetSetFileText(const std::array<SurveySheet, kSheetCount>& sheets) {
    ValueWriter out;
    std::array<double, kSheetCount> counts{};
    for (std::size_t i = 0; i < sheets.size(); ++i) counts[i] = writtenRowCount(sheets[i]);
    out.numberList(counts);
    for (const SurveySheet& sheet : sheets) out.single(sheet.fileName);
    for (const SurveySheet& sheet : sheets) {
        writeRows(out, sheet);
        writeSettings(out, sheet.sys);
    }
    return out.take();
}

std::string textExportText(const SurveySheet& sheet) {
    std::string text = "方位角,高低角,斜距離,備考\n";
    const int count = writtenRowCount(sheet);
    for (int k = 0; k <= count; ++k) {
        const SurveyRow& r = sheet.rows[static_cast<std::size_t>(k)];
        const bool origin = k == 0;
        text += fileNumberText(origin ? 0.0 : r.azimuth);
        text += ',';
        text += fileNumberText(origin ? 0.0 : r.verticalAngle);
        text += ',';
        text += fileNumberText(origin ? 0.0 : r.slopeDistance);
        text += '\n';
    }
    return text;
}

WriteResult writeSurveyFile(const std::string& path, const SurveySheet& sheet) {
    return writeCp932TextFile(path, surveyFileText(sheet));
}

WriteResult writeSheetSetFile(const std::string& path,
                              const std::array<SurveySheet, kSheetCount>& sheets) {
    return writeCp932TextFile(path, sheetSetFileText(sheets));
}

WriteResult writeTextExport(const std::string& path, const SurveySheet& sheet) {
    return writeCp932TextFile(path, textExportText(sheet));
}

ReadResult<SurveySheet> parseSurveyFile(std::string_view utf8) {
    ReadResult<SurveySheet> result;
    SurveySheet& sheet = result.value.emplace();
    clearSheet(sheet);
    SheetParser parser(utf8);
    if (!parser.rows(sheet, kCountFromFirstField) || !parser.settings(sheet.sys)) {
        result.value.reset();
        result.error = parser.error();
    }
    return result;
}

ReadResult<std::array<SurveySheet, kSheetCount>> parseSheetSetFile(std::string_view utf8) {
    ReadResult<std::array<SurveySheet, kSheetCount>> result;
    auto& sheets = result.value.emplace();
    for (SurveySheet& sheet : sheets) clearSheet(sheet);
    SheetParser parser(utf8);
    std::array<int, kSheetCount> counts{};
    bool ok = true;
    for (int& count : counts) ok = ok && parser.rowCountValue(count);
    // Names are whole lines: a path may hold commas.
    for (SurveySheet& sheet : sheets) ok = ok && parser.wholeLine(sheet.fileName);
    for (std::size_t i = 0; i < sheets.size(); ++i)
        ok = ok && parser.rows(sheets[i], counts[i]) && parser.settings(sheets[i].sys);
    if (!ok) {
        result.value.reset();
        result.error = parser.error();
    }
    return result;
}

ReadResult<SurveySheet> readSurveyFile(const std::string& path) {
    FileError error;
    auto text = loadText(path, error);
    if (!text) return {std::nullopt, error};
    return parseSurveyFile(*text);
}

ReadResult<std::array<SurveySheet, kSheetCount>> readSheetSetFile(const std::string& path) {
    FileError error;
    auto text = loadText(path, error);
    if (!text) return {std::nullopt, error};
    return parseSheetSetFile(*text);
}

ReadResult<SurveyOrSet> readSurveyOrSet(const std::string& path) {
    if (fileKindForOpen(path) == FileKind::Survey) {
        auto read = readSurveyFile(path);
        if (!read) return {std::nullopt, read.error};
        return {SurveyOrSet(std::move(*read.value)), {}};
    }
    auto read = readSheetSetFile(path);
    if (!read) return {std::nullopt, read.error};
    return {SurveyOrSet(std::move(*read.value)), {}};
}

}  // namespace kestrova
