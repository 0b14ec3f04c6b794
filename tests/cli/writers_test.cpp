// Every writer of the program's outputs, run two at a time on one file and killed at
// every stage: a finished writer leaves exactly its own complete file, a failure
// names its own cause, a killed writer leaves the old file or the new one, and the next
// write to the folder leaves no temporary file behind.
//
// KESTROVA_WRITER_PAIRS and KESTROVA_WRITER_KILLS change the counts (300 pairs and 30
// kills per writer); the sanitizer build runs fewer pairs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/files/atomic_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kData = KESTROVA_TEST_DATA;

int countFrom(const char* variable, int fallback) {
    const char* value = std::getenv(variable);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::string freshFolder(const std::string& name) {
    const std::string folder = ::testing::TempDir() + "kestrova_writers_" + name + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A writer started as its own process; its messages go to `log`.
pid_t start(const std::vector<std::string>& argv, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1 when the writer did not exit by itself.
int finish(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The temporary files of `output` standing in `folder`.
std::vector<std::string> temporariesOf(const std::string& folder, const std::string& output) {
    std::vector<std::string> found;
    for (const std::string& name : namesIn(folder))
        if (name.starts_with("." + output + ".kestrova-tmp")) found.push_back(name);
    return found;
}

// Returns as soon as a temporary file of `output` that was not in `before` stands in
// `folder` (the writer is writing), or the writer has ended, or after a generous limit.
void writingOrEnded(const std::string& folder, const std::string& output,
                    const std::vector<std::string>& before, pid_t writer) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        if (temporariesOf(folder, output) != before) return;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(writer), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // leave the writer the CPU
    }
}

struct Writer {
    const char* name;
    const char* output;
    std::vector<std::string> program;  // before the source and the output
    bool exact;                        // the same input always gives the same bytes
    bool needsPdf = false;
};

bool builtWithPdf() {
    const std::string log = ::testing::TempDir() + "kestrova_writers_probe.log";
    finish(start({KESTROVA_CLI, "print-pdf"}, log));
    return kestrova::readWholeFile(log).value_or("").find("print-pdf") != std::string::npos;
}

// A whole file of the writer's kind: the exact bytes of one of the two runs where the
// output does not carry its time of writing, else the end of a whole zip or PDF.
::testing::AssertionResult wholeFile(const Writer& w, const std::string& bytes,
                                     const std::array<std::string, 2>& alone) {
    if (w.exact) {
        if (bytes == alone[0] || bytes == alone[1]) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << bytes.size() << " bytes, not one run's file";
    }
    const std::string_view out = bytes;
    if (out.starts_with("PK") && out.rfind("PK\x05\x06") != std::string_view::npos)
        return ::testing::AssertionSuccess();
    if (out.starts_with("%PDF") && out.size() > 8 &&
        out.find("%%EOF", out.size() - 8) != std::string_view::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bytes.size() << " bytes, not a whole file";
}

TEST(Writers, TwoAtOnceAndKilledMidway) {
    const std::string cli = KESTROVA_CLI;
    const std::string one = KESTROVA_WRITE_ONE;
    const std::array<std::string, 2> sources = {kData + "/survey/square.kes",
                                                kData + "/survey/plot500.kes"};
    const Writer writers[] = {
        {"text", "out.txt", {cli, "export-text"}, true},
        {"workbook", "out.xlsx", {cli, "export-xlsx"}, false},
        {"PDF", "out.pdf", {cli, "print-pdf"}, false, true},
        {"survey", "out.kes", {one, "survey"}, true},
        {"sheet set", "out.kws", {one, "sheetset"}, true},
    };
    const int pairs = countFrom("KESTROVA_WRITER_PAIRS", 300);
    const int kills = countFrom("KESTROVA_WRITER_KILLS", 30);
    const bool pdf = builtWithPdf();
    const std::string home = freshFolder("home");
    ::setenv("KESTROVA_HOME", home.c_str(), 1);
    for (const Writer& w : writers) {
        if (w.needsPdf && !pdf) continue;
        SCOPED_TRACE(w.name);
        const std::string folder = freshFolder("race");
        const std::string out = folder + w.output;
        const std::string logFolder = freshFolder("logs");
        const std::string logs[2] = {logFolder + "a", logFolder + "b"};
        auto argv = [&](std::size_t source) {
            std::vector<std::string> a = w.program;
            a.push_back(sources[source]);
            a.push_back(out);
            return a;
        };
        // Each run alone: its bytes.
        std::array<std::string, 2> alone;
        for (std::size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(finish(start(argv(i), logs[0])), 0) << *kestrova::readWholeFile(logs[0]);
            alone[i] = kestrova::readWholeFile(out).value_or("");
        }
        ASSERT_NE(alone[0], alone[1]);

        for (int pair = 0; pair < pairs; ++pair) {
            SCOPED_TRACE("pair " + std::to_string(pair));
            const pid_t a = start(argv(0), logs[0]);
            const pid_t b = start(argv(1), logs[1]);
            const int statusA = finish(a);
            const int statusB = finish(b);
            // Both succeed: each has a temporary file of its own.
            EXPECT_EQ(statusA, 0) << *kestrova::readWholeFile(logs[0]);
            EXPECT_EQ(statusB, 0) << *kestrova::readWholeFile(logs[1]);
            EXPECT_TRUE(wholeFile(w, kestrova::readWholeFile(out).value_or(""), alone));
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{w.output});
            if (HasFailure()) return;
        }

        for (int kill = 0; kill < kills; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            const std::vector<std::string> before = temporariesOf(folder, w.output);
            const pid_t p = start(argv(kill % 2), logs[0]);
            // Killed at once (before or while it starts), or the moment its temporary file
            // stands beside the target (while it writes), or as it ends.
            if (kill % 3 != 0) writingOrEnded(folder, w.output, before, p);
            ::kill(p, SIGKILL);
            const int status = finish(p);
            // Killed or finished first, the file is one whole file.
            EXPECT_TRUE(wholeFile(w, kestrova::readWholeFile(out).value_or(""), alone))
                << "status " << status;
            if (HasFailure()) return;
        }
        // The next write clears what the killed writers left.
        ASSERT_EQ(finish(start(argv(0), logs[0])), 0) << *kestrova::readWholeFile(logs[0]);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{w.output});
    }
    ::unsetenv("KESTROVA_HOME");
}

}  // namespace
