#!/usr/bin/env bash
# ﾍﾙﾌﾟ and ﾊﾞｰｼﾞｮﾝ情報 of the main window, the template designer and the planimeter in
# the built program, on a desktop with no browser: xdg-mime knows no program for the
# page, so each ﾍﾙﾌﾟ says where the manual is and xdg-open is never started. Then a
# desktop that names a browser: the manual's page goes to xdg-open.
# Usage: help_without_browser.sh PROGRAM
set -uo pipefail
app=$1
work=$(mktemp -d /tmp/kestrova-help.XXXXXX)
failure_shot=/tmp/kestrova-help-failure.png
. "$(dirname "$0")/../../scripts/private_display.sh"

for t in Xvfb openbox xdotool; do command -v "$t" >/dev/null || fail "missing $t"; done
start_display 300 359
isolate_program
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The desktop tools the program may call, and nothing else on its PATH (no browser).
mkdir -p "$work/bin"
printf '#!/bin/sh\n[ -f "%s/browser" ] && echo browser.desktop\nexit 0\n' "$work" >"$work/bin/xdg-mime"
printf '#!/bin/sh\nprintf %%s "$1" >"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-mime" "$work/bin/xdg-open"
unset BROWSER

# help_says WINDOW: F1 in the window brings the message with the manual's path
help_says() {
  keys "$1" F1
  local m
  m=$(wait_window "^ﾍﾙﾌﾟ\$") || fail "F1 in \"$2\" showed no message"
  sleep 0.3
  keys "$m" Return
  wait_gone "$m" || fail "the help message stayed open"
}
# version_opens WINDOW KEY...: the keys bring the version window, Escape closes it
version_opens() {
  local w=$1; shift
  keys "$w" "$@"
  local v
  v=$(wait_window "^Kestrova のﾊﾞｰｼﾞｮﾝ情報\$") || fail "no version window from \"$w\""
  sleep 0.3
  keys "$v" Escape
  wait_gone "$v" || fail "the version window stayed open"
}

PATH="$work/bin" "$app" >>"$work/app.log" 2>&1 & app_pid=$!
pids+=($app_pid)
main=$(wait_window "^Kestrova - ") || fail "the main window did not appear"
sleep 0.5
help_says "$main" "main window"

keys "$main" ctrl+y
designer=$(wait_window "^様式の作成 - ") || fail "the designer did not open"
sleep 0.5
help_says "$designer" "designer"
version_opens "$designer" alt+h v
keys "$designer" Escape
wait_gone "$designer" || fail "the designer stayed open"

keys "$main" alt+t q
plan=$(wait_window "^森林ﾌﾟﾗﾆﾒｰﾀｰ\$") || fail "the planimeter did not open"
sleep 0.5
help_says "$plan" "planimeter"
version_opens "$plan" alt+h v
[ -e "$work/opened" ] && fail "xdg-open was started with nothing to show the page"

# Now the desktop names a browser: the page is handed over, no message.
touch "$work/browser"
keys "$plan" F1
wait_file "$work/opened"
case $(cat "$work/opened" 2>/dev/null) in
  */manual/index.html) ;;
  *) fail "the manual was not handed to xdg-open" ;;
esac
xdotool search --onlyvisible --name "^ﾍﾙﾌﾟ\$" >/dev/null 2>&1 && fail "a message with a browser"
echo "help: without a browser each window says where the manual is; with one it opens"
