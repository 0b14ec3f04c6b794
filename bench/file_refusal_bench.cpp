// Refusing what no program file can be: a device that never ends, a file far over the
// size limit, settings files that are devices. Each must be refused at once, unread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/atomic_file.h"
#include "core/files/survey_files.h"
#include "core/settings/defaults_file.h"
#include "core/settings/pick_list_file.h"
#include "core/settings/placement_file.h"
#include "core/survey/workspace.h"
#include "core/template/template_file.h"

namespace {

using namespace kestrova;
namespace fs = std::filesystem;

// Every reader of a program file, on one path.
void readEverything(const std::string& path) {
    benchmark::DoNotOptimize(readFileBytes(path));
    benchmark::DoNotOptimize(readSurveyFile(path));
    benchmark::DoNotOptimize(readSheetSetFile(path));
    benchmark::DoNotOptimize(loadTemplate(path));
}

void BM_RefuseEndlessDevice(benchmark::State& state) {
    for (auto _ : state) readEverything("/dev/zero");
}
BENCHMARK(BM_RefuseEndlessDevice)->Unit(benchmark::kMicrosecond);

void BM_RefuseSparseTerabyte(benchmark::State& state) {
    const std::string path = (fs::temp_directory_path() / "kestrova_bench_huge.kes").string();
    { std::ofstream create(path, std::ios::binary); }
    if (::truncate(path.c_str(), off_t{1} << 40) != 0) {
        state.SkipWithError("cannot make a sparse file");
        return;
    }
    for (auto _ : state) readEverything(path);
    fs::remove(path);
}
BENCHMARK(BM_RefuseSparseTerabyte)->Unit(benchmark::kMicrosecond);

// The program folder's settings files all pointing at /dev/zero.
void BM_ProgramDefaultsFromEndlessFiles(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "kestrova_bench_endless_home";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"system.dll", "system.ini", "kest.ini"})
        fs::create_symlink("/dev/zero", dir / name);
    const std::string home = dir.string() + "/";
    for (auto _ : state) {
        Workspace ws;
        benchmark::DoNotOptimize(readProgramDefaults(ws, home));
        benchmark::DoNotOptimize(loadWindowPlacement(home));
        benchmark::DoNotOptimize(readPickList(home));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ProgramDefaultsFromEndlessFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
