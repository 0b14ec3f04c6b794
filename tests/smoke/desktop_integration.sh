#!/usr/bin/env bash
# The desktop finds the program as a user's desktop does: the built program, copied to
# a folder whose name holds a space and a "$", starts twice under a private X display;
# the first start writes one application entry and one MIME package, the second leaves
# them untouched; xdg-mime names the survey type and its program, and `gio open` on a
# survey file starts the program on that file; copied under a folder with a "%", `gio
# launch` of the entry does the same; then, copied to a plain path, `xdg-open`
# with no desktop environment does the same through the entry alone.
# Usage: desktop_integration.sh PROGRAM SURVEY.kes
set -uo pipefail
built=$1
survey=$2
work=$(mktemp -d /tmp/kestrova-desktop.XXXXXX)
. "$(dirname "$0")/../../scripts/private_display.sh"
for t in Xvfb openbox xdotool wmctrl xdg-mime gio desktop-file-validate update-mime-database \
  update-desktop-database; do
  command -v "$t" >/dev/null || fail "missing $t (bash scripts/deps.sh)"
done
start_display 200 259
isolate_program
# A sanitizer build checks the program's own memory, not the desktop libraries'.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export HOME="$work/user"
mkdir -p "$HOME"
unset XDG_CURRENT_DESKTOP

folder="$work/my \$apps"
mkdir -p "$folder"
app="$folder/kestrova"
cp "$built" "$app"

entry="$XDG_DATA_HOME/applications/kestrova.desktop"
package="$XDG_DATA_HOME/mime/packages/kestrova.xml"
start_and_close
[ -f "$entry" ] || fail "no application entry"
[ -f "$package" ] || fail "no MIME package"
desktop-file-validate "$entry" || fail "the application entry is not valid"
[ "$(ls "$XDG_DATA_HOME/applications"/*.desktop | wc -l)" -eq 1 ] || fail "more than one entry"
[ "$(ls "$XDG_DATA_HOME/mime/packages" | wc -l)" -eq 1 ] || fail "more than one MIME package"
before=$(stat -c '%i %Y.%y' "$entry" "$package")
sleep 1.1
start_and_close
[ "$(stat -c '%i %Y.%y' "$entry" "$package")" = "$before" ] || fail "the second start rewrote them"
[ "$(ls "$XDG_DATA_HOME/applications"/*.desktop | wc -l)" -eq 1 ] || fail "more than one entry"

# The caches are refreshed beside the start, not before it: give them a moment.
cp "$survey" "$work/some.kes"
: >"$work/form.syk"
kes_known() { [ "$(xdg-mime query filetype "$work/some.kes")" = application/x-kestrova-kes ]; }
wait_until kes_known
[ "$(xdg-mime query filetype "$work/some.kes")" = application/x-kestrova-kes ] ||
  fail "xdg-mime gives $(xdg-mime query filetype "$work/some.kes") for a .kes file"
[ "$(xdg-mime query filetype "$work/form.syk")" = application/x-kestrova-syk ] ||
  fail "xdg-mime gives $(xdg-mime query filetype "$work/form.syk") for a .syk file"
[ "$(xdg-mime query default application/x-kestrova-kes)" = kestrova.desktop ] ||
  fail "the .kes type is not opened by kestrova.desktop"

# Opening the file from the desktop: the program comes up on it, from its own folder.
gio open "$work/some.kes" >>"$work/app.log" 2>&1 || fail "gio open failed"
w=$(wait_window '^Kestrova - \[.*some\.kes') || fail "the program did not open some.kes"
pid=$(xdotool getwindowpid "$w")
[ "$(readlink "/proc/$pid/exe")" = "$app" ] || fail "started $(readlink "/proc/$pid/exe")"
kill "$pid"
wait_until program_ended "$pid"

# A "%" in the program's folder: the entry still validates, and GLib's own launcher,
# which looks the program up before it starts anything, starts it on the file.
app="$work/e%f/kestrova"
mkdir -p "$work/e%f"
cp "$built" "$app"
start_and_close
desktop-file-validate "$entry" || fail "the entry for a path with % is not valid"
gio launch "$entry" "$work/some.kes" >>"$work/app.log" 2>&1 ||
  fail "gio launch failed on $(grep '^Exec=' "$entry")"
w=$(wait_window '^Kestrova - \[.*some\.kes') || fail "gio launch did not open some.kes"
pid=$(xdotool getwindowpid "$w")
[ "$(readlink "/proc/$pid/exe")" = "$app" ] || fail "gio launch started $(readlink "/proc/$pid/exe")"
kill "$pid"
wait_until program_ended "$pid"

# A plain path goes unquoted, as the desktops without a desktop environment (openbox
# alone, LXDE-like) need: xdg-open's generic handler takes the first word of the Exec
# line literally. Its fallbacks are stubbed out, so only the entry can open the file.
plain="$work/bin/kestrova"
mkdir -p "$work/bin"
cp "$built" "$plain"
app=$plain
start_and_close
grep -qx "Exec=$plain %f" "$entry" || fail "the entry reads $(grep '^Exec=' "$entry")"
open_without_desktop "$work/some.kes" || fail "xdg-open did not open some.kes"
w=$opened_window
pid=$(xdotool getwindowpid "$w")
[ "$(readlink "/proc/$pid/exe")" = "$plain" ] || fail "xdg-open started $(readlink "/proc/$pid/exe")"
kill "$pid"
echo "desktop integration: passed"
