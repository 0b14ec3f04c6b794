/*
 * Backs the template designer. It turns items into panel values and typed edits back into item
 * text, edits the fixed 500-item list by number, and places items on survey points or clicked
 * positions. Fields stay text, so numbers are read with the leading-number rule each time and
 * coordinates are written back as whole twips. A survey point reaches the page by recomputing its
 * sheet's traverse and applying the overlay's own page transform.
 */
#include "core/template/template_designer.h"

#include <algorithm>
#include <cmath>

#include "core/print/page_composition.h"
#include "core/print/print_layout.h"
#include "core/survey/map_style.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {

// Coordinates are written back as whole twips, halves away from zero.
std::string wholeTwips(double value) { return formatFixed(value, 0); }

// Fills a field only when it is blank, so a field a file left blank is shown with its default.
void fillIfEmpty(std::string& field, std::string_view value) {
    if (field.empty()) field = std::string(value);
}

}  // namespace

ItemKind itemKind(const TemplateItem& item) {
    const double kind = readLeadingNumber(item.kind);
    if (kind == 1) return ItemKind::Line;
    if (kind == 2) return ItemKind::Circle;
    return ItemKind::Text;
}

std::string designerCaption(const std::string& path) {
    if (path.empty()) return kNewDesignCaption;
    return "様式の作成 - [" + path + "]";
}

// Repairs blank fields in the item itself before reading it, so the panel and the stored item
// agree; placeholders appear as their designer labels.
ItemPanel loadItemPanel(TemplateItem& item) {
    fillIfEmpty(item.fontName, kDefaultTemplateFont);
    fillIfEmpty(item.fontSize, kDefaultTemplateFontSize);
    fillIfEmpty(item.lineStyle, kSolidLineStyle);
    for (std::string* c : {&item.startX, &item.startY, &item.endX, &item.endY})
        fillIfEmpty(*c, "0");

    ItemPanel p;
    p.kind = itemKind(item);
    p.text = labelForText(item.text);
    p.fontName = item.fontName;
    p.fontSize = readLeadingNumber(item.fontSize);
    p.lineStyle = item.lineStyle;
    // A circle, or any item already carrying the filled style, gets the full list including the
    // filled circle.
    p.allStyles = p.kind == ItemKind::Circle || item.lineStyle == kFilledCircleStyle;
    p.startX = readLeadingNumber(item.startX);
    p.startY = readLeadingNumber(item.startY);
    p.endX = readLeadingNumber(item.endX);
    p.endY = readLeadingNumber(item.endY);
    // Only the panel value is clamped; the item's negative radius text stays until the field is
    // edited.
    if (p.kind == ItemKind::Circle && p.endX < 0) p.endX = 0;
    return p;
}

std::vector<std::string_view> styleNamesFor(ItemKind kind) {
    std::vector<std::string_view> names(kTemplateLineStyles.begin(), kTemplateLineStyles.end());
    // Lines and text cannot take the filled style, which only circles draw.
    if (kind != ItemKind::Circle) std::erase(names, kFilledCircleStyle);
    return names;
}

void setItemText(TemplateItem& item, std::string_view typed) {
    item.text = placeholderForLabel(typed);
}

// A negative radius typed for a circle is stored as "0"; for lines and text the typed end X is
// kept verbatim, sign and all.
void setItemEndX(TemplateItem& item, std::string_view typed) {
    if (itemKind(item) == ItemKind::Circle && readLeadingNumber(typed) < 0) {
        item.endX = "0";
    } else {
        item.endX = std::string(typed);
    }
}

void setItemKind(TemplateItem& item, ItemKind kind) {
    switch (kind) {
        case ItemKind::Text:
            item.kind = "0";
            break;
        case ItemKind::Line:
            item.kind = "1";
            // A line cannot keep the filled style, so it falls back to solid; switching to text
            // leaves the style alone.
            if (item.lineStyle == kFilledCircleStyle) item.lineStyle = std::string(kSolidLineStyle);
            break;
        case ItemKind::Circle:
            item.kind = "2";
            if (readLeadingNumber(item.endX) < 0) item.endX = "0";
            break;
    }
}

