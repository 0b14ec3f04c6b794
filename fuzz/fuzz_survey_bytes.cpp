// Raw bytes as a file on disk, read the way Open reads survey and sheet-set files:
// through the size checks and the CP932 decoding that come before the parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/survey_files.h"
#include "fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::scratchFolder() + "input.kes";
    fuzz::writeInput(path, fuzz::asText(data, size));

    auto sheet = readSurveyFile(path);
    if (!sheet) (void)sheet.error.describe();
    auto sheets = readSheetSetFile(path);
    if (!sheets) (void)sheets.error.describe();
    return 0;
}
