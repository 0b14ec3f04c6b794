#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/print/layout_edits.h"
#include "core/render/map_layout.h"
#include "core/survey/sys_table.h"
#include "core/template/template.h"

namespace kestrova {

// What the template designer edits: one template, the item its panel shows, and the
// one item copied for pasting. The window keeps its view state (zoom view, overlay).
struct TemplateDesigner {
    Template tmpl;
    int currentItem = 1;
    std::optional<TemplateItem> itemClipboard;
};

enum class ItemKind { Text, Line, Circle };

// The kind compared as a number: 1 line, 2 circle, anything else text.
ItemKind itemKind(const TemplateItem& item);

inline constexpr char kNewDesignCaption[] = "様式の作成 - [新規作成]";
// "様式の作成 - [新規作成]" without a path, else the path in brackets.
std::string designerCaption(const std::string& path);

// What the item panel shows for an item. Loading an item into the panel first fills
// its empty font, size, style and coordinates with the defaults, in the item itself.
struct ItemPanel {
    ItemKind kind = ItemKind::Text;
    std::string text;  // the label of a placeholder, else the text
    std::string fontName;
    double fontSize = 12.0;
    std::string lineStyle;
    bool allStyles = false;  // the style list offers the filled circle too
    double startX = 0.0;
    double startY = 0.0;
    double endX = 0.0;  // a circle's radius never shows negative
    double endY = 0.0;
};
ItemPanel loadItemPanel(TemplateItem& item);

// The style names the style list offers: five for lines, all six for circles.
std::vector<std::string_view> styleNamesFor(ItemKind kind);

// The panel's edits, written into the item as the window's boxes change.
void setItemText(TemplateItem& item, std::string_view typed);  // a label stores its placeholder
void setItemEndX(TemplateItem& item, std::string_view typed);  // a circle's radius stays >= 0
// A line loses the filled style, a circle a negative radius.
void setItemKind(TemplateItem& item, ItemKind kind);

// The item after the last one that differs from the default item (1 when none does,
// 500 when item 500 does).
int itemAfterLastUsed(const Template& tmpl);
// The item a typed number selects, or nothing when it is not within 1 .. 500.
std::optional<int> typedItemNumber(std::string_view typed);

// The item commands; numbers are 1 .. 500.
void duplicatePreviousItem(Template& tmpl, int number);  // nothing on item 1
void insertItem(Template& tmpl, int number);             // item 500 is lost
void deleteItem(Template& tmpl, int number);             // item 500 becomes default
void swapItemEnds(TemplateItem& item);                   // rounded to whole twips

// New and Open ask first when some item would print: a text, or a line.
bool templateHasDrawnItems(const Template& tmpl);
// Closing asks in more cases: a text, a line, or any coordinate moved from 0.
bool templateAsksBeforeClose(const Template& tmpl);

inline constexpr char kDuplicateItemText[] = "前の項目を複製します。よろしいですか？";
inline constexpr char kDuplicateItemCaption[] = "前項目の複製";
inline constexpr char kInsertItemText[] = "項目を挿入します。よろしいですか？";
inline constexpr char kInsertItemCaption[] = "項目の挿入";
inline constexpr char kDeleteItemText[] = "項目を削除します。よろしいですか？";
inline constexpr char kDeleteItemCaption[] = "項目の削除";
inline constexpr char kClearTemplateText[] =
    "現在の様式データはすべてクリアされます。よろしいですか？";
inline constexpr char kCloseDesignerText[] = "様式の作成を終了します。よろしいですか？";
inline constexpr char kCloseDesignerCaption[] = "様式の作成の終了";
inline constexpr char kTestPrintText[] = "様式の印刷を実行します。よろしいですか？　　　";

// One entry of the position dialog's point list: "Sheet 1 測点 5" (each number with
// the sign blank of the number form).
struct SurveyPointChoice {
    int sheet = 0;  // 0 .. 9
    int point = 0;
    std::string label;
};
// Every point of every sheet with legs, Sheet1 first.
std::vector<SurveyPointChoice> surveyPointChoices(const StoredSheets& sheets);
// Where the map overlay prints a sheet's point, at the sheet's own scale (slot 19, 0
// or empty counting as 1000) and offsets; nothing when the sheet cannot place it.
std::optional<MapPoint> surveyPointOnPage(const SurveySheet& sheet, int point);

enum class PositionTarget { Start, End, Both };
// "開始位置" for every item, "終了位置" and "両方" for lines too.
std::vector<PositionTarget> positionTargetsFor(ItemKind kind);
// Writes a page position, rounded to whole twips, into the chosen ends.
void assignItemPosition(TemplateItem& item, PositionTarget target, MapPoint page);

// The zoom view shows the page at full size around a click on the quarter-size preview.
inline constexpr double kZoomViewWidth = 6375.0;  // twips
inline constexpr double kZoomViewHeight = 6255.0;
inline constexpr double kDesignerPreviewDivisor = 4.0;

struct ZoomView {
    double kx = 1.0;  // the print calibration of the working sheet
    double ky = 1.0;
    double clickX = 0.0;  // the clamped click, preview twips
    double clickY = 0.0;

    // A page position in zoom-view twips.
    MapPoint fromPage(double pageX, double pageY) const;
    // The exact inverse: the page position under a zoom-view point.
    MapPoint toPage(double viewX, double viewY) const;
};
// Opens the zoom view for a click at (x, y) on a preview of the given size.
ZoomView openZoomView(double x, double y, double previewWidth, double previewHeight,
                      const SysTable& sys);
// The page position under a preview point, in whole twips.
MapPoint previewToPage(double x, double y);
// A position as the readout and the coordinate boxes take it: whole twips.
MapPoint roundedPosition(MapPoint page);

}  // namespace kestrova
