// The code page both ways: whatever decodes must encode again, and what that gives must
// decode to the same text (CP932 has duplicate codes, so the bytes themselves may change).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/cp932.h"
#include "fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::asText(data, size);
    auto text = decodeCp932(bytes);
    if (!text) {
        // UTF-8 input is the other direction's domain; it must not crash either.
        (void)encodeCp932(bytes);
        return 0;
    }
    auto encoded = encodeCp932(*text);
    if (!encoded) fuzz::fail("decoded text does not encode: [" + *text + "]");
    auto again = decodeCp932(*encoded);
    if (!again) fuzz::fail("encoded bytes do not decode");
    fuzz::requireSameText("decoded text", *text, *again);
    auto reencoded = encodeCp932(*again);
    if (!reencoded) fuzz::fail("second encode failed");
    fuzz::requireSameText("encoded bytes", *encoded, *reencoded);
    return 0;
}
