// The command-line tool as a user runs it: output, exit status, error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "files/atomic_file.h"

namespace {

// Holds the exit code and everything the tool printed, with standard error merged in. Status stays
// -1 when the pipe could not be opened or the process did not exit normally, for example when a
// signal killed it.
struct CliRun {
    int status;
    std::string out;
};

// The argument text is appended to the command unquoted, so callers must pass shell-safe
// arguments. Reading until fread returns 0 collects the whole output before pclose waits for the
// process.
CliRun run(const std::string& args) {
    // Merging "2>&1" puts error lines into out, where the failure test counts them.
    std::string cmd = std::string(KESTROVA_CLI) + " " + args + " 2>&1";
    CliRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

const std::string kData = KESTROVA_TEST_DATA;

TEST(Cli, ComputeJsonOfTheSquare) {
    CliRun r = run("compute " + kData + "/survey/square.kes --json");
    ASSERT_EQ(r.status, 0) << r.out;
    // Each part is searched for as a substring rather than comparing the whole output, so key
    // order and other fields may change freely. Each part pins a key to its exact value text, for
    // example the precision text "1/ 300" with its space.
    for (const char* part :
         {"\"rowCount\":5", "\"computed\":true", "\"precision\":300", "\"area\":10000",
          "\"areaText\":\"1.0000\"", "\"precisionText\":\"1/ 300\"", "\"closureYText\":\"0.000\"",
          "{\"k\":1,\"horizontalDistance\":100,", "\"pictureY\":6710", "{\"k\":5,"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    // The square has five rows, so point k=5 must appear and no k=6 entry may follow it.
    EXPECT_EQ(r.out.find("{\"k\":6,"), std::string::npos);
}

TEST(Cli, UncomputedSheetPrintsNoPoints) {
    CliRun r = run("compute " + kData + "/survey/blank.kes --json");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"rowCount\":1,\"computed\":false}\n");
}

TEST(Cli, StatsUseTheirLabelsAsKeys) {
    CliRun r = run("stats " + kData + "/survey/square.kes --json");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"測点数\":\"4\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"面積 (ha)\":\"1.000000\""), std::string::npos) << r.out;
}

TEST(Cli, SheetOfASheetSetAndTextExport) {
    CliRun r = run("compute " + kData + "/survey/sheets.kws --sheet 11");
    // Only the exit status is checked here: status 1, distinct from the status 2 that the
    // unreadable-file test expects.
    EXPECT_EQ(r.status, 1);
    std::string out = ::testing::TempDir() + "cli_export.txt";
    CliRun e = run("export-text " + kData + "/survey/square.kes " + out);
    ASSERT_EQ(e.status, 0) << e.out;
    auto bytes = kestrova::readWholeFile(out);
    ASSERT_TRUE(bytes);
    // The export writes fields separated by " , " and ends lines with CR LF. The leg 90, 0, 100 is
    // looked for exactly in that form.
    EXPECT_NE(bytes->find(" 90 , 0 , 100 \r\n"), std::string::npos);
    std::remove(out.c_str());
}

TEST(Cli, UnreadableFilesGiveOneLineAndStatus2) {
    for (const char* file : {"/survey/legs501.kes", "/survey/truncated.kes", "/nope.kes"}) {
        SCOPED_TRACE(file);
        CliRun r = run("compute " + kData + file + " --json");
        EXPECT_EQ(r.status, 2);
        // Exactly one newline means a single error line. The missing '{' shows that no JSON began
        // before the failure, for each of the three files.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.find('{'), std::string::npos);
    }
}

}  // namespace
