#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/edit/grid_selection.h"
#include "core/survey/survey_sheet.h"

namespace kestrova {

inline constexpr char kIncreaseDecreaseCaption[] = "数値の増減";
inline constexpr char kAmountRangeCaption[] = "再入力";
inline constexpr char kAmountRangeText[] =
    "増減する値が許容範囲を超えています。再入力してください。";
// The cursor cell after the command: RGB(0, 0, 128) as &H00BBGGRR, white text.
inline constexpr unsigned kIncreaseDecreaseCursorColour = 0x00800000;

// The three boxes of the dialog, in the order Enter walks them.
enum class AmountField { Azimuth, VerticalAngle, SlopeDistance };

AmountField nextAmountField(AmountField field);
// Decimals a box shows: "0.0", "0.0", "0.00".
int decimalsOfAmount(AmountField field);

// The amounts the dialog remembers between uses; New, Open and a sheet switch set
// them back to 0. The window keeps one.
struct IncreaseDecreaseAmounts {
    double azimuth = 0.0;
    double verticalAngle = 0.0;
    double slopeDistance = 0.0;

    double& operator[](AmountField field);
    double operator[](AmountField field) const;
    bool operator==(const IncreaseDecreaseAmounts&) const = default;
};

// Opening the dialog: the boxes' texts (azimuth, vertical angle, slope distance);
// the remembered amounts are then 0 until a box is checked.
std::array<std::string, 3> openAmountTexts(IncreaseDecreaseAmounts& remembered);

struct AmountCheck {
    bool valid = false;  // valid: Enter moves on; invalid: the text is selected, focus stays
    std::string text;    // what the box shows afterwards
};

// A box losing the focus, or Enter in it: the text brought to the box's decimals
// must lie strictly within +-360, +-90 or +-999. A valid amount is remembered and
// shown formatted; an invalid one gives way to the remembered amount.
AmountCheck checkAmountText(IncreaseDecreaseAmounts& remembered, AmountField field,
                            std::string_view text);

// Execute takes the amounts from the boxes as they stand (the last one typed into
// may not have been checked), by the leading-number rule.
IncreaseDecreaseAmounts amountsFromTexts(std::string_view azimuth, std::string_view verticalAngle,
                                         std::string_view slopeDistance);

// The range message when any selected leg would leave its range (azimuth beyond
// -360 .. 720, a negative slope distance, a vertical angle at or beyond +-90, or a
// value too large to hold); none when the amounts can be applied.
std::optional<Prompt> increaseDecreasePrompt(const SurveySheet& sheet,
                                             const GridSelection& selection,
                                             const IncreaseDecreaseAmounts& amounts);

// Adds the amounts to the selected legs, the azimuth brought back into 0 .. 360
// (360 itself stored as 0, as grid entry does). No outcome, and nothing changed,
// when the range message applies. Labels and radial shots stay as they are; the
// window repaints the cursor cell in kIncreaseDecreaseCursorColour and recomputes
// at the entry box's next focus.
std::optional<EditOutcome> applyIncreaseDecrease(SurveySheet& sheet, const GridSelection& selection,
                                                 const IncreaseDecreaseAmounts& amounts);

}  // namespace kestrova
