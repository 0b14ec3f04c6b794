// The command-line tool as a user runs it: output, exit status, error line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/desktop/version_strip.h"
#include "core/files/atomic_file.h"
#include "core/files/survey_files.h"

namespace {

// What shell() hands back: status is the tool's exit code, or -1 when popen failed or the child
// did not exit normally; out is everything it printed.
struct CliRun {
    int status;
    std::string out;
};

// A shell command's standard output and exit status (-1 when it did not run or exit).
CliRun shell(const std::string& cmd) {
    // Starting at -1 with no output means a failed popen returns a result that any status
    // assertion rejects.
    CliRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // Reads in 4096-byte chunks until fread returns 0, appending each chunk's exact byte count, so
    // multibyte text and a full JSON line come back whole.
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // pclose returns a wait status, not an exit code; WIFEXITED is false when the child died on a
    // signal, and then the status stays -1.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// `environment` goes before the command, as "NAME=value".
CliRun run(const std::string& args, const std::string& environment = "") {
    // The tool's standard error is merged into its standard output (2>&1), so `out` holds messages
    // and results in the order printed. Assignments in `environment` apply to this one command
    // only; an empty one just leaves a leading space, which the shell ignores.
    return shell(environment + " " + std::string(KESTROVA_CLI) + " " + args + " 2>&1");
}

// KESTROVA_TEST_DATA and KESTROVA_CLI come from the build as macros; tests join kData with paths
// such as "/survey/square.kes".
const std::string kData = KESTROVA_TEST_DATA;

// Each fragment must appear somewhere in the JSON. The points run from k 1 to k 5, one per row of
// rowCount 5, which is why k 6 must be absent.
TEST(Cli, ComputeJsonOfTheSquare) {
    CliRun r = run("compute " + kData + "/survey/square.kes --json");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* part :
         {"\"rowCount\":5", "\"computed\":true", "\"precision\":300", "\"area\":10000",
          "\"areaText\":\"1.0000\"", "\"precisionText\":\"1/ 300\"", "\"closureYText\":\"0.000\"",
          "{\"k\":1,\"horizontalDistance\":100,", "\"pictureY\":6710", "{\"k\":5,"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    // Checks that the point list stops at rowCount and has no extra entry.
    EXPECT_EQ(r.out.find("{\"k\":6,"), std::string::npos);
}

// The whole output is compared: a sheet never computed prints only its row count and
// computed:false, and no points or totals.
TEST(Cli, UncomputedSheetPrintsNoPoints) {
    CliRun r = run("compute " + kData + "/survey/blank.kes --json");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"rowCount\":1,\"computed\":false}\n");
}

// A square closing to about 1/650: good under 1/300, short of an office's 1/1000.
TEST(Cli, ComputeAndStatsJudgeByTheProgramsClosureLimit) {
    // Worked number: taking the slope distances as horizontal, the 90° leg runs 32.6 m against
    // 32.4 m back on the 270° leg. That leaves 0.2 m of misclosure on a 129.8 m perimeter, 1/649.
    kestrova::SurveySheet sheet = kestrova::makeStartSheet();
    const double legs[][2] = {{0, 32.4}, {90, 32.6}, {180, 32.4}, {270, 32.4}};
    // Rows 1 to 4 hold the legs and row 0 stays as the start sheet made it, so rowCount 5 counts
    // row 0 plus four legs.
    for (int k = 1; k <= 4; ++k) {
        sheet.rows[k].azimuth = legs[k - 1][0];
        sheet.rows[k].slopeDistance = legs[k - 1][1];
    }
    sheet.rowCount = 5;
    // The pid in the folder name keeps parallel runs of this test binary from sharing one
    // closure.ini.
    const std::string home =
        ::testing::TempDir() + "kestrova_cli_limit_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(home);
    const std::string path = home + "plot.kes";
    ASSERT_TRUE(kestrova::writeSurveyFile(path, sheet));
    // KESTROVA_HOME makes this folder the program folder, the place the tool reads closure.ini
    // from.
    const std::string env = "KESTROVA_HOME=" + home;
    // Written in binary mode so the CRLF endings reach the tool byte for byte.
    auto writeLimit = [&](const std::string& bytes) {
        std::ofstream(home + "closure.ini", std::ios::binary) << bytes;
    };

    struct Case {
        const char* file;  // nullptr: no closure.ini
        bool low;
        bool warned;
    };
    // No file and "300" both leave the limit at 1/300, so 1/649 passes. "1000" makes 1/649 fall
    // short and mark the table "(low)". Text that is no number leaves 1/300 in force but warns on
    // a line naming closure.ini.
    const Case cases[] = {{nullptr, false, false},
                          {"300\r\n", false, false},
                          {"1000\r\n", true, false},
                          {"no limit\r\n", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // The folder persists across cases, so each case must rewrite the file or delete it.
        if (c.file)
            writeLimit(c.file);
        else
            std::filesystem::remove(home + "closure.ini");
        const CliRun table = run("compute " + path, env);
        ASSERT_EQ(table.status, 0) << table.out;
        // "(low)" appears in the table exactly when the closure misses the limit in force.
        EXPECT_EQ(table.out.find("(low)") != std::string::npos, c.low) << table.out;
        EXPECT_EQ(table.out.find("closure.ini: no closure limit") != std::string::npos, c.warned)
            << table.out;
        const CliRun json = run("compute " + path + " --json", env);
        // The JSON shows the same verdict: a closure under the limit brings a non-empty blunders
        // list, and a passing one prints "blunders":[].
        EXPECT_EQ(json.out.find("\"blunders\":[]") == std::string::npos, c.low) << json.out;
        const CliRun stats = run("stats " + path, env);
        // stats prints a blunder-candidate row only when the closure is low.
        EXPECT_EQ(stats.out.find("誤りの候補 1") != std::string::npos, c.low) << stats.out;
    }
    // With no program folder at all: 1/300, and no folder made for it.
    const std::string none = home + "none/";
    // Points KESTROVA_HOME at a folder that does not exist; the default 1/300 must apply and the
    // tool must not create the folder.
    const CliRun bare = run("compute " + path, "KESTROVA_HOME=" + none);
    EXPECT_EQ(bare.out.find("(low)"), std::string::npos) << bare.out;
    EXPECT_FALSE(std::filesystem::exists(none));
    std::filesystem::remove_all(home);
}

// stats --json keys each value by the label stats prints for it, and gives the values as strings
// in their printed form.
TEST(Cli, StatsUseTheirLabelsAsKeys) {
    CliRun r = run("stats " + kData + "/survey/square.kes --json");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"測点数\":\"4\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"面積 (ha)\":\"1.000000\""), std::string::npos) << r.out;
}

// The square with 23.40 typed for 32.40 on its second leg.
TEST(Cli, ComputeAndStatsNameTheLegThatSpoilsTheClosure) {
    kestrova::SurveySheet sheet = kestrova::makeStartSheet();
    // Leg 2, the eastward one, is typed 9 m short, so the plot fails to close by that much, far
    // beyond any limit.
    const double legs[][2] = {{0, 32.4}, {90, 23.4}, {180, 32.4}, {270, 32.4}};
    for (int k = 1; k <= 4; ++k) {
        sheet.rows[k].azimuth = legs[k - 1][0];
        sheet.rows[k].slopeDistance = legs[k - 1][1];
    }
    sheet.rowCount = 5;
    // A pid-named file beside the other temporary files, removed at the end of the test.
    const std::string path = ::testing::TempDir() + "slip-" + std::to_string(getpid()) + ".kes";
    ASSERT_TRUE(kestrova::writeSurveyFile(path, sheet));

    CliRun r = run("compute " + path + " --json");
    ASSERT_EQ(r.status, 0) << r.out;
    // The finder names leg 2's slope distance. The typed and corrected values are printed in full
    // double precision: 23.4 and 32.4 have no exact binary form, hence the 9s. Correcting the leg
    // lifts the precision to 300, the same figure the exactly closing square shows.
    EXPECT_NE(r.out.find("\"blunderNotOnOneLeg\":false,\"blunders\":[{\"leg\":2,"
                         "\"field\":\"slopeDistance\",\"typed\":23.399999999999999,"
                         "\"corrected\":32.399999999999999,"
                         "\"precisionAfter\":300,"),
              std::string::npos)
        << r.out;
    // Reading 32.40 as 23.40 swaps two digits, and the report classes that as a typical digitSwap
    // slip.
    EXPECT_NE(r.out.find("\"typicalSlip\":true,\"slip\":\"digitSwap\""), std::string::npos);

    CliRun stats = run("stats " + path);
    ASSERT_EQ(stats.status, 0) << stats.out;
    // stats gives the candidate as one row: its label, a tab, then a sentence naming the leg, the
    // field and both values to two decimals.
    EXPECT_NE(stats.out.find("誤りの候補 1\t測線 2 の斜距離 23.40 m を 32.40 m にすると"),
              std::string::npos)
        << stats.out;

    // A plot that closes has an empty list, and stats no row of it.
    CliRun square = run("compute " + kData + "/survey/square.kes --json");
    // The square closes exactly, so its JSON list is empty and stats prints no candidate row.
    EXPECT_NE(square.out.find("\"blunders\":[]"), std::string::npos) << square.out;
    EXPECT_EQ(run("stats " + kData + "/survey/square.kes").out.find("誤りの候補"),
              std::string::npos);
    std::filesystem::remove(path);
}

TEST(Cli, SheetOfASheetSetAndTextExport) {
    // Sheet 11 is out of range for a sheet set; exit status 1 is the usage error that
    // BadSheetNumbersSayWhatIsWrong spells out.
    CliRun r = run("compute " + kData + "/survey/sheets.kws --sheet 11");
    EXPECT_EQ(r.status, 1);
    std::string out = ::testing::TempDir() + "cli_export.txt";
    CliRun e = run("export-text " + kData + "/survey/square.kes " + out);
    ASSERT_EQ(e.status, 0) << e.out;
    // readWholeFile yields an optional; an empty one here means export-text wrote nothing.
    auto bytes = kestrova::readWholeFile(out);
    ASSERT_TRUE(bytes);
    // The text export separates fields with " , " and ends lines with CRLF.
    EXPECT_NE(bytes->find(" 90 , 0 , 100 \r\n"), std::string::npos);
    std::remove(out.c_str());
}

TEST(Cli, UnreadableFilesGiveOneLineAndStatus2) {
    // An over-long leg count, a cut-short file and a missing path must each give exactly one
    // newline in the merged output, status 2, and no JSON brace.
    for (const char* file : {"/survey/legs501.kes", "/survey/truncated.kes", "/nope.kes"}) {
        SCOPED_TRACE(file);
        CliRun r = run("compute " + kData + file + " --json");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.find('{'), std::string::npos);
    }
}

