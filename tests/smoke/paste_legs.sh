#!/usr/bin/env bash
# Pastes legs copied from another program, as a user does with a spreadsheet: three
# tab-separated lines go on the X clipboard (xclip stands in for the other program),
# Ctrl+V in the grid brings up the preview, OK writes the legs, Ctrl+Z takes all three
# away. Each state is saved through the Save-as dialog and read back by kestrova-cli.
# Usage: paste_legs.sh PROGRAM CLI [SHOT_FOLDER]
# With SHOT_FOLDER the preview and the grid after OK are kept there as screenshots.
set -uo pipefail
app=$1
cli=$2
shots=${3:-}
work=$(mktemp -d /tmp/kestrova-paste.XXXXXX)
failure_shot=/tmp/kestrova-paste-failure.png
. "$(dirname "$0")/../../scripts/private_display.sh"

for t in Xvfb openbox xdotool xclip; do command -v "$t" >/dev/null || fail "missing $t"; done
start_display 200 259
isolate_program
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
shot() { [ -n "$shots" ] && import -window root "$shots/$1"; }
# legs FILE: the number of legs kestrova-cli counts in a saved survey
legs() { "$cli" stats "$1" | sed -n 's/^測点数\t//p'; }

"$app" >>"$work/app.log" 2>&1 & app_pid=$!
pids+=($app_pid)
main=$(wait_window "^Kestrova - ") || fail "the main window did not appear"

# A closed triangle, so that no precision warning follows the drawing.
printf '0\t0\t50\n120\t0\t50\n240\t0\t50\n' | xclip -selection clipboard -i 2>/dev/null
# The program may still be settling when the first keys come: press again until the
# preview is up.
preview_up() {
  keys "$main" ctrl+v
  preview=$(xdotool search --onlyvisible --name "^貼り付け\$" 2>/dev/null | head -n 1)
  [ -n "$preview" ] || { sleep 1; preview=$(xdotool search --onlyvisible --name "^貼り付け\$" | head -n 1); }
  [ -n "$preview" ]
}
wait_until preview_up || fail "Ctrl+V with text on the clipboard showed no preview"
sleep 0.3
shot paste-preview.png
keys "$preview" Return
wait_gone "$preview" || fail "the preview stayed open after OK"
sleep 0.3
shot paste-written.png

keys "$main" ctrl+s
name_in_dialog "名前を付けて保存" "$work/pasted.kes"
wait_file "$work/pasted.kes"
[ "$(legs "$work/pasted.kes")" = 3 ] ||
  fail "the pasted survey holds $(legs "$work/pasted.kes") legs, not 3"

keys "$main" ctrl+z
sleep 0.3
keys "$main" alt+f a
name_in_dialog "名前を付けて保存" "$work/undone.kes"
wait_file "$work/undone.kes"
[ "$(legs "$work/undone.kes")" = 0 ] ||
  fail "after Ctrl+Z the survey holds $(legs "$work/undone.kes") legs, not 0"
kill -0 "$app_pid" 2>/dev/null || fail "the program died"
echo "paste_legs: three legs pasted through the preview and taken away by one undo"
