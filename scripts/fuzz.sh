#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the file readers (clang, in build-fuzz/) and runs
# each in turn for FUZZ_SECONDS seconds (default 30; the first argument wins). Fails on
# any crash, leak, timeout, memory blow-up or round-trip difference; the input that did
# it is kept in build-fuzz/artifacts/. A long run: FUZZ_SECONDS=3600 bash scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-30}}
build="build-fuzz"
data=tests/data

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTROVA_APP=OFF -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF -DKESTROVA_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target kestrova_fuzzers

# Harness and the fixture folders that seed it. The fixtures are only read: what the
# fuzzer finds goes to the first folder, build-fuzz/corpus/<harness>, kept between runs.
harnesses=(
  "fuzz_survey_text $data/survey $data/smoke"
  "fuzz_sheet_set_text $data/survey"
  "fuzz_survey_bytes $data/survey $data/smoke"
  "fuzz_cp932 $data/survey $data/template $data/settings"
  "fuzz_template $data/template"
  "fuzz_settings $data/settings"
  "fuzz_leg_import $data/import"
)

mkdir -p "$build/artifacts" "$build/logs"
# The harnesses make their scratch files here. A memory file system when there is one:
# the program's writer syncs every file it saves.
TMPDIR=$(mktemp -d /dev/shm/kestrova-fuzz.XXXXXX 2>/dev/null || mktemp -d "$PWD/$build/tmp.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for entry in "${harnesses[@]}"; do
  read -r name seeds <<<"$entry"
  mkdir -p "$build/corpus/$name"
  # Inputs that once failed run first, as seeds, every time.
  [ -d "$data/fuzz-crashes/$name" ] && seeds+=" $data/fuzz-crashes/$name"
  log=$build/logs/$name.log
  echo "Fuzzing $name for ${seconds}s"
  # shellcheck disable=SC2086  # the seed folders are separate arguments
  if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -dict=fuzz/kestrova.dict -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    "$build/corpus/$name" $seeds >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" | tr '\n' ' ' && echo
  else
    failed+=("$name")
    tail -n 60 "$log"
    echo "FAILED: $name (whole log: $log)"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing failed: ${failed[*]}. Inputs in $build/artifacts/;" \
    "reproduce one with: $build/fuzz/<harness> <file>"
  exit 1
fi
echo "Fuzzing passed: ${#harnesses[@]} harnesses, ${seconds}s each"