// Not a file, or far too large for one: refused by name and reason, at once.
TEST(Cli, DevicesAndHugeFilesAreRefusedAtOnce) {
    const std::string huge = ::testing::TempDir() + "cli_huge.kes";
    { std::ofstream create(huge, std::ios::binary); }
    // Extends the empty file to 2^34 bytes, 16 GiB, as a sparse file that takes almost no disk but
    // is far past the 16 MB cap.
    ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 34), 0);
    const std::string out = ::testing::TempDir() + "cli_never_written.txt";
    struct Case {
        std::string args;
        std::string line;  // the whole output
    };
    // Whole outputs are compared: program name, the path as given, then the reason. The data
    // folder itself is refused as not a regular file, like the devices.
    const Case cases[] = {
        {"compute /dev/zero", "kestrova-cli: /dev/zero: not a regular file\n"},
        {"stats /dev/urandom --json", "kestrova-cli: /dev/urandom: not a regular file\n"},
        {"export-text /dev/zero " + out, "kestrova-cli: /dev/zero: not a regular file\n"},
        {"compute " + kData, "kestrova-cli: " + kData + ": not a regular file\n"},
        {"compute " + huge,
         "kestrova-cli: " + huge + ": too large (over 16 MB) for a Kestrova file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, c.line);
    }
    // export-text is refused before it creates its output, so no file appears.
    EXPECT_FALSE(std::filesystem::exists(out));
    std::filesystem::remove(huge);
}

