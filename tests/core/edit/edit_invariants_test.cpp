// Random sequences of editing commands, checked against the sheet's invariants
// and, for the commands that move lines, against a plain list of legs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/edit/back_sight.h"
#include "core/edit/grid_entry.h"
#include "core/edit/increase_decrease.h"
#include "core/edit/radial.h"
#include "core/edit/row_commands.h"
#include "core/edit/traverse_conversion.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {
namespace {

// Holds only the leg values and compares them exactly with the defaulted ==, so any change to a
// single bit of a leg is caught.
struct Leg {
    double azimuth, verticalAngle, slopeDistance;
    bool operator==(const Leg&) const = default;
};

// Legs 1..rowCount as a list.
std::vector<Leg> legsOf(const SurveySheet& sheet) {
    // Slot 0 is skipped because legs occupy slots 1 to rowCount.
    std::vector<Leg> legs;
    for (int k = 1; k <= sheet.rowCount; ++k) {
        const SurveyRow& r = sheet.rows[k];
        legs.push_back({r.azimuth, r.verticalAngle, r.slopeDistance});
    }
    return legs;
}

// Builds trace text for one slot, showing the fields that the radial and label checks read.
std::string describe(const SurveySheet& sheet, int k) {
    const SurveyRow& r = sheet.rows[k];
    return "index " + std::to_string(k) + ": from " + std::to_string(r.fromPoint) + ", mark " +
           std::to_string(r.radialMark) + ", labels " + std::to_string(r.startLabel) + "/" +
           std::to_string(r.endLabel);
}

// What the model promises after every command.
void checkInvariants(const SurveySheet& sheet, const std::array<int, kRowSlots>& endLabels) {
    ASSERT_GE(sheet.rowCount, 1);
    ASSERT_LE(sheet.rowCount, kPointLimit);
    const int n = sheet.rowCount;
    // Every slot up to kPointLimit is checked, not only the used ones. Each slot's endLabel must
    // keep the value recorded when the run began, whatever command ran since.
    for (int k = 0; k <= kPointLimit; ++k) {
        const SurveyRow& r = sheet.rows[k];
        ASSERT_TRUE(std::isfinite(r.azimuth) && std::isfinite(r.verticalAngle) &&
                    std::isfinite(r.slopeDistance) && std::isfinite(r.radialMark))
            << describe(sheet, k);
        ASSERT_EQ(r.endLabel, endLabels[k]) << describe(sheet, k);
        // Slot 0 is held only to finite values and its fixed end label.
        if (k == 0) continue;
        // Values inside what entry and the commands allow (back-sight turns an
        // entered -90 into 90).
        ASSERT_GE(r.azimuth, 0.0) << k;
        ASSERT_LT(r.azimuth, 360.0) << k;
        ASSERT_GE(r.verticalAngle, -90.0) << k;
        ASSERT_LE(r.verticalAngle, 90.0) << k;
        ASSERT_GE(r.slopeDistance, 0.0) << k;
        // Slots past the last leg must be all zero, so commands that remove lines must clear what
        // they leave behind.
        if (k > n) {
            ASSERT_EQ(r.azimuth, 0.0) << k;
            ASSERT_EQ(r.verticalAngle, 0.0) << k;
            ASSERT_EQ(r.slopeDistance, 0.0) << k;
        }
        // A row is radial when its fromPoint differs from its index. Its radialMark equals
        // kTraverseMark exactly for traverse rows and equals fromPoint for radial rows. For
        // example, row 5 shot from point 2 holds fromPoint 2 and mark 2, which is allowed because
        // 2 ≤ 5−2, and 5 < n keeps the open last line a traverse leg.
        const bool radial = r.fromPoint != k;
        ASSERT_EQ(r.radialMark == kTraverseMark, !radial) << describe(sheet, k);
        if (radial) {
            ASSERT_EQ(r.radialMark, r.fromPoint) << describe(sheet, k);
            ASSERT_GE(r.fromPoint, 0) << describe(sheet, k);
            ASSERT_LE(r.fromPoint, k - 2) << describe(sheet, k);
            ASSERT_GE(k, 2) << describe(sheet, k);
            ASSERT_LT(k, n) << describe(sheet, k);  // never the open line
        }
        // The slot above carries the start label: the fromPoint for a radial row, or k−1 for a
        // traverse leg. For row 5 shot from point 2, rows[4].startLabel must be 2.
        if (k <= n) {
            ASSERT_EQ(sheet.rows[k - 1].startLabel, radial ? r.fromPoint : k - 1)
                << describe(sheet, k - 1);
        }
    }
    // Coordinates stay finite as long as the distances are of any earthly size.
    double longest = 0.0;
    // Coordinates are required to be finite only while every slope distance is below 1e12, and
    // only when computeTraverse gives a result.
    for (int k = 1; k <= n; ++k) longest = std::max(longest, sheet.rows[k].slopeDistance);
    auto t = computeTraverse(sheet);
    if (t && longest < 1e12) {
        for (int k = 0; k <= n; ++k)
            ASSERT_TRUE(std::isfinite(t->x[k]) && std::isfinite(t->y[k]) &&
                        std::isfinite(t->pictureX[k]) && std::isfinite(t->adjustedPictureY[k]))
                << k;
        ASSERT_TRUE(std::isfinite(t->area));
        ASSERT_TRUE(std::isfinite(t->closingError));
    }
}

// After a command, both ends of the returned selection must lie on existing legs, and the edit
// text must match the cell under the cursor.
void checkOutcome(const SurveySheet& sheet, const EditOutcome& out) {
    for (GridCell c : {out.selection.cursor, out.selection.end}) {
        ASSERT_GE(c.line, 1);
        ASSERT_LE(c.line, sheet.rowCount);
    }
    ASSERT_EQ(out.editText, editTextAt(sheet, out.selection.cursor));
}

// Drives one sheet with a seeded generator and keeps the clipboard and the counters between steps.
// Each command helper builds the expected legs from the list taken before the step and then
// compares them exactly with the sheet.
class CommandRun {
public:
    explicit CommandRun(unsigned seed) : rng_(seed) {
        sheet_ = makeStartSheet();
        // Odd seeds keep the start sheet and even seeds clear it, so both starting states are
        // exercised.
        if (seed % 2 == 0) clearSheet(sheet_);  // after New, leg 500 closes on 0
        // These labels, copied once, are the reference that checkInvariants holds every later
        // state to.
        for (int k = 0; k < kRowSlots; ++k) endLabels_[k] = sheet_.rows[k].endLabel;
    }