// Scans from item 500 down for the last non-default item and returns the number after it, capped
// at 500: last used 12 gives 13, last used 500 gives 500, none used gives 1.
int itemAfterLastUsed(const Template& tmpl) {
    for (int n = kTemplateItemCount; n >= 1; --n) {
        if (!isDefaultItem(tmpl.item(n))) return std::min(n + 1, kTemplateItemCount);
    }
    return 1;
}

std::optional<int> typedItemNumber(std::string_view typed) {
    std::size_t used = 0;
    const double n = readLeadingNumber(typed, used);
    // The whole text must be the number: "12a" is no item number.
    if (used == 0 || typed.find_first_not_of(' ', used) != std::string_view::npos) {
        return std::nullopt;
    }
    // Accepts 0 < n < 501, so 0.5 passes and the max raises its truncated 0 to item 1, while 500.7
    // truncates to 500.
    if (!(n > 0 && n < kTemplateItemCount + 1)) return std::nullopt;
    return std::max(1, static_cast<int>(n));
}

void duplicatePreviousItem(Template& tmpl, int number) {
    // Item 1 has no predecessor, so it is left unchanged.
    if (number <= 1 || number > kTemplateItemCount) return;
    tmpl.item(number) = tmpl.item(number - 1);
}

void insertItem(Template& tmpl, int number) {
    if (number < 1 || number > kTemplateItemCount) return;
    auto first = tmpl.items.begin() + (number - 1);
    // Shifts items number..499 up one place; item 500 is overwritten and lost, and the freed slot
    // becomes a default item.
    std::move_backward(first, tmpl.items.end() - 1, tmpl.items.end());
    *first = TemplateItem{};
}

void deleteItem(Template& tmpl, int number) {
    if (number < 1 || number > kTemplateItemCount) return;
    auto first = tmpl.items.begin() + (number - 1);
    // Later items move down one place and item 500 becomes a default item, so the list stays 500
    // long.
    std::move(first + 1, tmpl.items.end(), first);
    tmpl.items.back() = TemplateItem{};
}

// Every coordinate is rewritten as whole twips, so "12.6" becomes "13" even when both ends are
// equal.
void swapItemEnds(TemplateItem& item) {
    const double sx = readLeadingNumber(item.startX);
    const double sy = readLeadingNumber(item.startY);
    const double ex = readLeadingNumber(item.endX);
    const double ey = readLeadingNumber(item.endY);
    item.startX = wholeTwips(ex);
    item.startY = wholeTwips(ey);
    item.endX = wholeTwips(sx);
    item.endY = wholeTwips(sy);
}

// Text of any kind, or a line, counts as drawn; a circle without text does not.
bool templateHasDrawnItems(const Template& tmpl) {
    return std::any_of(tmpl.items.begin(), tmpl.items.end(), [](const TemplateItem& item) {
        return !item.text.empty() || itemKind(item) == ItemKind::Line;
    });
}

// Wider than templateHasDrawnItems: any nonzero coordinate also counts, so a moved but otherwise
// empty item still asks.
bool templateAsksBeforeClose(const Template& tmpl) {
    return std::any_of(tmpl.items.begin(), tmpl.items.end(), [](const TemplateItem& item) {
        return !item.text.empty() || itemKind(item) == ItemKind::Line ||
               readLeadingNumber(item.startX) != 0 || readLeadingNumber(item.startY) != 0 ||
               readLeadingNumber(item.endX) != 0 || readLeadingNumber(item.endY) != 0;
    });
}

