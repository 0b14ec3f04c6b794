#include "files/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace kestrova {

namespace {

std::optional<std::string> convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::size_t done = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = out.data() + done;
        std::size_t outLeft = out.size() - done;
        std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        done = out.size() - outLeft;
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            ok = false;  // EILSEQ or EINVAL: a bad or cut-off sequence
            break;
        }
        if (rc > 0) {
            // iconv counts irreversible conversions; we never accept a substitute.
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(done);
    return out;
}

}  // namespace

std::optional<std::string> decodeCp932(std::string_view bytes) {
    return convert("UTF-8", "CP932", bytes);
}

std::optional<std::string> encodeCp932(std::string_view utf8) {
    return convert("CP932", "UTF-8", utf8);
}

}  // namespace kestrova
