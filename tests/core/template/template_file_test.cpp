#include "core/template/template_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/files/cp932.h"
#include "core/template/template.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

using Fields = std::array<std::string, kTemplateRecordFields>;

const std::string kFont = "ＭＳ Ｐ明朝";
const Fields kDefaultFields = {"0", kFont, "12", "0", "0", "0", "0", "", "実線"};

using testing::bytesOf;
using testing::tempPath;
using testing::writeBytes;

std::string fixture(const std::string& name) { return testing::dataPath("template/" + name); }

Fields fieldsOf(const TemplateItem& item) {
    Fields f;
    for (int i = 0; i < kTemplateRecordFields; ++i) f[i] = templateField(item, i);
    return f;
}

Template loaded(const std::string& path) {
    auto r = loadTemplate(path);
    EXPECT_TRUE(r) << path << ": " << r.error.describe();
    return r ? *r.value : Template{};
}

std::string saved(const Template& t) {
    const std::string path = tempPath("saved.syk");
    EXPECT_TRUE(saveTemplate(t, path));
    return bytesOf(path);
}

TEST(TemplateFile, ReadsEveryFieldAsTheFileSpellsIt) {
    const Template t = loaded(fixture("full_500.syk"));
    EXPECT_EQ(t.path, fixture("full_500.syk"));

    struct Case {
        int item;
        Fields fields;
    };
    const std::vector<Case> cases = {
        // Number forms lose their blanks; bare text keeps every character.
        {1, {"0", kFont, "12", "1440", "720", "0", "0", "森林所有者", "実線"}},
        {2, {"0", kFont, "10.5", "2000", "1000", "0", "0", "SYS(35)", "実線"}},
        {4, {"0", kFont, "12", "100", "200", "0", "0", "所在,地番", "実線"}},
        // A quote inside a text: the text runs to the line's last quote, and the style
        // is still read from its own line.
        {5, {"0", kFont, "12", "10", "20", "0", "0", "ab\"cd", "実線"}},
        {6, {"0", kFont, "12", "30", "40", "0", "0", "a\"b,c", "実線"}},
        {7, {"1", kFont, "12", "-200", "300", "9000", "300", "", "点線"}},
        {11, {"2", kFont, "12", "5000", "5000", "400", "0", "", "実線（塗）"}},
        {12, {"2", kFont, "12", "5000", "6000", "-50", "0", "", "実線"}},
        {14, {"7", kFont, "12", "100", "100", "0", "0", "種別７", "実線"}},
        {16, {"0", kFont, "", "300", "300", "0", "0", "大きさなし", "実線"}},
        {21, {"0", "ＭＳ ゴシック", "20", "1e3", ".5", "0", "0", "①ｶﾀｶﾅ～－", "実線"}},
        {22, {"0", kFont, "12", "12abc", "", "0", "0", "", "実線"}},
        {23, {"0", kFont, "12", "0", "0", "0", "0", "   前後に空白   ", "実線"}},
        {24, {"0", kFont, "12", "0", "0", "0", "0", "素の文字", "二点鎖線"}},
        {25, kDefaultFields},
        {499, kDefaultFields},
        {500, {"0", kFont, "12", "9999", "9999", "0", "0", "最後の項目", "実線"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item));
        EXPECT_EQ(fieldsOf(t.item(c.item)), c.fields);
    }
}

TEST(TemplateFile, RoundTripsByteForByte) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"full_500.syk", "full_500.syk"},
        {"default_template.syk", "default_template.syk"},
        // An older file comes back with 500 records and the count 500.
        {"old_100.syk", "old_100_saved.syk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Template t = loaded(fixture(c.input));
        EXPECT_EQ(saved(t), bytesOf(fixture(c.expected)));
        // And what was written reads back as the same template.
        const Template again = loaded(tempPath("saved.syk"));
        EXPECT_EQ(again.items, t.items);
    }
}