    void step() {
        // Both copies are taken before the command runs, because the command changes sheet_ in
        // place.
        const SurveySheet before = sheet_;
        const std::vector<Leg> legs = legsOf(sheet_);
        // Twelve equally likely choices: typing gets three, and radial toggling and the clipboard
        // commands get the rest between them.
        switch (pick(0, 11)) {
            case 0:
            case 1:
            case 2:
                type();
                break;
            case 3:
                clipboard_ = copyLines(sheet_, randomSelection());
                break;
            case 4:
                paste(legs);
                break;
            case 5:
                insert(legs);
                break;
            case 6:
                remove(legs);
                break;
            case 7:
            case 8:
                radial(legs);
                break;
            case 9:
                convert(before);
                break;
            case 10:
                backSightStep(legs);
                break;
            case 11:
                increaseDecrease(legs);
                break;
        }
        // About one step in 51 sets system number 10 to 0 or 1, so the commands also run with
        // either value of that setting.
        if (pick(0, 50) == 0) sheet_.sys.setNumber(10, pick(0, 1));
    }

    const SurveySheet& sheet() const { return sheet_; }
    const std::array<int, kRowSlots>& endLabels() const { return endLabels_; }

    struct Seen {
        int refusals = 0;
        int shotsConverted = 0;
    };
    const Seen& seen() const { return seen_; }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    GridSelection randomSelection() {
        const int n = sheet_.rowCount;
        const int cursor = pick(1, n);
        // Four selections in five span 0 to 4 lines; the rest can span up to the whole sheet.
        int span = pick(0, 9) < 8 ? pick(0, 4) : pick(0, n);
        int end = pick(0, 1) ? cursor + span : cursor - span;
        GridSelection sel{{cursor, pick(2, 4)}, {std::clamp(end, 1, n), pick(2, 4)}};
        // A stale selection from a longer grid now and then.
        if (pick(0, 100) == 0) sel.end.line = n + pick(1, 5);
        return sel;
    }

