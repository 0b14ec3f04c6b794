#!/usr/bin/env bash
# Uses the built program itself, as a user does: a private X display with a window
# manager, keys and clicks from xdotool, real Qt file and message dialogs. It saves a
# typed survey through the Save-as dialog, opens it again through the Open dialog and
# saves it under a new name, prints the format dialog's test square to a PDF, writes
# the Excel workbook, checks that a start and a close leave the window placement as it
# was, opens a template named on the command line in the designer, and gets typed legs
# back after the program was killed, and asks before unsaved legs are lost.
# Usage: real_program.sh PROGRAM EXPECTED_SURVEY ("@HOME@" standing for the program folder)
set -uo pipefail
app=$1
expected=$2
work=$(mktemp -d /tmp/kestrova-smoke.XXXXXX)
failure_shot=/tmp/kestrova-smoke-failure.png
. "$(dirname "$0")/../../scripts/private_display.sh"

for t in Xvfb openbox xdotool; do command -v "$t" >/dev/null || fail "missing $t"; done
start_display 140 199
isolate_program
# A sanitizer build checks the program's own memory, not the desktop libraries'.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The survey file carries the program folder as its folders.
sed "s|@HOME@|$KESTROVA_HOME|g" "$expected" >"$work/expected.kes"
expected="$work/expected.kes"

launch() {
  "$app" "$@" >>"$work/app.log" 2>&1 & app_pid=$!
  pids+=($app_pid)
}
wait_exit() {
  wait_until program_ended "$app_pid"
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
  wait "$app_pid"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "the program ended with status $rc"
}
# answer TITLE [KEYS...]: waits for a dialog and answers it (Return by default)
answer() {
  local title=$1; shift
  local w
  w=$(wait_window "^$title\$") || fail "no dialog \"$title\""
  keys "$w" "${@:-Return}"
  wait_gone "$w" || fail "dialog \"$title\" stayed open"
}

# 1. A typed survey saved through the Save-as dialog (Ctrl+S on an unnamed sheet).
launch
main=$(wait_window "^Kestrova - ") || fail "the main window did not appear"
sleep 0.5
keys "$main" 0 Return 0 Return 5 0 Return 1 2 0 Return 0 Return 5 0 Return 2 4 0 Return 0 Return 5 0 Return
keys "$main" ctrl+s
name_in_dialog "名前を付けて保存" "$work/triangle.kes"
wait_file "$work/triangle.kes"
cmp -s "$work/triangle.kes" "$expected" || {
  cp "$work/triangle.kes" /tmp/kestrova-smoke-triangle.kes 2>/dev/null
  fail "the saved survey differs from $expected (kept as /tmp/kestrova-smoke-triangle.kes)"
}
kill -0 "$app_pid" 2>/dev/null || fail "the program died after saving"
keys "$main" alt+f x
answer "終了"
wait_exit
[ -f "$work/home/system.ini" ] || fail "no system.ini written at close"
cp "$work/home/system.ini" "$work/placement.1"

# 2. Opened again through the Open dialog, saved under a new name through Save as.
launch
main=$(wait_window "^Kestrova - ") || fail "the main window did not appear"
sleep 0.5
keys "$main" ctrl+o
name_in_dialog "ファイルを開く" "$work/triangle.kes"
wait_window "^Kestrova - \[$work/triangle.kes\]\$" >/dev/null || fail "the caption does not name the opened file"
keys "$main" alt+f a
name_in_dialog "名前を付けて保存" "$work/copy.kes"
wait_file "$work/copy.kes"
cmp -s "$work/copy.kes" "$expected" || fail "the survey saved under a new name differs"
wait_window "^Kestrova - \[$work/copy.kes\]\$" >/dev/null || fail "the caption does not name the new file"

