// The quick ways of reading files must give what the general ones give.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/files/field_reader.h"
#include "core/files/survey_files.h"
#include "core/survey/sys_table.h"

namespace kestrova {
namespace {

// One field as a reader gave it, or (last) where it found none left.
struct Got {
    bool number = false;
    std::uint64_t valueBits = 0;  // bits, so that -0 and 0 differ
    std::string text;             // of the fields next() reads
    int line = 0;
    int position = 0;

    bool operator==(const Got&) const = default;
};

void PrintTo(const Got& g, std::ostream* out) {
    *out << (g.number ? "number " + std::to_string(std::bit_cast<double>(g.valueBits))
                      : "\"" + g.text + "\"")
         << " at " << g.line << ":" << g.position;
}

// Reads one field with next(); false at the end, which is recorded too.
bool readOne(FieldReader& reader, std::vector<Got>& got) {
    auto field = reader.next();
    if (!field) {
        got.push_back({false, 0, "(end)", field.error.line, field.error.field});
        return false;
    }
    const Field& f = *field.value;
    if (f.kind == FieldKind::Number)
        got.push_back({true, std::bit_cast<std::uint64_t>(f.number), "", f.line, f.position});
    else
        got.push_back({false, 0, f.text, f.line, f.position});
    return true;
}

std::vector<Got> readWithNext(const std::string& text) {
    FieldReader reader(text);
    std::vector<Got> got;
    while (readOne(reader, got)) {
    }
    return got;
}

// Plain numbers in runs of up to `run`, whatever stops a run through next().
std::vector<Got> readPlainFirst(const std::string& text, std::size_t run) {
    FieldReader reader(text);
    std::vector<Got> got;
    std::array<PlainNumber, 9> numbers;
    for (;;) {
        const std::size_t read = reader.nextPlainNumbers(std::span(numbers).first(run));
        for (std::size_t i = 0; i < read; ++i) {
            const PlainNumber& n = numbers[i];
            got.push_back({true, std::bit_cast<std::uint64_t>(n.value), "", n.line, n.position});
        }
        if (read < run && !readOne(reader, got)) return got;
    }
}

void expectSameFields(const std::string& text) {
    const std::vector<Got> want = readWithNext(text);
    for (std::size_t run : {1u, 4u, 9u}) {
        SCOPED_TRACE("runs of " + std::to_string(run));
        EXPECT_EQ(readPlainFirst(text, run), want);
    }
}

// Long enough that the numbers before the tail are read sixteen characters at a time,
// and the tail one character at a time.
const std::string kTail = "          0.5 \r\n";

TEST(PlainNumbers, ReadAsNextReadsThem) {
    const std::vector<std::string> cases = {
        // Spellings of numbers.
        " 0             -0            -0.0          .5            -.5           5.",
        " 007           1.            -5.           0.1           20.46         -18.7",
        " 1234567       -123456       12345678      -1234567      -.199999999999999",
        " 123456789012345               1234567890123456                9007199254740993",
        " 999999999999999               .000000000000001              1.00000000000000",
        " 0.1000000000000000055511151231257827             9007199254740993.1",
        // Not plain: exponents, signs, letters, quotes, commas and tabs inside.
        " 1E-06         +5            1e5           -             .             -.",
        " 1.2.3         1-2           --1           1/2           0x10          12abc",
        " \"5\"           nan           -inf          １２          5\"a\"          ５",
        // Separators.
        "1,2 ,3  ,  4,,5, \t6\t7 \t 8",
        "1\r2\n3\r\n\r\n  \n4 \r\n 5 \r\n\r\n",
        "5             \t              6                             7",
        "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
        " 3             1            -5             20.46 \r\n 4 \r\n",
        // The end of the text inside a number, after it, in blanks.
        "1",
        "-2.5",
        "12 ",
        "12 \r\n",
        "",
    };
    for (const std::string& c : cases) {
        for (const std::string& text : {c, c + kTail, c + "\r\n" + kTail, kTail + c}) {
            SCOPED_TRACE("input \"" + text + "\"");
            expectSameFields(text);
        }
    }
}

TEST(PlainNumbers, RandomTextReadsAsNextReadsIt) {
    // Mostly the characters numbers and blanks are made of, some of everything else
    // that ends or spoils a field.
    const std::string alphabet = "     0123456789-.     0123456789-.,\t\r\n\"e+a";
    std::mt19937 random(20240517);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 80);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
        SCOPED_TRACE("input \"" + text + "\"");
        expectSameFields(text);
        if (::testing::Test::HasFailure()) return;
    }
}