TEST(Cli, BadSheetNumbersSayWhatIsWrong) {
    struct Case {
        const char* args;
        const char* line;
    };
    // The whole output is compared. The quoted empty argument leaves two spaces before "is". A
    // missing value gets its own wording, not the range message.
    const Case cases[] = {
        {"--sheet 0", "kestrova-cli: --sheet: 0 is not a sheet number (1-10)\n"},
        {"--sheet 11", "kestrova-cli: --sheet: 11 is not a sheet number (1-10)\n"},
        {"--sheet -1", "kestrova-cli: --sheet: -1 is not a sheet number (1-10)\n"},
        {"--sheet abc", "kestrova-cli: --sheet: abc is not a sheet number (1-10)\n"},
        {"--sheet 2.5", "kestrova-cli: --sheet: 2.5 is not a sheet number (1-10)\n"},
        {"--sheet 3x", "kestrova-cli: --sheet: 3x is not a sheet number (1-10)\n"},
        {"--sheet ''", "kestrova-cli: --sheet:  is not a sheet number (1-10)\n"},
        {"--sheet", "kestrova-cli: --sheet needs a sheet number (1-10)\n"},
    };
    // compute and stats must both apply the same range check.
    for (const char* command : {"compute", "stats"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + " " + c.args);
            CliRun r = run(std::string(command) + " " + kData + "/survey/sheets.kws " + c.args);
            EXPECT_EQ(r.status, 1);  // a usage error, as the usage text gives
            EXPECT_EQ(r.out, c.line);
        }
    }
    // The numbers that are sheets still pick them.
    for (const char* n : {"1", "10"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(run("compute " + kData + "/survey/sheets.kws --json --sheet " + n).status, 0);
    }
}

