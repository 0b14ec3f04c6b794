# Sourced by what drives the built program under X (the real-program checks, the
# manual's screenshots): a private display with a window manager, a program folder and
# desktop folders of their own, and the keys and waits they share.
# The sourcing script sets `work` (a fresh folder, removed at exit) and may set
# `failure_shot` (a screenshot of the display taken when it fails).

pids=()
app_pid=
# How long a wait for the program (a window, a file, its end) may take before it counts
# as a hang: generous, for a loaded machine, and longer again for a sanitizer build.
wait_limit=${KESTROVA_WAIT_LIMIT:-180}
case "${ASAN_OPTIONS:-}${LSAN_OPTIONS:-}${UBSAN_OPTIONS:-}" in
  '') ;;
  *) wait_limit=$((wait_limit * 2)) ;;
esac
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${failure_shot:-}" ] && command -v import >/dev/null; then
    import -window root "$failure_shot" 2>/dev/null
  fi
  [ -f "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
  exit 1
}

# start_display FIRST LAST: Xvfb on the first free display number of the range, openbox on it
start_display() {
  local d
  for d in $(seq "$1" "$2"); do
    [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ] || break
  done
  Xvfb ":$d" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
  export DISPLAY=":$d"
  wait_until xdotool getmouselocation >/dev/null 2>&1
  openbox >/dev/null 2>&1 & pids+=($!)
  sleep 1
}

# Program folder, desktop folders and runtime folder inside `work`; no print server, so
# the printers are the PDF stand-in whatever the machine has.
isolate_program() {
  export KESTROVA_HOME="$work/home/" XDG_RUNTIME_DIR="$work/run"
  export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  mkdir -p "$KESTROVA_HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" \
    "$XDG_CACHE_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  export CUPS_SERVER="$work/no-print-server.sock"
}

# wait_until COMMAND...: polls the command until it succeeds (0) or the wait limit has
# passed (1)
wait_until() {
  local end=$((SECONDS + wait_limit))
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}
# wait_file PATH: until the file exists and is not empty
wait_file() { wait_until test -s "$1"; }

# wait_window TITLE-REGEX: the id of a visible window whose title matches; fails early
# when the program started by `launch` has ended
wait_window() {
  local id end=$((SECONDS + wait_limit))
  while [ "$SECONDS" -lt "$end" ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null && return 2
    sleep 0.1
  done
  return 1
}
keys() {  # keys WINDOW KEY...
  local w=$1; shift
  xdotool windowactivate --sync "$w" >/dev/null 2>&1 || xdotool windowfocus --sync "$w" >/dev/null 2>&1
  sleep 0.2
  xdotool key --delay 60 "$@"
}
type_text() {  # type_text WINDOW TEXT
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  sleep 0.2
  xdotool type --delay 20 "$2"
}
window_gone() { ! xdotool getwindowname "$1" >/dev/null 2>&1; }
wait_gone() { wait_until window_gone "$1"; }  # wait_gone WINDOW
program_ended() { ! kill -0 "$1" 2>/dev/null; }
# name_in_dialog TITLE PATH: names a file in a real file dialog (or types into an input one)
name_in_dialog() {
  local w
  w=$(wait_window "^$1\$") ||
    fail "no dialog \"$1\" (the program is $(kill -0 "$app_pid" 2>/dev/null && echo alive || echo dead))"
  sleep 0.3
  keys "$w" ctrl+a
  type_text "$w" "$2"
  keys "$w" Return
  wait_gone "$w" || fail "dialog \"$1\" stayed open"
}

# start_and_close: one start of $app with nothing open, ended by the window manager
start_and_close() {
  "$app" >>"$work/app.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  wait_window '^Kestrova - ' >/dev/null || fail "no main window"
  wmctrl -c 'Kestrova - ' >/dev/null 2>&1
  wait_until program_ended "$pid" || fail "the program did not end on close"
  wait "$pid"
}

# open_without_desktop FILE: xdg-open's generic handler opens FILE with no desktop
# environment set and its own fallbacks stubbed out, so only the desktop entry can open
# it; sets `opened_window` to the window that shows FILE
open_without_desktop() {
  local stub
  mkdir -p "$work/stubs"
  for stub in mimeopen run-mailcap x-www-browser; do
    printf '#!/bin/sh\nexit 1\n' >"$work/stubs/$stub"
    chmod +x "$work/stubs/$stub"
  done
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u XDG_SESSION_DESKTOP -u KDE_FULL_SESSION \
    -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID BROWSER=false \
    PATH="$work/stubs:$PATH" xdg-open "$1" >>"$work/app.log" 2>&1 &
  pids+=($!)
  opened_window=$(wait_window "^Kestrova - \\[.*$(basename "$1")")
}
