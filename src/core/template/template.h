#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/render/draw_surface.h"

namespace kestrova {

// A template is always this many items; there is no count of items in use.
inline constexpr int kTemplateItemCount = 500;
// Older template files hold this many item records.
inline constexpr int kOldTemplateItemCount = 100;
// Lines of one item record in a file.
inline constexpr int kTemplateRecordFields = 9;

inline constexpr std::string_view kTemplateExtension = ".syk";
// Written into the template folder when it has no template at all.
inline constexpr std::string_view kDefaultTemplateFileName = "基本様式.syk";

inline constexpr std::string_view kDefaultTemplateFont = "ＭＳ Ｐ明朝";
inline constexpr std::string_view kDefaultTemplateFontSize = "12";
inline constexpr std::string_view kSolidLineStyle = "実線";
// Circles only: drawn filled in the item colour.
inline constexpr std::string_view kFilledCircleStyle = "実線（塗）";
// The six style names in the order the designer lists them.
inline constexpr std::array<std::string_view, 6> kTemplateLineStyles = {
    "実線", "実線（塗）", "鎖線", "点線", "一点鎖線", "二点鎖線"};

// How a file spelled a field, so that a template read and saved again comes out byte
// for byte: Number is the form numbers are written in (" 12 ", "-5 "), Quoted a value
// between double quotes, Plain the bare text. Only the file layer looks at it.
enum class FieldForm : std::uint8_t { Plain, Number, Quoted };

// One drawing item. Every field is text, exactly as entered or read; numbers are taken
// from it by the leading-number rule each time they are used.
struct TemplateItem {
    std::string kind = "0";  // "1" line, "2" circle, anything else text
    std::string fontName = std::string(kDefaultTemplateFont);
    std::string fontSize = std::string(kDefaultTemplateFontSize);  // points at full scale
    std::string startX = "0";  // text: left; line: start; circle: centre (page twips)
    std::string startY = "0";  // text: top; line: start; circle: centre
    std::string endX = "0";    // line: end; circle: radius
    std::string endY = "0";    // line: end
    std::string text;          // literal text or a placeholder such as "SYS(29)"
    std::string lineStyle = std::string(kSolidLineStyle);

    // The nine fields in record order.
    std::array<FieldForm, kTemplateRecordFields> fileForms = {
        FieldForm::Plain, FieldForm::Plain, FieldForm::Plain,  FieldForm::Plain, FieldForm::Plain,
        FieldForm::Plain, FieldForm::Plain, FieldForm::Quoted, FieldForm::Plain};

    bool operator==(const TemplateItem&) const = default;
};

// The nine fields in record order (kind, fontName, ..., lineStyle).
std::string& templateField(TemplateItem& item, int index);
const std::string& templateField(const TemplateItem& item, int index);

// Whether the nine fields equal those of a default item (file forms not compared).
bool isDefaultItem(const TemplateItem& item);

// A print template: 500 items, drawn in number order (item 1 first).
struct Template {
    std::array<TemplateItem, kTemplateItemCount> items{};  // items[0] is item 1
    std::string path;  // the file last opened or saved; empty when never saved

    // Item by its number, 1 .. 500.
    TemplateItem& item(int number) { return items.at(static_cast<std::size_t>(number - 1)); }
    const TemplateItem& item(int number) const {
        return items.at(static_cast<std::size_t>(number - 1));
    }

    bool operator==(const Template&) const = default;
};

// All 500 items back to the default item; the path is left alone.
void resetTemplate(Template& tmpl);

// The designer's twelve labels and the placeholders they store.
struct PlaceholderLabel {
    std::string_view label;  // "[測量者]"
    std::string_view text;   // "SYS(29)"
};
inline constexpr std::array<PlaceholderLabel, 12> kPlaceholderLabels = {{
    {"[測量者]", "SYS(29)"},
    {"[測量年月日]", "SYS(30)"},
    {"[事業名]", "SYS(31)"},
    {"[事業区分]", "SYS(32)"},
    {"[申請番号]", "SYS(33)"},
    {"[住所]", "SYS(34)"},
    {"[氏名]", "SYS(35)"},
    {"[施行地]", "SYS(36)"},
    {"[樹種]", "SYS(37)"},
    {"[林齢]", "SYS(38)"},
    {"[面積]", "SYS(39)"},
    {"[備考]", "SYS(40)"},
}};

// "[測量者]" -> "SYS(29)"; any other text passes through.
std::string placeholderForLabel(std::string_view text);
// "SYS(29)" -> "[測量者]"; any other text passes through.
std::string labelForText(std::string_view text);

// Dash pattern of a line or circle style on the page; no value for "実線（塗）" and
// for names outside the table.
std::optional<PenStyle> templatePenStyle(std::string_view lineStyle);

}  // namespace kestrova