TEST(TemplateFile, OlderFileFillsOneHundredItems) {
    const Template t = loaded(fixture("old_100.syk"));
    EXPECT_EQ(t.item(1).text, "森林所有者");
    EXPECT_EQ(t.item(100).text, "百番目");
    for (int n = 101; n <= kTemplateItemCount; ++n) ASSERT_TRUE(isDefaultItem(t.item(n))) << n;

    // Any first value but 500 means 100 records; what follows them is not read.
    const std::string body =
        bytesOf(fixture("old_100.syk")).substr(std::string(" 100 \r\n").size());
    for (const std::string count : {"100", " 0 ", "501", "499.9", "abc", "5 0 0", ""}) {
        SCOPED_TRACE("count line '" + count + "'");
        const std::string path = tempPath("count.syk");
        writeBytes(path, count + "\r\n" + body + "trailing\r\njunk\r\n");
        auto r = loadTemplate(path);
        ASSERT_TRUE(r) << r.error.describe();
        EXPECT_EQ(r.value->item(100).text, "百番目");
        EXPECT_TRUE(isDefaultItem(r.value->item(101)));
    }
}

TEST(TemplateFile, CutShortFileGivesNothing) {
    auto r = loadTemplate(fixture("truncated_499.syk"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error.code, FileErrorCode::TooFewFields);
    EXPECT_EQ(r.error.line, 1 + 499 * kTemplateRecordFields + 1);

    // Cut after any whole line of the full file (the count, inside a record, between
    // records, just before the last line): never a partial template.
    const std::string full = bytesOf(fixture("full_500.syk"));
    std::vector<std::size_t> lineEnds;
    for (std::size_t i = full.find("\r\n"); i != std::string::npos; i = full.find("\r\n", i + 2))
        lineEnds.push_back(i + 2);
    ASSERT_EQ(lineEnds.size(), 4501u);
    std::vector<std::size_t> cuts = {0, lineEnds[0], lineEnds[1], lineEnds[4498], lineEnds[4499]};
    for (std::size_t k = 5; k < 4499; k += 97) cuts.push_back(lineEnds[k]);
    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const std::string path = tempPath("cut.syk");
        writeBytes(path, full.substr(0, cut));
        EXPECT_FALSE(loadTemplate(path));
    }
    // The last line without its line end is still a whole record.
    const std::string path = tempPath("no_last_crlf.syk");
    writeBytes(path, full.substr(0, full.size() - 2));
    EXPECT_TRUE(loadTemplate(path));
}

TEST(TemplateFile, ReadErrors) {
    auto missing = loadTemplate(tempPath("none.syk"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error.code, FileErrorCode::CannotOpen);

    auto folder = loadTemplate(::testing::TempDir());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error.code, FileErrorCode::NotARegularFile);

    // A lead byte with no second byte, at the end of line 3.
    std::string bytes = bytesOf(fixture("full_500.syk"));
    const std::size_t line3End = bytes.find("\r\n", bytes.find("\r\n", bytes.find("\r\n") + 2) + 2);
    bytes.insert(line3End, "\x81");
    const std::string bad = tempPath("bad.syk");
    writeBytes(bad, bytes);
    auto undecodable = loadTemplate(bad);
    ASSERT_FALSE(undecodable);
    EXPECT_EQ(undecodable.error.code, FileErrorCode::BadEncoding);
    EXPECT_EQ(undecodable.error.line, 3);

    const std::string empty = tempPath("empty.syk");
    writeBytes(empty, "");
    auto nothing = loadTemplate(empty);
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error.code, FileErrorCode::TooFewFields);
}

TEST(TemplateFile, ReadsOtherLineEndsAndCommaSeparatedFields) {
    // Fields may share a line, separated by commas; LF or CR alone end lines too.
    std::string text = "500\n0,ＭＳ ゴシック, 9 ,1,2,3,4,\"a,b\"\r実線\r\n";
    for (int n = 2; n <= kTemplateItemCount; ++n) text += "0\n\n12\n0\n0\n0\n0\n\"\"\n実線\n";
    const std::string path = tempPath("mixed.syk");
    writeBytes(path, *encodeCp932(text));
    const Template t = loaded(path);
    EXPECT_EQ(fieldsOf(t.item(1)),
              (Fields{"0", "ＭＳ ゴシック", "9", "1", "2", "3", "4", "a,b", "実線"}));
    EXPECT_EQ(fieldsOf(t.item(500)), (Fields{"0", "", "12", "0", "0", "0", "0", "", "実線"}));
}

