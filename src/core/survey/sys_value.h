#pragma once

#include <string>

namespace kestrova {

// One loosely typed settings slot: empty, a number or a text. A number read from a
// file keeps the characters it was written with, so that a file read and written
// again comes out byte for byte ("10.00" stays "10.00", not " 10 ").
class SysValue {
public:
    enum class Kind { Empty, Number, Text };

    SysValue() = default;
    static SysValue number(double n);
    static SysValue text(std::string t);
    // A number as a file spelled it (trimmed); written back in that spelling.
    static SysValue numberFromFile(double n, std::string spelling);

    Kind kind() const { return kind_; }
    bool isEmpty() const;  // no value, or an empty text
    bool isNumber() const { return kind_ == Kind::Number; }

    // The value as a number: numbers as they are, texts by the leading-number rule.
    double toNumber() const;
    // Whole-number value (check boxes, sizes): rounded half away from zero.
    long long toInteger() const;
    // The value as text: texts as they are; numbers in the display form without the
    // sign blank ("255", "-1", "10.00" when read so).
    std::string toText() const;
    // The characters a file gets for this slot (no line end, no quotes): a number with
    // a blank in the sign place and one after, in its kept spelling if it has one.
    std::string fileText() const;

    bool operator==(const SysValue& other) const;

private:
    Kind kind_ = Kind::Empty;
    double number_ = 0.0;
    std::string text_;  // the text, or the file spelling of a number (may be empty)
};

}  // namespace kestrova