// std::system returns 0 only when pdftotext ran and exited 0, which needs poppler-utils installed.
bool havePoppler() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }

std::string pdfText(const std::string& pdf) {
    // The PDF path is single-quoted for the shell; pdftotext writes the text to standard output
    // ("-") and its warnings are dropped.
    return shell("pdftotext '" + pdf + "' - 2>/dev/null").out;
}

int pdfPages(const std::string& pdf) {
    const std::string info = shell("pdfinfo '" + pdf + "' 2>/dev/null").out;
    auto at = info.find("Pages:");
    // atoi starts just past the 6 characters of "Pages:" and skips the spaces before the number;
    // -1 when pdfinfo printed no such line.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

TEST(CliPdf, OperationMapWithTemplateAndFieldBook) {
    // print-pdf with no arguments shows its usage only in builds that include it, so its name
    // missing from the output means a build without Qt.
    CliRun probe = run("print-pdf");
    if (probe.out.find("print-pdf") == std::string::npos) GTEST_SKIP() << "built without Qt";
    if (!havePoppler()) GTEST_SKIP() << "no poppler-utils";
    // Sheet1 asks for its field book: the page, then one table page.
    auto sheets = kestrova::readSheetSetFile(kData + "/survey/sheets.kws");
    ASSERT_TRUE(sheets);
    (*sheets.value)[0].sys.setNumber(17, 1);
    std::string kws = ::testing::TempDir() + "cli_print.kws";
    ASSERT_TRUE(kestrova::writeSheetSetFile(kws, *sheets.value));
    std::string pdf = ::testing::TempDir() + "cli_print.pdf";
    // print-pdf settles the program folder as the program does; keep it out of $HOME.
    const std::string home = ::testing::TempDir() + "kestrova_cli_print_home/";
    // An explicit template is given, so the run does not depend on what the program folder holds.
    CliRun r =
        run("print-pdf " + kws + " " + pdf + " --template " + kData + "/template/full_500.syk",
            "KESTROVA_HOME=" + home);
    // The home folder is removed before the assertions, so a failing run still leaves nothing in
    // it.
    std::filesystem::remove_all(home);
    ASSERT_EQ(r.status, 0) << r.out;
    // Two pages: the sheet itself and one field-book table page.
    EXPECT_EQ(pdfPages(pdf), 2);
    std::string text = pdfText(pdf);
    EXPECT_NE(text.find("森林所有者"), std::string::npos);
    EXPECT_NE(text.find("1 / 1000"), std::string::npos);
    std::remove(pdf.c_str());
    std::remove(kws.c_str());
}

// With no template asked for, the sheet's own is taken from its template folder, and a
// folder the file names but this machine lacks is the program folder, as on Open.
TEST(CliPdf, SheetTemplateIsFoundInTheProgramFolder) {
    CliRun probe = run("print-pdf");
    if (probe.out.find("print-pdf") == std::string::npos) GTEST_SKIP() << "built without Qt";
    if (!havePoppler()) GTEST_SKIP() << "no poppler-utils";
    const std::string home = ::testing::TempDir() + "kestrova_cli_home/";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    auto square = kestrova::readSurveyFile(kData + "/survey/square.kes");
    ASSERT_TRUE(square);
    // The template folder the file names does not exist here, so the tool has to fall back to
    // KESTROVA_HOME to find the template.
    square.value->sys.setText(43, "/no/such/templates/");
    square.value->sys.setText(35, "");  // the template's own text is the one to find
    ASSERT_TRUE(kestrova::writeSurveyFile(home + "plot.kes", *square.value));
    // The template sits only in the program folder; text from it in the PDF proves it was found
    // there.
    std::filesystem::copy_file(kData + "/template/full_500.syk", home + "基本様式.syk");

    CliRun r = run("print-pdf " + home + "plot.kes " + home + "plot.pdf", "KESTROVA_HOME=" + home);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(pdfText(home + "plot.pdf").find("森林所有者"), std::string::npos);
    std::filesystem::remove_all(home);
}

TEST(CliPdf, BadInputWritesNothing) {
    CliRun probe = run("print-pdf");
    if (probe.out.find("print-pdf") == std::string::npos) GTEST_SKIP() << "built without Qt";
    std::string pdf = ::testing::TempDir() + "cli_bad.pdf";
    // Unreadable input gives status 2 and a bad --paper value gives usage status 1; neither run
    // may leave a PDF behind.
    EXPECT_EQ(run("print-pdf " + kData + "/survey/legs501.kes " + pdf).status, 2);
    EXPECT_EQ(run("print-pdf " + kData + "/survey/square.kes " + pdf + " --paper Q9").status, 1);
    EXPECT_FALSE(kestrova::readWholeFile(pdf).has_value());
}

TEST(CliPdf, SheetOptionAndEndlessTemplateAreRefused) {
    CliRun probe = run("print-pdf");
    if (probe.out.find("print-pdf") == std::string::npos) GTEST_SKIP() << "built without Qt";
    const std::string pdf = ::testing::TempDir() + "cli_refused.pdf";
    const std::string home = ::testing::TempDir() + "kestrova_cli_refused_home/";
    struct Case {
        std::string args;
        int status;
        std::string line;
    };
    // Misused --sheet is a usage error (1), whether the input is a set or a single survey. A
    // device given as template or input is a file error (2).
    const Case cases[] = {
        {"print-pdf " + kData + "/survey/sheets.kws " + pdf + " --sheet 2", 1,
         "kestrova-cli: print-pdf prints every sheet of the file; --sheet does not apply\n"},
        {"print-pdf " + kData + "/survey/square.kes " + pdf + " --sheet 1", 1,
         "kestrova-cli: print-pdf prints every sheet of the file; --sheet does not apply\n"},
        {"print-pdf " + kData + "/survey/square.kes " + pdf + " --template /dev/zero", 2,
         "kestrova-cli: /dev/zero: not a regular file\n"},
        {"print-pdf /dev/zero " + pdf, 2, "kestrova-cli: /dev/zero: not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = run(c.args, "KESTROVA_HOME=" + home);
        EXPECT_EQ(r.status, c.status);
        // Qt may add a line of its own about the session before the message.
        EXPECT_TRUE(r.out.ends_with(c.line)) << r.out;
        EXPECT_EQ(r.out.find("kestrova-cli:"), r.out.rfind("kestrova-cli:")) << r.out;
        // Every refusal must come before the output is created.
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
    std::filesystem::remove_all(home);
}

// An empty folder of the running test's own, ending in "/".
std::string freshFolder(const std::string& name) {
    // Clears anything an earlier run left, so each caller starts from an empty folder.
    const std::string folder = ::testing::TempDir() + "kestrova_cli_" + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted, so comparisons with an expected vector do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

bool builtWithPdf() { return run("print-pdf").out.find("print-pdf") != std::string::npos; }

// The disk under `folder` has `freeBytes` left for kestrova-cli. A sanitized build
// lets the preloaded library come before its runtime.
std::string fullDisk(const std::string& folder, std::size_t freeBytes) {
    // LD_PRELOAD loads the build's full-disk library into kestrova-cli, and the two
    // KESTROVA_FULL_DISK variables tell it which folder to limit and how many bytes are free.
    // $ASAN_OPTIONS expands in the shell, keeping any options already set while turning off the
    // link-order check.
    return "LD_PRELOAD=" + std::string(KESTROVA_FULL_DISK_PRELOAD) +
           " KESTROVA_FULL_DISK=" + folder +
           " KESTROVA_FULL_DISK_FREE=" + std::to_string(freeBytes) +
           " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
}

TEST(CliWrite, AFullDiskFailsWithTheReasonAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        bool pdf;
        const char* output;
        std::string arguments;  // before the output file
        std::string after;      // after it
    };
    // Both writers go through the same replace-on-success path; print-pdf is skipped in builds
    // without it.
    const Case cases[] = {
        {"export-text", false, "plot.txt", "export-text " + kData + "/survey/square.kes", ""},
        {"print-pdf", true, "plot.pdf", "print-pdf " + kData + "/survey/square.kes",
         " --template " + kData + "/template/full_500.syk"},
    };
    const std::string old = "the old file, kept byte for byte\r\n";
    const std::string home = freshFolder("full_home");
    for (const Case& c : cases) {
        if (c.pdf && !builtWithPdf()) continue;
        // No room at all, and room for part of the file.
        for (std::size_t freeBytes : {std::size_t{0}, std::size_t{100}}) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(freeBytes) +
                         " bytes free");
            const std::string folder = freshFolder("full");
            const std::string out = folder + c.output;
            { std::ofstream(out, std::ios::binary) << old; }
            CliRun r = run(c.arguments + " " + out + c.after,
                           "KESTROVA_HOME=" + home + " " + fullDisk(folder, freeBytes));
            EXPECT_EQ(r.status, 2) << r.out;
            // One line of its own (Qt may add its own notes).
            EXPECT_NE(r.out.find("kestrova-cli: " + out + ": No space left on device\n"),
                      std::string::npos)
                << r.out;
            EXPECT_EQ(r.out.find("kestrova-cli:"), r.out.rfind("kestrova-cli:")) << r.out;
            // The old file must survive byte for byte, and the folder must hold only it, with no
            // partial temporary file left.
            EXPECT_EQ(kestrova::readWholeFile(out), old);
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{c.output});

            // With room again the file is replaced whole.
            CliRun again = run(c.arguments + " " + out + c.after, "KESTROVA_HOME=" + home);
            EXPECT_EQ(again.status, 0) << again.out;
            auto bytes = kestrova::readWholeFile(out);
            ASSERT_TRUE(bytes);
            EXPECT_NE(*bytes, old);
            if (c.pdf) {
                EXPECT_TRUE(bytes->starts_with("%PDF"));
                // A complete PDF ends with %%EOF within its last 8 bytes, allowing for a trailing
                // newline.
                EXPECT_NE(bytes->find("%%EOF", bytes->size() - 8), std::string::npos);
            }
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{c.output});
        }
    }
    std::filesystem::remove_all(home);
}

