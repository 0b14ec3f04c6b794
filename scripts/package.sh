#!/usr/bin/env bash
# Builds the Debian package (CPack) into the build folder: build-package/kestrova_*.deb,
# or into the given build folder, already built, as the tests do; then checks it with
# lintian, which must report no error (its warnings are listed).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
if [ -z "$build" ]; then
  bash scripts/deps.sh build lintian
  build=build-package
  # Debian's hardening: the compiler and linker flags its own packages are built with.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF \
    -DKESTROVA_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
  cmake --build "$build" -j "$(nproc)" >&2
fi
rm -f "$build"/kestrova_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kestrova_*.deb)

# Nothing of this machine's folders is compiled in: the program finds its files beside
# itself wherever it is installed.
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
for program in "$contents"/usr/bin/* "$contents"/usr/lib/kestrova/modules/*.so; do
  if grep -qaF "$PWD" "$program"; then
    echo "$(basename "$program") holds the path $PWD" >&2
    exit 1
  fi
done

command -v lintian >/dev/null || { echo "missing lintian (bash scripts/deps.sh lintian)" >&2; exit 1; }
lintian --fail-on error "$deb" >&2
echo "$deb"
