/*
 * Checks FieldReader, which splits text into fields that carry a kind, text, number, line and
 * position. A table of layouts drives one parameterized test. For each expected field it calls
 * next() and compares every part. It then expects one more call to fail with TooFewFields at the
 * place where reading stopped. Separate tests cover nextOnItsLine(), overflowing numbers, the
 * blankAfter flag, readLine() and the wording of FileError::describe().
 */
#include "core/files/field_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace kestrova {
namespace {

struct Expected {
    FieldKind kind;
    std::string text;
    double number;
    int line;
    int position;
};

// txt and empty store 0.0 as the number, which is never compared, since the test checks number
// only for Number fields.
Expected num(const std::string& text, double value, int line, int position) {
    return {FieldKind::Number, text, value, line, position};
}
Expected txt(const std::string& text, int line, int position) {
    return {FieldKind::Text, text, 0.0, line, position};
}
Expected empty(int line, int position) { return {FieldKind::Empty, "", 0.0, line, position}; }

struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<Expected> fields;
    int endLine;  // where the reader reports that no field is left
    int endPosition;
};

// Failure messages show the case and its input, not the bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name << " " << ::testing::PrintToString(c.input);
}

class FieldReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FieldReaderCases, ReadsFieldsThenReportsTheEnd) {
    const ReaderCase& c = GetParam();
    FieldReader reader(c.input);
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        SCOPED_TRACE("field " + std::to_string(i + 1));
        const Expected& want = c.fields[i];
        auto got = reader.next();
        // ASSERT ends the case at the first missing field, because got.value is empty after a
        // failure; the message shows the reader's own error.
        ASSERT_TRUE(got) << got.error.describe();
        EXPECT_EQ(got.value->kind, want.kind);
        EXPECT_EQ(got.value->text, want.text);
        if (want.kind == FieldKind::Number) {
            EXPECT_EQ(got.value->number, want.number);
        }
        EXPECT_EQ(got.value->line, want.line);
        EXPECT_EQ(got.value->position, want.position);
    }
    auto end = reader.next();
    ASSERT_FALSE(end) << "unexpected field " << end.value->text;
    EXPECT_EQ(end.error.code, FileErrorCode::TooFewFields);
    EXPECT_EQ(end.error.line, c.endLine);
    EXPECT_EQ(end.error.field, c.endPosition);
}

// The cases fix these rules. A quoted field ends at its closing quote, and whatever follows up to
// the next comma or line end is dropped ("a,b"junk gives a,b). An unclosed quote reads to the end.
// \r, \n and \r\n each end a line. A blank or empty line gives one Empty field, but blanks after
// the last line end give none. A blank ends a number but not a text. A field's line is the one it
// starts on.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FieldReaderCases,
    ::testing::Values(
        ReaderCase{
            "ValueList",
            " 3             1            -5             20.46 \r\n",
            {num("3", 3, 1, 1), num("1", 1, 1, 2), num("-5", -5, 1, 3), num("20.46", 20.46, 1, 4)},
            2,
            1},
        ReaderCase{"CommasAndBlanks",
                   "3, 1 ,\t-.25,abc def ,\r\n",
                   {num("3", 3, 1, 1), num("1", 1, 1, 2), num("-.25", -0.25, 1, 3),
                    txt("abc def", 1, 4), empty(1, 5)},
                   2,
                   1},
        ReaderCase{"Quoted",
                   "\"a,b\"junk,\"\"\r\n\"x\r\ny\" 12\n\"open",
                   {txt("a,b", 1, 1), txt("", 1, 2), txt("x\ny", 2, 1), txt("open", 4, 1)},
                   4,
                   2},
        ReaderCase{"EveryLineEnd",
                   "1\r2\n3\r\n\r\n  \n4",
                   {num("1", 1, 1, 1), num("2", 2, 2, 1), num("3", 3, 3, 1), empty(4, 1),
                    empty(5, 1), num("4", 4, 6, 1)},
                   6,
                   2},
        ReaderCase{"NumberThenTextOnOneLine",
                   "12 apples, pears\r\n",
                   {num("12", 12, 1, 1), txt("apples", 1, 2), txt("pears", 1, 3)},
                   2,
                   1},
        ReaderCase{"NumberForms",
                   ".5,-.25,1E-06,1E+16,+5,1.,007,2e3\n",
                   {num(".5", 0.5, 1, 1), num("-.25", -0.25, 1, 2), num("1E-06", 1e-6, 1, 3),
                    num("1E+16", 1e16, 1, 4), num("+5", 5, 1, 5), num("1.", 1, 1, 6),
                    num("007", 7, 1, 7), num("2e3", 2000, 1, 8)},
                   2,
                   1},
        ReaderCase{"NotNumbers",
                   "nan,inf,-inf,Infinity,1E,.,-,12abc,1.2.3,0x10,１２\n",
                   {txt("nan", 1, 1), txt("inf", 1, 2), txt("-inf", 1, 3), txt("Infinity", 1, 4),
                    txt("1E", 1, 5), txt(".", 1, 6), txt("-", 1, 7), txt("12abc", 1, 8),
                    txt("1.2.3", 1, 9), txt("0x10", 1, 10), txt("１２", 1, 11)},
                   2,
                   1},
        ReaderCase{"NothingAtAll", "", {}, 1, 1},
        ReaderCase{"OnlyBlanksAfterTheLastLine", "7\r\n \t ", {num("7", 7, 1, 1)}, 2, 1}),
    testing::CaseName());

