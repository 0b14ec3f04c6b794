// Saves one survey as a survey file or as a sheet set, as the window's Save does: a
// writer of its own for the tests that run writers side by side and kill them midway.
#include <cstdio>
#include <cstring>

#include "core/files/survey_files.h"

int main(int argc, char** argv) {
    using namespace kestrova;
    if (argc != 4 || (std::strcmp(argv[1], "survey") != 0 && std::strcmp(argv[1], "sheetset"))) {
        std::fprintf(stderr, "usage: write_one survey|sheetset SOURCE.kes OUTPUT\n");
        return 1;
    }
    const ReadResult<SurveySheet> sheet = readSurveyFile(argv[2]);
    if (!sheet) {
        std::fprintf(stderr, "write_one: %s cannot be read\n", argv[2]);
        return 2;
    }
    WriteResult written;
    if (std::strcmp(argv[1], "survey") == 0) {
        written = writeSurveyFile(argv[3], *sheet.value);
    } else {
        std::array<SurveySheet, kSheetCount> sheets;
        sheets.fill(*sheet.value);
        written = writeSheetSetFile(argv[3], sheets);
    }
    if (!written) {
        std::fprintf(stderr, "write_one: %s: %s\n", argv[3], written.error.c_str());
        return 2;
    }
    return 0;
}
