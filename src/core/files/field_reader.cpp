#include "files/field_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace kestrova {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEndChar(char c) { return c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

void FieldReader::skipBlanks() {
    while (!atEnd() && isBlank(text_[pos_])) ++pos_;
}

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

ReadResult<Field> FieldReader::next() {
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
        // Runs to the next quote, across line ends if need be; those come out as "\n",
        // the form writers take.
        field.kind = FieldKind::Text;
        field.quoted = true;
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
