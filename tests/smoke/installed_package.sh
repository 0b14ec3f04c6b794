#!/usr/bin/env bash
# The installed package on the desktop, as a user meets it after an earlier version
# wrote per-user copies of its entry and MIME package: the program started from the
# package removes them (the package's own files open the types), writes none, and
# removes an entry whose program is gone; a double-click on a survey file, through
# xdg-open's generic handler under openbox alone, starts the packaged program on it.
# Run while the package is installed (scripts/test.sh does).
# Usage: installed_package.sh SURVEY.kes
set -uo pipefail
survey=$1
app=/usr/bin/kestrova
work=$(mktemp -d /tmp/kestrova-package.XXXXXX)
. "$(dirname "$0")/../../scripts/private_display.sh"
for t in Xvfb openbox xdotool wmctrl xdg-mime xdg-open; do
  command -v "$t" >/dev/null || fail "missing $t (bash scripts/deps.sh)"
done
[ -x "$app" ] && [ -f /usr/share/applications/kestrova.desktop ] || fail "the package is not installed"
start_display 260 319
isolate_program
export HOME="$work/user"
mkdir -p "$HOME"
unset XDG_DATA_DIRS

entry="$XDG_DATA_HOME/applications/kestrova.desktop"
package="$XDG_DATA_HOME/mime/packages/kestrova.xml"

# What an earlier version wrote: the entry naming the packaged program, the types.
mkdir -p "$(dirname "$entry")" "$(dirname "$package")"
sed 's|^Exec=.*|Exec="/usr/bin/kestrova" %f|' /usr/share/applications/kestrova.desktop >"$entry"
cp /usr/share/mime/packages/kestrova.xml "$package"
start_and_close
[ -e "$entry" ] && fail "the per-user entry is still there"
[ -e "$package" ] && fail "the per-user MIME package is still there"

# An entry whose program is gone (a removed copy) goes at the next start.
sed 's|^Exec=.*|Exec=/opt/gone/kestrova %f|' /usr/share/applications/kestrova.desktop >"$entry"
start_and_close
[ -e "$entry" ] && fail "the dead per-user entry is still there"
# Only the caches the removals refreshed are left.
written=$(ls -A "$XDG_DATA_HOME/mime/packages" 2>/dev/null; ls "$XDG_DATA_HOME/applications"/*.desktop 2>/dev/null)
[ -z "$written" ] || fail "per-user files written: $written"

cp "$survey" "$work/some.kes"
[ "$(xdg-mime query filetype "$work/some.kes")" = application/x-kestrova-kes ] ||
  fail "xdg-mime gives $(xdg-mime query filetype "$work/some.kes") for a .kes file"
[ "$(xdg-mime query default application/x-kestrova-kes)" = kestrova.desktop ] ||
  fail "the .kes type is not opened by kestrova.desktop"
open_without_desktop "$work/some.kes" || fail "xdg-open did not open some.kes"
w=$opened_window
pid=$(xdotool getwindowpid "$w")
[ "$(readlink "/proc/$pid/exe")" = "$app" ] || fail "xdg-open started $(readlink "/proc/$pid/exe")"
[ -n "${KESTROVA_SHOT:-}" ] && import -window root "$KESTROVA_SHOT"
kill "$pid"
echo "installed package: passed"
