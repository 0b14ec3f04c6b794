/*
 * Tests for the code that writes the per-user launcher entry, the MIME package that describes the
 * program's file types, and a desktop shortcut. They check how a program path is quoted and
 * escaped into an Exec line, and that entryProgram reads the same path back out of the written
 * text. They also cover how data directories are taken from a variable, which per-user files are
 * written or removed when a package of the program is installed, and that writing skips unchanged
 * files, gathers failures instead of stopping, and leaves the shortcut executable. Each test that
 * writes files clears its temp path first, so an earlier run leaves nothing behind.
 */
#include "core/desktop/desktop_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::tempPath;
using testing::writeBytes;

// Describes one case: a name for the trace, an input, and the text expected. In the entry-reading
// test the input is a whole entry text and the expected text is the program.
struct ExecCase {
    const char* name;
    const char* path;
    const char* line;  // as the file holds it
};

TEST(DesktopFiles, ExecArgumentQuotesAndEscapes) {
    // The quoting rule these cases show is as follows. A path of ordinary characters stays bare,
    // and so does one whose only special character is %, which is simply doubled. A space, quote,
    // dollar, backtick, backslash, single quote, semicolon, line break, tab or an empty path puts
    // the whole path in double quotes. Inside the quotes, $, " and ` take a backslash that the
    // file's own escaping then doubles, and a line break or tab is written as \n or \t.
    const ExecCase cases[] = {
        // Unquoted, as launchers that split at spaces themselves take quotes literally.
        {"plain", "/usr/bin/kestrova", "/usr/bin/kestrova"},
        {"plain name", "kestrova", "kestrova"},
        {"empty", "", R"("")"},
        {"space", "/opt/my apps/kestrova", R"("/opt/my apps/kestrova")"},
        {"dollar", "/home/a$b/kestrova", R"("/home/a\\$b/kestrova")"},
        {"quote", "/x/\"q\"/kestrova", R"("/x/\\"q\\"/kestrova")"},
        {"backtick", "/x/`id`/kestrova", R"("/x/\\`id\\`/kestrova")"},
        // A literal backslash needs four: one escape for the quoting, doubled by the file.
        {"backslash", "/x\\y/kestrova", R"("/x\\\\y/kestrova")"},
        {"percent", "/x/100%/kestrova", "/x/100%%/kestrova"},
        {"single quote", "/x/it's/kestrova", R"("/x/it's/kestrova")"},
        {"semicolon", "/x/a;b/kestrova", R"("/x/a;b/kestrova")"},
        {"line break", "/x/a\nb", R"("/x/a\nb")"},
        {"tab", "/x/a\tb", R"("/x/a\tb")"},
    };
    for (const ExecCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quoteExecArgument(c.path), c.line);
        // Read back from the entry, the line names the same program.
        if (c.path[0] != '\0') {
            EXPECT_EQ(entryProgram(applicationEntryText(c.path)), c.path);
        }
    }
}

// GLib looks a program up by the Exec line's first argument without undoing `%%`: a
// path with `%` goes to the shell as an argument, where the launcher undoes it.
TEST(DesktopFiles, APathWithPercentIsStartedThroughTheShell) {
    // Only a path containing % gets the sh -c wrapper, which runs "$0" with "$@". The path follows
    // as a separate argument, quoted only when it needs quoting, with % still doubled. Paths
    // without %, even quoted ones, are written as before.
    const ExecCase cases[] = {
        {"plain", "/usr/bin/kestrova", "/usr/bin/kestrova"},
        {"space", "/opt/my apps/kestrova", R"("/opt/my apps/kestrova")"},
        {"percent", "/x/e%f/kestrova", R"(sh -c "exec \\"\\$0\\" \\"\\$@\\"" /x/e%%f/kestrova)"},
        {"percent, space and dollar", "/x/a b$%/kestrova",
         R"(sh -c "exec \\"\\$0\\" \\"\\$@\\"" "/x/a b\\$%%/kestrova")"},
    };
    for (const ExecCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(execProgram(c.path), c.line);
        const std::string entry = applicationEntryText(c.path);
        // The launcher entry's Exec line ends in " %f" for a file argument, while the shortcut's
        // Exec line has nothing after the program. Both must still read back to the same path.
        EXPECT_NE(entry.find("\nExec=" + std::string(c.line) + " %f\n"), std::string::npos);
        EXPECT_EQ(entryProgram(entry), c.path);
        const std::string shortcut = desktopShortcutText(c.path, "/home/u/k/");
        EXPECT_NE(shortcut.find("\nExec=" + std::string(c.line) + "\n"), std::string::npos);
        EXPECT_EQ(entryProgram(shortcut), c.path);
    }
}