// Values written one to a line: a quoted text alone on its line runs to the line's last
// quote, since writers do not escape the quotes inside it; a line that splits plainly
// into fields reads as next() reads it.
TEST(FieldReader, OnItsLineAQuotedTextRunsToTheLastQuoteOfItsLine) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> texts;
    };
    // When the last quote of a line has more than blanks after it (LineEndsWithoutAQuote), or the
    // quote comes after a comma (NotFirstOnItsLine), the text ends at its next quote as with
    // next(), and the rest of that line is dropped.
    const Case cases[] = {
        {"InnerQuotes", "\"Tanaka \"Jr\" Taro\"\r\nnext\r\n", {"Tanaka \"Jr\" Taro", "next"}},
        {"WhollyQuoted", "\"\"森林整備事業\"\"  \r\n\"\"\r\n", {"\"森林整備事業\"", ""}},
        {"OnlyAQuote", "\"\"\"\n\"\"\"\"\n", {"\"", "\"\""}},
        {"QuoteThenComma", "\"x\",5\"\r\n\"say \"hi\", then\"\r\n", {"x\",5", "say \"hi\", then"}},
        {"PlainFieldsOnOneLine", "\"a\",\"b\" , 5 \"c\"\r\n", {"a", "b", "5", "c"}},
        {"NotFirstOnItsLine", "x,\"a \"b\" c\"\r\n", {"x", "a "}},
        {"LineEndsWithoutAQuote", "\"a\"b\" c\r\n7", {"a", "7"}},
        {"AcrossLines", "\"two\r\nlines\"\r\n\"x\"", {"two\nlines", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldReader reader(c.input);
        for (const std::string& want : c.texts) {
            auto got = reader.nextOnItsLine();
            ASSERT_TRUE(got) << got.error.describe();
            EXPECT_EQ(got.value->text, want);
        }
        EXPECT_FALSE(reader.nextOnItsLine());
    }
    // Elsewhere a quoted field still ends at its next quote.
    FieldReader plain("\"Tanaka \"Jr\" Taro\"\r\n");
    // Here next() ends the text at the inner quote before Jr.
    EXPECT_EQ(plain.next().value->text, "Tanaka ");
}

TEST(FieldReader, NumbersTooLargeForADoubleAreInfiniteNotText) {
    // 1E999 overflows a double and 1E-999 underflows it; both stay Number fields, as infinity and
    // 0, instead of falling back to Text.
    FieldReader reader("1E999 -1E999 1E-999");
    auto big = reader.next();
    auto negative = reader.next();
    auto tiny = reader.next();
    ASSERT_TRUE(big && negative && tiny);
    EXPECT_EQ(big.value->kind, FieldKind::Number);
    EXPECT_EQ(big.value->number, std::numeric_limits<double>::infinity());
    EXPECT_EQ(negative.value->number, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(tiny.value->kind, FieldKind::Number);
    EXPECT_EQ(tiny.value->number, 0.0);
}

TEST(FieldReader, TellsANumberWrittenAsANumberFromABareOne) {
    // Numbers are written with a blank after them; texts that look like numbers are not.
    FieldReader reader(" 2 \r\n2\r\n-5 \r\n10.00\r\n3,");
    // One flag for each field in order: true only when a blank follows the number itself; a line
    // end or comma straight after it leaves the flag false.
    for (bool want : {true, false, true, false, false}) {
        auto field = reader.next();
        ASSERT_TRUE(field);
        SCOPED_TRACE(field.value->text);
        EXPECT_EQ(field.value->kind, FieldKind::Number);
        EXPECT_EQ(field.value->blankAfter, want);
    }
}

TEST(FieldReader, ReadLineTakesTheWholeLineAsItStands) {
    FieldReader reader(" 3 \r\n/home/user/北,区画.kes\r\n\r\n a \"b\", c \nlast");
    auto count = reader.next();
    ASSERT_TRUE(count);
    EXPECT_EQ(count.value->number, 3);

    struct Line {
        FieldKind kind;
        const char* text;
        int line;
    };
    for (const Line& want :
         {Line{FieldKind::Text, "/home/user/北,区画.kes", 2}, Line{FieldKind::Empty, "", 3},
          Line{FieldKind::Text, " a \"b\", c ", 4}, Line{FieldKind::Text, "last", 5}}) {
        SCOPED_TRACE(want.text);
        auto got = reader.readLine();
        ASSERT_TRUE(got);
        EXPECT_EQ(got.value->kind, want.kind);
        EXPECT_EQ(got.value->text, want.text);
        EXPECT_EQ(got.value->line, want.line);
    }
    // Past the last line readLine() fails with the same TooFewFields code that next() gives.
    auto end = reader.readLine();
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error.code, FileErrorCode::TooFewFields);
}

TEST(FileError, DescribesWhereAndWhat) {
    EXPECT_EQ((FileError{FileErrorCode::BadValue, 3, 2}.describe()),
              "line 3, field 2: not a number, or out of range");
    EXPECT_EQ((FileError{FileErrorCode::TooManyLegs, 1, 1}.describe()),
              "line 1, field 1: more than 500 legs");
    EXPECT_EQ((FileError{FileErrorCode::BadEncoding, 4, 0}.describe()),
              "line 4: not Shift_JIS (CP932) text");
    EXPECT_EQ((FileError{FileErrorCode::CannotOpen, 0, 0}.describe()), "cannot open the file");
}

}  // namespace
}  // namespace kestrova
