#include "core/files/field_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace kestrova {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEndChar(char c) { return c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool endsToken(char c) { return isBlank(c) || c == ',' || isLineEndChar(c); }

// Lists of numbers are read eight characters at a time where the byte order allows.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

std::uint64_t loadWord(std::string_view text, std::size_t i) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    return word;
}

// The high bit of each byte of the result tells whether that byte of the word is in
// lo .. hi (both below 0x80). Seven-bit sums cannot carry into the next byte.
std::uint64_t bytesInRange(std::uint64_t word, unsigned char lo, unsigned char hi) {
    const std::uint64_t low7 = word & ~kHighBits;
    const std::uint64_t atLeastLo = low7 + kLowBits * (0x80u - lo);
    const std::uint64_t aboveHi = low7 + kLowBits * (0x7Fu - hi);
    return atLeastLo & ~aboveHi & ~word & kHighBits;
}

// The high bit of each byte of the result tells whether that byte of the word is a blank
// (' ' only).
std::uint64_t blankBytes(std::uint64_t word) {
    const std::uint64_t x = word ^ 0x2020202020202020ULL;  // 0 for a blank
    return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// Where the blanks from i on end.
std::size_t blanksEnd(std::string_view text, std::size_t i) {
    if (i < text.size() && !isBlank(text[i])) return i;
    if constexpr (kLittleEndian) {
        while (i + 8 <= text.size()) {
            const std::uint64_t notBlank = ~blankBytes(loadWord(text, i)) & kHighBits;
            i += static_cast<std::size_t>(std::countr_zero(notBlank)) / 8;
            if (notBlank != 0) break;
        }
    }
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

// Up to this many digits the digits make an integer below 2^53, exact as a double.
constexpr std::size_t kPlainNumberDigits = 15;
// Powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[kPlainNumberDigits + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Both operands are exact, so the one rounding of the division gives the nearest double,
// as from_chars does.
double plainValue(std::uint64_t mantissa, std::size_t decimals, bool negative) {
    const double value = static_cast<double>(mantissa) / kExactPowersOfTen[decimals];
    return negative ? -value : value;
}

// A plain number (an optional minus, digits and at most one point, at least one digit,
// at most kPlainNumberDigits of them) read from i on; i ends after it.
bool readPlainNumber(std::string_view text, std::size_t& i, double& value) {
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    std::uint64_t mantissa = 0;
    std::size_t digits = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            if (++digits > kPlainNumberDigits) return false;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    value = plainValue(mantissa, decimals, negative);
    return true;
}

// For n digits in the low bytes of a word, the factor that moves them to the top.
constexpr std::uint64_t kToTop[9] = {0,          1ULL << 56, 1ULL << 48, 1ULL << 40, 1ULL << 32,
                                     1ULL << 24, 1ULL << 16, 1ULL << 8,  1};

// The number that digit values 0 .. 9 in the first `length` (1 .. 8) bytes of a word
// spell, the first in the lowest byte.
std::uint64_t digitsValue(std::uint64_t digits, unsigned length) {
    // The first is the most significant: move them to the top, zeros in front, and add
    // up pairs, fours, then eights.
    std::uint64_t v = digits * kToTop[length];
    v = (v * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    v = ((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
    return v & 0xFFFFFFFFULL;
}

// readPlainNumber for a token of 1 .. 7 characters in the low bytes of a word, told by
// the high bit of the byte after it, with no branch on the characters: true when the
// whole token is a plain number.
bool shortPlainNumber(std::uint64_t word, std::uint64_t afterToken, unsigned length,
                      double& value) {
    const std::uint64_t inToken = (afterToken >> 7) - 1;
    const std::uint64_t tokenHighBits = inToken & kHighBits;
    const std::uint64_t token = word & inToken;
    const std::uint64_t digitBits = bytesInRange(token, '0', '9');
    if (digitBits == tokenHighBits) {
        // Digits only, as most fields are: no point, no sign, no division.
        value = static_cast<double>(digitsValue(token & 0x0F0F0F0F0F0F0F0FULL, length));
        return true;
    }
    const bool negative = (token & 0xFF) == '-';
    const std::uint64_t pointBits = bytesInRange(token, '.', '.');
    // Digits throughout, but for a minus in front and one point anywhere.
    if ((digitBits | pointBits | (negative ? 0x80u : 0u)) != tokenHighBits || digitBits == 0 ||
        (pointBits & (pointBits - 1)) != 0)
        return false;
    // Digit values, 0 for the minus and the point; the part before the point then moves
    // up over it, leaving a leading 0.
    std::uint64_t digits = token & ((digitBits >> 7) * 0x0F);
    unsigned decimals = 0;
    if (pointBits != 0) {
        const std::uint64_t before = (pointBits >> 7) - 1;
        digits = ((digits & before) << 8) | (digits & ~before);
        decimals = length - 1 - static_cast<unsigned>(std::countr_zero(pointBits)) / 8;
    }
    value = plainValue(digitsValue(digits, length), decimals, negative);
    return true;
}

// from_chars leaves the value alone when it is out of range; the decimal exponent of
// the first significant digit tells overflow from underflow.
double outOfRangeValue(std::string_view token, bool negative) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    long long magnitude = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
        if (token[i] == '.') {
            seenPoint = true;
        } else if (!seenDigit && token[i] == '0') {
            if (seenPoint) --magnitude;
        } else if (!seenDigit) {
            seenDigit = true;
            if (seenPoint) --magnitude;
        } else if (!seenPoint) {
            ++magnitude;
        }
    }
    if (i < token.size()) {
        long long exponent = 0;
        std::string_view digits = token.substr(i + 1);
        bool negativeExponent = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000LL);
        magnitude += negativeExponent ? -exponent : exponent;
    }
    double value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

}  // namespace

bool splitsPlainly(std::string_view line) {
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
            while (i < line.size() && isBlank(line[i])) ++i;
            if (i == line.size()) return true;
            if (line[i] != ',') return false;
            ++i;
            continue;
        }
        std::size_t tokenEnd = i;
        while (tokenEnd < line.size() && !endsToken(line[tokenEnd])) ++tokenEnd;
        double number = 0.0;
        if (tokenEnd > i && readFileNumber(line.substr(i, tokenEnd - i), number)) {
            // Numbers set out with blanks between them are fields of their own.
            i = tokenEnd;
            while (i < line.size() && isBlank(line[i])) ++i;
            if (i == line.size()) return true;
            if (line[i] == ',') ++i;
            continue;
        }
        const std::size_t comma = line.find(',', i);
        if (line.substr(i, comma - i).find('"') != std::string_view::npos) return false;
        if (comma == std::string_view::npos) return true;
        i = comma + 1;
    }
}

