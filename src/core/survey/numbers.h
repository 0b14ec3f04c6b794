#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// Degrees to radians as the program has always done it: with this π, not M_PI,
// so that figures match surveys computed before.
inline constexpr double kPi = 3.14159265;

// The next whole number at or below x (BASIC's Int), also for negative x.
double basicInt(double x);

// Reads the number at the start of a text: blanks skipped, optional sign, digits,
// optional point and digits, optional exponent. No number (or one too large for a
// double) gives 0.
double readLeadingNumber(std::string_view text);

// Same rule, telling how many characters were taken (0 when there is no number).
double readLeadingNumber(std::string_view text, std::size_t& consumed);

// A typed text with the full-width forms a Japanese input method gives (digits
// "０".."９", "．", "－", "＋" and the ideographic space) turned into their ASCII forms;
// everything else is kept as it is. Text is UTF-8.
std::string asciiFromFullWidth(std::string_view typed);

// readLeadingNumber of what the user typed, full-width forms included.
double readTypedNumber(std::string_view typed);

// Rounds an angle to the half degree: below .25 down, below .75 to .5, else up.
double halfDegree(double a);

// Format pattern "0", "0.0", ... "0.000000": the value to `decimals` places, halves
// away from zero, judged on its 15-significant-digit decimal form (so 0.15 gives 0.2
// as a user expects). Never "-0.000"; never "nan" or "inf" (non-finite shows as 0).
std::string formatFixed(double value, int decimals);

// The BASIC Str form: one blank (the sign place) before a non-negative number,
// at most 15 significant digits, no 0 before the point (.5, -.25), exponent form
// outside 1E-05 .. 1E+15 (" 1E-06", " 1.5E+16").
std::string numberText(double value);

// The form numbers take in files: numberText plus one trailing blank.
std::string fileNumberText(double value);

// numberText for whole numbers held as integers (precision N may exceed 15 digits).
std::string numberText(std::int64_t value);

// "1/" + numberText(N): the precision as the result box shows it.
std::string precisionText(std::int64_t precision);

}  // namespace kestrova
