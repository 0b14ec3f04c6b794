// A template file: any input loads or is refused cleanly, and a template that loads is
// saved and loaded back to the same items, a second save giving the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/atomic_file.h"
#include "core/template/template_file.h"
#include "fuzz_support.h"

using namespace kestrova;

namespace {

void requireSameTemplate(const Template& a, const Template& b) {
    for (int n = 1; n <= kTemplateItemCount; ++n) {
        const TemplateItem& x = a.item(n);
        const TemplateItem& y = b.item(n);
        if (x == y) continue;
        for (int f = 0; f < kTemplateRecordFields; ++f) {
            const auto form = static_cast<std::size_t>(f);
            if (templateField(x, f) != templateField(y, f) ||
                x.fileForms[form] != y.fileForms[form])
                fuzz::fail("item " + std::to_string(n) + " field " + std::to_string(f) + ": [" +
                           templateField(x, f) + "] form " +
                           std::to_string(static_cast<int>(x.fileForms[form])) + " vs [" +
                           templateField(y, f) + "] form " +
                           std::to_string(static_cast<int>(y.fileForms[form])));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = fuzz::scratchFolder() + "input.syk";
    static const std::string saved = fuzz::scratchFolder() + "saved.syk";
    static const std::string resaved = fuzz::scratchFolder() + "resaved.syk";
    fuzz::writeInput(input, fuzz::asText(data, size));

    auto first = loadTemplate(input);
    if (!first) {
        (void)first.error.describe();
        return 0;
    }
    if (first.value->path != input) fuzz::fail("path not kept: " + first.value->path);

    // Every field came from a decoded line, so none holds a line break or a character
    // the code page lacks: the save must work.
    if (!saveTemplate(*first.value, saved)) fuzz::fail("a template that loaded does not save");
    auto second = loadTemplate(saved);
    if (!second) fuzz::fail("saved template does not load: " + second.error.describe());
    requireSameTemplate(*first.value, *second.value);

    if (!saveTemplate(*second.value, resaved)) fuzz::fail("second save failed");
    fuzz::requireSameText("saved template", readWholeFile(saved).value_or("<unreadable>"),
                          readWholeFile(resaved).value_or("<unreadable>"));
    return 0;
}