// Row records at 14-character places (read sixteen characters at a time) and with commas
// between (read one character at a time) must give the same sheet, or the same error at
// the same place.
TEST(PlainNumbers, RowRecordsReadTheSameInEveryLayout) {
    const std::vector<std::vector<std::string>> legs = {
        {"3", "0", "1", "0", "0", "0", "0", "1", "0"},
        {"3", "1", "2", "12.5", "-3.25", "20.125", "1", "2", "999"},
        {"3", "2", "3", "100", "0", "-.5", "2", "3", "999"},
        {"3", "1", "4", "200", "4", "7.75", "3", "4", "1"},
    };
    struct Spoil {
        std::size_t leg;
        std::size_t value;
        const char* text;
    };
    const std::vector<Spoil> spoils = {
        {0, 0, "3"},    {1, 3, "+12.5"},    {1, 3, "1.25E1"},
        {1, 4, "-0"},   {1, 5, "1E999"},    {2, 3, "abc"},
        {2, 3, "北"},   {2, 5, "12345678"}, {2, 5, "-.199999999999999"},
        {3, 1, "1.5"},  {3, 1, "2.5"},      {3, 1, "-1"},
        {3, 6, "1E10"}, {0, 0, "501"},      {0, 0, "0"},
        {0, 5, ".5"},   {3, 8, "1.2.3"},    {3, 8, "1-2"},
        {2, 4, "0x10"},
    };
    for (const Spoil& spoil : spoils) {
        SCOPED_TRACE(std::string("leg ") + std::to_string(spoil.leg) + " value " +
                     std::to_string(spoil.value) + ": " + spoil.text);
        auto records = legs;
        records[spoil.leg][spoil.value] = spoil.text;
        std::string places;
        std::string commas;
        for (const auto& values : records) {
            std::string line;
            std::string joined;
            for (std::size_t k = 0; k < values.size(); ++k) {
                line.resize(std::max(line.size(), 14 * k), ' ');
                line += (values[k][0] == '-' ? "" : " ") + values[k] + " ";
                joined += (k > 0 ? "," : "") + values[k];
            }
            places += line + "\r\n";
            commas += joined + "\r\n";
        }
        for (int slot = 0; slot < kSysSlotCount; ++slot) {
            places += "\r\n";
            commas += "\r\n";
        }
        auto quick = parseSurveyFile(places);
        auto general = parseSurveyFile(commas);
        ASSERT_EQ(bool(quick), bool(general))
            << quick.error.describe() << " / " << general.error.describe();
        if (quick) {
            EXPECT_TRUE(*quick.value == *general.value);
        } else {
            EXPECT_EQ(quick.error.code, general.error.code);
            EXPECT_EQ(quick.error.line, general.error.line);
            EXPECT_EQ(quick.error.field, general.error.field);
        }
    }
}

TEST(ReadWholeFile, ReadsToTheEndWhateverTheSizeSays) {
    const std::string path = ::testing::TempDir() + "kestrova_read_whole_file.bin";
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 % 256);
        {
            std::ofstream out(path, std::ios::binary);
            out << bytes;
        }
        auto read = readWholeFile(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, bytes);
    }
    std::filesystem::remove(path);

    // Files that report no size still have contents.
    auto status = readWholeFile("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Name:"), std::string::npos);

    // A folder is no file: no value, and nothing thrown.
    EXPECT_FALSE(readWholeFile(::testing::TempDir()));
    EXPECT_EQ(readSheetSetFile(::testing::TempDir()).error.code, FileErrorCode::NotARegularFile);
}

}  // namespace
}  // namespace kestrova