TEST(DesktopFiles, EntryProgramReadsTheExecLineOfTheMainGroup) {
    // Here the input is the entry text and the expected text is the program. The key must be
    // exactly Exec and must sit in the [Desktop Entry] group, even when another group comes first.
    // Spaces around '=' and CR LF line ends are accepted, a quoted first argument keeps its inner
    // space, and the arguments after it are dropped.
    const ExecCase cases[] = {
        {"none", "[Desktop Entry]\nName=K\n", ""},
        {"other group only", "[Desktop Action new]\nExec=/x/new\n[Desktop Entry]\nName=K\n", ""},
        {"other group first", "[Desktop Action new]\nExec=/x/new\n[Desktop Entry]\nExec=/x/k\n",
         "/x/k"},
        {"spaces round the sign", "[Desktop Entry]\nExec = /x/k %f\n", "/x/k"},
        {"not the key", "[Desktop Entry]\nExecutable=/x/no\nExec=/x/k\n", "/x/k"},
        {"line ends CR LF", "[Desktop Entry]\r\nExec=kestrova %f\r\n", "kestrova"},
        {"quoted with a space", "[Desktop Entry]\nExec=\"/opt/a b/k\" --x\n", "/opt/a b/k"},
    };
    for (const ExecCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entryProgram(c.path), c.line);
    }
}

TEST(DesktopFiles, DataDirsFollowTheVariable) {
    using Dirs = std::vector<std::string>;
    // An empty variable, or one with no absolute entry, falls back to these two folders. Otherwise
    // empty and relative entries are dropped, and a trailing slash is kept as given.
    const Dirs usual{"/usr/local/share", "/usr/share"};
    EXPECT_EQ(dataDirsFrom(""), usual);
    EXPECT_EQ(dataDirsFrom("relative:"), usual);
    EXPECT_EQ(dataDirsFrom("/a::/b/"), (Dirs{"/a", "/b/"}));
}

