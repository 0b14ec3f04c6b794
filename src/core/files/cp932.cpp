#include "core/files/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace kestrova {

namespace {

// One conversion direction, opened when the first line needs it.
class Converter {
public:
    Converter(const char* to, const char* from) : to_(to), from_(from) {}
    ~Converter() {
        if (opened()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Appends the converted bytes; false on a bad or cut-off sequence, or a character
    // that would only convert to a substitute.
    bool append(std::string_view in, std::string& out) {
        if (!opened()) {
            cd_ = iconv_open(to_, from_);
            if (!opened()) return false;
        }
        std::size_t done = out.size();
        out.resize(done + in.size() * 2 + 16);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        bool ok = true;
        while (inLeft > 0) {
            char* outPtr = out.data() + done;
            std::size_t outLeft = out.size() - done;
            std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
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
        out.resize(done);
        return ok;
    }

private:
    bool opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    const char* to_;
    const char* from_;
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

bool isAscii(std::string_view s) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, sizeof word);
        if (word & kHighBits) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// Survey files are almost all ASCII digits: lines of plain ASCII (the same in both
// encodings) are copied, and only the others go through the converter. A line end
// can never be the second byte of a double-byte character, so lines are safe units.
std::optional<std::string> convertByLines(const char* to, const char* from, std::string_view in) {
    if (isAscii(in)) return std::string(in);
    Converter converter(to, from);
    std::string out;
    out.reserve(in.size() + in.size() / 4);
    std::size_t pos = 0;
    while (pos < in.size()) {
        std::size_t end = in.find('\n', pos);
        end = end == std::string_view::npos ? in.size() : end + 1;
        std::string_view line = in.substr(pos, end - pos);
        if (isAscii(line)) {
            out.append(line);
        } else if (!converter.append(line, out)) {
            return std::nullopt;
        }
        pos = end;
    }
    return out;
}

}  // namespace

std::optional<std::string> decodeCp932(std::string_view bytes) {
    return convertByLines("UTF-8", "CP932", bytes);
}

std::optional<std::string> encodeCp932(std::string_view utf8) {
    return convertByLines("CP932", "UTF-8", utf8);
}

}  // namespace kestrova