bool readFileNumber(std::string_view token, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    std::size_t mantissaDigits = 0;
    while (i < token.size() && isDigit(token[i])) ++i, ++mantissaDigits;
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && isDigit(token[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < token.size() && isDigit(token[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != token.size()) return false;

    // from_chars takes no plus sign.
    std::string_view digits = token;
    if (digits[0] == '+') digits.remove_prefix(1);
    double parsed = 0.0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (res.ec == std::errc::result_out_of_range)
        parsed = outOfRangeValue(token, negative);
    else if (res.ec != std::errc() || res.ptr != digits.data() + digits.size())
        return false;
    value = parsed;
    return true;
}

bool FieldReader::atLineEnd() const { return !atEnd() && isLineEndChar(text_[pos_]); }

void FieldReader::skipBlanks() { pos_ = blanksEnd(text_, pos_); }

void FieldReader::takeLineEnd() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
    position_ = 1;
}

void FieldReader::endField() {
    if (!atEnd() && text_[pos_] == ',') {
        ++pos_;
        ++position_;
    } else if (atLineEnd()) {
        takeLineEnd();
    } else {
        ++position_;
    }
}

ReadResult<Field> FieldReader::nextField(bool quotedToLastQuote) {
    ReadResult<Field> result;
    skipBlanks();
    if (atEnd()) {
        result.error = {FileErrorCode::TooFewFields, line_, position_};
        return result;
    }
    Field& field = result.value.emplace();
    field.line = line_;
    field.position = position_;

    if (text_[pos_] == '"') {
        field.kind = FieldKind::Text;
        field.quoted = true;
        // A quoted text standing alone on its line runs to the last quote of that line.
        // A line that reads cleanly as fields the plain way (each quoted one closed
        // before a comma or the line end, no quote in an unquoted one) is read that way,
        // so files without quotes inside texts read as they always have.
        if (quotedToLastQuote && field.position == 1) {
            std::size_t lineEnd = text_.find_first_of("\r\n", pos_);
            if (lineEnd == std::string_view::npos) lineEnd = text_.size();
            const std::string_view line = text_.substr(pos_, lineEnd - pos_);
            const std::size_t last = line.find_last_not_of(" \t");
            if (last > 0 && line[last] == '"' && !splitsPlainly(line)) {
                field.text = std::string(line.substr(1, last - 1));
                pos_ = lineEnd;
                endField();
                return result;
            }
        }
        // Otherwise it runs to the next quote, across line ends if need be; those come
        // out as "\n", the form writers take.
        ++pos_;
        while (!atEnd() && text_[pos_] != '"') {
            if (atLineEnd()) {
                takeLineEnd();
                field.text += '\n';
            } else {
                field.text += text_[pos_++];
            }
        }
        if (!atEnd()) ++pos_;
        while (!atEnd() && text_[pos_] != ',' && !atLineEnd()) ++pos_;
        endField();
        return result;
    }

    std::size_t tokenEnd = pos_;
    while (tokenEnd < text_.size() && !isBlank(text_[tokenEnd]) && text_[tokenEnd] != ',' &&
           !isLineEndChar(text_[tokenEnd]))
        ++tokenEnd;
    std::string_view token = text_.substr(pos_, tokenEnd - pos_);
    double number = 0.0;
    if (!token.empty() && readFileNumber(token, number)) {
        // A number ends at the first blank, so numbers set out on one line with blanks
        // between them read as separate fields.
        field.kind = FieldKind::Number;
        field.number = number;
        field.text = std::string(token);
        pos_ = tokenEnd;
        field.blankAfter = !atEnd() && isBlank(text_[pos_]);
        skipBlanks();
        endField();
        return result;
    }

    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != ',' && !isLineEndChar(text_[end])) ++end;
    std::size_t last = end;
    while (last > pos_ && isBlank(text_[last - 1])) --last;
    field.text = std::string(text_.substr(pos_, last - pos_));
    field.kind = field.text.empty() ? FieldKind::Empty : FieldKind::Text;
    pos_ = end;
    endField();
    return result;
}

std::size_t FieldReader::nextPlainNumbers(std::span<PlainNumber> out) {
    std::size_t count = 0;
    while (count < out.size()) {
        // Blanks change neither the line nor the field number.
        skipBlanks();
        const std::size_t quick = quickPlainNumbers(out.subspan(count));
        count += quick;
        if (quick > 0) continue;  // up to a line end, say: there may be more after it
        if (!nextPlainNumberCarefully(out[count])) break;
        ++count;
    }
    return count;
}

std::size_t FieldReader::quickPlainNumbers(std::span<PlainNumber> out) {
    if constexpr (!kLittleEndian) return 0;
    // Each look at 16 characters finds the number, the blank after it and the start of
    // the next field; the next look need not wait for the number to be read.
    const std::string_view text = text_;
    const int line = line_;
    std::size_t count = 0;
    std::size_t pos = pos_;
    int position = position_;
    while (count < out.size() && pos + 16 <= text.size()) {
        const std::uint64_t low = loadWord(text, pos);
        const std::uint64_t lowBlanks = blankBytes(low);
        const std::uint64_t highBlanks = blankBytes(loadWord(text, pos + 8));
        // The first character that is not a blank after one that is (none: blanks to the
        // end of the sixteen).
        const std::uint64_t lowStarts = ~lowBlanks & kHighBits & (lowBlanks << 8);
        const std::uint64_t highStarts =
            ~highBlanks & kHighBits & ((highBlanks << 8) | (lowBlanks >> 56));
        const std::size_t next =
            lowStarts != 0 ? static_cast<std::size_t>(std::countr_zero(lowStarts)) / 8
                           : 8 + static_cast<std::size_t>(std::countr_zero(highStarts)) / 8;

        const unsigned length = static_cast<unsigned>(std::countr_zero(lowBlanks)) / 8;
        double value = 0.0;
        if (length == 0 || length >= 8 ||
            !shortPlainNumber(low, lowBlanks & (~lowBlanks + 1), length, value))
            break;
        out[count++] = {value, line, position};
        pos += next;
        if (pos < text.size() && !endsToken(text[pos])) {
            ++position;  // the next field, on this line
        } else {
            // A comma, a line end or more blanks: taken as every field ends.
            pos_ = pos;
            position_ = position;
            skipBlanks();
            endField();
            return count;
        }
    }
    pos_ = pos;
    position_ = position;
    return count;
}

bool FieldReader::nextPlainNumberCarefully(PlainNumber& out) {
    std::size_t end = pos_;
    double value = 0.0;
    // Exponents, a plus sign, letters, a quote: next() reads those.
    if (!readPlainNumber(text_, end, value) || (end < text_.size() && !endsToken(text_[end])))
        return false;
    out = {value, line_, position_};
    pos_ = end;
    skipBlanks();
    endField();
    return true;
}

ReadResult<Field> FieldReader::readLine() {
    ReadResult<Field> result;
    if (atEnd()) {
        result.error = {FileErrorCode::TooFewFields, line_, position_};
        return result;
    }
    Field& field = result.value.emplace();
    field.line = line_;
    field.position = position_;
    std::size_t end = pos_;
    while (end < text_.size() && !isLineEndChar(text_[end])) ++end;
    field.text = std::string(text_.substr(pos_, end - pos_));
    field.kind = field.text.empty() ? FieldKind::Empty : FieldKind::Text;
    pos_ = end;
    if (atLineEnd())
        takeLineEnd();
    else
        ++position_;
    return result;
}

}  // namespace kestrova
