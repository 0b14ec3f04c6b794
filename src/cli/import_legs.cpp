/*
 * Turns a table or a rangefinder log of legs into a new survey file. The output must be a .kes
 * path. The input bytes are parsed by readLegFile with the optional column mapping. Only when
 * every line parses and at least one leg results is a fresh sheet built and written.
 */
#include "cli/import_legs.h"

#include <cstdio>
#include <string>

#include "cli/printable_name.h"
#include "core/files/atomic_file.h"
#include "core/files/survey_files.h"
#include "core/import/leg_import.h"
#include "core/settings/program_folder.h"
#include "core/survey/sys_table.h"

namespace kestrova::cli {

namespace {

int fail(int status, const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "kestrova-cli: %s: %s\n", printableName(path).c_str(),
                 printableName(reason).c_str());
    return status;
}

}  // namespace

int importLegs(const Options& o) {
    if (fileKindForOpen(o.output) != FileKind::Survey)
        return fail(kExitUsage, o.output, "the survey to write must be a .kes file");

    auto bytes = readFileBytes(o.input);
    if (!bytes) return fail(kExitBadInput, o.input, bytes.error.describe());
    const ImportResult read = readLegFile(*bytes.value, o.columns);
    // Every problem is printed before the status is returned, so one run names all the bad lines.
    if (!read.clean()) {
        for (const ImportProblem& problem : read.problems) {
            std::string reason = problem.describe();
            // A table whose columns cannot be told gets a hint toward the option that names them.
            if (problem.code == ImportErrorCode::NoColumns) reason += "; give --columns";
            fail(kExitBadInput, o.input, reason);
        }
        return kExitBadInput;
    }
    if (read.legs.empty()) return fail(kExitBadInput, o.input, "no legs");

    // A new sheet as New gives it, with the built-in settings: a command-line run leaves
    // the user's defaults file alone.
    SurveySheet sheet;
    clearSheet(sheet);
    // When no program folder is found, an empty folder path is passed instead.
    applyProgramDefaults(sheet.sys, findProgramFolder().value_or(""));
    applySheetDefaults(sheet.sys);
    // The legs are written starting at row 1.
    writeImportedLegs(sheet, 1, read.legs);

    WriteResult written = writeSurveyFile(o.output, sheet);
    if (!written) return fail(kExitBadInput, o.output, written.error);
    return 0;
}

}  // namespace kestrova::cli
