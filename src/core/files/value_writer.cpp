#include "files/value_writer.h"

#include <vector>

#include "files/field_reader.h"
#include "survey/numbers.h"

namespace kestrova {

namespace {

bool readsBackUnquoted(const std::string& text) {
    FieldReader reader(text);
    auto field = reader.next();
    return field && reader.atEnd() && !field.value->quoted && field.value->text == text;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

}  // namespace

void ValueWriter::list(std::span<const std::string> values) {
    std::size_t lineStart = text_.size();
    std::size_t start = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) text_.append(lineStart + start - text_.size(), ' ');
        text_ += values[k];
        std::size_t end = text_.size() - lineStart;
        start = (end / kListZone + 1) * kListZone;
    }
    text_ += '\n';
}

void ValueWriter::numberList(std::span<const double> values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (double v : values) texts.push_back(fileNumberText(v));
    list(texts);
}

void ValueWriter::single(std::string_view value) {
    text_ += value;
    text_ += '\n';
}

void ValueWriter::number(double value) { single(fileNumberText(value)); }

void ValueWriter::slot(int slot, const SysValue& value) { single(slotFileText(slot, value)); }

std::string slotFileText(int slot, const SysValue& value) {
    if (slot >= kFirstQuotedSlot && slot <= kLastQuotedSlot) return quoted(value.toText());
    if (value.isEmpty()) return {};
    std::string text = value.fileText();
    if (value.isNumber() && text == fileNumberText(value.toNumber())) return text;
    return readsBackUnquoted(text) ? text : quoted(text);
}

}  // namespace kestrova