// With no template anywhere the basic one is made in memory: nothing goes to a
// temporary folder, which a killed run would leave behind (here it has no room).
TEST(CliPdf, BasicTemplateNeedsNoTemporaryFolder) {
    if (!builtWithPdf()) GTEST_SKIP() << "built without Qt";
    const std::string home = freshFolder("basic_home");
    const std::string runtime = freshFolder("basic_runtime");
    // Qt takes only a private runtime folder, else makes its own in TMPDIR.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::string scratch = freshFolder("basic_tmp");
    const std::string pdf = freshFolder("basic_out") + "plot.pdf";
    CliRun r = run("print-pdf " + kData + "/survey/square.kes " + pdf,
                   "KESTROVA_HOME=" + home + " XDG_RUNTIME_DIR=" + runtime + " TMPDIR=" + scratch +
                       " " + fullDisk(scratch, 0));
    ASSERT_EQ(r.status, 0) << r.out;
    auto bytes = kestrova::readWholeFile(pdf);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->starts_with("%PDF"));
    if (havePoppler()) {
        EXPECT_EQ(pdfPages(pdf), 1);
    }
    // The temporary folder must stay empty, with not even a created file.
    EXPECT_EQ(namesIn(scratch), std::vector<std::string>{});
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(runtime);
    std::filesystem::remove_all(scratch);
}

