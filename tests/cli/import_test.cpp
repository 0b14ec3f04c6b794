// kestrova-cli import as a user runs it: a table or a rangefinder log becomes a survey
// file, and a file with any unreadable line is refused with nothing written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files/atomic_file.h"
#include "core/files/cp932.h"
#include "core/files/survey_files.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using kestrova::testing::tempPath;
using kestrova::testing::writeBytes;

// Result of one import run: `status` keeps -1 when the child did not exit normally, and `err`
// holds everything it wrote to standard error.
struct CliOutcome {
    int status = -1;
    std::string err;
};

// Runs the import with a program folder of the test's own.
CliOutcome runImport(const std::string& args) {
    // The command goes through the shell, so `KESTROVA_HOME` applies to this one child only,
    // standard output is dropped, and standard error lands in a file that is read back and
    // removed.
    CliOutcome r;
    const std::string home = tempPath("home");
    fs::create_directories(home);
    const std::string errFile = tempPath("stderr.txt");
    const std::string command = "KESTROVA_HOME='" + home + "' " + std::string(KESTROVA_CLI) +
                                " import " + args + " >/dev/null 2>'" + errFile + "'";
    const int st = std::system(command.c_str());
    // A child ended by a signal is reported as -1, which matches neither 0 nor the error codes 1
    // and 2 the tests expect.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // The placeholder keeps a missing stderr file from looking like an empty one, which would
    // wrongly pass the `r.err == ""` checks.
    r.err = kestrova::readWholeFile(errFile).value_or("<no stderr file>");
    fs::remove(errFile);
    return r;
}

// Single quotes make the shell take a path as one word even when it holds spaces.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

TEST(CliImport, WritesTheLegsAsASurvey) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* options;
    };
    // Each input describes the same four legs of 10 at azimuths 0, 90, 180 and 270. They come as a
    // CP932 table with a Japanese header, a headerless table whose column order is given by
    // `--columns`, and a rangefinder log with an `HT` sentence between legs that adds no leg.
    const Case cases[] = {
        {"cp932_header",
         kestrova::encodeCp932(
             "方位角,高低角,斜距離\r\n0,0,10\r\n90,0,10\r\n180,0,10\r\n270,0,10\r\n")
             .value(),
         ""},
        {"columns", "10 0 0\n10 0 90\n10 0 180\n10 0 270\n", "--columns sd,v,az"},
        {"rangefinder",
         "$PLTIT,HV,10.00,M,0.0,D,0.0,D,10.00,M*67\n$PLTIT,HT,1.50,M*32\n"
         "$PLTIT,HV,10.00,M,90.0,D,0.0,D,10.00,M*5E\n"
         "$PLTIT,HV,10.00,M,180.0,D,0.0,D,10.00,M*6E\n"
         "$PLTIT,HV,10.00,M,270.0,D,0.0,D,10.00,M*62\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = tempPath(std::string(c.name) + ".csv");
        const std::string out = tempPath(std::string(c.name) + ".kes");
        writeBytes(in, c.bytes);
        // Removing the output first means a file left by an earlier run cannot satisfy the read
        // below.
        fs::remove(out);
        const CliOutcome r = runImport(quoted(in) + " " + quoted(out) + " " + c.options);
        // `ASSERT` ends this case, with the child's messages, before trying to read a file that
        // may not exist.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        auto sheet = kestrova::readSurveyFile(out);
        ASSERT_TRUE(sheet) << sheet.error.describe();
        // Four legs give five rows. The legs sit in rows 1 to 4, so `rows[k]` is checked against
        // `azimuths[k - 1]`.
        EXPECT_EQ(sheet.value->rowCount, 5);
        const double azimuths[] = {0, 90, 180, 270};
        for (int k = 1; k <= 4; ++k) {
            // Exact equality: whole-number input must come back as exactly the same doubles.
            EXPECT_EQ(sheet.value->rows[static_cast<std::size_t>(k)].azimuth, azimuths[k - 1]);
            EXPECT_EQ(sheet.value->rows[static_cast<std::size_t>(k)].slopeDistance, 10.0);
        }
    }
}

TEST(CliImport, RefusesAFileWithAnUnreadableLine) {
    std::string tooMany;
    // 501 identical legs, one more than the limit the message names.
    for (int i = 0; i < 501; ++i) tooMany += "10,0,5\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {
        {"text_in_a_number", "az,v,sd\n10,0,5\n20,x,5\n30,0,5\n40,1,y\n",
         "line 3, field 2: \"x\" is not a number\n"},
        {"bad_checksum", "$PLTIT,HV,10.00,M,0.0,D,0.0,D,10.00,M*66\n",
         "line 1: the checksum *66 does not match (*67)\n"},
        {"over_500_legs", tooMany, "501 legs; a sheet holds at most 500\n"},
        {"unknown_header", "Station,Bearing\n1,2\n",
         "line 1: the columns of the azimuth and a distance are not known; give --columns\n"},
        {"no_legs", "\n\n", "no legs\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = tempPath(std::string(c.name) + ".csv");
        const std::string out = tempPath(std::string(c.name) + ".kes");
        writeBytes(in, c.bytes);
        fs::remove(out);
        const CliOutcome r = runImport(quoted(in) + " " + quoted(out));
        // Content errors exit with 2; usage errors in `UsageErrors` exit with 1.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // Every unreadable line is named, and a survey already there stays as it was.
    const std::string in = tempPath("text_in_a_number.csv");
    // The input is `text_in_a_number.csv`, still on disk from the loop above. The output is
    // prefilled so the test can see whether a refused import touches it.
    const std::string out = tempPath("kept.kes");
    writeBytes(out, "kept");
    const CliOutcome r = runImport(quoted(in) + " " + quoted(out));
    EXPECT_EQ(r.status, 2);
    // The second bad line is reported too, so reading goes on past the first error.
    EXPECT_NE(r.err.find("line 5, field 3: \"y\" is not a number"), std::string::npos) << r.err;
    // The existing file must be byte for byte what it was before the refused import.
    EXPECT_EQ(kestrova::testing::bytesOf(out), "kept");
}

// Every case here exits with 1: a missing output path, a `--columns` list of two names or with a
// repeated name, and an output without the `.kes` suffix.
TEST(CliImport, UsageErrors) {
    const std::string in = tempPath("legs.csv");
    writeBytes(in, "10,0,5\n");
    const std::string out = tempPath("out.kes");
    // Removed once up front, so the checks below see only what these runs create.
    fs::remove(out);
    struct Case {
        std::string args;
        const char* said;
    };
    const Case cases[] = {
        {quoted(in), "usage: kestrova-cli"},
        {quoted(in) + " " + quoted(out) + " --columns az,v", "--columns: az,v is not a list"},
        {quoted(in) + " " + quoted(out) + " --columns az,az,sd", "--columns: az,az,sd is not"},
        {quoted(in) + " " + quoted(tempPath("out.kws")), "must be a .kes file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliOutcome r = runImport(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // No usage error may create either output path.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(tempPath("out.kws")));
    }
}

}  // namespace
