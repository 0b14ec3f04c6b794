#!/usr/bin/env bash
# The planimeter in the built program, as a user works it: a private X display with a
# window manager, clicks and keys from xdotool, the real file, input and message
# dialogs. A scanned map (a BMP written here) goes in as the background, a 400-pixel
# line is declared 100 m, a square of 400 pixels is clicked and closed, heights are
# typed, and the transfer fills the sheet, which is saved and read back.
# Usage: planimeter.sh PROGRAM
set -uo pipefail
app=$1
work=$(mktemp -d /tmp/kestrova-planimeter.XXXXXX)
failure_shot=/tmp/kestrova-planimeter-failure.png
. "$(dirname "$0")/../../scripts/private_display.sh"

for t in Xvfb openbox xdotool; do command -v "$t" >/dev/null || fail "missing $t"; done
start_display 140 199
isolate_program
# A sanitizer build checks the program's own memory, not the desktop libraries'.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A 1200 x 900 scan, 24-bit BMP in the paper colour of an old map.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
{
  printf 'BM'; le32 $((54 + 3600 * 900)); le32 0; le32 54
  le32 40; le32 1200; le32 900; printf '\x01\x00\x18\x00'; le32 0; le32 $((3600 * 900))
  le32 3780; le32 3780; le32 0; le32 0
  head -c $((3600 * 900)) /dev/zero | tr '\0' '\340'
} >"$work/scan.bmp"

# click X Y [COUNT]: a click at a place of the canvas, counted from the window's client
# corner; every click shares the same offset, so sides and area do not depend on it.
click() {
  xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.15
  xdotool click --repeat "${3:-1}" --delay 80 1; sleep 0.3
}

"$app" >>"$work/app.log" 2>&1 & app_pid=$!
pids+=($app_pid)
main=$(wait_window "^Kestrova - ") || fail "the main window did not appear"
sleep 0.5
keys "$main" alt+t q
plan=$(wait_window "^森林ﾌﾟﾗﾆﾒｰﾀｰ\$") || fail "the planimeter did not open"
xdotool windowmove "$plan" 0 0 windowsize "$plan" 1500 1100
sleep 0.8
keys "$plan" alt+f p
name_in_dialog "背景の挿入" "$work/scan.bmp"
eval "$(xdotool getwindowgeometry --shell "$plan")"
ox=$((X + 150)) oy=$((Y + 150))
placed="$X,$Y ${WIDTH}x$HEIGHT"

keys "$plan" ctrl+s
click 0 0
click 400 0
input=$(wait_window "^縮尺の設定\$") || fail "no length question"
keys "$input" ctrl+a 1 0 0 Return
wait_gone "$input" || fail "the length question stayed open"
click 0 0
click 400 0
click 400 400
click 0 400 2  # the double click's first press is the last corner
keys "$plan" 0 Return 5 Return 5 Return 2 Return
keys "$plan" ctrl+m
question=$(wait_window "^ﾃﾞｰﾀ移行\$") || fail "no transfer question"
keys "$question" Return
wait_gone "$plan" || fail "the planimeter stayed open after the transfer"

keys "$main" ctrl+s
name_in_dialog "名前を付けて保存" "$work/plot.kes"
wait_file "$work/plot.kes"
[ -s "$work/plot.kes" ] || fail "the sheet was not saved"
# Legs: azimuth, vertical angle, slope distance in fields 4 to 6 of lines 2 to 5.
legs=$(sed -n '2,5p' "$work/plot.kes" | awk '{ printf "%s %s %.3f\n", $4, $5, $6 }')
want=$'90 3 100.137\n180 0 100.000\n270 -1.5 100.034\n0 -1 100.015'
[ "$legs" = "$want" ] || fail "the transferred legs are"$'\n'"$legs"$'\n'"not"$'\n'"$want"
# Opened again, the planimeter comes back where and as large as it was left: the window
# manager's frame is not counted into the size it keeps.
keys "$main" alt+t q
plan=$(wait_window "^森林ﾌﾟﾗﾆﾒｰﾀｰ\$") || fail "the planimeter did not open again"
at_its_place() {
  eval "$(xdotool getwindowgeometry --shell "$plan")"
  [ "$X,$Y ${WIDTH}x$HEIGHT" = "$placed" ]
}
wait_until at_its_place ||
  fail "the planimeter came back at $X,$Y ${WIDTH}x$HEIGHT, not at $placed"
keys "$plan" alt+f x
w=$(wait_window "^森林ﾌﾟﾗﾆﾒｰﾀｰの終了\$") && keys "$w" Return
wait_gone "$plan" || fail "the planimeter stayed open after its quit question"
keys "$main" alt+f x
w=$(wait_window "^終了\$") && keys "$w" Return
wait_until program_ended "$app_pid"
echo "planimeter: square measured, transferred and saved; it came back at its place"
