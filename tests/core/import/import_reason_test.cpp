#include "core/import/import_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

ImportProblem problem(int line, ImportErrorCode code, int column = 0, std::string text = "",
                      LegValue value = LegValue::None, std::string expected = "") {
    ImportProblem p;
    p.line = line;
    p.code = code;
    p.column = column;
    p.text = std::move(text);
    p.value = value;
    p.expected = std::move(expected);
    return p;
}

struct ReasonCase {
    ImportProblem problem;
    std::string reason;
};

TEST(ImportReason, EachProblemReadsInJapaneseWithItsLineAndField) {
    using C = ImportErrorCode;
    const ReasonCase cases[] = {
        {problem(3, C::NotANumber, 2, "abc"), "3行目 2列目: 「abc」は数値ではありません"},
        {problem(4, C::OutOfRange, 1, "361", LegValue::Azimuth),
         "4行目 1列目: 「361」は方位角(0～360)の範囲外です"},
        {problem(5, C::OutOfRange, 2, "90", LegValue::VerticalAngle),
         "5行目 2列目: 「90」は高低角(-90以上90未満)の範囲外です"},
        {problem(6, C::OutOfRange, 3, "-1", LegValue::SlopeDistance),
         "6行目 3列目: 「-1」は斜距離(0以上)の範囲外です"},
        {problem(7, C::TooManyValues), "7行目: 数値が3つ(方位角、高低角、斜距離)より多くあります"},
        {problem(8, C::MissingValue, 4, "", LegValue::HorizontalDistance),
         "8行目 4列目: 水平距離(0以上)がありません"},
        {problem(2, C::NoChecksum), "2行目: 末尾にチェックサム(*hh)がありません"},
        {problem(2, C::BadChecksum, 0, "1F", LegValue::None, "2A"),
         "2行目: チェックサム *1F が一致しません(*2A)"},
        {problem(9, C::NotRangefinder, 0, "hello"),
         "9行目: 距離計のデータではありません:「hello」"},
        {problem(1, C::BadUnit, 9, "F", LegValue::DistanceUnit),
         "1行目 9列目: 単位「F」はメートル(M)ではありません"},
        {problem(1, C::NoColumns), "1行目: 方位角と距離の列がわかりません"},
        {problem(1, C::NotText), "1行目: UTF-8 でも Shift_JIS でもない文字があります"},
        // The count has no line: it is about the whole text.
        {problem(0, C::TooManyLegs, 0, "501"),
         "501測点あります。1つのシートには500測点までしか入りません"},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.problem.describe());
        EXPECT_EQ(japaneseReason(c.problem), c.reason);
    }
}

TEST(ImportReason, PastedTextGivesTheReasonOfEachUnreadableLine) {
    const ImportResult r = readPastedLegs("10\t5\t20\nabc\t1\t2\n400 0 5\n");
    ASSERT_EQ(r.problems.size(), 2u);
    EXPECT_EQ(japaneseReason(r.problems[0]), "2行目 1列目: 「abc」は数値ではありません");
    EXPECT_EQ(japaneseReason(r.problems[1]), "3行目 1列目: 「400」は方位角(0～360)の範囲外です");
}

}  // namespace
}  // namespace kestrova