    // The window asks; the user says yes most of the time.
    bool answered(const std::optional<Prompt>& prompt) {
        // A refusal always means no and is counted. Any other prompt is accepted four times in
        // five.
        if (!prompt) return true;
        if (prompt->kind == PromptKind::Refusal) {
            ++seen_.refusals;
            return false;
        }
        return pick(0, 4) != 0;
    }

    std::string randomText(int col) {
        static const char* odd[] = {"360",   "359.96", "360.04", "-90",   "89.96", "-90.04",
                                    "-0.01", "abc",    "",       "1e999", "1e6",   "12.345"};
        // One text in five comes from the odd list: values at or just past the limits, a negative
        // zero, non-numeric text, an empty string and an overflowing number. Entry must keep the
        // invariants for all of them.
        if (pick(0, 4) == 0) return odd[pick(0, static_cast<int>(std::size(odd)) - 1)];
        switch (col) {
            case kColAzimuth:
                // Ordinary values: azimuth from 0.0 to 360.0 in tenths (360.0 included), vertical
                // from −90.0 to 89.9, and slope from 0 to 50 in hundredths.
                return formatFixed(pick(0, 3600) / 10.0, 1);
            case kColVertical:
                return formatFixed(pick(-900, 899) / 10.0, 1);
            default:
                return formatFixed(pick(0, 5000) / 100.0, 2);
        }
    }

    // Grid entry: a whole leg on the open line (the survey grows), or one cell.
    void type() {
        if (pick(0, 1)) {
            // The line is read once, before the commits, so all three values go to the same line
            // even if committing grows the sheet.
            const int line = sheet_.rowCount;
            for (int col = kColAzimuth; col <= kColSlope; ++col)
                commitEntry(sheet_, {line, col}, randomText(col));
            return;
        }
        const GridCell cell{pick(1, sheet_.rowCount), pick(2, 4)};
        commitEntry(sheet_, cell, randomText(cell.col));
    }

    // Expects the clipboard rows to be inserted at the cursor line, clamped to 1 up to the number
    // of legs. For example, with 10 legs, cursor 4 and two rows, the pasted rows become legs 4 and
    // 5, and the old leg 4 becomes leg 6.
    void paste(std::vector<Leg> legs) {
        if (clipboard_.empty()) return;
        const GridSelection sel = randomSelection();
        auto prompt = pastePrompt(sheet_, clipboard_);
        const bool over = sheet_.rowCount + static_cast<int>(clipboard_.rows.size()) > kPointLimit;
        // A refusal must come exactly when the pasted rows would take the sheet past kPointLimit.
        ASSERT_EQ(prompt && prompt->kind == PromptKind::Refusal, over);
        if (!answered(prompt)) return;
        auto out = pasteLines(sheet_, sel, clipboard_);
        ASSERT_TRUE(out);
        const int at = std::clamp(sel.cursor.line, 1, static_cast<int>(legs.size()));
        std::vector<Leg> pasted;
        for (const ClipboardRow& c : clipboard_.rows)
            pasted.push_back({c.azimuth, c.verticalAngle, c.slopeDistance});
        legs.insert(legs.begin() + (at - 1), pasted.begin(), pasted.end());
        ASSERT_EQ(legsOf(sheet_), legs);
        checkOutcome(sheet_, *out);
    }

