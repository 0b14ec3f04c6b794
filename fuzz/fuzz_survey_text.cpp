// A survey file's text: any input reads or is refused cleanly, and a sheet that reads
// is written and read back to the same sheet, the second write giving the same text.
#include <cstddef>
#include <cstdint>

#include "core/files/survey_files.h"
#include "fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto first = parseSurveyFile(fuzz::asText(data, size));
    if (!first) {
        (void)first.error.describe();
        return 0;
    }

    const std::string text = surveyFileText(*first.value);
    auto second = parseSurveyFile(text);
    if (!second) fuzz::fail("written survey file does not read: " + second.error.describe());
    fuzz::requireSameSheet("survey", fuzz::writableSheet(*first.value), *second.value);
    fuzz::requireSameText("survey file text", text, surveyFileText(*second.value));
    return 0;
}
