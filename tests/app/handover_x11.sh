#!/usr/bin/env bash
# Two files handed over by later starts while the first is still opening, with
# the real program under a real X server and window manager, as a user who
# double-clicks two files in a file manager: a large data file, and once its
# reading has begun, the sample borehole. Both open, the second only once the
# first's last page is made; the program lives and closes cleanly. Every wait
# ends by the clock.
# Usage: handover_x11.sh <welmora executable> <staged program data> <source tree> <work folder>
set -euo pipefail
exe="$1"; staged="$2"; src="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
home="$work/home"
runlog="$home/LocalAppData/Dunmarch/Welmora/Welmora_log.txt"
fail() {
  echo "FAIL: $*" >&2
  if [ -f "$runlog" ]; then grep -v 'Adding data\|Loading Point Data' "$runlog" | tail -n 30 >&2; fi
  exit 1
}
for tool in Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh adds it)"; exit 77; }
done

data="$home/ProgramData/Dunmarch/Welmora"
mkdir -p "$data" "$home/Documents" "$home/LocalAppData" "$home/config" "$home/tmp" "$home/runtime"
chmod 700 "$home/runtime"
cp "$staged/Welmora8.wrkey" "$staged/Welmora8.DnPat" "$staged/dn_sym.Sym" "$data/"
export HOME="$home" WELMORA_DOCUMENTS="$home/Documents" WELMORA_PROGRAM_DATA="$home/ProgramData"
export WELMORA_LOCAL_APP_DATA="$home/LocalAppData" XDG_CONFIG_HOME="$home/config" TMPDIR="$home/tmp"
export XDG_RUNTIME_DIR="$home/runtime" CUPS_SERVER="$work/no-print-system.sock"
export WELMORA_INSTANCE_NAME="welmora-handover-$$" WELMORA_NO_SHELL=1 WELMORA_NO_UPDATE_CHECK=1
# The X session's own libraries (D-Bus among them) keep allocations to the end
# of the process; the offscreen tests look for our leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
# shellcheck source=x11_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
start_x11_session

# A data file whose opening lasts well beyond a later start's own start-up.
tables=300
python3 "$src/bench/make_point_tables.py" "$work/large.ldat8" "$tables" 4000
cp "$src/resources/samples/BH-101.ldat8" "$work/second.ldat8"

QT_QPA_PLATFORM=xcb "$exe" </dev/null >"$work/welmora.out" 2>&1 &
app=$!; pids+=("$app")
# A sanitizer build starts slowly.
wait_for 90 xdotool search --onlyvisible --name '^Welmora' >/dev/null 2>&1 || fail "no main window appeared"

later_start() { # file
  local status=0
  QT_QPA_PLATFORM=xcb timeout 60 "$exe" "$1" </dev/null >>"$work/later.out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the later start with $1 gave exit code $status"
}
line_of() { grep -nF -- "$1" "$runlog" | head -n1 | cut -d: -f1; }
logged() { grep -qF -- "$1" "$runlog" 2>/dev/null; }

later_start "$work/large.ldat8"
wait_for 60 logged 'Reading data from "large.ldat8"' || fail "the first file's reading did not begin"
later_start "$work/second.ldat8"
wait_for 60 logged "A later start handed over: $work/second.ldat8" || fail "the second file was not handed over"
last_large="Loading Point Data \"Curve $tables\""
wait_for 600 logged 'Loading Fracture "Fractures"' || fail "the second file was not opened"
kill -0 "$app" 2>/dev/null || fail "the program ended"

arrived="$(line_of "A later start handed over: $work/second.ldat8")"
first_made="$(line_of "$last_large")"
second_read="$(line_of 'Reading data from "second.ldat8"')"
[ -n "$first_made" ] || fail "the first file's last page was not made"
[ "$arrived" -lt "$first_made" ] || fail "the second file came after the first had opened: nothing was tried"
[ "$first_made" -lt "$second_read" ] || fail "the second file was read before the first file's last page was made"
[ "$(grep -cF 'Reading data from "second.ldat8"' "$runlog")" -eq 1 ] || fail "the second file was read more than once"

main="$(xdotool search --onlyvisible --name '^Welmora' | head -n1)"
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
status=""
closed() {
  kill -0 "$app" 2>/dev/null && return 1
  wait "$app" && status=0 || status=$?
  return 0
}
wait_for 60 closed || fail "the process still runs 60 s after the main window was closed"
[ "$status" -eq 0 ] || fail "the process ended with exit code $status"
echo "handover: both files opened, the second once the first's last page was made"