# 3. The format dialog's test print on the PDF printer, named through the file dialog.
keys "$main" alt+o o
format=$(wait_window "^書式\$") || fail "the format dialog did not open"
sleep 0.5
keys "$format" ctrl+Tab ctrl+Tab alt+t  # the 印刷調整 page
answer "印刷の調整"
name_in_dialog "PDFﾌｧｲﾙへ印刷" "$work/square.pdf"
wait_file "$work/square.pdf"
[ -s "$work/square.pdf" ] || fail "the test print wrote no PDF"
head -c 5 "$work/square.pdf" | grep -q '%PDF-' || fail "the test print is no PDF"
tail -c 64 "$work/square.pdf" | grep -q '%%EOF' || fail "the test print PDF is cut short"
keys "$format" Escape
wait_gone "$format" || fail "the format dialog stayed open"

# 4. The print window (Ctrl+P) prints the map page to a PDF named in the file dialog.
keys "$main" ctrl+p
print=$(wait_window "^印刷\$") || fail "the print window did not open"
sleep 0.5
keys "$print" alt+p
# The question has the window's caption too: it is the newer of the two.
newer_question() {
  question=$(xdotool search --onlyvisible --name "^印刷\$" 2>/dev/null | grep -v "^$print\$" | tail -n 1)
  [ -n "$question" ]
}
question=
wait_until newer_question
[ -n "$question" ] || fail "the print question did not appear"
keys "$question" Return
name_in_dialog "PDFﾌｧｲﾙへ印刷" "$work/map.pdf"
wait_file "$work/map.pdf"
tail -c 64 "$work/map.pdf" | grep -q '%%EOF' || fail "the print window wrote no whole PDF"
keys "$print" Escape
wait_gone "$print" || fail "the print window stayed open"

# 5. The Excel command: its question, the save dialog, a whole workbook. Where the
# desktop has nothing that opens workbooks, the program says where the file is. What a
# killed save left in the folder goes with the next save there.
echo "half a workbook" >"$work/.old.xlsx.kestrova-tmp-St4le0"
keys "$main" alt+f e
answer "Excelへ出力"
name_in_dialog "Excelへ出力" "$work/copy.xlsx"
wait_file "$work/copy.xlsx"
unzip -tq "$work/copy.xlsx" >/dev/null 2>&1 || fail "the Excel command wrote no whole workbook"
unzip -p "$work/copy.xlsx" xl/worksheets/sheet1.xml | grep -q '<f>COS(F16/180\*PI())\*G16</f>' ||
  fail "the workbook lacks the third leg's formula"
ls -A "$work" | grep -q 'kestrova-tmp' && fail "a temporary file stayed beside the workbook"
if told=$(wait_window "^Excelへの出力エラー\$"); then
  keys "$told" Return
  wait_gone "$told" || fail "the message stayed open"
fi
keys "$main" alt+f x
answer "終了"
wait_exit
cp "$work/home/system.ini" "$work/placement.2"
cmp -s "$work/placement.1" "$work/placement.2" || fail "the window moved between two starts"

# 6. Ten starts and closes leave the placement file byte for byte as it was.
for i in $(seq 10); do
  launch
  main=$(wait_window "^Kestrova - ") || fail "the main window did not appear (start $i)"
  sleep 0.3
  keys "$main" alt+f x
  wait_exit
done
cmp -s "$work/placement.1" "$work/home/system.ini" || fail "ten starts moved the window"

