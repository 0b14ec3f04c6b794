#!/usr/bin/env bash
# Inside a pid namespace every start of the program has the same pid: typed legs of a run that
# was killed are still offered by the next run, which has the same process id.
# Usage: recovery_same_pid.sh PROGRAM
set -uo pipefail
app=$1
work=$(mktemp -d /tmp/kestrova-samepid.XXXXXX)
failure_shot=/tmp/kestrova-samepid-failure.png
. "$(dirname "$0")/../../scripts/private_display.sh"

if ! unshare --pid --fork --mount-proc true 2>/dev/null; then
  echo "skipped: this machine does not allow a pid namespace (unshare --pid)"
  rm -rf "$work"
  exit 0
fi
for t in Xvfb openbox xdotool; do command -v "$t" >/dev/null || fail "missing $t"; done
start_display 140 199
isolate_program
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

launch_in_namespace() {
  # --kill-child: a kill of unshare is a kill of the program it started.
  unshare --pid --fork --mount-proc --kill-child "$app" >>"$work/app.log" 2>&1 & app_pid=$!
  pids+=($app_pid)
}

launch_in_namespace
main=$(wait_window "^Kestrova - ") || fail "the main window did not appear"
sleep 0.5
keys "$main" 0 Return 0 Return 5 0 Return 1 2 0 Return 0 Return 5 0 Return
has_recovery() { ls "$work"/home/recovery-[0-9]*.kws >/dev/null 2>&1; }
wait_until has_recovery || fail "no recovery written after typing"
kill -9 "$app_pid"
wait_gone "$main" || fail "the killed program kept its window"
wait "$app_pid" 2>/dev/null

launch_in_namespace
wait_window "^Kestrova - " >/dev/null || fail "the main window did not appear after the kill"
answer_window=$(wait_window "^データの復元\$") || fail "the legs of the killed run were not offered"
keys "$answer_window" Return
wait_window "^Kestrova - \[新規作成\]\*\$" >/dev/null || fail "the restored legs are not shown as unsaved"
echo "recovery: a run with the same process id offers the killed run's legs"
