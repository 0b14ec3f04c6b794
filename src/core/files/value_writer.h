#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/survey/sys_value.h"

namespace kestrova {

// Width of one place in a value list.
inline constexpr std::size_t kListZone = 14;
// Settings slots written in double quotes (the forest data), so they may hold commas.
inline constexpr int kFirstQuotedSlot = 29;
inline constexpr int kLastQuotedSlot = 40;

// Builds the UTF-8 text of a survey file line by line, with "\n" line ends; the file
// layer turns it into CP932 with CR LF.
class ValueWriter {
public:
    // One line of values, value k at character 14 * k. A value that reaches the next
    // place pushes the rest along: the next value starts at the first multiple of 14
    // after its end, so the values always stay apart. Places count bytes: lists only
    // ever carry numbers.
    void list(std::span<const std::string> values);
    void numberList(std::span<const double> values);
    // One value and a line end.
    void single(std::string_view value);
    void number(double value);
    void slot(int slot, const SysValue& value);

    const std::string& text() const { return text_; }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// The characters settings slot `slot` gets in a file, without the line end: numbers in
// their file form (or the spelling they were read with) in every slot, texts as they
// are, the forest data texts in quotes, an unset slot as nothing. A text that would not
// read back as itself unquoted (a comma, a line break, blanks at either end, a leading
// quote, a number followed by more) is quoted too, so that it cannot shift the slots
// after it. Quotes inside a quoted text are written as they are.
std::string slotFileText(int slot, const SysValue& value);

}  // namespace kestrova
