/*
 * Tests the readers and writers of four settings files in a program folder: system.dll for
 * defaults, system.ini for window placement, closure.ini for a closure limit and kest.ini for the
 * pick list, plus how that folder is chosen from the environment. Each test writes bytes into a
 * fresh TempFolder, calls the code under test, then checks the resulting tables or values and the
 * file bytes left behind. Expected files come from test data through fixture, or from cp932Lines,
 * which encodes lines without using the code under test. The helpers at the top build the
 * reference tables that a fallback to defaults must reproduce.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/files/cp932.h"
#include "core/settings/closure_limit_file.h"
#include "core/settings/defaults_file.h"
#include "core/settings/pick_list_file.h"
#include "core/settings/placement_file.h"
#include "core/settings/program_folder.h"
#include "support/test_files.h"

namespace kestrova {

// Readable failure messages: the kind and the file text of a slot.
void PrintTo(const SysValue& value, std::ostream* os) {
    // The name is picked by the kind's integer value, so it is correct only while the kinds keep
    // the order empty, number, text.
    static const char* const kKinds[] = {"empty", "number", "text"};
    *os << kKinds[static_cast<int>(value.kind())] << " \"" << value.fileText() << "\"";
}

namespace {

namespace fs = std::filesystem;
using testing::writeBytes;

std::string fixture(const std::string& name) {
    auto bytes = readWholeFile(testing::dataPath("settings/" + name));
    // A missing fixture shows up as a failure naming it, and the empty result makes the
    // comparisons fail rather than stop the run.
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or("");
}

std::string fileBytes(const std::string& path) { return readWholeFile(path).value_or("<none>"); }

// UTF-8 lines as a CP932 file with CR LF, made without the code under test.
std::string cp932Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // value() throws on text that CP932 cannot hold, so test lines must be encodable.
    return encodeCp932(text).value();
}

// The first `count` CR LF lines of a file.
std::string firstLines(const std::string& bytes, int count) {
    std::size_t end = 0;
    // Each step moves end past the next CR LF; for "a\r\nb\r\nc\r\n" and count 2, end becomes 6
    // and the first two lines come back with their ends. The bytes must hold at least count CR
    // LFs.
    for (int i = 0; i < count; ++i) end = bytes.find("\r\n", end) + 2;
    return bytes.substr(0, end);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // Searching resumes after the inserted text, so a replacement that contains `from` is never
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/kestrova-settings-XXXXXX";
        // mkdtemp fills in the XXXXXX part of the pattern in place and creates a fresh folder.
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        // On failure the test is already marked failed, and /tmp is used so the object stays
        // usable; the trailing "/" lets file() simply append a name.
        path_ = std::string(made ? made : "/tmp") + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        // Giving the owner full rights back lets remove_all enter a folder that a test made
        // read-only; the error_code overloads keep the destructor from throwing.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    // Copies are deleted so that two objects never remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }  // ends with "/"
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// The table holds only the built-in file defaults, which depend on the folder because folder slots
// default to it.
SysTable fileDefaults(const std::string& folder) {
    SysTable t;
    applyDefaultsFileDefaults(t, folder);
    return t;
}

SysTable sheetDefaults() {
    SysTable t;
    applySheetDefaults(t);
    return t;
}

std::vector<SysTable*> allTables(Workspace& ws) {
    // The working table comes first, then each stored sheet's table.
    std::vector<SysTable*> tables{&ws.working.sys};
    for (SurveySheet& sheet : ws.stored) tables.push_back(&sheet.sys);
    return tables;
}

// Every table holds the built-in program defaults and the sheet defaults.
void expectDefaultsEverywhere(Workspace& ws, const std::string& folder) {
    const SysTable program = fileDefaults(folder);
    const SysTable sheet = sheetDefaults();
    for (SysTable* t : allTables(ws)) {
        // File slots must equal the program defaults and slots 16 to 41 the sheet defaults, so any
        // value a test set beforehand must have been overwritten.
        for (int slot : kDefaultsFileSlots) EXPECT_EQ((*t)[slot], program[slot]) << "slot " << slot;
        for (int slot = 16; slot <= 41; ++slot)
            EXPECT_EQ((*t)[slot], sheet[slot]) << "slot " << slot;
    }
}

// ---------------------------------------------------------------- system.dll

TEST(DefaultsFile, MissingFileIsCreatedWithTheDefaultLines) {
    TempFolder dir;
    Workspace ws;
    // These preset values in a stored and the working table prove that the reader overwrites every
    // table, not just fresh ones.
    ws.stored[3].sys.setText(0, "点線");
    ws.stored[3].sys.setText(35, "山田");
    ws.working.sys.setNumber(19, 500);

    DefaultsReadResult r = readProgramDefaults(ws, dir.path());

    EXPECT_EQ(r.form, DefaultsFileForm::Missing);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(fileBytes(dir.file("system.dll")),
              replaceAll(fixture("created_defaults.dll"), "@PROGRAM_FOLDER@", dir.path()));
    expectDefaultsEverywhere(ws, dir.path());

    // A second start reads what the first one wrote, to the same tables.
    Workspace again;
    DefaultsReadResult second = readProgramDefaults(again, dir.path());
    // What a first start writes is the full 19-line form.
    EXPECT_EQ(second.form, DefaultsFileForm::Lines19);
    EXPECT_TRUE(second.ok());
    expectDefaultsEverywhere(again, dir.path());
}

// A form case lists the input bytes, the expected form, error and line count, and the slot values
// every table should hold afterwards.
struct FormCase {
    const char* name;
    std::string bytes;
    DefaultsFileForm form;
    DefaultsFileError error;
    int lineCount;
    // Expected values; "@" stands for the program folder.
    const char* slot0;
    const char* slot14;
    const char* storedSlot42;
    const char* storedSlot43;
    long long slot44;
    long long slot45;
};

TEST(DefaultsFile, ReadsEachFormOfTheFile) {
    const std::string windows = fixture("windows_defaults.dll");
    const std::string old = fixture("old_defaults.dll");
    const char* kSurvey = "C:\\測量データ\\2024,春\\";
    const char* kTemplates = "D:\\様式\\";
    using F = DefaultsFileForm;
    using E = DefaultsFileError;
    const FormCase cases[] = {
        {"19 lines", windows, F::Lines19, E::None, 19, "一点鎖線", "tuika", kSurvey, kTemplates, 1,
         1},
        {"lines after 19 are never read", windows + "\x81\xFF\r\n", F::Lines19, E::None, 20,
         "一点鎖線", "tuika", kSurvey, kTemplates, 1, 1},
        {"18 lines: live update off", firstLines(windows, 18), F::Lines18, E::None, 18, "一点鎖線",
         "tuika", kSurvey, kTemplates, 1, 0},
        {"17 lines: the missing switches off", firstLines(windows, 17), F::Lines18, E::Incomplete,
         17, "一点鎖線", "tuika", kSurvey, kTemplates, 0, 0},
        {"16 lines: the missing folder is the program folder", firstLines(windows, 16), F::Lines18,
         E::Incomplete, 16, "一点鎖線", "tuika", kSurvey, "@", 0, 0},
        {"15 lines of the current form", firstLines(windows, 15), F::Lines18, E::Incomplete, 15,
         "一点鎖線", "tuika", "@", "@", 0, 0},
        {"no tuika: later lines ignored", old, F::Lines15, E::None, 19, "点線", "", "@", "@", 0, 0},
        {"no tuika, exactly 15 lines", firstLines(old, 15), F::Lines15, E::None, 15, "点線", "",
         "@", "@", 0, 0},
        {"no tuika, a bad byte after line 15 is never read", firstLines(old, 16) + "\x81\r\n",
         F::Lines15, E::None, 17, "点線", "", "@", "@", 0, 0},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        writeBytes(dir.file("system.dll"), c.bytes);
        Workspace ws;
        DefaultsReadResult r = readProgramDefaults(ws, dir.path());
        EXPECT_EQ(r.form, c.form);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.lineCount, c.lineCount);
        // "@" in a case stands for this run's program folder path.
        auto folder = [&](const char* s) { return std::string(s) == "@" ? dir.path() : s; };
        for (SysTable* t : allTables(ws)) {
            EXPECT_EQ(t->text(0), c.slot0);
            EXPECT_EQ(t->text(14), c.slot14);
            EXPECT_EQ(t->integer(44), c.slot44);
            EXPECT_EQ(t->integer(45), c.slot45);
            // Slots 41 and 18 are not carried by the file, so every form leaves the same sheet
            // default values there.
            EXPECT_EQ(t->integer(41), 0);
            EXPECT_EQ(t->text(18), "修正図");
        }
        for (const SurveySheet& s : ws.stored) {
            // Only stored sheets keep the folders as read; the working table is checked separately
            // below.
            EXPECT_EQ(s.sys.text(42), folder(c.storedSlot42));
            EXPECT_EQ(s.sys.text(43), folder(c.storedSlot43));
        }
        // None of these folders exists here, so the working table falls back.
        EXPECT_EQ(ws.working.sys.text(42), dir.path());
        EXPECT_EQ(ws.working.sys.text(43), dir.path());
        // A file that could be read is never rewritten at start-up.
        EXPECT_EQ(fileBytes(dir.file("system.dll")), c.bytes);
    }
}

TEST(DefaultsFile, UnusableFileFallsBackToTheDefaultsAndIsKept) {
    const std::string windows = fixture("windows_defaults.dll");
    struct Case {
        const char* name;
        std::string bytes;
        DefaultsFileError error;
        int lineCount;
        int errorLine;
    };
    // Fewer than 15 lines, including an empty file, is TooFewLines with errorLine 0. A line that
    // does not decode is NotCp932 with its 1-based line number, and lineCount still counts all 19
    // lines.
    const Case cases[] = {
        {"14 lines", firstLines(windows, 14), DefaultsFileError::TooFewLines, 14, 0},
        {"empty file", "", DefaultsFileError::TooFewLines, 0, 0},
        {"a lone lead byte in line 3",
         firstLines(windows, 2) + "\x81\r\n" + windows.substr(firstLines(windows, 3).size()),
         DefaultsFileError::NotCp932, 19, 3},
        {"a bad byte in a folder line",
         firstLines(windows, 16) + "C:\\\xFF\r\n" + windows.substr(firstLines(windows, 17).size()),
         DefaultsFileError::NotCp932, 19, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        writeBytes(dir.file("system.dll"), c.bytes);
        Workspace ws;
        DefaultsReadResult r = readProgramDefaults(ws, dir.path());
        EXPECT_EQ(r.form, DefaultsFileForm::Damaged);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.lineCount, c.lineCount);
        EXPECT_EQ(r.errorLine, c.errorLine);
        expectDefaultsEverywhere(ws, dir.path());
        // A damaged file is left exactly as it was, not replaced by the defaults.
        EXPECT_EQ(fileBytes(dir.file("system.dll")), c.bytes);
    }

    TempFolder dir;
    // A folder named system.dll exists but cannot be read as a file, which is reported as
    // Unreadable.
    fs::create_directory(dir.file("system.dll"));
    Workspace ws;
    DefaultsReadResult r = readProgramDefaults(ws, dir.path());
    EXPECT_EQ(r.form, DefaultsFileForm::Damaged);
    EXPECT_EQ(r.error, DefaultsFileError::Unreadable);
    expectDefaultsEverywhere(ws, dir.path());
}

TEST(DefaultsFile, WindowsFileComesBackByteForByte) {
    TempFolder in;
    TempFolder out;
    writeBytes(in.file("system.dll"), fixture("windows_defaults.dll"));
    SysTable t;
    // Slots 15 and 35 are not in the file, so their preset values must survive loading untouched.
    t.setText(15, "基本様式");
    t.setText(35, "山田");
    DefaultsReadResult r = loadProgramDefaults(t, in.path());
    EXPECT_TRUE(r.ok());

    // Numbers written in the number form are numbers; the bare "9.8700" stays text.
    EXPECT_TRUE(t[3].isNumber());
    EXPECT_EQ(t.integer(3), 16711680);
    EXPECT_TRUE(t[10].isNumber());
    EXPECT_EQ(t[12], SysValue::text("9.8700"));
    EXPECT_EQ(t.text(42), "C:\\測量データ\\2024,春\\");
    // Only the slots the file carries are touched, and folders are not mended here.
    EXPECT_EQ(t.text(15), "基本様式");
    EXPECT_EQ(t.text(35), "山田");

    // The write uses only the table, into a different folder, so a byte-for-byte match proves that
    // nothing is copied from the input file.
    ASSERT_TRUE(writeProgramDefaults(t, out.path()));
    EXPECT_EQ(fileBytes(out.file("system.dll")), fixture("windows_defaults.dll"));
}

TEST(DefaultsFile, WrittenTableReadsBackEqual) {
    TempFolder dir;
    SysTable t = fileDefaults(dir.path());
    t.setNumber(3, 255);
    t.setNumber(9, -1);
    t.setNumber(4, 0);
    // Slots 5 and 45 hold texts that look like numbers, and slot 43 holds a comma and blanks, so
    // the round trip must keep both value kinds and such characters.
    t.setText(5, "3");
    t.setText(6, "IPAPGothic");
    t.setText(43, dir.path() + "様式, 2 /");
    t.setNumber(44, 1);
    t.setText(45, "1");
    ASSERT_TRUE(writeProgramDefaults(t, dir.path()));

    std::string bytes = fileBytes(dir.file("system.dll"));
    // Numbers written from the table get a blank in the sign place and one after: 255 becomes "
    // 255 " and -1 becomes "-1 ".
    EXPECT_NE(bytes.find("\r\n 255 \r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n-1 \r\n"), std::string::npos);

    SysTable back;
    EXPECT_TRUE(loadProgramDefaults(back, dir.path()).ok());
    // SysValue equality includes the kind, so a number that came back as text would fail here.
    for (int slot : kDefaultsFileSlots) EXPECT_EQ(back[slot], t[slot]) << "slot " << slot;
}

// A number keeps its kind whatever its spelling: written with a blank in the sign place
// and one after, it reads back as the same number, not as a text.
TEST(DefaultsFile, NumberSpellingsComeBackAsNumbers) {
    TempFolder in;
    TempFolder out;
    writeBytes(in.file("system.dll"), fixture("number_spelling_kind.dll"));
    SysTable t;
    EXPECT_TRUE(loadProgramDefaults(t, in.path()).ok());
    EXPECT_EQ(t[1], SysValue::numberFromFile(1.5, "+1.5"));
    ASSERT_TRUE(writeProgramDefaults(t, out.path()));
    EXPECT_EQ(fileBytes(out.file("system.dll")), fixture("number_spelling_kind.dll"));

    const struct {
        int slot;
        SysValue value;
        const char* line;
    } cases[] = {
        {1, SysValue::numberFromFile(1.5, "+1.5"), " +1.5 "},
        {12, SysValue::numberFromFile(10, "10.00"), " 10.00 "},
        {13, SysValue::numberFromFile(-1.5, "-1.50"), "-1.50 "},
        {8, SysValue::numberFromFile(8, "08"), " 08 "},
        {5, SysValue::numberFromFile(0.5, ".50"), " .50 "},
    };
    for (const auto& c : cases) t[c.slot] = c.value;
    ASSERT_TRUE(writeProgramDefaults(t, out.path()));
    const std::string bytes = fileBytes(out.file("system.dll"));
    SysTable back;
    EXPECT_TRUE(loadProgramDefaults(back, out.path()).ok());
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        EXPECT_NE(bytes.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos);
        EXPECT_TRUE(back[c.slot].isNumber());
        EXPECT_EQ(back[c.slot], c.value);
    }
    // Writing the table that was read back gives the same bytes, so spellings survive a second
    // round.
    ASSERT_TRUE(writeProgramDefaults(back, out.path()));
    EXPECT_EQ(fileBytes(out.file("system.dll")), bytes);
}

TEST(DefaultsFile, ExistingFolderIsKeptAMissingOneReplacedInTheWorkingTableOnly) {
    TempFolder dir;
    const std::string surveys = dir.path() + "測量/";
    const std::string gone = dir.path() + "gone/";
    fs::create_directory(surveys);
    // A full 19-line file whose slot 42 folder exists and whose slot 43 folder does not; the last
    // line sets slot 45 to 1.
    std::vector<std::string> lines = {
        "実線",  "小丸",  "2",   " 0 ", " 1 ", "1",     "ＭＳ Ｐゴシック",
        "標準",  "8",     " 0 ", " 1 ", " 1 ", "10.00", "10.00",
        "tuika", surveys, gone,  " 0 ", " 1 "};
    writeBytes(dir.file("system.dll"), cp932Lines(lines));
    Workspace ws;
    EXPECT_TRUE(readProgramDefaults(ws, dir.path()).ok());
    EXPECT_EQ(ws.working.sys.text(42), surveys);
    // The missing folder is replaced by the program folder in the working table only; stored
    // sheets keep it as read.
    EXPECT_EQ(ws.working.sys.text(43), dir.path());
    for (const SurveySheet& s : ws.stored) {
        EXPECT_EQ(s.sys.text(42), surveys);
        EXPECT_EQ(s.sys.text(43), gone);
        EXPECT_EQ(s.sys.integer(45), 1);
    }
}

TEST(DefaultsFile, FolderThatCannotHoldTheFileFallsBackToTheDefaults) {
    // A program folder below a plain file cannot be created, whoever runs the test.
    TempFolder dir;
    writeBytes(dir.file("plain"), "x");
    const std::string folder = dir.file("plain") + "/kestrova/";
    Workspace ws;
    // The missing file cannot be created, which gives NotWritten, but every table still gets the
    // defaults.
    DefaultsReadResult r = readProgramDefaults(ws, folder);
    EXPECT_EQ(r.form, DefaultsFileForm::Missing);
    EXPECT_EQ(r.error, DefaultsFileError::NotWritten);
    expectDefaultsEverywhere(ws, folder);
}

TEST(DefaultsFile, ReadOnlyFolderFallsBackToTheDefaults) {
    TempFolder dir;
    // Mode 0555 removes every write bit, so no file can be created in the folder without root's
    // override.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    // Root writes into any folder, so as root the check runs in a child process that
    // has given up root for good; the folder then refuses it like any other user.
    const bool asRoot = access(dir.path().c_str(), W_OK) == 0;
    // When not running as root the check runs in this process with child set to 0, and it returns
    // before the parent part.
    const pid_t child = asRoot ? fork() : 0;
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped before the user, since a process that has given up root can no
        // longer change its group ids.
        if (asRoot && setresgid(65534, 65534, 65534) != 0) _exit(3);
        if (asRoot && setresuid(65534, 65534, 65534) != 0) _exit(3);
        // If the folder is still writable after giving up root, the check would prove nothing, so
        // the child stops with a distinct code.
        if (asRoot && access(dir.path().c_str(), W_OK) == 0) _exit(4);
        Workspace ws;
        DefaultsReadResult r = readProgramDefaults(ws, dir.path());
        EXPECT_EQ(r.form, DefaultsFileForm::Missing);
        EXPECT_EQ(r.error, DefaultsFileError::NotWritten);
        expectDefaultsEverywhere(ws, dir.path());
        // A failed write must not leave even a partial file behind.
        EXPECT_FALSE(fs::exists(dir.file("system.dll")));
        // The child's failures are printed by its own copy of the test; its status
        // carries them to the parent.
        if (asRoot) {
            // _exit skips stdio flushing, so the child's printed failures are flushed first.
            std::fflush(stdout);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        return;
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit codes 3 and 4 are the child's own setup failures, which are told apart from a real test
    // failure (1).
    EXPECT_NE(WEXITSTATUS(status), 3) << "could not give up root";
    EXPECT_NE(WEXITSTATUS(status), 4) << "the folder stays writable without root";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed as an unprivileged user (see above)";
    EXPECT_FALSE(fs::exists(dir.file("system.dll")));
}

TEST(DefaultsFile, UnwritableValueLeavesTheOldFile) {
    TempFolder dir;
    // A valid file is written first so the failed writes below can be checked against its bytes.
    SysTable t = fileDefaults(dir.path());
    ASSERT_TRUE(writeProgramDefaults(t, dir.path()));
    const std::string before = fileBytes(dir.file("system.dll"));
    // A character with no code in the file encoding and, below, a line break inside a folder line
    // both make the write fail.
    t.setText(42, "/home/zoë/surveys/");  // ë has no code in the page
    EXPECT_FALSE(writeProgramDefaults(t, dir.path()));
    t.setText(42, "/tmp/two\nlines/");
    EXPECT_FALSE(writeProgramDefaults(t, dir.path()));
    EXPECT_EQ(fileBytes(dir.file("system.dll")), before);
}

TEST(SettingsFiles, EndlessOrHugeFilesAreLeftUnreadAndKept) {
    // A device in place of a settings file, or a file of gigabytes, must neither be
    // read into memory nor be replaced by the defaults the program writes.
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    // A link to /dev/zero never ends, and a sparse file truncated to 1 << 32 bytes (4294967296)
    // claims gigabytes without using disk space.
    const Case cases[] = {
        {"/dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
        {"a sparse file of 4 GB",
         [](const std::string& path) {
             writeBytes(path, "");
             ASSERT_EQ(truncate(path.c_str(), off_t{1} << 32), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // All three settings files are replaced at once, so each reader meets the same kind of
        // file.
        for (const char* name : {"system.dll", "system.ini", "kest.ini"}) c.make(dir.file(name));
        Workspace ws;
        DefaultsReadResult r = readProgramDefaults(ws, dir.path());
        EXPECT_EQ(r.form, DefaultsFileForm::Damaged);
        EXPECT_EQ(r.error, DefaultsFileError::Unreadable);
        expectDefaultsEverywhere(ws, dir.path());

        // Placement falls back to its defaults, the pick list reads as empty, and
        // ensurePickListFile reports failure for such a file.
        EXPECT_EQ(loadWindowPlacement(dir.path()), defaultWindowPlacement());
        EXPECT_TRUE(readPickList(dir.path()).empty());
        EXPECT_FALSE(ensurePickListFile(dir.path()));
        for (const char* name : {"system.dll", "system.ini", "kest.ini"}) {
            SCOPED_TRACE(name);
            const fs::path path = dir.file(name);
            // Every file is still the link or the full-size sparse file, so no reader replaced it.
            EXPECT_TRUE(fs::is_symlink(path) || fs::file_size(path) == std::uintmax_t{1} << 32);
        }
    }
}

// ---------------------------------------------------------------- system.ini

TEST(PlacementFile, MissingFileIsWrittenAtOnce) {
    TempFolder dir;
    // The missing file gets the defaults: "0" in slots up to 14 and empty text from slot 15 on,
    // and these are written at once.
    WindowPlacement p = loadWindowPlacement(dir.path());
    EXPECT_EQ(p, defaultWindowPlacement());
    EXPECT_EQ(p[0], "0");
    EXPECT_EQ(p[14], "0");
    EXPECT_EQ(p[15], "");
    EXPECT_EQ(fileBytes(dir.file("system.ini")), fixture("created_placement.ini"));
}

TEST(PlacementFile, WindowsFileComesBackByteForByte) {
    TempFolder in;
    TempFolder out;
    writeBytes(in.file("system.ini"), fixture("windows_placement.ini"));
    WindowPlacement p = loadWindowPlacement(in.path());
    EXPECT_EQ(p[0], "2");
    EXPECT_EQ(p[1], "1200");
    EXPECT_EQ(p[4], "10515");
    EXPECT_EQ(p[9], "7000");
    // Slots past the file's lines read as empty text.
    EXPECT_EQ(p[50], "");
    ASSERT_TRUE(saveWindowPlacement(p, out.path()));
    EXPECT_EQ(fileBytes(out.file("system.ini")), fixture("windows_placement.ini"));
}

TEST(PlacementFile, ShortOrDamagedFileTakesDefaultsForTheMissingSlots) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<int, const char*>> expected;
    };
    // Blanks around a value are trimmed, a last line without a line end still counts, and LF ends
    // work too. A line that does not decode takes its slot's default while later lines keep their
    // positions.
    const Case cases[] = {
        {"three lines",
         " 2 \r\n1200\r\n3000\r\n",
         {{0, "2"}, {1, "1200"}, {2, "3000"}, {3, "0"}, {14, "0"}, {15, ""}, {50, ""}}},
        {"no line end after the last line", "2\r\n1200", {{0, "2"}, {1, "1200"}, {2, "0"}}},
        {"a line that is not CP932", "2\r\n\x81\r\n3000\r\n", {{0, "2"}, {1, "0"}, {2, "3000"}}},
        {"LF line ends", "2\n1200\n", {{0, "2"}, {1, "1200"}, {2, "0"}}},
        {"empty file", "", {{0, "0"}, {14, "0"}, {15, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        writeBytes(dir.file("system.ini"), c.bytes);
        WindowPlacement p = loadWindowPlacement(dir.path());
        for (const auto& [slot, text] : c.expected) EXPECT_EQ(p[slot], text) << "slot " << slot;
        // Loading never rewrites a short or damaged placement file.
        EXPECT_EQ(fileBytes(dir.file("system.ini")), c.bytes);
    }
}

// ---------------------------------------------------------------- closure.ini

TEST(ClosureLimitFile, TypedLimits) {
    // A limit is a whole number or "1/N", with blanks allowed around it and after the slash, from
    // 2 to 1000000. A value of 1 or less, a sign, decimals, an exponent, overflow or an empty
    // denominator gives no value.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"500", 500},
        {" 1000 ", 1000},
        {"1/200", 200},
        {"1/ 300", 300},
        {"2", 2},
        {"1000000", 1000000},
        {"1", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"300.5", std::nullopt},
        {"3e2", std::nullopt},
        {"1000001", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1/", std::nullopt},
        {"+300", std::nullopt},
    };
    for (const auto& [text, limit] : cases) EXPECT_EQ(parseClosureLimit(text), limit) << text;
}

TEST(ClosureLimitFile, MissingIs300AndNotWritten) {
    TempFolder dir;
    const ClosureLimitLoad load = loadClosureLimit(dir.path());
    // With no file the limit is 300, not flagged as broken, and no file is created.
    EXPECT_EQ(load.limit, 300);
    EXPECT_FALSE(load.broken);
    EXPECT_FALSE(fs::exists(dir.file("closure.ini")));
}

TEST(ClosureLimitFile, SavedLimitReadsBackAndABrokenFileIs300) {
    TempFolder dir;
    ASSERT_TRUE(saveClosureLimit(500, dir.path()));
    EXPECT_EQ(fileBytes(dir.file("closure.ini")), "500\r\n");
    EXPECT_EQ(loadClosureLimit(dir.path()).limit, 500);
    EXPECT_FALSE(loadClosureLimit(dir.path()).broken);

    // Each of these gives 300 and is flagged as broken while the file is kept; an empty first line
    // makes the file broken even when a later line holds a valid limit.
    for (const char* bytes : {"", "abc\r\n", "1\r\n", "\x81\r\n", "\r\n500\r\n"}) {
        writeBytes(dir.file("closure.ini"), bytes);
        const ClosureLimitLoad load = loadClosureLimit(dir.path());
        EXPECT_EQ(load.limit, 300) << bytes;
        EXPECT_TRUE(load.broken) << bytes;
        EXPECT_EQ(fileBytes(dir.file("closure.ini")), bytes);
    }
    // A lone LF line end and blanks around the number are accepted when reading.
    writeBytes(dir.file("closure.ini"), " 1000 \n");
    EXPECT_EQ(loadClosureLimit(dir.path()).limit, 1000);
}

TEST(ClosureLimitFile, UnwritableFolderKeepsTheOldFile) {
    TempFolder dir;
    writeBytes(dir.file("plain"), "x");
    // The folder below a plain file cannot be created, so the save reports failure.
    EXPECT_FALSE(saveClosureLimit(500, dir.file("plain") + "/kestrova/"));
}

// ---------------------------------------------------------------- kest.ini

TEST(PickListFile, ReadsQuotedEntriesAndWritesThemBack) {
    TempFolder in;
    TempFolder out;
    writeBytes(in.file("kest.ini"), fixture("kest.ini"));
    // The empty entry in the middle is kept as an entry and not dropped.
    const PickList expected = {"R山田　太郎",   "B森林環境保全整備事業", "A東京都千代田区1-2,3",
                               "Jスギ・ヒノキ", "T「高\"木\"」①～",      "",
                               "N高橋 ｶﾀｶﾅ"};
    PickList list = readPickList(in.path());
    EXPECT_EQ(list, expected);

    ASSERT_TRUE(writePickList(list, out.path()));
    EXPECT_EQ(fileBytes(out.file("kest.ini")), fixture("kest.ini"));
    // Saving twice in a row changes nothing.
    ASSERT_TRUE(writePickList(readPickList(out.path()), out.path()));
    EXPECT_EQ(fileBytes(out.file("kest.ini")), fixture("kest.ini"));
}

TEST(PickListFile, LinesAsWrittenByHand) {
    struct Case {
        const char* line;
        const char* entry;
    };
    // Blanks outside quotes are dropped and blanks inside kept, and an unquoted line is taken
    // whole, commas included. An opening quote with no closing one takes the rest of the line,
    // while a pair of quotes, a lone quote and an empty line each give an empty entry.
    const Case cases[] = {
        {"  \"R山田\"  ", "R山田"},
        {"\" R 山田 \"", " R 山田 "},
        {"Rplain, comma", "Rplain, comma"},
        {"\"Ropen quote", "Ropen quote"},
        {"\"\"", ""},
        {"\"", ""},
        {"", ""},
    };
    std::vector<std::string> lines;
    PickList expected;
    for (const Case& c : cases) {
        lines.push_back(c.line);
        expected.push_back(c.entry);
    }
    TempFolder dir;
    writeBytes(dir.file("kest.ini"), cp932Lines(lines));
    EXPECT_EQ(readPickList(dir.path()), expected);
}

TEST(PickListFile, MissingFileIsCreatedEmptyOnlyWhenAsked) {
    TempFolder dir;
    // Reading a missing pick list gives no entries and creates nothing; only ensurePickListFile
    // creates the file, with zero bytes.
    EXPECT_TRUE(readPickList(dir.path()).empty());
    EXPECT_FALSE(fs::exists(dir.file("kest.ini")));
    EXPECT_TRUE(ensurePickListFile(dir.path()));
    EXPECT_EQ(fileBytes(dir.file("kest.ini")), "");

    ASSERT_TRUE(writePickList({"R山田"}, dir.path()));
    // On an existing file ensurePickListFile keeps the entries already there.
    EXPECT_TRUE(ensurePickListFile(dir.path()));
    EXPECT_EQ(readPickList(dir.path()), PickList{"R山田"});

    // Deleting every entry leaves an empty file.
    ASSERT_TRUE(writePickList({}, dir.path()));
    EXPECT_EQ(fileBytes(dir.file("kest.ini")), "");

    TempFolder blocked;
    writeBytes(blocked.file("plain"), "x");
    // A folder path under a plain file cannot hold the file, so ensure reports failure.
    EXPECT_FALSE(ensurePickListFile(blocked.file("plain") + "/"));
}

TEST(PickListFile, KeepsAtMost501Entries) {
    PickList many;
    for (int i = 0; i < 510; ++i) many.push_back("R測量者" + std::to_string(i));
    const PickList first501(many.begin(), many.begin() + 501);

    TempFolder written;
    // Writing 510 entries stores only the first 501, one CR LF line each, and reading a hand-made
    // file of 510 quoted lines also stops at 501.
    ASSERT_TRUE(writePickList(many, written.path()));
    std::string bytes = fileBytes(written.file("kest.ini"));
    std::size_t lineEnds = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at + 2))
        ++lineEnds;
    EXPECT_EQ(lineEnds, 501u);
    EXPECT_EQ(readPickList(written.path()), first501);

    std::vector<std::string> lines;
    for (const std::string& entry : many) lines.push_back("\"" + entry + "\"");
    TempFolder handMade;
    writeBytes(handMade.file("kest.ini"), cp932Lines(lines));
    EXPECT_EQ(readPickList(handMade.path()), first501);
}

TEST(PickListFile, EntryItCannotStoreLeavesTheOldFile) {
    TempFolder dir;
    ASSERT_TRUE(writePickList({"R山田", "B事業"}, dir.path()));
    const std::string before = fileBytes(dir.file("kest.ini"));
    // One entry the file cannot store refuses the whole write, so the earlier file stays byte for
    // byte.
    EXPECT_FALSE(writePickList({"R山田", "Btwo\r\nlines"}, dir.path()));
    EXPECT_FALSE(writePickList({"R山田", "T5€"}, dir.path()));
    EXPECT_EQ(fileBytes(dir.file("kest.ini")), before);
}

// ---------------------------------------------------------------- program folder

class ProgramFolderTest : public ::testing::Test {
protected:
    // The three variables are saved and unset so the host's environment cannot affect the folder
    // choice, and TearDown puts them back as they were.
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // The variables findProgramFolder is shown below to consult, in the order the cases give them
    // priority.
    static constexpr const char* kNames[] = {"KESTROVA_HOME", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
    TempFolder dir_;
};

TEST_F(ProgramFolderTest, ChosenByEnvironmentAndCreated) {
    const std::string root = dir_.path();
    struct Case {
        const char* name;
        const char* kestrovaHome;
        const char* xdgDataHome;
        std::string expected;
    };
    // HOME points inside the temporary root so the last fallback is created there too.
    setenv("HOME", (root + "home").c_str(), 1);
    // KESTROVA_HOME is used as given with a slash added; XDG_DATA_HOME and HOME get "kestrova/"
    // and ".local/share/kestrova/" appended. An empty KESTROVA_HOME counts as unset, and a
    // relative XDG_DATA_HOME is skipped.
    const Case cases[] = {
        {"KESTROVA_HOME first", "own/a/b", "xdg", root + "own/a/b/"},
        {"KESTROVA_HOME ending in a slash", "own2/", nullptr, root + "own2/"},
        {"XDG_DATA_HOME next", nullptr, "xdg", root + "xdg/kestrova/"},
        {"empty KESTROVA_HOME is unset", "", "xdg", root + "xdg/kestrova/"},
        {"HOME last", nullptr, nullptr, root + "home/.local/share/kestrova/"},
        {"relative XDG_DATA_HOME is ignored", nullptr, "relative",
         root + "home/.local/share/kestrova/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Relative names are given relative to the root, absolute otherwise.
        auto set = [&](const char* name, const char* value, bool absolute) {
            if (!value) {
                unsetenv(name);
                return;
            }
            // An empty value stays empty rather than becoming the root, so the empty case really
            // tests an empty variable.
            std::string v = (absolute && *value) ? root + value : value;
            setenv(name, v.c_str(), 1);
        };
        set("KESTROVA_HOME", c.kestrovaHome, true);
        set("XDG_DATA_HOME", c.xdgDataHome,
            std::string(c.name).find("relative") == std::string::npos);
        std::optional<std::string> folder = findProgramFolder();
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(*folder, c.expected);
        // The chosen folder is also created, not just named.
        EXPECT_TRUE(fs::is_directory(*folder));
    }
}

TEST_F(ProgramFolderTest, RelativeKestrovaHomeBecomesAbsolute) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_.path());
    setenv("KESTROVA_HOME", "here", 1);
    std::optional<std::string> folder = findProgramFolder();
    // The working folder is restored before any assertion, so a failed ASSERT cannot leave later
    // tests in the temporary folder.
    fs::current_path(before);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, dir_.path() + "here/");
}

TEST_F(ProgramFolderTest, NoValueWhenTheFolderCannotBeCreated) {
    writeBytes(dir_.file("plain"), "x");
    // Both a folder below a plain file and a path naming the plain file itself give no folder.
    setenv("KESTROVA_HOME", dir_.file("plain/kestrova").c_str(), 1);
    EXPECT_FALSE(findProgramFolder().has_value());
    setenv("KESTROVA_HOME", dir_.file("plain").c_str(), 1);
    EXPECT_FALSE(findProgramFolder().has_value());
}

TEST_F(ProgramFolderTest, ExistingFolderIsNamedButNeverCreated) {
    setenv("KESTROVA_HOME", dir_.file("later").c_str(), 1);
    // existingProgramFolder names the folder only once it exists and never creates it; after
    // findProgramFolder creates it, both agree and end with a slash.
    EXPECT_FALSE(existingProgramFolder().has_value());
    EXPECT_FALSE(fs::exists(dir_.file("later")));
    ASSERT_TRUE(findProgramFolder().has_value());
    EXPECT_EQ(existingProgramFolder(), findProgramFolder());
    EXPECT_EQ(existingProgramFolder(), dir_.file("later") + "/");
}

TEST(WithTrailingSeparator, AppendsOnlyWhenMissing) {
    EXPECT_EQ(withTrailingSeparator("/data"), "/data/");
    EXPECT_EQ(withTrailingSeparator("/data/"), "/data/");
    EXPECT_EQ(withTrailingSeparator("/"), "/");
    // An empty path stays empty instead of becoming the root "/".
    EXPECT_EQ(withTrailingSeparator(""), "");
}

}  // namespace
}  // namespace kestrova