TEST(TemplateFile, NewTemplateAndDefaultTemplateFiles) {
    // The default template leaves its text lines bare; a saved template quotes them.
    const std::string path = tempPath("基本様式.syk");
    ASSERT_TRUE(writeDefaultTemplate(path));
    const std::string defaultBytes = bytesOf(fixture("default_template.syk"));
    EXPECT_EQ(bytesOf(path), defaultBytes);

    std::string quoted = defaultBytes;
    for (std::size_t i = quoted.find("\r\n\r\n"); i != std::string::npos;
         i = quoted.find("\r\n\r\n", i + 4))
        quoted.replace(i, 4, "\r\n\"\"\r\n");
    EXPECT_EQ(saved(Template{}), quoted);

    const Template t = loaded(path);
    for (const TemplateItem& item : t.items) ASSERT_TRUE(isDefaultItem(item));

    // The one made in memory (for printing with no template folder) is the file's.
    Template readBack = t;
    readBack.path.clear();
    EXPECT_EQ(defaultTemplate(), readBack);
}

TEST(TemplateFile, EditedValuesSurviveSaveAndReload) {
    Template t = loaded(fixture("full_500.syk"));
    // Values the designer may hold that would not read back if written bare: they are
    // quoted, which every reader of the format takes as the text inside.
    TemplateItem& a = t.item(1);
    a.fontName = "Font, Inc";
    a.fontSize = "1,5";
    a.startX = "abc";  // was a number form in the file
    a.startY = "-7";   // still a number: keeps the number form
    a.lineStyle = " 実線";
    TemplateItem& b = t.item(2);
    b.fontName = "\"Quoted";
    b.text = "\"";
    b.endX = "12 pt";
    t.item(300).text = "x\"y\",z";
    const std::string bytes = saved(t);
    const std::string expectedStart = *encodeCp932(
        " 500 \r\n0\r\n\"Font, Inc\"\r\n\"1,5\"\r\nabc\r\n-7 \r\n0\r\n0\r\n\"森林所有者\"\r\n"
        "\" 実線\"\r\n");
    EXPECT_EQ(bytes.substr(0, expectedStart.size()), expectedStart);

    const Template again = loaded(tempPath("saved.syk"));
    for (int n : {1, 2, 300}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(fieldsOf(again.item(n)), fieldsOf(t.item(n)));
    }
    EXPECT_EQ(saved(again), bytes);
}

TEST(TemplateFile, FailedSaveLeavesTheOldFile) {
    const std::string path = tempPath("keep.syk");
    writeBytes(path, bytesOf(fixture("full_500.syk")));
    const std::string before = bytesOf(path);

    Template noCode;
    noCode.item(3).text = "\xF0\x9F\x8C\xB2";  // a tree emoji: no code in the page
    EXPECT_FALSE(saveTemplate(noCode, path));
    Template lineBreak;
    lineBreak.item(3).text = "two\nlines";  // would shift every record after it
    EXPECT_FALSE(saveTemplate(lineBreak, path));
    EXPECT_EQ(bytesOf(path), before);

    EXPECT_FALSE(saveTemplate(Template{}, ::testing::TempDir() + "no/such/folder/t.syk"));
}

TEST(TemplateModel, ResetAndDefaultItems) {
    Template t = loaded(fixture("full_500.syk"));
    resetTemplate(t);
    EXPECT_EQ(t.path, fixture("full_500.syk"));  // left to the caller
    EXPECT_EQ(t.items, Template{}.items);

    TemplateItem item;
    EXPECT_TRUE(isDefaultItem(item));
    item.fileForms[3] = FieldForm::Number;  // how a file spelled it does not count
    EXPECT_TRUE(isDefaultItem(item));
    for (int f = 0; f < kTemplateRecordFields; ++f) {
        TemplateItem changed;
        templateField(changed, f) += "x";
        EXPECT_FALSE(isDefaultItem(changed)) << f;
    }
}

TEST(TemplateModel, PlaceholderLabels) {
    ASSERT_EQ(kPlaceholderLabels.size(), 12u);
    for (const auto& [label, text] : kPlaceholderLabels) {
        EXPECT_EQ(placeholderForLabel(label), text);
        EXPECT_EQ(labelForText(text), label);
        EXPECT_EQ(placeholderForLabel(text), text);
        EXPECT_EQ(labelForText(label), label);
    }
    EXPECT_EQ(placeholderForLabel("[面積]"), "SYS(39)");
    EXPECT_EQ(labelForText("SYS(19)"), "SYS(19)");  // typed, not offered: no label
    EXPECT_EQ(placeholderForLabel("測量者"), "測量者");
    EXPECT_EQ(labelForText(""), "");
}

}  // namespace
}  // namespace kestrova