    void insert(std::vector<Leg> legs) {
        const GridSelection sel = randomSelection();
        auto prompt = insertPrompt(sheet_, sel);
        const GridSelection clamped = clampedSelection(sheet_, sel);
        const int n = clamped.lineCount();
        // The refusal condition uses the clamped selection's line count, the same number of zero
        // legs that insertLines adds above its top line.
        ASSERT_EQ(prompt && prompt->kind == PromptKind::Refusal, sheet_.rowCount + n > kPointLimit);
        if (!answered(prompt)) return;
        auto out = insertLines(sheet_, sel);
        ASSERT_TRUE(out);
        legs.insert(legs.begin() + (clamped.topLine() - 1), n, Leg{0, 0, 0});
        ASSERT_EQ(legsOf(sheet_), legs);
        checkOutcome(sheet_, *out);
    }

    // Expects both ends to be clamped to 1 up to the last leg, with an end on the last, open line
    // moved up by one, so that line is never deleted. For example, with 8 legs, cursor 6 and end
    // 8, the ends become 6 and 7 and six legs remain. With a single leg the command must fail.
    void remove(std::vector<Leg> legs) {
        const GridSelection sel = randomSelection();
        if (!answered(deletePrompt(sheet_))) return;
        auto out = deleteLines(sheet_, sel);
        if (legs.size() == 1) {
            ASSERT_FALSE(out);
            return;
        }
        ASSERT_TRUE(out);
        const int last = static_cast<int>(legs.size());
        int c = std::clamp(sel.cursor.line, 1, last);
        int s = std::clamp(sel.end.line, 1, last);
        if (c == last) --c;
        if (s == last) --s;
        legs.erase(legs.begin() + (std::min(c, s) - 1), legs.begin() + std::max(c, s));
        ASSERT_EQ(legsOf(sheet_), legs);
        checkOutcome(sheet_, *out);
    }

    void radial(const std::vector<Leg>& legs) {
        const GridSelection sel = randomSelection();
        auto out = toggleRadial(sheet_, sel);
        // Toggling never changes leg values. It succeeds only for a cursor line from 2 up to one
        // before the last, matching the radial-row invariant.
        ASSERT_EQ(legsOf(sheet_), legs);
        const int line = sel.cursor.line;
        ASSERT_EQ(out.has_value(), line >= 2 && line < sheet_.rowCount);
        if (out) checkOutcome(sheet_, *out);
    }

    void convert(const SurveySheet& before) {
        if (pick(0, 3) == 0) return;  // answered No
        // Radial rows are counted before converting, so the test can require that some shots were
        // actually converted.
        for (int k = 1; k <= before.rowCount; ++k) seen_.shotsConverted += before.isRadial(k);
        EditOutcome out = convertToTraverse(sheet_, randomSelection());
        // Traverse legs keep their values to the last bit.
        for (int k = 1; k <= before.rowCount; ++k) {
            // Only traverse legs must stay bit-identical; radial legs may change and are left to
            // checkInvariants.
            if (before.isRadial(k)) continue;
            ASSERT_EQ(sheet_.rows[k].azimuth, before.rows[k].azimuth) << k;
            ASSERT_EQ(sheet_.rows[k].slopeDistance, before.rows[k].slopeDistance) << k;
        }
        checkOutcome(sheet_, out);
    }

    // Expects the clamped range of legs to be reversed, each azimuth turned by 180 within 0 to
    // 360, and each vertical angle negated. For example, legs (10, 5, a), (200, −2, b), (90, 0, c)
    // become (270, 0, c), (20, 2, b), (190, −5, a).
    void backSightStep(std::vector<Leg> legs) {
        if (!answered(backSightPrompt(sheet_))) return;
        const GridSelection sel = randomSelection();
        EditOutcome out = backSight(sheet_, sel);
        const GridSelection c = clampedSelection(sheet_, sel);
        std::reverse(legs.begin() + (c.topLine() - 1), legs.begin() + c.bottomLine());
        for (int k = c.topLine(); k <= c.bottomLine(); ++k) {
            Leg& l = legs[k - 1];
            l.azimuth = l.azimuth < 180.0 ? l.azimuth + 180.0 : l.azimuth - 180.0;
            l.verticalAngle = -l.verticalAngle;
        }
        ASSERT_EQ(legsOf(sheet_), legs);
        checkOutcome(sheet_, out);
    }

