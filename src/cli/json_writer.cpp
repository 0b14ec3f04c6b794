/*
 * Builds JSON text into one string. needComma_ records that the last item written at the current
 * level ended a value, so the next item starts with a comma. Callers must pair begin and end calls
 * themselves, because nesting is not checked.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestrova::cli {

std::string jsonNumber(double value) {
    // NaN and infinities have no JSON form, so they become null.
    if (!std::isfinite(value)) return "null";
    // The -0.0 case also compares equal to 0.0, so "-0" never appears.
    if (value == 0.0) return "0";
    char buf[64];
    // Seventeen significant digits round-trip any double; 0.1, for example, prints as
    // 0.10000000000000001. to_chars ignores the locale.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    return std::string(buf, res.ptr);
}

void JsonWriter::separator() {
    // Clearing the flag here is what keeps a comma from following '{' or '['.
    if (needComma_) out_ += ',';
    needComma_ = false;
}

void JsonWriter::quoted(std::string_view s) {
    out_ += '"';
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out_ += buf;
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}

void JsonWriter::beginObject() {
    separator();
    out_ += '{';
}
void JsonWriter::endObject() {
    out_ += '}';
    needComma_ = true;
}
void JsonWriter::key(std::string_view name) {
    separator();
    quoted(name);
    out_ += ':';
}
void JsonWriter::beginArray(std::string_view name) {
    key(name);
    out_ += '[';
}
void JsonWriter::endArray() {
    out_ += ']';
    needComma_ = true;
}
void JsonWriter::number(std::string_view name, double value) {
    key(name);
    out_ += jsonNumber(value);
    needComma_ = true;
}
void JsonWriter::integer(std::string_view name, long long value) {
    key(name);
    out_ += std::to_string(value);
    needComma_ = true;
}
void JsonWriter::boolean(std::string_view name, bool value) {
    key(name);
    out_ += value ? "true" : "false";
    needComma_ = true;
}
void JsonWriter::string(std::string_view name, std::string_view value) {
    key(name);
    quoted(value);
    needComma_ = true;
}

}  // namespace kestrova::cli
