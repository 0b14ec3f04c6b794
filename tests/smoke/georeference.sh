#!/usr/bin/env bash
# Places a survey on the map and exports it in the built program, as a user does: a
# private X display with a window manager, keys and the mouse from xdotool, the real
# dialogs. The square opened from the command line gets 35.68 N 139.70 E, zone IX and
# 7.05° west in 位置情報の設定, the mouse goes over the map, and GIS形式で出力… writes a
# GeoPackage that holds a boundary layer.
# Usage: georeference.sh PROGRAM SQUARE.kes [SHOT_FOLDER]
# With SHOT_FOLDER the dialog and the map's status line are kept there as screenshots,
# with the GeoPackage.
set -uo pipefail
app=$1
square=$2
shots=${3:-}
work=$(mktemp -d /tmp/kestrova-georef.XXXXXX)
failure_shot=/tmp/kestrova-georef-failure.png
. "$(dirname "$0")/../../scripts/private_display.sh"

for t in Xvfb openbox xdotool; do command -v "$t" >/dev/null || fail "missing $t"; done
start_display 140 199
isolate_program
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
shot() { [ -n "$shots" ] && import -window root "$shots/$1"; }

cp "$square" "$work/square.kes"
"$app" "$work/square.kes" >>"$work/app.log" 2>&1 & app_pid=$!
pids+=($app_pid)
main=$(wait_window "^Kestrova - \[.*square.kes\]\$") || fail "the square did not open"
sleep 0.5

keys "$main" alt+t l
dialog=$(wait_window "^位置情報の設定\$") || fail "位置情報の設定 did not open"
sleep 0.3
# The latitude box has the focus; the longitude follows it.
type_text "$dialog" "35.68"
keys "$dialog" Tab
type_text "$dialog" "139.70"
keys "$dialog" alt+d minus 7 period 0 5
sleep 0.3
shot georeference-dialog.png
keys "$dialog" Return
wait_gone "$dialog" || fail "位置情報の設定 stayed open after OK"

# The mouse over the map: the status line follows it.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool mousemove_relative 5 5
sleep 0.5
shot georeference-status.png
kill -0 "$app_pid" 2>/dev/null || fail "the program died over the map"

keys "$main" alt+f g
name_in_dialog "GIS形式で出力" "$work/plot.gpkg"
done_msg=$(wait_window "^GIS形式で出力\$") || fail "no word on the export"
keys "$done_msg" Return
wait_gone "$done_msg" || fail "the export's message stayed open"
[ -s "$work/plot.gpkg" ] || fail "no GeoPackage written"
if command -v ogrinfo >/dev/null; then
  ogrinfo -ro -so "$work/plot.gpkg" | grep -q "^[0-9]*: boundary (Polygon)" ||
    fail "the GeoPackage holds no boundary layer: $(ogrinfo -ro -so "$work/plot.gpkg" 2>&1)"
else
  grep -aq "boundary" "$work/plot.gpkg" || fail "the GeoPackage holds no boundary layer"
fi
[ -n "$shots" ] && cp "$work/plot.gpkg" "$shots/"
echo "georeference: placed, shown and exported"