    void increaseDecrease(std::vector<Leg> legs) {
        // Amounts such as 998, −998 and 1e308 exceed what some fields accept, so a number of
        // combinations must be refused.
        static const char* texts[] = {"10", "-20", "359.9", "-359.9", "0.5", "-0.5",
                                      "89", "-89", "998",   "-998",   "700", "1e308"};
        // Boxes the user left with Enter are checked; the last one may not be.
        IncreaseDecreaseAmounts remembered;
        const int last = static_cast<int>(std::size(texts)) - 1;
        // Each field is checked as if the user left its box with Enter. One time in four,
        // amountsFromTexts then replaces all three amounts, standing for a box left unchecked.
        for (AmountField f :
             {AmountField::Azimuth, AmountField::VerticalAngle, AmountField::SlopeDistance})
            checkAmountText(remembered, f, texts[pick(0, last)]);
        if (pick(0, 3) == 0)
            remembered =
                amountsFromTexts(texts[pick(0, last)], texts[pick(0, last)], texts[pick(0, last)]);
        const GridSelection sel = randomSelection();
        auto prompt = increaseDecreasePrompt(sheet_, sel, remembered);
        auto out = applyIncreaseDecrease(sheet_, sel, remembered);
        // A prompt must come exactly when the command refuses; in that case the sheet stays
        // unchanged.
        ASSERT_EQ(out.has_value(), !prompt);
        if (!out) {
            ++seen_.refusals;
            ASSERT_EQ(legsOf(sheet_), legs);
            return;
        }
        const GridSelection c = clampedSelection(sheet_, sel);
        // Vertical angle and slope simply add their amounts. The azimuth is compared on a circle:
        // fmod(a − t + 540, 360) is 180 when a equals t modulo 360, so 0 and 359.999… count as
        // equal. The sheet's azimuth is then copied into the expected leg, so the exact compare
        // below checks the other fields.
        for (int k = c.topLine(); k <= c.bottomLine(); ++k) {
            Leg& l = legs[k - 1];
            l.verticalAngle += remembered.verticalAngle;
            l.slopeDistance += remembered.slopeDistance;
            // Adding 720 keeps the fmod argument non-negative for any amount not below −720.
            const double turned = std::fmod(l.azimuth + remembered.azimuth + 720.0, 360.0);
            ASSERT_NEAR(std::fmod(sheet_.rows[k].azimuth - turned + 540.0, 360.0), 180.0, 1e-9)
                << k;
            l.azimuth = sheet_.rows[k].azimuth;
        }
        ASSERT_EQ(legsOf(sheet_), legs);
        checkOutcome(sheet_, *out);
    }

    std::mt19937 rng_;
    SurveySheet sheet_;
    std::array<int, kRowSlots> endLabels_{};
    RowClipboard clipboard_;
    Seen seen_;
};

TEST(EditInvariants, RandomCommandSequences) {
    int highest = 0;
    int refusals = 0;
    int shotsConverted = 0;
    // Six seeds run 1500 steps each. A fatal failure inside a helper only returns from that
    // helper, so the test checks for one after each call and stops at once.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CommandRun run(seed);
        for (int i = 0; i < 1500; ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            run.step();
            if (::testing::Test::HasFatalFailure()) return;
            checkInvariants(run.sheet(), run.endLabels());
            if (::testing::Test::HasFatalFailure()) return;
            highest = std::max(highest, run.sheet().rowCount);
        }
        refusals += run.seen().refusals;
        shotsConverted += run.seen().shotsConverted;
    }
    // The runs reach the 500-leg limit, meet refusals and convert radial shots.
    EXPECT_EQ(highest, kPointLimit);
    EXPECT_GT(refusals, 0);
    EXPECT_GT(shotsConverted, 0);
}

}  // namespace
}  // namespace kestrova
