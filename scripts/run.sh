#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrova (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/src/app/kestrova ]; then
  exec build/src/app/kestrova "$@"
fi
# Until the main window lands, show the computation of the sample survey.
exec build/src/cli/kestrova-cli compute "${1:-tests/data/survey/square.kes}"
