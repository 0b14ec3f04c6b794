/*
 * Reads numbers from text and writes them in the program's text forms. decimalForm rounds a double
 * once to 15 significant digits, and formatFixed and numberText lay those digits out either as
 * fixed decimals or in the BASIC Str style. readLeadingNumber scans the longest prefix that forms
 * a number by hand and passes only that token to from_chars. asciiFromFullWidth folds full-width
 * digits and signs first, so typed input is read by the same rule.
 */
#include "core/survey/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace kestrova {

namespace {

// The value rounded to 15 significant digits: `digits` holds them without
// trailing zeros (at least one), and value = d0.d1d2... x 10^exponent.
struct DecimalForm {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

DecimalForm decimalForm(double value) {
    DecimalForm form;
    // Zero and non-finite values both become the single digit "0" with exponent 0, which is why
    // formatFixed shows a non-finite value as 0.
    if (!std::isfinite(value) || value == 0.0) {
        form.digits = "0";
        return form;
    }
    form.negative = value < 0;
    char buf[64];
    // Scientific form with 14 decimals gives 15 significant digits: 0.15 becomes
    // "1.50000000000000e-01", which is digits "15" with exponent -1.
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    auto ePos = text.find('e');
    std::string mantissa(text.substr(0, ePos));
    int exponent = 0;
    // A '+' in the exponent is skipped, because from_chars does not accept a leading plus.
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    for (char c : mantissa)
        if (c != '.') form.digits.push_back(c);
    while (form.digits.size() > 1 && form.digits.back() == '0') form.digits.pop_back();
    form.exponent = exponent;
    return form;
}

}  // namespace

// floor, so basicInt(-2.5) is -3, not -2.
double basicInt(double x) { return std::floor(x); }

double readLeadingNumber(std::string_view text, std::size_t& consumed) {
    consumed = 0;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissaDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
    }
    // A sign or a point with no digit, such as "-" or ".", is no number, and consumed stays 0.
    if (mantissaDigits == 0) return 0.0;
    // The exponent is taken only if at least one digit follows it, so "3e" and "3e+" both read as
    // 3 with consumed 1.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t expStart = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > expStart) i = j;
    }
    std::string token(text.substr(start, i - start));
    // from_chars rejects a leading '+', so it is removed here; a '-' stays, since from_chars takes
    // it.
    if (!token.empty() && token[0] == '+') token.erase(0, 1);
    double value = 0.0;
    auto res = std::from_chars(token.data(), token.data() + token.size(), value);
    // A value too large for a double fails here and returns 0 with consumed still 0.
    if (res.ec != std::errc() || !std::isfinite(value)) return 0.0;
    consumed = i;
    return value;
}

double readLeadingNumber(std::string_view text) {
    std::size_t consumed = 0;
    return readLeadingNumber(text, consumed);
}

// Example: 12.3 gives 12.5 and 12.8 gives 13; -0.1 has whole -1 and f 0.9, so it gives 0.
double halfDegree(double a) {
    double whole = basicInt(a);
    double f = a - whole;
    if (f < 0.25) return whole;
    if (f < 0.75) return whole + 0.5;
    return whole + 1.0;
}

std::string formatFixed(double value, int decimals) {
    DecimalForm form = decimalForm(value);
    // Keep the digits whose place is at least 10^-decimals; the integer they form
    // counts units of 10^-decimals.
    int keep = form.exponent + decimals + 1;
    std::string units;
    // A keep below 0 means the value lies below a tenth of a unit, so units stays empty and the
    // result is zero.
    if (form.digits != "0" && keep >= 0) {
        if (keep >= static_cast<int>(form.digits.size())) {
            units = form.digits + std::string(keep - form.digits.size(), '0');
        } else {
            units = form.digits.substr(0, keep);
            if (form.digits[keep] >= '5') {
                int pos = static_cast<int>(units.size()) - 1;
                while (pos >= 0 && units[pos] == '9') units[pos--] = '0';
                if (pos >= 0)
                    ++units[pos];
                else
                    units.insert(units.begin(), '1');
            }
        }
    }
    std::size_t firstNonZero = units.find_first_not_of('0');
    bool zero = firstNonZero == std::string::npos;
    units = zero ? std::string() : units.substr(firstNonZero);
    // Padding leaves at least one digit before the point: units "5" with 2 decimals becomes "005",
    // which is 0.05.
    if (units.size() < static_cast<std::size_t>(decimals) + 1)
        units.insert(0, decimals + 1 - units.size(), '0');
    // The sign is dropped when everything rounded away, so -0.001 to two decimals gives "0.00".
    std::string out = (form.negative && !zero) ? "-" : "";
    out += units.substr(0, units.size() - decimals);
    if (decimals > 0) {
        out += '.';
        out += units.substr(units.size() - decimals);
    }
    return out;
}

