#!/usr/bin/env bash
# Installs what is missing to build and run (not the tests' toolchain), builds, and
# starts Kestrova (arguments go to the program), with the manual of this source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build run
# A new build folder leaves out the tests and benchmarks, whose libraries are the
# tests' set; one that scripts/test.sh configured keeps them.
options=()
[ -f build/CMakeCache.txt ] || options=(-DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build build -j "$(nproc)"
export KESTROVA_MANUAL="$PWD/docs/manual"
if [ -x build/src/app/kestrova ]; then
  exec build/src/app/kestrova "$@"
fi
# Until the main window lands, show the computation of the sample survey.
exec build/src/cli/kestrova-cli compute "${1:-tests/data/survey/square.kes}"
