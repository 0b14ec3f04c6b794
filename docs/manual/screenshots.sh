#!/usr/bin/env bash
# Takes the manual's screenshots from the built program under a private X display, so
# they show the windows as they are. Run from anywhere after a build:
#   bash docs/manual/screenshots.sh [PROGRAM]     (default build/src/app/kestrova)
# Each window is one line of the SHOTS table below: the image name, a title pattern the
# window is found by, and the keys that open it from the main window. A window whose
# command is not there yet (its window never comes up) keeps the image in the folder.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
app=$(realpath "${1:-$root/build/src/app/kestrova}")
images=$here/images
survey=$root/tests/data/survey/square.kes

# image | window title (extended regex) | keys from the main window
SHOTS=(
  "version|のﾊﾞｰｼﾞｮﾝ情報|alt+h v"
  "format|^書式$|alt+o o"
  "forest|^森林ﾃﾞｰﾀの登録$|alt+o m"
  "statistics|^測量詳細ﾃﾞｰﾀ$|alt+t i"
  "increase|^数値の増減$|alt+e f"
  "split|^測量図の分断$|ctrl+t"
  "print|^印刷$|ctrl+p"
  "template|^様式の作成|ctrl+y"
  "planimeter|^森林ﾌﾟﾗﾆﾒｰﾀｰ|alt+t q"
)

for t in Xvfb openbox xdotool import; do
  command -v "$t" >/dev/null || { echo "missing $t (bash scripts/deps.sh)"; exit 1; }
done
[ -x "$app" ] || { echo "no program at $app: build first"; exit 1; }
work=$(mktemp -d /tmp/kestrova-shots.XXXXXX)
. "$root/scripts/private_display.sh"
start_display 260 299
isolate_program
export HOME="$work/user"
mkdir -p "$HOME"

find_window() {  # find_window REGEX SECONDS: a visible window whose title matches
  local id name
  for _ in $(seq $(($2 * 10))); do
    for id in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
      name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
      [[ $name =~ $1 ]] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
shoot() {  # shoot WINDOW NAME: the window with its frame
  local frame
  frame=$(xwininfo -id "$1" -children 2>/dev/null | awk '/Parent window id/ {print $4}')
  [ -n "$frame" ] && [ "$frame" != "$(xwininfo -root | awk '/Window id/ {print $4}')" ] || frame=$1
  import -window "$frame" "$images/$2.png" && echo "images/$2.png"
}

cp "$survey" "$work/square.kes"
"$app" "$work/square.kes" >"$work/app.log" 2>&1 & pids+=($!)
w=$(find_window '^Kestrova$' 10) && sleep 0.3 && shoot "$w" startup
main=$(find_window '^Kestrova - ' 15) || { cat "$work/app.log"; exit 1; }
sleep 1
shoot "$main" main

# 位置情報の設定 with the square placed at 35.68 N 139.70 E, zone IX, 7.05° west, and
# the main window with the status line the mouse over the map then shows.
xdotool windowactivate --sync "$main" >/dev/null 2>&1
sleep 0.3
xdotool key --delay 120 alt+t l
if w=$(find_window '^位置情報の設定$' 5); then
  sleep 0.5
  xdotool type --delay 40 "35.68"
  xdotool key Tab
  xdotool type --delay 40 "139.70"
  xdotool key --delay 80 alt+d minus 7 period 0 5
  sleep 0.5
  shoot "$w" georeference
  xdotool key Return
  sleep 0.8
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2)) mousemove_relative 4 4
  sleep 0.8
  shoot "$main" georeference-status
  xdotool mousemove 0 0
else
  echo "no window for georeference: images/georeference.png left as it is"
fi

for entry in "${SHOTS[@]}"; do
  IFS='|' read -r name title keys <<<"$entry"
  xdotool windowactivate --sync "$main" >/dev/null 2>&1
  sleep 0.3
  # shellcheck disable=SC2086  # the keys are separate arguments
  xdotool key --delay 120 $keys
  if w=$(find_window "$title" 5); then
    sleep 0.8
    shoot "$w" "$name"
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    xdotool key Escape
    sleep 0.5
    # A window that ignores Escape is closed as the window manager would.
    xdotool getwindowname "$w" >/dev/null 2>&1 && xdotool windowclose "$w" 2>/dev/null
    sleep 0.3
  else
    echo "no window for $name: images/$name.png left as it is"
    xdotool key Escape
  fi
done

# The square with 110 typed for 100 on its second leg: the precision warning with its
# hint line, 測量詳細ﾃﾞｰﾀ with its list of likely slips, and the closure limit in 書式.
app_pid=${pids[-1]}
xdotool windowclose "$main" 2>/dev/null
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
sed '3s/\(90            0             \)100/\1110/' "$survey" >"$work/slip.kes"
"$app" "$work/slip.kes" >>"$work/app.log" 2>&1 & pids+=($!)
if w=$(find_window '^再測量$' 15); then
  sleep 0.5
  shoot "$w" precision-warning
  xdotool windowactivate --sync "$w" >/dev/null 2>&1
  xdotool key Return
  main=$(find_window '^Kestrova - ' 5)
  xdotool windowactivate --sync "$main" >/dev/null 2>&1
  sleep 0.3
  xdotool key --delay 120 alt+t i
  if w=$(find_window '^測量詳細ﾃﾞｰﾀ$' 5); then
    sleep 0.8
    shoot "$w" statistics-hints
    xdotool key Escape
    sleep 0.5
  fi
  xdotool windowactivate --sync "$main" >/dev/null 2>&1
  sleep 0.3
  xdotool key --delay 120 alt+o o
  if w=$(find_window '^書式$' 5); then
    sleep 0.5
    xdotool key --delay 120 ctrl+Tab ctrl+Tab ctrl+Tab
    sleep 0.5
    shoot "$w" format-limit
    xdotool key Escape
    sleep 0.3
  fi
else
  echo "no precision warning: images/precision-warning.png left as it is"
fi

# The manual itself as the browser's first page would show it, when a browser is there.
if command -v chromium >/dev/null; then
  chromium --headless --no-sandbox --window-size=1100,900 \
    --screenshot="$images/manual.png" "file://$here/index.html" >/dev/null 2>&1 &&
    echo "images/manual.png"
fi
