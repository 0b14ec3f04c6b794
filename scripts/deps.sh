#!/usr/bin/env bash
# Installs the Debian packages Kestrova needs to build, test and run, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  # libFuzzer and the sanitizer runtimes of Debian 12's clang (14), which clang only
  # recommends.
  clang libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n qt6-image-formats-plugins libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  poppler-utils locales cups printer-driver-cups-pdf
  xvfb xauth openbox xdotool x11-utils wmctrl imagemagick
  # The desktop side: file types, application entries, opening files, toolbar icons;
  # dpkg-shlibdeps and file for the Debian package.
  shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl libglib2.0-bin
  adwaita-icon-theme dpkg-dev file
  # The workbook tests: a real spreadsheet program recalculates and converts the export.
  libreoffice-calc-nogui unzip
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# A German locale, whose decimal comma shows that number texts ignore the process
# locale (tests/core/survey/numbers_test.cpp); Debian builds only the locales listed.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  $sudo_cmd locale-gen
fi
