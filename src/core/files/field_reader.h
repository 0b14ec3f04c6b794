#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/files/read_result.h"

namespace kestrova {

enum class FieldKind { Empty, Number, Text };

struct Field {
    FieldKind kind = FieldKind::Empty;
    // The value of a Number field; ±infinity when the spelling is too large for a double.
    double number = 0.0;
    // As spelled: blanks around an unquoted field trimmed, quotes of a quoted one removed.
    std::string text;
    int line = 0;      // 1-based line the field starts on
    int position = 0;  // 1-based field number within that line
    bool quoted = false;
    // A number that ended at a blank. Writers put a blank after every number and none
    // after a text, so this tells a number from a text that happens to look like one.
    bool blankAfter = false;
};

// A field that nextPlainNumbers read.
struct PlainNumber {
    double value = 0.0;
    int line = 0;      // 1-based line the field starts on
    int position = 0;  // 1-based field number within that line
};

// Reads the comma-, blank- or line-separated fields of a text file's contents
// (already decoded to UTF-8). Line ends may be CR LF, LF or CR.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    // The next field; TooFewFields when the input ends before one starts.
    ReadResult<Field> next() { return nextField(false); }
    // The same for values written one to a line (settings slots), whose writers put a
    // text between quotes without escaping the quotes inside it: a quoted field that
    // starts its line and ends it with a quote runs to that last quote, unless the line
    // splits plainly into fields (see splitsPlainly).
    ReadResult<Field> nextOnItsLine() { return nextField(true); }
    // The rest of the current line as one value, blanks and commas included, so that a
    // path survives whatever characters it holds.
    ReadResult<Field> readLine();
    // Fields that are plain decimal numbers ("12", "-3.75", ".5": at most 15 digits, no
    // exponent, no plus sign), read into out until it is full or another field comes;
    // how many were read. That field is left for next(), which would have given the same
    // values for these. For long lists of numbers, where a Field for each would dominate.
    std::size_t nextPlainNumbers(std::span<PlainNumber> out);

    bool atEnd() const { return pos_ >= text_.size(); }
    // Where the next field starts.
    int line() const { return line_; }
    int position() const { return position_; }

private:
    ReadResult<Field> nextField(bool quotedToLastQuote);
    bool atLineEnd() const;
    void skipBlanks();
    // Takes one comma or one line end when one comes next.
    void endField();
    void takeLineEnd();
    // Short plain numbers with a blank after each, while 16 characters are left.
    std::size_t quickPlainNumbers(std::span<PlainNumber> out);
    // One plain number the long way: near the end of the text, or a long one.
    bool nextPlainNumberCarefully(PlainNumber& out);

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int position_ = 1;
};

// Whether one line (no line end) reads as fields the plain way, each quoted field closed
// by its first quote and then ended by a comma or the line end, and no quote inside an
// unquoted field: a quote in a text would otherwise be taken for the end of the text.
bool splitsPlainly(std::string_view line);

// Whether a whole token reads as a number: optional sign, digits with an optional point
// (or a point and digits), optional exponent. "nan" and "inf" are not numbers.
bool readFileNumber(std::string_view token, double& value);

}  // namespace kestrova
