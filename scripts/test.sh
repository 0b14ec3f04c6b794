#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once normally and once
# under AddressSanitizer + UndefinedBehaviorSanitizer; then fuzzes each file reader
# briefly (scripts/fuzz.sh, FUZZ_SECONDS a harness, 30 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh all
jobs=$(nproc)

# The code keeps to the committed .clang-format.
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
# The includes run downward only (core below qtrender below the app; features above
# common/ and widgets/).
bash scripts/check_layers.sh

# The print window's test prints to a real CUPS queue; cupsd stops again afterwards.
. scripts/print_queue.sh
print_queue_start
trap print_queue_stop EXIT

# Tests and benchmarks on, whatever an earlier scripts/run.sh left in the folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_WERROR=ON \
  -DKESTROVA_TESTS=ON -DKESTROVA_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
# GDAL's own ogrinfo reads the square as kestrova-cli exports it (grep reads to the end,
# so that ogrinfo never meets a closed pipe).
gis=$(mktemp -d)
build/src/cli/kestrova-cli export-gis tests/data/survey/square.kes "$gis/square.gpkg" \
  --origin-latlon 35.68,139.70 --zone 9 --declination -7.05
ogrinfo -al -so "$gis/square.gpkg" | grep "^Layer name: boundary$" >/dev/null ||
  { echo "export-gis: ogrinfo lists no boundary layer"; exit 1; }
rm -rf "$gis"

# The Debian package (lintian reports no error on it) installs here with apt, and its
# programs work from where it put them; the desktop's caches know the types. It is
# removed again afterwards.
deb=$(bash scripts/package.sh build)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q -o DPkg::Lock::Timeout=600 \
  "./$deb" >/dev/null
remove_package() { $sudo_cmd dpkg -r kestrova >/dev/null; }
trap 'remove_package; print_queue_stop' EXIT
/usr/bin/kestrova-cli compute tests/data/survey/square.kes | grep -q . ||
  { echo "kestrova-cli from the package computed nothing"; exit 1; }
# The installed program finds its PROJ and GDAL modules where the package put them.
gis=$(mktemp -d)
/usr/bin/kestrova-cli export-gis tests/data/survey/square.kes "$gis/square.gpkg" \
  --origin-latlon 35.68,139.70 --zone 9 --declination -7.05
ogrinfo -so "$gis/square.gpkg" | grep -q "boundary (Polygon)" ||
  { echo "kestrova-cli from the package exported no boundary"; exit 1; }
rm -rf "$gis"
desktop-file-validate /usr/share/applications/kestrova.desktop
[ -f /usr/share/kestrova/manual/index.html ]
probe=$(mktemp -d)
: >"$probe/some.kes"
[ "$(XDG_DATA_HOME="$probe" xdg-mime query filetype "$probe/some.kes")" = application/x-kestrova-kes ] ||
  { echo "the installed package does not register the .kes type"; exit 1; }
rm -rf "$probe"
# On the desktop: no per-user copies beside the package's files, and a double-click
# through xdg-open's generic handler starts the packaged program.
bash tests/smoke/installed_package.sh tests/data/smoke/triangle.kes
remove_package
trap print_queue_stop EXIT

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_SANITIZE=ON \
  -DKESTROVA_BENCH=OFF -DKESTROVA_WERROR=ON
cmake --build build-asan -j "$jobs"
# The writers' race runs 300 pairs per writer above; here a tenth keeps the time.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 KESTROVA_WRITER_PAIRS=30 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

# Each file reader under libFuzzer for a short while (a clang build in build-fuzz/).
bash scripts/fuzz.sh
