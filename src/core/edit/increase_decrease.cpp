/*
 * Adds fixed amounts to the azimuth, vertical angle and slope distance of each selected grid line.
 * Opening the dialog shows the remembered amounts and then zeroes them. checkAmountText rounds
 * each typed amount to its box's decimals and remembers it only when it lies inside the box's
 * bound. On Execute the boxes are read afresh. increaseDecreasePrompt refuses the whole command if
 * any selected sum would leave its range, and applyIncreaseDecrease repeats that test before
 * writing, so a refused call changes nothing.
 */
#include "core/edit/increase_decrease.h"

#include <cmath>

#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// Each box's amount must lie strictly within +-this.
double amountBound(AmountField field) {
    switch (field) {
        case AmountField::Azimuth:
            return 360.0;
        case AmountField::VerticalAngle:
            return 90.0;
        case AmountField::SlopeDistance:
            return 999.0;
    }
    // Reached only for a value outside the enumeration; a bound of 0 then rejects every amount,
    // since nothing lies strictly between -0 and 0.
    return 0.0;
}

// Digits that make no number overflowed a double: far out of any box's range, not 0.
bool tooLargeToRead(std::string_view text) {
    std::size_t consumed = 0;
    readLeadingNumber(text, consumed);
    if (consumed != 0) return false;
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i < text.size() && text[i] == '.') ++i;
    // The reader took nothing, yet a digit follows the optional blanks, sign and point, so those
    // digits count as too large; blank or non-numeric text does not.
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

struct NewValues {
    double azimuth;
    double verticalAngle;
    double slopeDistance;
};

NewValues sums(const SurveyRow& r, const IncreaseDecreaseAmounts& a) {
    return {r.azimuth + a.azimuth, r.verticalAngle + a.verticalAngle,
            r.slopeDistance + a.slopeDistance};
}

// Azimuth sums from -360 to 720 are accepted because wrapAzimuth brings that whole span back into
// 0 .. 360; the finiteness tests catch sums that overflowed.
bool outOfRange(const NewValues& v) {
    return !std::isfinite(v.azimuth) || !std::isfinite(v.verticalAngle) ||
           !std::isfinite(v.slopeDistance) || v.azimuth < -360.0 || v.azimuth > 720.0 ||
           v.slopeDistance < 0.0 || v.verticalAngle <= -90.0 || v.verticalAngle >= 90.0;
}

// One turn either way is enough within -360 .. 720. A sum just below 0 comes back
// as exactly 360, which is north as entry stores it.
double wrapAzimuth(double a) {
    if (a >= 360.0)
        a -= 360.0;
    else if (a < 0.0)
        a += 360.0;
    // Catches a first wrap that lands on 360 and stores it as 0: 720 becomes 360 and then 0, while
    // 370 gives 10 and -30 gives 330.
    if (a >= 360.0) a -= 360.0;
    return a;
}

}  // namespace

AmountField nextAmountField(AmountField field) {
    switch (field) {
        case AmountField::Azimuth:
            return AmountField::VerticalAngle;
        case AmountField::VerticalAngle:
            return AmountField::SlopeDistance;
        case AmountField::SlopeDistance:
            return AmountField::Azimuth;
    }
    return AmountField::Azimuth;
}

int decimalsOfAmount(AmountField field) { return field == AmountField::SlopeDistance ? 2 : 1; }

// Any field other than vertical angle or slope distance, including an out-of-enum value, selects
// the azimuth.
double& IncreaseDecreaseAmounts::operator[](AmountField field) {
    switch (field) {
        case AmountField::VerticalAngle:
            return verticalAngle;
        case AmountField::SlopeDistance:
            return slopeDistance;
        case AmountField::Azimuth:
            break;
    }
    return azimuth;
}

double IncreaseDecreaseAmounts::operator[](AmountField field) const {
    return const_cast<IncreaseDecreaseAmounts&>(*this)[field];
}

std::array<std::string, 3> openAmountTexts(IncreaseDecreaseAmounts& remembered) {
    std::array<std::string, 3> texts = {formatFixed(remembered.azimuth, 1),
                                        formatFixed(remembered.verticalAngle, 1),
                                        formatFixed(remembered.slopeDistance, 2)};
    // Zeroed after formatting, so the boxes still show the old amounts, while a box that is never
    // validly checked falls back to 0.
    remembered = {};
    return texts;
}

AmountCheck checkAmountText(IncreaseDecreaseAmounts& remembered, AmountField field,
                            std::string_view typed) {
    const std::string ascii = asciiFromFullWidth(typed);
    const std::string_view text = ascii;
    const int decimals = decimalsOfAmount(field);
    // Reading, formatting and reading again rounds to the box's decimals before the bound test: a
    // slope of 12.357 becomes 12.36, and an azimuth of 359.96 becomes 360.0, which fails the
    // strict bound.
    const double value = readLeadingNumber(formatFixed(readLeadingNumber(text), decimals));
    const double bound = amountBound(field);
    if (!tooLargeToRead(text) && value > -bound && value < bound) {
        remembered[field] = value;
        return {true, formatFixed(value, decimals)};
    }
    // An invalid amount leaves the remembered one unchanged and shows it again.
    return {false, formatFixed(remembered[field], decimals)};
}

IncreaseDecreaseAmounts amountsFromTexts(std::string_view azimuth, std::string_view verticalAngle,
                                         std::string_view slopeDistance) {
    // No bound check here; the range prompt judges the resulting sums instead.
    return {readTypedNumber(azimuth), readTypedNumber(verticalAngle),
            readTypedNumber(slopeDistance)};
}

std::optional<Prompt> increaseDecreasePrompt(const SurveySheet& sheet,
                                             const GridSelection& selection,
                                             const IncreaseDecreaseAmounts& amounts) {
    const GridSelection sel = clampedSelection(sheet, selection);
    for (int k = sel.topLine(); k <= sel.bottomLine(); ++k) {
        // One failing line refuses the whole selection.
        if (outOfRange(sums(sheet.rows[static_cast<std::size_t>(k)], amounts)))
            return Prompt{PromptKind::Refusal, kAmountRangeText, kAmountRangeCaption};
    }
    return std::nullopt;
}

std::optional<EditOutcome> applyIncreaseDecrease(SurveySheet& sheet, const GridSelection& selection,
                                                 const IncreaseDecreaseAmounts& amounts) {
    // Same test as the prompt, so a caller that ignores the refusal changes nothing.
    if (increaseDecreasePrompt(sheet, selection, amounts)) return std::nullopt;
    const GridSelection sel = clampedSelection(sheet, selection);
    for (int k = sel.topLine(); k <= sel.bottomLine(); ++k) {
        SurveyRow& r = sheet.rows[static_cast<std::size_t>(k)];
        const NewValues v = sums(r, amounts);
        r.azimuth = wrapAzimuth(v.azimuth);
        r.slopeDistance = v.slopeDistance;
        r.verticalAngle = v.verticalAngle;
    }
    return outcomeAt(sheet, sel, Redraw::OnFocus);
}

}  // namespace kestrova