std::string numberText(double value) {
    DecimalForm form = decimalForm(value);
    std::string out = form.negative ? "-" : " ";
    const std::string& d = form.digits;
    int e = form.exponent;
    // Example: 1234.5 (e 3) gives " 1234.5" and 0.000012 (e -5) gives " .000012", while 1e-6 falls
    // below the range and gives " 1E-06".
    if (e >= 15 || e < -5) {
        out += d[0];
        if (d.size() > 1) {
            out += '.';
            out += d.substr(1);
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        out += buf;
    } else if (e >= 0) {
        if (d.size() <= static_cast<std::size_t>(e) + 1) {
            // Zeros are added when the digits end before the units place: 1500 (digits "15", e 3)
            // gives " 1500".
            out += d + std::string(e + 1 - d.size(), '0');
        } else {
            out += d.substr(0, e + 1);
            out += '.';
            out += d.substr(e + 1);
        }
    } else {
        out += '.';
        out += std::string(-e - 1, '0');
        out += d;
    }
    return out;
}

std::string fileNumberText(double value) { return numberText(value) + ' '; }

std::string numberText(std::int64_t value) {
    // to_chars on the integer writes every digit, with no rounding and no exponent. Its minus is
    // removed because the sign place is already set.
    std::string out = value < 0 ? "-" : " ";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view digits(buf, static_cast<std::size_t>(res.ptr - buf));
    if (value < 0) digits.remove_prefix(1);
    out += digits;
    return out;
}

std::string precisionText(std::int64_t precision) { return "1/" + numberText(precision); }

std::string asciiFromFullWidth(std::string_view typed) {
    std::string out;
    out.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size();) {
        const auto b0 = static_cast<unsigned char>(typed[i]);
        if (b0 == 0xE3 && i + 2 < typed.size() &&
            static_cast<unsigned char>(typed[i + 1]) == 0x80 &&
            static_cast<unsigned char>(typed[i + 2]) == 0x80) {  // U+3000
            out += ' ';
            i += 3;
            continue;
        }
        // Only the EF BC block is examined, and inside it only plus, minus, point and the digits
        // are folded. Subtracting 0xFF00 and adding 0x20 maps "０" (FF10) to "0" (0x30).
        if (b0 == 0xEF && i + 2 < typed.size() &&
            static_cast<unsigned char>(typed[i + 1]) == 0xBC) {
            // U+FF00..U+FF3F: FF0B "＋", FF0D "－", FF0E "．", FF10..FF19 "０".."９"
            const auto b2 = static_cast<unsigned char>(typed[i + 2]);
            const unsigned code = 0xFF00u + (b2 - 0x80u);
            if (code == 0xFF0B || code == 0xFF0D || code == 0xFF0E ||
                (code >= 0xFF10 && code <= 0xFF19)) {
                out += static_cast<char>(code - 0xFF00u + 0x20u);
                i += 3;
                continue;
            }
        }
        out += typed[i];
        ++i;
    }
    return out;
}

double readTypedNumber(std::string_view typed) {
    // Full-width forms are folded first, so "１２．５" reads as 12.5.
    return readLeadingNumber(asciiFromFullWidth(typed));
}

}  // namespace kestrova
