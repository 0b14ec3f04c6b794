#pragma once

#include <string>
#include <string_view>

namespace kestrova::cli {

// Just enough JSON for the command-line reports: objects, arrays, numbers with 17
// significant digits (locale-free), strings.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray(std::string_view key);
    void endArray();
    void key(std::string_view name);
    void number(std::string_view name, double value);
    void integer(std::string_view name, long long value);
    void boolean(std::string_view name, bool value);
    void string(std::string_view name, std::string_view value);
    const std::string& text() const { return out_; }

private:
    void separator();
    void quoted(std::string_view s);
    std::string out_;
    bool needComma_ = false;
};

std::string jsonNumber(double value);

}  // namespace kestrova::cli
