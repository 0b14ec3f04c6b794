/*
 * Finds the map offsets that make two sheets meet at a chosen pair of points. Each point is placed
 * on the page by its own sheet's transform at the page scale, and the offsets are the difference
 * between the two places. The target point keeps its sheet's current offsets, while the start
 * point is placed without them, so storing the result as sheet a's offsets moves its point exactly
 * onto sheet b's.
 */
#include "core/print/point_join.h"

#include "core/print/page_composition.h"
#include "core/print/print_layout.h"
#include "core/survey/map_style.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {

// Point k of a sheet on the page, or nothing when the sheet cannot place it.
std::optional<MapPoint> pagePoint(const SurveySheet& sheet, int k, double denominator,
                                  bool withOffsets) {
    // A sheet with one row or none has no leg, so no point of it can be placed.
    if (k < 0 || k >= sheet.rowCount || sheet.rowCount <= 1) return std::nullopt;
    const std::optional<TraverseResult> result = computeTraverse(sheet);
    if (!result) return std::nullopt;
    const SheetPageTransform place = sheetPageTransform(
        readPrintLayout(sheet.sys), readMapStyle(sheet.sys), denominator, withOffsets);
    return place.point(*result, k);
}

}  // namespace

std::optional<MapOffsets> joinOffsets(const StoredSheets& sheets, int a, int pointA, int b,
                                      int pointB, const std::string& scaleText) {
    if (a < 0 || a >= kSheetCount || b < 0 || b >= kSheetCount) return std::nullopt;
    const double denominator = pageScale(scaleText).denominator;
    const auto target = pagePoint(sheets[static_cast<std::size_t>(b)], pointB, denominator, true);
    const auto start = pagePoint(sheets[static_cast<std::size_t>(a)], pointA, denominator, false);
    if (!target || !start) return std::nullopt;
    // MapOffsets holds top before left, so the y difference comes first.
    return MapOffsets{target->y - start->y, target->x - start->x};
}

}  // namespace kestrova
