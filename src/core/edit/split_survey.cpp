/*
 * Cuts a closed survey along a line between points s and t and writes the part from t round to s,
 * closed by that line, into a free stored sheet. The window checks canStartSplit, finds a target
 * with freeSheetForSplit, asks splitPrompt and fills its lists from the choice functions.
 * splitIntoFreeSheet then picks the zoom and calls splitSurvey. splitSurvey takes the leg order
 * from splitLegSequence, which rejects any pair the second list does not offer, and measures the
 * joining leg off the adjusted traverse.
 */
#include "core/edit/split_survey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/edit/row_commands.h"
#include "core/edit/traverse_conversion.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {

namespace {

bool isChoice(int rowCount, int s, int t) {
    // Rebuilds the second list, so t is accepted exactly when the dialog would offer it.
    const std::vector<int> choices = secondPointChoices(rowCount, s);
    return std::find(choices.begin(), choices.end(), t) != choices.end();
}

}  // namespace

bool canStartSplit(const SurveySheet& working) { return working.rowCount >= 2; }

std::optional<int> freeSheetForSplit(const Workspace& ws) {
    std::optional<int> found;
    // Scanning downwards, each free sheet overwrites the last one found, so the lowest index
    // remains.
    for (int i = kSheetCount - 1; i >= 0; --i)
        if (isEmptySheet(ws.stored[static_cast<std::size_t>(i)])) found = i;
    return found;
}

std::optional<Prompt> splitPrompt(const SurveySheet& working) {
    if (!asksBeforeRelease(working)) return std::nullopt;
    return Prompt{PromptKind::Question, releaseQuestionText(kSplitReleaseNotice), kSplitCaption};
}

std::string pointEntryText(int point) {
    return "測点" + numberText(static_cast<std::int64_t>(point));
}

std::vector<int> firstPointChoices(int rowCount) {
    std::vector<int> points;
    for (int p = 0; p <= rowCount - 2; ++p) points.push_back(p);
    return points;
}

int presetFirstPoint(int cursorLine, int rowCount) {
    const int p = cursorLine >= rowCount ? cursorLine - 2 : cursorLine - 1;
    return std::clamp(p, 0, std::max(0, rowCount - 2));
}

std::vector<int> secondPointChoices(int n, int s) {
    std::vector<int> points;
    if (s < 0 || s > n - 2) return points;
    if (2 <= s && s <= n - 3) points.push_back(0);
    for (int p = 1; p <= n - 3; ++p)
        if (p < s - 1 || p > s + 1) points.push_back(p);
    // Example with n 8 and s 3: 0, then 1 and 5 (2, 3 and 4 skipped), then 6, giving 0, 1, 5, 6.
    // For s 0 the list is 2..5, since 6 neighbours 0.
    if (s != 0 && s != n - 3 && s != n - 2) points.push_back(n - 2);
    return points;
}

std::vector<int> splitLegSequence(int n, int s, int t) {
    std::vector<int> legs;
    if (!isChoice(n, s, t)) return legs;
    const int last = s == 0 ? n - 1 : s;
    // Leg n - 1 wraps round to leg 1. Example with n 8, s 3 and t 6: legs 7, 1, 2, 3; with s 0 and
    // t 3: legs 4 to 7.
    for (int k = t + 1;; k = k == n - 1 ? 1 : k + 1) {
        legs.push_back(k);
        if (k == last) break;
    }
    return legs;
}

bool splitSurvey(const SurveySheet& working, int s, int t, double zoom, SurveySheet& target) {
    const int n = std::clamp(working.rowCount, 1, kPointLimit);
    const std::vector<int> legs = splitLegSequence(n, s, t);
    if (legs.empty()) return false;

    // Heights summed leg after leg in grid order, whatever station a leg starts from.
    std::array<double, kRowSlots> z{};
    double running = 0.0;
    for (int i = 0; i < n; ++i) {
        const SurveyRow& r = working.rows[static_cast<std::size_t>(i)];
        const double v = kPi * r.verticalAngle / 180.0;
        const double hd = r.slopeDistance * std::cos(v);
        // tan(v) times the horizontal distance is the leg's height gain, so z[i] sums the gains of
        // rows 0 .. i.
        running += std::tan(v) * hd;
        z[static_cast<std::size_t>(i)] = running;
    }

    // A sheet without any slope distance is not computed: all its points lie on 0.
    const auto traverse = computeTraverse(working);
    const TraverseResult computed = traverse ? *traverse : TraverseResult{};
    const auto from = static_cast<std::size_t>(s);
    const auto to = static_cast<std::size_t>(t);
    // The height difference comes from the summed heights at t and s, not from the adjusted
    // positions.
    ConvertedLeg joining = traverseLegBetween(
        computed.adjustedPictureX[from], computed.adjustedPictureY[from],
        computed.adjustedPictureX[to], computed.adjustedPictureY[to], z[to] - z[from]);
    // Positions beyond measure give no direction: the cut is then a level leg of 0.
    if (!std::isfinite(joining.azimuth) || !std::isfinite(joining.verticalAngle) ||
        !std::isfinite(joining.slopeDistance))
        joining = ConvertedLeg{};

    // Example: four legs give m 6, with row 1 the joining leg, rows 2..5 the legs taken over, and
    // row 6 the open line with end label 0.
    const int m = static_cast<int>(legs.size()) + 2;  // the joining leg and the open line
    for (int i = 0; i <= m; ++i) {
        SurveyRow& r = target.rows[static_cast<std::size_t>(i)];
        r.fromPoint = i;
        r.nextPoint = i + 1;
        r.startLabel = i;
        r.endLabel = i == m ? 0 : i + 1;
        r.radialMark = kTraverseMark;
        r.azimuth = r.verticalAngle = r.slopeDistance = 0.0;
        if (i == 1) {
            r.azimuth = joining.azimuth;
            r.verticalAngle = joining.verticalAngle;
            r.slopeDistance = joining.slopeDistance;
        } else if (i > 1 && i < m) {
            // A radial shot comes over with its measurements as a traverse leg.
            const SurveyRow& leg = working.rows[static_cast<std::size_t>(legs[i - 2])];
            r.azimuth = leg.azimuth;
            r.verticalAngle = leg.verticalAngle;
            r.slopeDistance = leg.slopeDistance;
        }
    }
    target.rowCount = m;
    target.fileName.clear();
    // Its points are numbered anew: the reference station of the cut sheet is not its own.
    target.georef.reset();
    target.view.zoom = zoom;
    target.sys = working.sys;
    return true;
}

double splitZoom(const Workspace& ws, bool closureShown) {
    return closureShown ? ws.closureZoom : ws.working.view.zoom;
}

bool splitIntoFreeSheet(Workspace& ws, int freeSheet, int s, int t, bool closureShown) {
    // An index outside the stored sheets writes nothing.
    if (freeSheet < 0 || freeSheet >= kSheetCount) return false;
    return splitSurvey(ws.working, s, t, splitZoom(ws, closureShown),
                       ws.stored[static_cast<std::size_t>(freeSheet)]);
}

std::string splitDoneText(int freeSheet) {
    return "Sheet" + numberText(static_cast<std::int64_t>(freeSheet + 1)) +
           " に分断した測量図を作成しました。";
}

}  // namespace kestrova