// A name holding control characters is written with escapes, so every message is one
// line as before.
TEST(Cli, ControlCharactersInNamesStayOnOneLine) {
    const std::string folder = freshFolder("names");
    struct Case {
        std::string args;  // for the shell: printf makes the control characters
        std::string line;
    };
    const Case cases[] = {
        {"compute \"$(printf '" + folder + "no\\nsuch.kes')\"",
         "kestrova-cli: " + folder + "no\\nsuch.kes: cannot open the file\n"},
        {"stats \"$(printf '" + folder + "a\\tb\\rc\\033[2Jd\\177.kes')\"",
         "kestrova-cli: " + folder + "a\\tb\\rc\\x1b[2Jd\\x7f.kes: cannot open the file\n"},
        {"export-text " + kData + "/survey/square.kes \"$(printf '" + folder +
             "no\\nfolder/\\302\\205森林.txt')\"",
         "kestrova-cli: " + folder + "no\\nfolder/\\u0085森林.txt: No such file or directory\n"},
        {"compute " + kData + "/survey/sheets.kws --sheet \"$(printf '1\\n2')\"",
         "kestrova-cli: --sheet: 1\\n2 is not a sheet number (1-10)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = run(c.args);
        // The cases mix exit statuses; only nonzero is required, and the exact line is compared.
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, c.line);
    }
    std::filesystem::remove_all(folder);
}

