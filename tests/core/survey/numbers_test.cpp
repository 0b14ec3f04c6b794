/*
 * Tests the helpers that write and read numbers. numberText and fileNumberText give a short text
 * with a sign column, formatFixed gives a fixed count of decimals, and readLeadingNumber and
 * readTypedNumber parse text. halfDegree and basicInt do the rounding. The tests also check that
 * the process locale changes neither writing nor reading, and that numberText output reads back to
 * its value.
 */
#include "core/survey/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace kestrova {
namespace {

TEST(NumberText, BasicStrForms) {
    struct Case {
        double value;
        const char* text;
    };
    // Non-negative values get a leading space and drop the zero before the point, and up to 15
    // significant digits are kept. Values of 1e15 or more, or below 1e-5, switch to E notation
    // with a signed exponent of at least two digits, and -0 writes as " 0".
    const Case cases[] = {
        {3, " 3"},
        {-5, "-5"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {0, " 0"},
        {-0.0, " 0"},
        {255, " 255"},
        {123.5, " 123.5"},
        {20.46, " 20.46"},
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {100000, " 100000"},
        {999999999999999, " 999999999999999"},
        {1e15, " 1E+15"},
        {1.5e16, " 1.5E+16"},
        {-2e20, "-2E+20"},
        {1e-5, " .00001"},
        {1e-6, " 1E-06"},
        {-1.25e-7, "-1.25E-07"},
        {1e-300, " 1E-300"},
        {0.1 + 0.2, " .3"},
        {99.2481203007519, " 99.2481203007519"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberText(c.value), c.text);
        // fileNumberText is the same text plus one trailing space.
        EXPECT_EQ(fileNumberText(c.value), std::string(c.text) + " ");
    }
}

TEST(NumberText, NeverNanOrInf) {
    EXPECT_EQ(numberText(std::numeric_limits<double>::quiet_NaN()), " 0");
    EXPECT_EQ(numberText(std::numeric_limits<double>::infinity()), " 0");
    // NaN and both infinities write as zero, in numberText and in formatFixed alike.
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 3), "0.000");
}

TEST(NumberText, WrittenFormsReadBack) {
    for (double v : {3.0, -5.0, 0.5, -0.25, 1.0 / 3, 1e-6, 1.5e16, 123.456789012345, -1e-300}) {
        SCOPED_TRACE(v);
        double back = readLeadingNumber(numberText(v));
        // The tolerance is relative: 1e-14 of the value's size.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
    }
}

TEST(NumberText, IntegersKeepEveryDigit) {
    EXPECT_EQ(numberText(std::int64_t{300}), " 300");
    EXPECT_EQ(numberText(std::int64_t{-7}), "-7");
    EXPECT_EQ(precisionText(300), "1/ 300");
    // The integer overload prints every digit without E notation, and precisionText puts "1/"
    // before that text.
    EXPECT_EQ(precisionText(12345678901234567), "1/ 12345678901234567");
}

