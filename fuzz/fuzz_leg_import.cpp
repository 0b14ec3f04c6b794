// The readers of legs from tables, rangefinder logs and pasted text: whatever they take
// in, every leg they give is one the grid would accept as typed, and a clean read of at
// most 500 legs writes into a sheet as it says.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/import/leg_import.h"
#include "fuzz_support.h"

using namespace kestrova;

namespace {

// True when writing v to the given decimals and reading it back gives v exactly. 12.3 passes on 1
// decimal; 12.34 reads back as 12.3 and fails.
bool onDecimals(double v, int decimals) { return readLeadingNumber(formatFixed(v, decimals)) == v; }

void checkLegs(const char* reader, const ImportResult& r) {
    int lastLine = 0;
    for (const ImportedLeg& leg : r.legs) {
        const std::string where = std::string(reader) + ", line " + std::to_string(leg.line);
        // The range test is negated as a whole, so a NaN fails every comparison and is rejected.
        if (!(leg.azimuth >= 0.0 && leg.azimuth < 360.0) || !onDecimals(leg.azimuth, 1))
            fuzz::fail(where + ": azimuth " + formatFixed(leg.azimuth, 6));
        if (!(leg.verticalAngle >= -90.0 && leg.verticalAngle < 90.0) ||
            !onDecimals(leg.verticalAngle, 1))
            fuzz::fail(where + ": vertical angle " + formatFixed(leg.verticalAngle, 6));
        // isfinite is needed here because infinity passes the >= 0 test.
        if (!(leg.slopeDistance >= 0.0) || !std::isfinite(leg.slopeDistance) ||
            !onDecimals(leg.slopeDistance, 2))
            fuzz::fail(where + ": slope distance " + formatFixed(leg.slopeDistance, 6));
        // Strictly rising: two legs that carry the same line number also fail.
        if (leg.line <= lastLine) fuzz::fail(where + ": legs out of line order");
        lastLine = leg.line;
    }
    for (const ImportProblem& p : r.problems) {
        if (p.line < 0) fuzz::fail(std::string(reader) + ": a problem before line 1");
        (void)p.describe();
    }
    const bool tooMany = r.legs.size() > static_cast<std::size_t>(kPointLimit);
    if (tooMany != r.tooManyLegs()) fuzz::fail(std::string(reader) + ": the 500-leg limit");
    // Reads with problems or no legs stop here and are never written.
    if (!r.clean() || r.legs.empty()) return;
    SurveySheet sheet = makeStartSheet();
    if (!writeImportedLegs(sheet, 1, r.legs)) fuzz::fail(std::string(reader) + ": not written");
    const int n = static_cast<int>(r.legs.size());
    // The sheet holds n legs plus the origin row, capped at kPointLimit. Three legs give rowCount
    // 4, and 500 legs give 500.
    if (sheet.rowCount != std::min(n + 1, kPointLimit))
        fuzz::fail(std::string(reader) + ": rowCount " + std::to_string(sheet.rowCount));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::asText(data, size);
    // The column mappings are parsed once per process. Each input then goes through the default
    // file reader, both mapped file readers and the paste reader.
    static const auto swapped = parseColumnNames("sd,az,v");
    static const auto horizontal = parseColumnNames("-,az,inc,hd");
    checkLegs("file", readLegFile(bytes));
    checkLegs("file sd,az,v", readLegFile(bytes, swapped));
    checkLegs("file -,az,inc,hd", readLegFile(bytes, horizontal));
    checkLegs("paste", readPastedLegs(bytes));
    return 0;
}
