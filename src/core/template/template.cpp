/*
 * Lists the nine template item fields once, in file record order, as member pointers. Indexed
 * field access, the default-item test and the file order all share that single list. Also maps
 * designer labels to and from SYS placeholders, and line style names to pen patterns.
 */
#include "core/template/template.h"

namespace kestrova {

namespace {

// Record order of the nine fields.
constexpr std::array<std::string TemplateItem::*, kTemplateRecordFields> kFields = {
    &TemplateItem::kind,   &TemplateItem::fontName, &TemplateItem::fontSize,
    &TemplateItem::startX, &TemplateItem::startY,   &TemplateItem::endX,
    &TemplateItem::endY,   &TemplateItem::text,     &TemplateItem::lineStyle};

}  // namespace

std::string& templateField(TemplateItem& item, int index) {
    // at() throws std::out_of_range for an index outside 0..8 rather than reading past the table.
    return item.*kFields.at(static_cast<std::size_t>(index));
}

const std::string& templateField(const TemplateItem& item, int index) {
    return item.*kFields.at(static_cast<std::size_t>(index));
}

bool isDefaultItem(const TemplateItem& item) {
    // Only the nine text fields are compared, so an item whose file forms differ from the defaults
    // still counts as default.
    static const TemplateItem kDefault;
    for (auto field : kFields)
        if (item.*field != kDefault.*field) return false;
    return true;
}

void resetTemplate(Template& tmpl) { tmpl.items.fill(TemplateItem{}); }

std::string placeholderForLabel(std::string_view text) {
    for (const auto& entry : kPlaceholderLabels)
        if (text == entry.label) return std::string(entry.text);
    return std::string(text);
}

std::string labelForText(std::string_view text) {
    for (const auto& entry : kPlaceholderLabels)
        if (text == entry.text) return std::string(entry.label);
    return std::string(text);
}

std::optional<PenStyle> templatePenStyle(std::string_view lineStyle) {
    // The page draws 鎖線 dotted and 点線 dashed; the designer's sample box the other way.
    if (lineStyle == "実線") return PenStyle::Solid;
    if (lineStyle == "鎖線") return PenStyle::Dot;
    if (lineStyle == "点線") return PenStyle::Dash;
    if (lineStyle == "一点鎖線") return PenStyle::DashDot;
    if (lineStyle == "二点鎖線") return PenStyle::DashDotDot;
    return std::nullopt;
}

}  // namespace kestrova