TEST(FormatFixed, PatternsRoundHalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Halves round away from zero even where the double lies just below the half, as 2.675 and
    // 1.005 do. A result that rounds to zero drops its minus sign, so -0.0004 gives "0.000" while
    // -0.0005 gives "-0.001".
    const Case cases[] = {
        {0.9949873, 4, "0.9950"},
        {0, 4, "0.0000"},
        {-0.0004, 3, "0.000"},
        {-0.0005, 3, "-0.001"},
        {0.15, 1, "0.2"},
        {-0.15, 1, "-0.2"},
        {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},
        {360.04, 1, "360.0"},
        {360.06, 1, "360.1"},
        {89.96, 1, "90.0"},
        {-90.04, 1, "-90.0"},
        {9.87, 4, "9.8700"},
        {999.9999, 3, "1000.000"},
        {0.5, 0, "1"},
        {-0.5, 0, "-1"},
        {0.49, 0, "0"},
        {1234567.891, 2, "1234567.89"},
        {1e20, 1, "100000000000000000000.0"},
        {1e-9, 6, "0.000000"},
        {0.0000005, 6, "0.000001"},
        {-1.0, 3, "-1.000"},
        {270.0000000001, 3, "270.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text);
    }
}

TEST(FormatFixed, IgnoresProcessLocale) {
    // Saves the current locale and restores it at the end. The test is skipped if a German locale,
    // which uses a decimal comma, cannot be set.
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(formatFixed(1.5, 2), "1.50");
    EXPECT_EQ(numberText(0.5), " .5");
    EXPECT_DOUBLE_EQ(readLeadingNumber("2.5"), 2.5);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    struct Case {
        const char* text;
        double value;
        std::size_t consumed;
    };
    // consumed counts the characters read, including leading whitespace. A sign, point or exponent
    // with no digits after it is not consumed. 1e999, nan and inf read as 0 with nothing consumed.
    const Case cases[] = {
        {"12pt", 12, 2},   {"", 0, 0},     {"5)", 5, 1},       {"  -3.5abc", -3.5, 6},
        {"+2", 2, 2},      {".5", 0.5, 2}, {"-.25", -0.25, 4}, {"1E-06", 1e-6, 5},
        {"1e3x", 1000, 3}, {"2E", 2, 1},   {"2E+", 2, 1},      {"abc", 0, 0},
        {"-", 0, 0},       {".", 0, 0},    {"1e999", 0, 0},    {"3.", 3, 2},
        {"10.00", 10, 5},  {"\t7", 7, 2},  {"nan", 0, 0},      {"inf", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at 99 makes a call that leaves consumed unset fail the check.
        std::size_t consumed = 99;
        EXPECT_DOUBLE_EQ(readLeadingNumber(c.text, consumed), c.value);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(HalfDegree, RoundsToHalfDegrees) {
    struct Case {
        double in, out;
    };
    // Each case matches basicInt(2x + 0.5) / 2. For example, 10.25 gives basicInt(21) / 2 = 10.5,
    // and -0.3 gives basicInt(-0.1) = -1, then -0.5.
    const Case cases[] = {{10.24, 10}, {10.25, 10.5},   {10.74, 10.5}, {10.75, 11}, {-0.3, -0.5},
                          {-0.1, 0},   {359.74, 359.5}, {359.75, 360}, {0, 0},      {-10.8, -11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(halfDegree(c.in), c.out);
    }
    // basicInt rounds down toward negative infinity, not toward zero.
    EXPECT_DOUBLE_EQ(basicInt(-0.5), -1);
    EXPECT_DOUBLE_EQ(basicInt(2.999), 2);
}

// What a Japanese input method types reads as the number it shows.
TEST(TypedNumber, FullWidthFormsReadAsAscii) {
    struct Case {
        const char* typed;
        const char* ascii;
        double value;
    };
    // Full-width digits, signs, point and the ideographic space become ASCII, while full-width
    // letters and other text stay as they are. The leading number is then read, so "ａ1" gives 0.
    const Case cases[] = {
        {"１２３", "123", 123},
        {"－１２．５", "-12.5", -12.5},
        {"＋０．２５", "+0.25", 0.25},
        {"\xE3\x80\x80４５", " 45", 45},  // ideographic space before the digits
        {"1２.3４", "12.34", 12.34},      // half and full mixed
        {"１e2", "1e2", 100},
        {"ａ１", "ａ1", 0},  // full-width letters stay what they are
        {"９９９", "999", 999},
        {"測量", "測量", 0},
        {"\xEF\xBC", "\xEF\xBC", 0},  // a cut sequence is kept, not read past
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(asciiFromFullWidth(c.typed), c.ascii);
        EXPECT_DOUBLE_EQ(readTypedNumber(c.typed), c.value);
    }
}

}  // namespace
}  // namespace kestrova
