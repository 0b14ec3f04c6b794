#include "core/template/draw_template.h"

#include <cmath>
#include <string_view>

#include "core/survey/forest_slots.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

constexpr std::string_view kPlaceholderPrefix = "SYS(";
constexpr Colour kHighlightColour = rgb(255, 0, 0);
constexpr Colour kItemColour = rgb(0, 0, 0);

// The first `count` characters (not bytes) of a UTF-8 text.
std::string_view leadingCharacters(std::string_view text, int count) {
    std::size_t i = 0;
    for (; count > 0 && i < text.size(); --count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

// A slot index as a table index always came out: the nearest whole number, halves to
// the even one.
double nearestEven(double n) {
    double r = std::round(n);
    if (std::fabs(n - std::trunc(n)) == 0.5) r = 2.0 * std::round(n / 2.0);
    return r;
}

}  // namespace

std::string templateItemText(const TemplateItem& item, const TemplateDrawOptions& options) {
    std::string_view text = item.text;
    if (!text.starts_with(kPlaceholderPrefix)) return item.text;
    // Only the two characters after the bracket count: "SYS(5)" is slot 5, "SYS(123)"
    // slot 12.
    const double n = nearestEven(
        readLeadingNumber(leadingCharacters(text.substr(kPlaceholderPrefix.size()), 2)));
    if (n == kTypedAreaSlot) return formatFixed(options.areaValue, 2) + " ha";
    // Only a typed placeholder can name a slot the table lacks; it draws nothing.
    if (n < 0 || n >= kSysSlotCount || options.sysTable == nullptr) return {};
    return options.sysTable->text(static_cast<int>(n));
}

void drawTemplate(DrawSurface& surface, const Template& tmpl, const TemplateDrawOptions& options) {
    const double d = options.divisor;
    auto x = [&](const std::string& value) {
        return (readLeadingNumber(value) + options.offsetX) / d + options.shiftX;
    };
    auto y = [&](const std::string& value) {
        return (readLeadingNumber(value) + options.offsetY) / d + options.shiftY;
    };

    // A style outside the table sets no pattern, so the one last set stays in force;
    // the template's first shape starts from solid rather than from whatever the
    // surface drew before.
    PenStyle pen = PenStyle::Solid;
    for (int number = 1; number <= kTemplateItemCount; ++number) {
        const TemplateItem& item = tmpl.item(number);
        const Colour colour = options.highlightItem == number ? kHighlightColour : kItemColour;
        const double kind = readLeadingNumber(item.kind);

        if (kind == 1 || kind == 2) {
            const bool circle = kind == 2;
            const bool filled = circle && item.lineStyle == kFilledCircleStyle;
            const double radius = readLeadingNumber(item.endX);
            // The designer never lets a radius go negative; one from a file draws nothing.
            if (circle && radius < 0) continue;
            if (auto style = templatePenStyle(item.lineStyle))
                pen = *style;
            else if (filled)
                pen = PenStyle::Solid;  // a filled circle gets a solid outline
            surface.setForeColour(colour);
            surface.setPen(pen, options.lineWidth);
            if (circle) {
                surface.setFill(filled ? FillStyle::Solid : FillStyle::Transparent, colour);
                surface.circle(x(item.startX), y(item.startY), radius / d);
            } else {
                surface.line(x(item.startX), y(item.startY), x(item.endX), y(item.endY));
            }
            continue;
        }

        const std::string text = templateItemText(item, options);
        if (text.empty()) continue;
        // An empty size draws at 12 points; the item itself is left as it is.
        const double size = item.fontSize.empty() ? 12.0 : readLeadingNumber(item.fontSize);
        surface.setForeColour(colour);
        surface.setFont(FontSpec{item.fontName, size / d, false, false});
        surface.moveTo(x(item.startX), y(item.startY));
        surface.printText(text);
    }
}

}  // namespace kestrova
