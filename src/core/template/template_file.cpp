#include "core/template/template_file.h"

#include <string_view>

#include "core/files/atomic_file.h"
#include "core/files/cp932.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// Record place of the text field, the one the writers quote.
constexpr std::size_t kTextField = 7;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A whole text that is one number by the leading-number rule ("12", "-3.5", ".5").
bool isNumberText(std::string_view text) {
    std::size_t consumed = 0;
    readLeadingNumber(text, consumed);
    return !text.empty() && consumed == text.size() && !isBlank(text.front());
}

// The number writer's form: a blank for the sign of a non-negative value, the digits,
// a blank.
std::string numberForm(std::string_view spelling) {
    std::string line = spelling.front() == '-' ? "" : " ";
    line += spelling;
    line += ' ';
    return line;
}

// Whether a value written bare reads back as itself.
bool readsBackPlain(std::string_view value) {
    if (value.empty()) return true;
    if (value.front() == '"' || isBlank(value.front()) || isBlank(value.back())) return false;
    return value.find(',') == std::string_view::npos;
}

struct RawField {
    std::string text;
    FieldForm form = FieldForm::Plain;
};

// Fields of a template file, one per line as the writers put them. An unquoted field
// runs to a comma or the line end, blanks trimmed. A quoted field ends its line: the
// writer puts a text between quotes without escaping any inside it, so the text runs to
// the last quote on the line, and the next field starts on the next line whatever a
// quote inside left behind.
class TemplateFieldReader {
public:
    explicit TemplateFieldReader(std::string_view text) : text_(text) {}

    ReadResult<RawField> next() {
        ReadResult<RawField> result;
        if (pos_ >= text_.size()) {
            result.error = {FileErrorCode::TooFewFields, line_, position_};
            return result;
        }
        RawField& field = result.value.emplace();
        const std::size_t start = pos_;
        std::size_t i = pos_;
        while (i < text_.size() && isBlank(text_[i])) ++i;

        if (i < text_.size() && text_[i] == '"') {
            std::size_t lineEnd = i + 1;
            while (lineEnd < text_.size() && !isLineEnd(text_[lineEnd])) ++lineEnd;
            std::string_view inside = text_.substr(i + 1, lineEnd - i - 1);
            std::size_t close = inside.rfind('"');
            field.text =
                std::string(close == std::string_view::npos ? inside : inside.substr(0, close));
            field.form = FieldForm::Quoted;
            pos_ = lineEnd;
            takeLineEnd();
            return result;
        }

        std::size_t end = i;
        while (end < text_.size() && text_[end] != ',' && !isLineEnd(text_[end])) ++end;
        std::size_t last = end;
        while (last > i && isBlank(text_[last - 1])) --last;
        field.text = std::string(text_.substr(i, last - i));
        if (isNumberText(field.text) && text_.substr(start, end - start) == numberForm(field.text))
            field.form = FieldForm::Number;
        pos_ = end;
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            ++position_;
        } else {
            takeLineEnd();
        }
        return result;
    }

private:
    void takeLineEnd() {
        if (pos_ >= text_.size()) return;
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
        position_ = 1;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int position_ = 1;
};

// The line of a file that holds bytes the code page cannot decode.
int firstBadLine(std::string_view bytes) {
    int line = 1;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        if (!decodeCp932(bytes.substr(pos, end - pos))) return line;
        ++line;
        pos = end;
    }
    return 0;
}

std::string fieldLine(const std::string& value, FieldForm form) {
    if (form == FieldForm::Number && isNumberText(value)) return numberForm(value);
    if (form != FieldForm::Quoted && readsBackPlain(value)) return value;
    return '"' + value + '"';
}

WriteResult writeTemplateFile(const Template& tmpl, const std::string& path) {
    std::string text = fileNumberText(kTemplateItemCount) + '\n';
    text.reserve(static_cast<std::size_t>(kTemplateItemCount) * 64);
    for (const TemplateItem& item : tmpl.items) {
        for (int f = 0; f < kTemplateRecordFields; ++f) {
            const std::string& value = templateField(item, f);
            // A line break would split the record and shift every record after it.
            if (value.find_first_of("\r\n") != std::string::npos) return {kLineBreakInValue};
            text += fieldLine(value, item.fileForms[static_cast<std::size_t>(f)]);
            text += '\n';
        }
    }
    return writeCp932TextFile(path, text);
}

}  // namespace

ReadResult<Template> loadTemplate(const std::string& path) {
    ReadResult<Template> result;
    auto read = readFileBytes(path);
    if (!read) {
        result.error = read.error;
        return result;
    }
    const std::optional<std::string>& bytes = read.value;
    auto text = decodeCp932(*bytes);
    if (!text) {
        result.error = {FileErrorCode::BadEncoding, firstBadLine(*bytes), 0};
        return result;
    }

    TemplateFieldReader reader(*text);
    auto count = reader.next();
    if (!count) {
        result.error = count.error;
        return result;
    }
    const int records = readLeadingNumber(count.value->text) == kTemplateItemCount
                            ? kTemplateItemCount
                            : kOldTemplateItemCount;

    // Filled aside and handed over whole, so that a failed read leaves nothing of itself.
    Template& tmpl = result.value.emplace();
    for (int n = 0; n < records; ++n) {
        TemplateItem& item = tmpl.items[static_cast<std::size_t>(n)];
        for (int f = 0; f < kTemplateRecordFields; ++f) {
            auto field = reader.next();
            if (!field) {
                result.value.reset();
                result.error = field.error;
                return result;
            }
            templateField(item, f) = std::move(field.value->text);
            item.fileForms[static_cast<std::size_t>(f)] = field.value->form;
        }
    }
    tmpl.path = path;
    return result;
}

WriteResult saveTemplate(const Template& tmpl, const std::string& path) {
    return writeTemplateFile(tmpl, path);
}

Template defaultTemplate() {
    Template tmpl;
    for (TemplateItem& item : tmpl.items) item.fileForms[kTextField] = FieldForm::Plain;
    return tmpl;
}

WriteResult writeDefaultTemplate(const std::string& path) {
    return writeTemplateFile(defaultTemplate(), path);
}

}  // namespace kestrova
