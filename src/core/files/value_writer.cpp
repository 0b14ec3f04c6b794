#include "core/files/value_writer.h"

#include <vector>

#include "core/files/field_reader.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// Whether `written` reads back as one field of this kind and text.
bool readsBackAs(const std::string& written, FieldKind kind, const std::string& text) {
    FieldReader reader(written);
    auto field = reader.nextOnItsLine();
    return field && reader.atEnd() && field.value->kind == kind && field.value->text == text &&
           (kind != FieldKind::Number || field.value->blankAfter);
}

bool readsBackUnquoted(const std::string& text) {
    FieldReader reader(text);
    auto field = reader.nextOnItsLine();
    return field && reader.atEnd() && !field.value->quoted && field.value->text == text;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

// The file has no escape for a quote inside quotes. A text that reads back between
// quotes is written so; the few that do not (a quote then a comma and more, read as
// several fields; quotes with a line break) get single quotes for their double ones,
// so that the slots after them stay in place.
std::string quotedText(const std::string& text) {
    std::string out = quoted(text);
    if (text.empty() || readsBackAs(out, FieldKind::Text, text)) return out;
    std::string single = text;
    for (char& c : single)
        if (c == '"') c = '\'';
    return quoted(single);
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
    // A number goes out as a number in every slot, the forest data too, so that it
    // comes back a number; a spelling that would not read back gives way to the value.
    if (value.isNumber()) {
        std::string text = value.fileText();
        if (readsBackAs(text, FieldKind::Number, value.toText())) return text;
        return fileNumberText(value.toNumber());
    }
    const std::string text = value.toText();
    if (slot >= kFirstQuotedSlot && slot <= kLastQuotedSlot) return quotedText(text);
    if (text.empty()) return {};
    return readsBackUnquoted(text) ? text : quotedText(text);
}

}  // namespace kestrova
