/*
 * Builds the heavy inputs shared by the print benchmarks. Every sheet gets program and sheet
 * defaults, a print layout with its map moved, and kPointLimit measured rows. The template fills
 * each item from 1 to kTemplateItemCount with kinds, coordinates, texts and line styles that cycle
 * with the item number.
 */
#pragma once

#include <array>
#include <string>

#include "core/print/print_layout.h"
#include "core/survey/forest_slots.h"
#include "core/survey/sys_table.h"
#include "core/survey/workspace.h"
#include "core/template/template.h"

namespace kestrova::bench {

// Ten sheets of 500 legs each, spread over the page, and a template of 500 items
// (texts, lines, circles, placeholders): the heaviest page a user can make.
inline std::array<SurveySheet, kSheetCount> fullPageSheets() {
    std::array<SurveySheet, kSheetCount> sheets;
    for (int i = 0; i < kSheetCount; ++i) {
        SurveySheet& s = sheets[static_cast<std::size_t>(i)];
        s = makeStartSheet();
        // Defaults go in first so that readPrintLayout sees filled settings. The layout is then
        // written back with only its map offsets changed.
        applyProgramDefaults(s.sys, "/tmp/");
        applySheetDefaults(s.sys);
        PrintLayout layout = readPrintLayout(s.sys);
        // Each sheet sits 500 below and 300 right of the one before: sheet 3 gets mapTop 1500 and
        // mapLeft 900.
        layout.mapTop = 500.0 * i;
        layout.mapLeft = 300.0 * i;
        writePrintLayout(s.sys, layout);
        for (int k = 1; k <= kPointLimit; ++k) {
            SurveyRow& r = s.rows[static_cast<std::size_t>(k)];
            // Integer arithmetic: with kPointLimit at 500, row 250 gives 180 + i, wrapped below
            // 360.
            r.azimuth = ((k * 360) / kPointLimit + i) % 360;
            r.verticalAngle = (k % 9) - 4;
            r.slopeDistance = 0.5 + (k % 5) * 0.1;
        }
        s.rowCount = kPointLimit;
    }
    return sheets;
}

inline Template fullTemplate() {
    Template t;
    for (int n = 1; n <= kTemplateItemCount; ++n) {
        TemplateItem& item = t.item(n);
        item.kind = std::to_string(n % 3);
        item.startX = std::to_string(500 + (n * 37) % 10000);
        item.startY = std::to_string(500 + (n * 53) % 15000);
        item.endX = std::to_string(n % 3 == 2 ? 200 : 500 + (n * 71) % 10000);
        item.endY = std::to_string(500 + (n * 29) % 15000);
        item.text =
            n % 10 == 0 ? "SYS(" + std::to_string(kForestSlotFirst + n % 12) + ")" : "森林所有者";
        item.lineStyle = std::string(kTemplateLineStyles[static_cast<std::size_t>(n % 6)]);
    }
    return t;
}

}  // namespace kestrova::bench
