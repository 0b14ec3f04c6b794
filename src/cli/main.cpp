// kestrova-cli: batch commands over the survey core.
#include <cstdio>
#include <string>
#include <variant>

#include "cli/command_line.h"
#include "cli/export_gis.h"
#include "cli/import_legs.h"
#include "cli/json_writer.h"
#include "cli/printable_name.h"
#include "core/export/workbook_plan.h"
#include "core/export/workbook_writer.h"
#include "core/files/atomic_file.h"
#include "core/files/survey_files.h"
#include "core/settings/closure_limit_file.h"
#include "core/settings/program_folder.h"
#ifdef KESTROVA_HAVE_PDF
#include "cli/print_pdf.h"
#endif
#include "core/survey/blunders.h"
#include "core/survey/numbers.h"
#include "core/survey/statistics.h"
#include "core/survey/traverse.h"

namespace {

using namespace kestrova;
using cli::printableName;

using cli::Command;
using cli::kExitBadInput;
using cli::Options;

// Reads the sheet the options name; prints the error line and gives nothing on failure.
std::optional<SurveySheet> loadSheet(const std::string& path, const Options& o) {
    // A survey file holds only sheet 1, so --sheet is accepted there only as 1.
    if (fileKindForOpen(path) == FileKind::Survey && o.sheetGiven && o.sheet != 1) {
        std::fprintf(stderr, "kestrova-cli: %s: a survey file holds one sheet\n",
                     printableName(path).c_str());
        return std::nullopt;
    }
    auto r = readSurveyOrSet(path);
    if (!r) {
        std::fprintf(stderr, "kestrova-cli: %s: %s\n", printableName(path).c_str(),
                     r.error.describe().c_str());
        return std::nullopt;
    }
    if (const auto* sheets = std::get_if<SheetSetSheets>(&*r.value))
        return (*sheets)[static_cast<std::size_t>(o.sheet - 1)];
    // A survey file's one sheet is copied out of the read result.
    return std::get<SurveySheet>(*r.value);
}

// The program's closure limit, so that the command line judges a plot as the window does;
// 1/300 when the program has none. Reading leaves no program folder behind.
std::int64_t programClosureLimit() {
    const std::optional<std::string> folder = existingProgramFolder();
    // Having no program folder is not an error: the built-in threshold is used.
    if (!folder) return kPrecisionThreshold;
    const ClosureLimitLoad load = loadClosureLimit(*folder);
    // A broken file only adds a warning; load.limit is returned in both cases.
    if (load.broken)
        std::fprintf(stderr, "kestrova-cli: %s%s: no closure limit in it, 1/300 is used\n",
                     printableName(*folder).c_str(), kClosureLimitFileName);
    return load.limit;
}

// Prints one JSON object on one line. When the traverse was not computed, only rowCount and
// computed appear.
void printComputeJson(const SurveySheet& sheet, const std::optional<TraverseResult>& r,
                      std::int64_t limit) {
    cli::JsonWriter w;
    w.beginObject();
    w.integer("rowCount", sheet.rowCount);
    w.boolean("computed", r.has_value());
    if (r) {
        // The texts are formatted against the same limit the table and blunder search use.
        ResultTexts t = resultTexts(*r, limit);
        w.number("closingError", r->closingError);
        w.integer("precision", r->precision);
        w.number("closureX", r->closureX);
        w.number("closureY", r->closureY);
        w.number("totalLength", r->totalLength);
        w.number("areaSumA", r->areaSumA);
        w.number("areaSumB", r->areaSumB);
        w.number("area", r->area);
        w.string("areaText", t.area);
        w.string("precisionText", t.precision);
        w.string("closureXText", t.closureX);
        w.string("closureYText", t.closureY);
        w.beginArray("points");
        // The loop runs from 0 to rowCount inclusive, giving rowCount+1 points with point 0 as the
        // start, so every per-point array must hold that many entries.
        for (int k = 0; k <= sheet.rowCount; ++k) {
            w.beginObject();
            w.integer("k", k);
            w.number("horizontalDistance", r->horizontalDistance[k]);
            w.number("heightDifference", r->heightDifference[k]);
            w.number("departure", r->departure[k]);
            w.number("latitude", r->latitude[k]);
            w.number("x", r->x[k]);
            w.number("y", r->y[k]);
            w.number("sideLength", r->sideLength[k]);
            w.number("cumulativeLength", r->cumulativeLength[k]);
            w.number("adjustedX", r->adjustedX[k]);
            w.number("adjustedY", r->adjustedY[k]);
            w.number("pictureX", r->pictureX[k]);
            w.number("pictureY", r->pictureY[k]);
            w.number("adjustedPictureX", r->adjustedPictureX[k]);
            w.number("adjustedPictureY", r->adjustedPictureY[k]);
            w.endObject();
        }
        w.endArray();
        // The legs whose correction alone would close a plot that misses the limit.
        const BlunderSearch search = findBlunders(sheet, *r, limit);
        // The flag is written before the hint list, whether or not any hints exist.
        w.boolean("blunderNotOnOneLeg", search.notOnOneLeg());
        w.beginArray("blunders");
        for (const BlunderHint& hint : search.hints) {
            w.beginObject();
            w.integer("leg", hint.leg);
            w.string("field", blunderFieldKey(hint.field));
            w.number("typed", hint.typed);
            w.number("corrected", hint.corrected);
            w.integer("precisionAfter", hint.precisionAfter);
            w.number("closingErrorAfter", hint.closingErrorAfter);
            // Both the slip kind and a ready-made sentence are given, so a consumer may either
            // match the key or show the text.
            w.boolean("typicalSlip", hint.typicalSlip());
            w.string("slip", blunderSlipKey(hint.slip));
            w.string("text", blunderHintText(hint));
            w.endObject();
        }
        w.endArray();
    }
    w.endObject();
    std::printf("%s\n", w.text().c_str());
}

void printComputeTable(const SurveySheet& sheet, const std::optional<TraverseResult>& r,
                       std::int64_t limit) {
    // The uncomputed case prints only the leg count and one line explaining it.
    std::printf("legs (grid lines): %d\n", sheet.rowCount);
    if (!r) {
        std::printf("not computed: every slope distance is 0\n");
        return;
    }
    ResultTexts t = resultTexts(*r, limit);
    std::printf("area (ha)      %s\n", t.area.c_str());
    // The "(low)" mark comes from resultTexts' judgment against the limit.
    std::printf("precision      %s%s\n", t.precision.c_str(), t.precisionLow ? "  (low)" : "");
    std::printf("X error (m)    %s\n", t.closureX.c_str());
    std::printf("Y error (m)    %s\n", t.closureY.c_str());
    std::printf("closing error  %s m over %s m\n", formatFixed(r->closingError, 3).c_str(),
                formatFixed(r->totalLength, 3).c_str());
    // The y columns are printed negated, as north: a y of -12.5 shows as 12.500.
    std::printf("\n%5s %9s %9s %9s %12s %12s %12s %12s\n", "point", "azimuth", "vert", "slope",
                "x (E)", "-y (N)", "adj x", "adj -y");
    for (int k = 0; k <= sheet.rowCount; ++k) {
        const SurveyRow& row = sheet.rows[k];
        // A radial row after point 0 gets "<n", naming the point it was measured from.
        std::string from = sheet.isRadial(k) && k > 0 ? " <" + std::to_string(row.fromPoint) : "";
        std::printf("%5d %9s %9s %9s %12s %12s %12s %12s%s\n", k,
                    formatFixed(row.azimuth, 1).c_str(), formatFixed(row.verticalAngle, 1).c_str(),
                    formatFixed(row.slopeDistance, 2).c_str(), formatFixed(r->x[k], 3).c_str(),
                    formatFixed(-r->y[k], 3).c_str(), formatFixed(r->adjustedX[k], 3).c_str(),
                    formatFixed(-r->adjustedY[k], 3).c_str(), from.c_str());
    }
}

// Computes the sheet once and prints it as JSON or as a table. The exit status is 0 even when the
// traverse could not be computed, because the report itself says so.
int runCompute(const Options& o) {
    auto sheet = loadSheet(o.input, o);
    if (!sheet) return kExitBadInput;
    auto r = computeTraverse(*sheet);
    const std::int64_t limit = programClosureLimit();
    if (o.json)
        printComputeJson(*sheet, r, limit);
    else
        printComputeTable(*sheet, r, limit);
    return 0;
}

int runStats(const Options& o) {
    auto sheet = loadSheet(o.input, o);
    if (!sheet) return kExitBadInput;
    // An uncomputed sheet has the figures of a blank result.
    TraverseResult result = computeTraverse(*sheet).value_or(TraverseResult{});
    SurveyStatistics stats = computeStatistics(*sheet, result);
    auto table = statisticsTable(stats, result);
    // Blunder rows are appended after the statistics as further label and value pairs, judged
    // against the program's closure limit.
    for (auto& row : blunderRows(findBlunders(*sheet, result, programClosureLimit())))
        table.push_back(std::move(row));
    if (o.json) {
        cli::JsonWriter w;
        w.beginObject();
        // Each label becomes a JSON key as it stands, in table order, with its value as a string.
        for (const auto& [label, value] : table) w.string(label, value);
        w.endObject();
        std::printf("%s\n", w.text().c_str());
    } else {
        // One tab-separated label and value per line.
        for (const auto& [label, value] : table)
            std::printf("%s\t%s\n", label.c_str(), value.c_str());
    }
    return 0;
}

int runExportText(const Options& o) {
    auto sheet = loadSheet(o.input, o);
    if (!sheet) return kExitBadInput;
    // A write failure prints the output path and the writer's message, and exits with status 2.
    WriteResult written = writeCp932TextFile(o.output, textExportText(*sheet));
    if (!written) {
        std::fprintf(stderr, "kestrova-cli: %s: %s\n", printableName(o.output).c_str(),
                     written.error.c_str());
        return kExitBadInput;
    }
    return 0;
}

// The workbook the program's Excel command writes; a sheet without legs gets the
// heading block alone.
int runExportWorkbook(const Options& o) {
    auto sheet = loadSheet(o.input, o);
    if (!sheet) return kExitBadInput;
    // An uncomputed sheet is given a blank result, so the workbook is still written.
    TraverseResult result = computeTraverse(*sheet).value_or(TraverseResult{});
    WriteResult written = writeWorkbook(o.output, planWorkbook(*sheet, result));
    if (!written) {
        std::fprintf(stderr, "kestrova-cli: %s: %s\n", printableName(o.output).c_str(),
                     written.error.c_str());
        return kExitBadInput;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto read = cli::readCommandLine(argc, argv);
    // Help, version and usage errors end here with the status readCommandLine chose.
    if (const int* status = std::get_if<int>(&read)) return *status;
    const Options& o = std::get<Options>(read);
    // Each command returns its own exit status.
    switch (o.command) {
        case Command::Compute:
            return runCompute(o);
        case Command::Stats:
            return runStats(o);
        case Command::ExportText:
            return runExportText(o);
        case Command::ExportWorkbook:
            return runExportWorkbook(o);
        case Command::ExportGis:
            return cli::exportGis(o);
        case Command::Import:
            return cli::importLegs(o);
        case Command::PrintPdf:
#ifdef KESTROVA_HAVE_PDF
            // argc and argv are passed on because print-pdf builds its Qt application from them.
            return cli::printPdf(argc, argv,
                                 {o.input, o.output, o.templatePath, o.paper, o.landscape});
#else
            // Without PDF support, print-pdf falls through to the usage status.
            break;
#endif
    }
    // This is reached only for print-pdf without PDF support, or for a command value outside the
    // enum.
    return cli::kExitUsage;
}