TEST(DesktopFiles, PerUserFilesGiveWayToAPackageOfThisProgram) {
    struct Case {
        const char* name;
        bool packaged;
        UserEntry entry;
        bool mimeIsOurs;
        bool write, removeEntry, removeMime;
    };
    // Across these rows, an unpackaged program always writes its per-user files and removes
    // nothing. A packaged program writes nothing. It removes the entry when that entry names this
    // program or is dead, and it removes the MIME package exactly when mimeIsOurs is set.
    const Case cases[] = {
        {"not packaged", false, UserEntry::None, false, true, false, false},
        {"not packaged, dead entry rewritten", false, UserEntry::Missing, true, true, false, false},
        {"not packaged, other program", false, UserEntry::Other, true, true, false, false},
        {"packaged, nothing per user", true, UserEntry::None, false, false, false, false},
        {"packaged, our copies", true, UserEntry::ThisProgram, true, false, true, true},
        {"packaged, dead entry", true, UserEntry::Missing, false, false, true, false},
        {"packaged, another program's entry", true, UserEntry::Other, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserFileTypesPlan plan = planUserFileTypes(c.packaged, c.entry, c.mimeIsOurs);
        EXPECT_EQ(plan.write, c.write);
        EXPECT_EQ(plan.removeEntry, c.removeEntry);
        EXPECT_EQ(plan.removeMimePackage, c.removeMime);
    }
}

TEST(DesktopFiles, EntriesNameTheProgramAndTheTypes) {
    // A path with a space is quoted on the Exec line. Both file types are listed, each followed by
    // a semicolon.
    const std::string entry = applicationEntryText("/opt/a b/kestrova");
    EXPECT_NE(entry.find("\nExec=\"/opt/a b/kestrova\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-kestrova-kes;application/x-kestrova-syk;\n"),
              std::string::npos);
    const std::string mime = mimePackageText();
    for (const char* part : {"type=\"application/x-kestrova-kes\"", "<glob pattern=\"*.kes\"/>",
                             "type=\"application/x-kestrova-syk\"", "<glob pattern=\"*.syk\"/>",
                             "<comment xml:lang=\"ja\">Kestrova\u3000測量データファイル</comment>",
                             "<comment xml:lang=\"ja\">Kestrova\u3000様式ファイル</comment>"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(mime.find(part), std::string::npos);
    }
    const std::string shortcut = desktopShortcutText("/opt/k$/kestrova", "/home/u/k/");
    // A dollar sign in the shortcut's path is written as \\$, the same escaping used on Exec
    // lines. The Path line carries the working folder unchanged.
    EXPECT_NE(shortcut.find("\nExec=\"/opt/k\\\\$/kestrova\"\n"), std::string::npos);
    EXPECT_NE(shortcut.find("\nPath=/home/u/k/\n"), std::string::npos);
}

// The installed files are the ones the program writes for a program found on the PATH.
TEST(DesktopFiles, InstalledFilesMatchTheWrittenOnes) {
    // These are the files shipped in the packaging folder. They must match byte for byte what the
    // program writes for a bare program name, so changing the text functions means regenerating
    // these files.
    const std::string packaging = std::string(KESTROVA_TEST_DATA) + "/../../packaging/";
    EXPECT_EQ(bytesOf(packaging + "kestrova.desktop"), applicationEntryText("kestrova"));
    EXPECT_EQ(bytesOf(packaging + "kestrova.xml"), mimePackageText());
}

TEST(DesktopFiles, RewritesOnlyWhenTheContentChanges) {
    const std::string path = tempPath("entry.desktop");
    fs::remove(path);
    // The file was removed beforehand, so the first call must create it and report a change.
    RewriteResult first = rewriteIfChanged(path, "one\n");
    EXPECT_TRUE(first.write.ok());
    EXPECT_TRUE(first.changed);

    // An old time shows that the unchanged file was left alone.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(path, old);
    RewriteResult same = rewriteIfChanged(path, "one\n");
    EXPECT_TRUE(same.write.ok());
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(fs::last_write_time(path), old);

    RewriteResult other = rewriteIfChanged(path, "two\n");
    EXPECT_TRUE(other.changed);
    EXPECT_EQ(bytesOf(path), "two\n");
}

TEST(DesktopFiles, RegisteringTwiceLeavesTheFilesUntouched) {
    const std::string data = tempPath("data");
    fs::remove_all(data);
    FileTypeRegistration first = registerFileTypes(data, "/opt/k/kestrova");
    EXPECT_TRUE(first.failures.empty());
    EXPECT_TRUE(first.entryChanged);
    EXPECT_TRUE(first.mimeChanged);
    EXPECT_EQ(bytesOf(applicationEntryPath(data)), applicationEntryText("/opt/k/kestrova"));
    EXPECT_EQ(bytesOf(mimePackagePath(data)), mimePackageText());

    // The second registration finds identical bytes in both files, so neither counts as changed
    // and no failure is listed.
    FileTypeRegistration again = registerFileTypes(data, "/opt/k/kestrova");
    EXPECT_TRUE(again.failures.empty());
    EXPECT_FALSE(again.entryChanged);
    EXPECT_FALSE(again.mimeChanged);

    // A moved program repairs its entry; the types stay as they were.
    FileTypeRegistration moved = registerFileTypes(data, "/opt/new/kestrova");
    EXPECT_TRUE(moved.entryChanged);
    EXPECT_FALSE(moved.mimeChanged);
    // Moving the program rewrites the same entry file rather than adding a second one, so the
    // applications folder still holds a single file.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(data + "/applications"), fs::directory_iterator()), 1);
}

TEST(DesktopFiles, FailuresAreCollectedNotFatal) {
    // A file where the folders should be: nothing can be written below it.
    const std::string data = tempPath("blocked");
    fs::remove_all(data);
    // With a plain file standing at the data path, both the entry and the MIME package fail. That
    // gives exactly two failures and no change, and the shortcut below the same path fails too.
    writeBytes(data, "not a folder");
    FileTypeRegistration result = registerFileTypes(data, "/opt/k/kestrova");
    EXPECT_EQ(result.failures.size(), 2u);
    EXPECT_FALSE(result.entryChanged);
    EXPECT_FALSE(result.mimeChanged);
    EXPECT_FALSE(writeDesktopShortcut(data + "/Desktop", "/opt/k/kestrova", "/h/").ok());
}

TEST(DesktopFiles, ShortcutIsReplacedAndExecutable) {
    const std::string desktop = tempPath("Desktop");
    fs::remove_all(desktop);
    ASSERT_TRUE(writeDesktopShortcut(desktop, "/opt/old/kestrova", "/h/").ok());
    // The second write replaces the first, so the folder holds one file with the new text. Its
    // permission bits must be exactly 0755, making it executable.
    ASSERT_TRUE(writeDesktopShortcut(desktop, "/opt/k/kestrova", "/h/").ok());
    const std::string path = desktop + "/Kestrova.desktop";
    EXPECT_EQ(bytesOf(path), desktopShortcutText("/opt/k/kestrova", "/h/"));
    EXPECT_EQ(std::distance(fs::directory_iterator(desktop), fs::directory_iterator()), 1);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

}  // namespace
}  // namespace kestrova