// Two runs writing the same output at once, as the same command started twice: each
// has a temporary file of its own, so both succeed, the output is one run's complete
// file and no temporary file stays.
TEST(CliWrite, ConcurrentRunsWritingOneOutput) {
    struct Case {
        const char* name;
        const char* output;
        std::array<std::string, 2> commands;  // before the output file
        int pairs;
    };
    const std::string home = freshFolder("race_home");
    // Number of concurrent pairs per format: 40 for text, 20 for xlsx, and 5 for PDF, or none
    // without Qt.
    const Case cases[] = {
        {"export-text",
         "out.txt",
         {"export-text " + kData + "/survey/square.kes",
          "export-text " + kData + "/survey/plot500.kes"},
         40},
        {"export-xlsx",
         "out.xlsx",
         {"export-xlsx " + kData + "/survey/square.kes",
          "export-xlsx " + kData + "/survey/plot500.kes"},
         20},
        {"print-pdf",
         "out.pdf",
         {"print-pdf " + kData + "/survey/square.kes",
          "print-pdf " + kData + "/survey/plot500.kes"},
         builtWithPdf() ? 5 : 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = freshFolder("race");
        const std::string out = folder + c.output;
        // KESTROVA_HOME goes before the program path so each shell command carries it.
        const std::string cli = "KESTROVA_HOME=" + home + " " + std::string(KESTROVA_CLI) + " ";
        // What each run writes by itself.
        std::array<std::string, 2> alone;
        // Each command run alone gives a reference output; the two must differ, so that a mix of
        // both runs' bytes would show.
        for (std::size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(shell(cli + c.commands[i] + " " + out).status, 0);
            alone[i] = kestrova::readWholeFile(out).value_or("");
        }
        ASSERT_NE(alone[0], alone[1]);
        for (int pair = 0; pair < c.pairs; ++pair) {
            SCOPED_TRACE(pair);
            // Both commands start in background subshells, each echoing its own exit status, and
            // wait holds the shell until both end.
            CliRun r =
                shell("(" + cli + c.commands[0] + " " + out + " 2>&1; echo \"status $?\") & (" +
                      cli + c.commands[1] + " " + out + " 2>&1; echo \"status $?\") & wait");
            // Qt may add notes of its own; the program's lines start with its name.
            EXPECT_EQ(r.out.find("kestrova-cli:"), std::string::npos) << r.out;
            std::size_t succeeded = 0;
            // Counts "status 0" lines; both runs must report success.
            for (auto at = r.out.find("status 0\n"); at != std::string::npos;
                 at = r.out.find("status 0\n", at + 1))
                ++succeeded;
            EXPECT_EQ(succeeded, 2u) << r.out;
            auto bytes = kestrova::readWholeFile(out);
            ASSERT_TRUE(bytes);
            if (c.output == std::string("out.txt")) {
                // The text export must equal one run's complete output, never a mix of the two.
                EXPECT_TRUE(*bytes == alone[0] || *bytes == alone[1]) << *bytes;
            } else if (c.output == std::string("out.xlsx")) {
                // A whole zip ends with its directory's end record.
                EXPECT_TRUE(bytes->starts_with("PK"));
                // "PK\x05\x06" is the zip end-of-central-directory signature, and unzip -tq must
                // find the whole archive valid.
                EXPECT_NE(bytes->rfind("PK\x05\x06"), std::string::npos);
                EXPECT_EQ(shell("unzip -tq '" + out + "' >/dev/null 2>&1; echo $?").out, "0\n");
            } else {
                EXPECT_TRUE(bytes->starts_with("%PDF"));
                EXPECT_NE(bytes->find("%%EOF", bytes->size() - 8), std::string::npos);
            }
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{c.output});
            // Stops after the first failing pair so one fault does not repeat across every pair.
            if (HasFailure()) break;
        }
    }
    std::filesystem::remove_all(home);
}

// Standard output and standard error apart.
struct CliStreams {
    // The tool's exit status, or -1 as in CliRun.
    int status;
    std::string out;
    std::string err;
};

CliStreams runApart(const std::string& args) {
    // Named by the process: ctest runs the cases of this file side by side.
    const std::string errFile =
        ::testing::TempDir() + "kestrova_cli_stderr_" + std::to_string(::getpid()) + ".txt";
    CliRun r = shell(std::string(KESTROVA_CLI) + " " + args + " 2>" + errFile);
    // A missing stderr file turns into text that no expected value matches, so it fails the test
    // rather than passing as empty.
    CliStreams s{r.status, r.out, kestrova::readWholeFile(errFile).value_or("<no stderr file>")};
    std::filesystem::remove(errFile);
    return s;
}

