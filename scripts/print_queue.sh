# Sourced by scripts/test.sh: a CUPS queue that prints into PDF files (cups-pdf), so the
# tests can print through the real printer path. Needs cupsd and the cups-pdf backend
# (scripts/deps.sh installs both) and root or sudo.
PRINT_QUEUE=KestrovaPDF
print_queue_started_cupsd=""
print_queue_added=""

print_queue_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

print_queue_start() {
  if ! pgrep -x cupsd >/dev/null; then
    print_queue_sudo cupsd
    print_queue_started_cupsd=1
  fi
  for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.2; done
  if ! lpstat -p "$PRINT_QUEUE" >/dev/null 2>&1; then
    # lpadmin warns that drivers are deprecated; cups-pdf still ships as one.
    print_queue_sudo lpadmin -p "$PRINT_QUEUE" -E -v cups-pdf:/ \
      -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
    print_queue_added=1
  fi
  # cups-pdf writes each job as a PDF into the printing user's ~/PDF.
  export KESTROVA_CUPS_QUEUE=$PRINT_QUEUE
  export KESTROVA_CUPS_OUTPUT=$HOME/PDF
}

print_queue_stop() {
  [ -n "$print_queue_added" ] && print_queue_sudo lpadmin -x "$PRINT_QUEUE" 2>/dev/null
  [ -n "$print_queue_started_cupsd" ] && print_queue_sudo pkill -x cupsd
  return 0
}