std::vector<SurveyPointChoice> surveyPointChoices(const StoredSheets& sheets) {
    std::vector<SurveyPointChoice> choices;
    for (int s = 0; s < kSheetCount; ++s) {
        const SurveySheet& sheet = sheets[static_cast<std::size_t>(s)];
        // Sheets of zero or one row offer no points; sheets are labelled from 1, points from 0.
        if (sheet.rowCount <= 1) continue;
        for (int j = 0; j < sheet.rowCount; ++j) {
            choices.push_back({s, j,
                               "Sheet" + numberText(static_cast<std::int64_t>(s + 1)) + " 測点" +
                                   numberText(static_cast<std::int64_t>(j))});
        }
    }
    return choices;
}

std::optional<MapPoint> surveyPointOnPage(const SurveySheet& sheet, int point) {
    // A traverse needs at least two rows, and computeTraverse gives no value when every slope
    // distance is 0.
    if (point < 0 || point >= sheet.rowCount || sheet.rowCount <= 1) return std::nullopt;
    const std::optional<TraverseResult> result = computeTraverse(sheet);
    if (!result) return std::nullopt;
    const PrintLayout layout = readPrintLayout(sheet.sys);
    // The same transform that draws the overlay, so the position lands on the point drawn.
    const SheetPageTransform place = sheetPageTransform(
        layout, readMapStyle(sheet.sys), pageScale(layout.scaleDenominator).denominator);
    return place.point(*result, point);
}

std::vector<PositionTarget> positionTargetsFor(ItemKind kind) {
    if (kind == ItemKind::Line) {
        return {PositionTarget::Start, PositionTarget::End, PositionTarget::Both};
    }
    return {PositionTarget::Start};
}

void assignItemPosition(TemplateItem& item, PositionTarget target, MapPoint page) {
    if (target != PositionTarget::End) {
        item.startX = wholeTwips(page.x);
        item.startY = wholeTwips(page.y);
    }
    if (target != PositionTarget::Start) {
        item.endX = wholeTwips(page.x);
        item.endY = wholeTwips(page.y);
    }
}

MapPoint ZoomView::fromPage(double pageX, double pageY) const {
    // fromPage and toPage are exact inverses: the clicked preview point, scaled to page twips by
    // the preview divisor and the calibration, sits at the view's centre.
    return {kZoomViewWidth / 2 + pageX - kDesignerPreviewDivisor * kx * clickX,
            kZoomViewHeight / 2 + pageY - kDesignerPreviewDivisor * ky * clickY};
}

MapPoint ZoomView::toPage(double viewX, double viewY) const {
    return {viewX - kZoomViewWidth / 2 + kDesignerPreviewDivisor * kx * clickX,
            viewY - kZoomViewHeight / 2 + kDesignerPreviewDivisor * ky * clickY};
}

ZoomView openZoomView(double x, double y, double previewWidth, double previewHeight,
                      const SysTable& sys) {
    const MapCalibration cal = mapCalibration(readMapStyle(sys));
    ZoomView z;
    z.kx = cal.fx;
    z.ky = cal.fy;
    // Keep the view on the page; the lower bound wins on a preview too small for both.
    const double mx = z.kx * kZoomViewWidth / 8;
    const double my = z.ky * kZoomViewHeight / 8;
    z.clickX = std::max(std::min(x, previewWidth - mx), mx);
    z.clickY = std::max(std::min(y, previewHeight - my), my);
    return z;
}

MapPoint previewToPage(double x, double y) {
    // Preview units are taken to page twips by the designer's divisor, then rounded.
    return roundedPosition({kDesignerPreviewDivisor * x, kDesignerPreviewDivisor * y});
}

MapPoint roundedPosition(MapPoint page) {
    // A non-finite position becomes 0; finite values round to whole twips, halves away from zero
    // as std::round does.
    auto whole = [](double v) { return std::isfinite(v) ? std::round(v) : 0.0; };
    return {whole(page.x), whole(page.y)};
}

}  // namespace kestrova