TEST(Cli, HelpAndVersionGoToStandardOutput) {
    const std::string square = kData + "/survey/square.kes";
    struct Case {
        std::string args;
        std::vector<std::string> told;     // each on the page
        std::vector<std::string> notTold;  // options of other commands, and a command's output
        bool pdf = false;                  // print-pdf's own page
    };
    // told lists text each help page must show; notTold lists options of other commands, and on a
    // full command line the output it must not produce.
    const Case cases[] = {
        {"--help",
         {"Usage: kestrova-cli", "compute", "stats", "export-text", "export-xlsx", "--version",
          "FILE is a survey file (.kes) or a sheet-set file (.kws"},
         {"--sheet", "--json"}},
        {"-h", {"Usage: kestrova-cli", "export-xlsx"}, {}},
        {"compute --help",
         {"Usage: kestrova-cli compute", "FILE", "--sheet N", "--json"},
         {"--template", "--paper", "--landscape", "OUT"}},
        {"stats -h", {"Usage: kestrova-cli stats", "--sheet N", "--json"}, {"--template"}},
        {"export-text --help",
         {"Usage: kestrova-cli export-text", "OUT.txt", "--sheet N"},
         {"--json", "--template"}},
        {"export-xlsx --help", {"Usage: kestrova-cli export-xlsx", "OUT.xlsx"}, {"--json"}},
        {"print-pdf --help",
         {"Usage: kestrova-cli print-pdf", "OUT.pdf", "--template", "--paper", "--landscape"},
         {"--sheet", "--json"},
         true},
        // Help asked for with a whole command line gives the help and does nothing else.
        {"compute " + square + " --json --help", {"Usage: kestrova-cli compute"}, {"\"area\""}},
        {"export-text " + square + " " + ::testing::TempDir() + "cli_help_only.txt --help",
         {"Usage: kestrova-cli export-text"},
         {}},
    };
    const bool pdf = builtWithPdf();
    for (const Case& c : cases) {
        if (c.pdf && !pdf) continue;
        SCOPED_TRACE(c.args);
        CliStreams r = runApart(c.args);
        // Help goes to standard output with status 0 and nothing on standard error.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const std::string& part : c.told)
            EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
        for (const std::string& part : c.notTold)
            EXPECT_EQ(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    }
    // Help given on an export-text line must not create that line's output file.
    EXPECT_FALSE(std::filesystem::exists(::testing::TempDir() + "cli_help_only.txt"));
    // The top-level help mentions print-pdf exactly when the build has it.
    EXPECT_EQ(runApart("--help").out.find("print-pdf") != std::string::npos, pdf);

    // The version window's text.
    CliStreams v = runApart("--version");
    EXPECT_EQ(v.status, 0);
    // --version prints the same title string that versionTitle builds from the build's version
    // numbers, plus a newline.
    EXPECT_EQ(v.out, kestrova::versionTitle(KESTROVA_VERSION_MAJOR, KESTROVA_VERSION_MINOR,
                                            KESTROVA_VERSION_PATCH) +
                         "\n");
    EXPECT_EQ(v.err, "");
}

// An option the command does not know, or a value given to a flag, is a usage error:
// the usage text, status 1, and nothing read or written.
TEST(Cli, UnknownOptionsGiveTheUsage) {
    const std::string square = kData + "/survey/square.kes";
    const std::string out = ::testing::TempDir() + "cli_unknown_option.txt";
    // Running with no arguments prints the usage on standard error; that text is the reference
    // every case must match.
    const std::string usage = runApart("").err;
    ASSERT_TRUE(usage.starts_with("usage: kestrova-cli compute FILE")) << usage;
    // An unknown option, one placed before the command, a value attached to a flag, a prefix of a
    // real option and an unknown command each count as usage errors.
    const std::string cases[] = {
        "--bogus",
        "--bogus compute " + square,
        "compute " + square + " --bogus",
        "compute " + square + " -x",
        "compute " + square + " --json=yes",
        "stats " + square + " --sheet 1 --js",
        "compute --bogus " + square,
        "export-text " + square + " " + out + " --bogus",
        "export-text " + square + " " + out + " --landscape=1",
        "print-pdf " + square + " " + out + " --bogus",
        "frobnicate " + square,
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        CliStreams r = runApart(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, usage);
        // No case may create the output file, since the run must stop before doing any work.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