# 7. A template named on the command line opens in the designer; 上書保存 writes it back
#    unchanged and the close question ends the designer.
cp "$(dirname "$0")/../data/template/full_500.syk" "$work/t.syk"
launch "$work/t.syk"
designer=$(wait_window "^様式の作成 - \[$work/t.syk\]\$") || fail "the designer did not open the template"
sleep 0.5
keys "$designer" ctrl+s
answer "上書き保存"
cmp -s "$(dirname "$0")/../data/template/full_500.syk" "$work/t.syk" || fail "the template changed on saving"
keys "$designer" Escape
answer "様式の作成の終了"
wait_gone "$designer" || fail "the designer stayed open"
main=$(wait_window "^Kestrova - ") || fail "the main window is gone"
keys "$main" alt+f x
wait_exit
# 8. Killed the moment the last leg is in the recovery, never saved: the next start
#    offers the legs back (はい); a recovery declined (いいえ) is kept aside under a dated
#    name, said so, and opened again from the menu.
for answer_key in Return alt+n; do
  launch
  main=$(wait_window "^Kestrova - ") || fail "the main window did not appear (recovery)"
  sleep 0.5
  keys "$main" 0 Return 0 Return 5 0 Return 1 2 0 Return 0 Return 5 0 Return 2 4 0 Return 0 Return 5 0 Return
  # The last leg reaches the recovery without a pause in the typing; the kill comes
  # the moment it is there.
  last_leg=$(sed -n 4p "$expected")
  holds_last_leg() { grep -qF -- "$last_leg" "$work"/home/recovery-[0-9]*.kws 2>/dev/null; }
  wait_until holds_last_leg || fail "the recovery does not hold the last leg typed"
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null
  launch
  main=$(wait_window "^Kestrova - ") || fail "the main window did not appear after the kill"
  answer "データの復元" "$answer_key"
  if [ "$answer_key" = Return ]; then
    keys "$main" ctrl+s
    name_in_dialog "名前を付けて保存" "$work/restored.kes"
    wait_file "$work/restored.kes"
    cmp -s "$work/restored.kes" "$expected" || fail "the restored survey differs from the typed one"
    keys "$main" alt+f x
    answer "終了"
  else
    kept=$(ls "$work"/home/recovery-kept-*.kws 2>/dev/null | head -n 1)
    [ -n "$kept" ] || fail "the declined recovery was not kept"
    # Where it was kept is said; ﾌｧｲﾙ → 復元データを開く… brings it back later.
    answer "データの復元"
    keys "$main" alt+f r
    name_in_dialog "復元データを開く" "$kept"
    wait_window "^Kestrova - \[新規作成\]\*\$" >/dev/null || fail "the kept recovery did not open"
    keys "$main" ctrl+s
    name_in_dialog "名前を付けて保存" "$work/kept.kes"
    wait_file "$work/kept.kes"
    cmp -s "$work/kept.kes" "$expected" || fail "the kept recovery differs from the typed legs"
    keys "$main" alt+f x
    answer "終了"
  fi
  wait_exit
done
ls "$work"/home/recovery-[0-9]*.kws >/dev/null 2>&1 && fail "a clean exit left its recovery file"

# 9. Unsaved legs are named before they can be lost: closing and opening ask with
#    保存 / 保存しない / キャンセル; キャンセル keeps everything, 保存 saves through the
#    dialog, and the caption marks the unsaved sheet.
launch
main=$(wait_window "^Kestrova - ") || fail "the main window did not appear (unsaved)"
sleep 0.5
keys "$main" 0 Return 0 Return 5 0 Return 1 2 0 Return 0 Return 5 0 Return 2 4 0 Return 0 Return 5 0 Return
wait_window "^Kestrova - \[新規作成\]\*\$" >/dev/null || fail "the caption does not mark the unsaved sheet"
keys "$main" alt+f x
answer "未保存のデータ" Escape
kill -0 "$app_pid" 2>/dev/null || fail "キャンセル ended the program"
keys "$main" ctrl+o
answer "未保存のデータ" Escape
xdotool search --onlyvisible --name "^ファイルを開く\$" >/dev/null 2>&1 && fail "キャンセル still opened the file dialog"
wmctrl -c "Kestrova - " 2>/dev/null || keys "$main" alt+f x
answer "未保存のデータ" Return
name_in_dialog "名前を付けて保存" "$work/unsaved.kes"
wait_exit
cmp -s "$work/unsaved.kes" "$expected" || fail "保存 at the close did not save the typed legs"
ls "$work"/home/recovery-[0-9]*.kws >/dev/null 2>&1 && fail "the close after saving left its recovery file"
echo "real program: save, open, save as, test print, print window, workbook, placement, designer, recovery and unsaved work passed"
