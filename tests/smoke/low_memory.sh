#!/usr/bin/env bash
# The program started with too little memory says so and ends with status 1, where it
# used to crash while Qt made its first images.
# Usage: low_memory.sh PROGRAM
set -uo pipefail
app=$1
work=$(mktemp -d /tmp/kestrova-lowmem.XXXXXX)
trap 'rm -rf "$work"' EXIT
export KESTROVA_HOME="$work/home/" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$KESTROVA_HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# A start that goes on is ended by the timeout and fails below.
(ulimit -v 400000 && exec timeout 60 "$app") >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: status $status with 400 MB"; cat "$work/err"; exit 1; }
grep -q "メモリが足りないため起動できません" "$work/err" ||
  { echo "FAIL: no word about memory"; cat "$work/err"; exit 1; }
echo "low memory: the start says so and ends cleanly"
