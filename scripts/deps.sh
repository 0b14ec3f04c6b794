#!/usr/bin/env bash
# Installs the Debian packages Kestrova needs, when missing, by set:
#   deps.sh build   compile the program and make its Debian package
#   deps.sh run     start the built program (fonts, translations, the desktop's files)
#   deps.sh test    the tests' toolchain: test libraries, formatter, clang, X display,
#                   print queue, spreadsheet program, package checker, a German locale
#   deps.sh all     all three (the default)
# Several sets may be named: `deps.sh build run`.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libxlsxwriter-dev
  # kestrova-cli's option parser (header-only).
  libcli11-dev
  # Coordinates of the plane-rectangular zones.
  libproj-dev
  # GIS files (GeoPackage, Shapefile, GeoJSON, KML, DXF) through GDAL/OGR.
  libgdal-dev
  # The Debian package: dpkg-shlibdeps and the hardening flags (dpkg-dev), file, gzip.
  dpkg-dev file gzip
)
run=(
  qt6-translations-l10n qt6-image-formats-plugins
  fonts-ipafont-gothic fonts-ipafont-mincho
  # The desktop side: file types, application entries, opening files, toolbar icons.
  shared-mime-info desktop-file-utils xdg-utils adwaita-icon-theme
  # PROJ and its EPSG database, for georeferenced sheets.
  libproj25 proj-data
  # GDAL's runtime library, for the GIS export.
  libgdal32
)
tests=(
  clang-format
  # libFuzzer and the sanitizer runtimes of Debian 12's clang (14), which clang only
  # recommends.
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils locales cups printer-driver-cups-pdf
  xvfb xauth openbox xdotool xclip x11-utils wmctrl imagemagick
  libfile-mimeinfo-perl libglib2.0-bin
  # The workbook tests: a real spreadsheet program recalculates and converts the export.
  libreoffice-calc-nogui unzip
  # The GIS tests' and CI's reading of exported files (ogrinfo).
  gdal-bin
  # The Debian package's check.
  lintian
)

[ $# -eq 0 ] && set -- all
packages=()
german_locale=false
for set_name in "$@"; do
  case $set_name in
    build) packages+=("${build[@]}") ;;
    run) packages+=("${run[@]}") ;;
    test) packages+=("${tests[@]}"); german_locale=true ;;
    all) packages+=("${build[@]}" "${run[@]}" "${tests[@]}"); german_locale=true ;;
    lintian) packages+=(lintian) ;;
    *) echo "usage: deps.sh [build|run|test|lintian|all]..." >&2; exit 1 ;;
  esac
done

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# A German locale, whose decimal comma shows that number texts ignore the process
# locale (tests/core/survey/numbers_test.cpp); Debian builds only the locales listed.
if $german_locale && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  $sudo_cmd sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  $sudo_cmd locale-gen
fi
