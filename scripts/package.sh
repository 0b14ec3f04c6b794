#!/usr/bin/env bash
# Builds the Debian package (CPack) into the build folder: build-package/kestrova_*.deb,
# or into the given build folder, already built, as the tests do.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
if [ -z "$build" ]; then
  bash scripts/deps.sh
  build=build-package
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF \
    -DKESTROVA_BENCH=OFF
  cmake --build "$build" -j "$(nproc)"
fi
rm -f "$build"/kestrova_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/kestrova_*.deb
