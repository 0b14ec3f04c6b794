// A sheet-set file's text: any input reads or is refused cleanly, and ten sheets that
// read are written and read back unchanged, the second write giving the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/survey_files.h"
#include "fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto first = parseSheetSetFile(fuzz::asText(data, size));
    if (!first) {
        (void)first.error.describe();
        return 0;
    }

    const std::string text = sheetSetFileText(*first.value);
    auto second = parseSheetSetFile(text);
    if (!second) fuzz::fail("written sheet set does not read: " + second.error.describe());
    for (std::size_t i = 0; i < kSheetCount; ++i)
        fuzz::requireSameSheet("sheet " + std::to_string(i), fuzz::writableSheet((*first.value)[i]),
                               (*second.value)[i]);
    fuzz::requireSameText("sheet set text", text, sheetSetFileText(*second.value));
    return 0;
}
