#pragma once

#include <optional>

#include "core/render/draw_surface.h"
#include "core/survey/sys_table.h"
#include "core/template/template.h"

namespace kestrova {

// How a caller places a template on its surface. A surface position is
// (page value + offset) / divisor + shift; sizes (radius, font size) are value / divisor.
struct TemplateDrawOptions {
    double divisor = 1.0;  // page twips per surface unit (designer preview 4, print preview 5)
    double offsetX = 0.0;  // page twips added to every item position before dividing
    double offsetY = 0.0;
    double shiftX = 0.0;  // surface units added after dividing (magnifier, zoom view)
    double shiftY = 0.0;
    // Fills the placeholders "SYS(n)"; without one they draw nothing.
    const SysTable* sysTable = nullptr;
    double areaValue = 0.0;            // drawn for "SYS(39)" as "0.00 ha"
    std::optional<int> highlightItem;  // item number drawn in red
    int lineWidth = 1;                 // pen width of lines and circles, device pixels
};

// What a text item draws: its text, or for a placeholder the slot's text or the area.
// Empty when nothing is drawn.
std::string templateItemText(const TemplateItem& item, const TemplateDrawOptions& options);

// Draws items 1 .. 500 in order, each on top of the earlier ones.
void drawTemplate(DrawSurface& surface, const Template& tmpl, const TemplateDrawOptions& options);

}  // namespace kestrova
