#!/usr/bin/env bash
# Two files handed over by later starts while the first is still opening, with
# the real program under a real X server and window manager, as a user who
# double-clicks two files in a file manager: a large data file, and once its
# reading has begun, the sample borehole. Both open, the second only once the
# first's last page is made; the program lives and closes cleanly. Every wait
# ends by the clock.
#
# The case is tried only when the second file comes while the first opens, so
# the first file is made large enough by measure: a smaller file's opening and a
# later start's hand-over are timed on this build and this machine first (from
# the run log's own times), and the first file takes four times what the
# hand-over and the script's noticing need. A second file that still came after
# the first had opened is no failure: the case is tried once more with a file
# twice as large, and after that the test says it could not try it (skipped),
# never that it passed.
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
logged() { grep -qF -- "$1" "$runlog" 2>/dev/null; }
# The number of the first run log line from line $1 on that holds the text; empty when none.
line_from() { # line, text
  awk -v from="$1" -v text="$2" 'NR >= from && index($0, text) { print NR; exit }' "$runlog"
}
logged_from() { [ -n "$(line_from "$1" "$2")" ]; }
# The second of the day a run log line was written (its own time stamp).
line_secs() { # line number
  awk -v n="$1" -F'[:.]' 'NR == n { printf "%.3f\n", $1 * 3600 + $2 * 60 + $3 + $4 / 1000; exit }' "$runlog"
}
now_secs() { date +%H:%M:%S.%N | awk -F'[:.]' '{ printf "%.3f\n", $1 * 3600 + $2 * 60 + $3 + substr($4, 1, 3) / 1000 }'; }
secs_between() { awk -v a="$1" -v b="$2" 'BEGIN { d = b - a; if (d < 0) d += 86400; printf "%.3f\n", d }'; }
rows=4000

# The measure: a file of a few tables handed over and opened; how long its
# opening took a table, and how long the later start took to hand it over.
probe_tables=40
python3 "$src/bench/make_point_tables.py" "$work/probe.ldat8" "$probe_tables" "$rows"
sent="$(now_secs)"
later_start "$work/probe.ldat8"
wait_for 120 logged "A later start handed over: $work/probe.ldat8" || fail "the measuring file was not handed over"
wait_for 60 logged 'Reading data from "probe.ldat8"' || fail "the measuring file's reading did not begin"
probe_read="$(line_from 1 'Reading data from "probe.ldat8"')"
wait_for 300 logged_from "$probe_read" "Loading Point Data \"Curve $probe_tables\"" || fail "the measuring file did not open"
handover="$(secs_between "$sent" "$(line_secs "$(line_from 1 "A later start handed over: $work/probe.ldat8")")")"
opened="$(secs_between "$(line_secs "$probe_read")" "$(line_secs "$(line_from "$probe_read" "Loading Point Data \"Curve $probe_tables\"")")")"
# Four times a hand-over and the script's own noticing (0.2 s a try), in tables.
tables="$(awk -v h="$handover" -v o="$opened" -v p="$probe_tables" 'BEGIN {
  per = o / p; if (per < 0.0005) per = 0.0005; n = int(4 * (h + 0.5) / per) + 1; if (n < 300) n = 300; print n }')"
echo "handover: a later start hands over in $handover s; $probe_tables tables open in $opened s: the first file gets $tables"

# One try: a file of that many tables handed over, and once its reading has
# begun, the sample borehole. 0 when tried and whole, 1 when the second file
# came after the first had opened (untried); a real fault fails the test.
try_handover() { # name, tables
  local name="$1" tables="$2" second="$work/second-$1.ldat8"
  python3 "$src/bench/make_point_tables.py" "$work/$name.ldat8" "$tables" "$rows"
  cp "$work/second.ldat8" "$second"
  local from=$(( $(wc -l <"$runlog") + 1 ))
  later_start "$work/$name.ldat8"
  wait_for 120 logged_from "$from" "Reading data from \"$name.ldat8\"" || fail "the first file's reading did not begin"
  later_start "$second"
  wait_for 60 logged_from "$from" "A later start handed over: $second" || fail "the second file was not handed over"
  local read_first arrived first_made second_read
  read_first="$(line_from "$from" "Reading data from \"$name.ldat8\"")"
  wait_for 600 logged_from "$from" "Reading data from \"$(basename "$second")\"" || fail "the second file was not opened"
  wait_for 600 logged_from "$from" 'Loading Fracture "Fractures"' || fail "the second file's pages were not made"
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  arrived="$(line_from "$from" "A later start handed over: $second")"
  first_made="$(line_from "$read_first" "Loading Point Data \"Curve $tables\"")"
  second_read="$(line_from "$from" "Reading data from \"$(basename "$second")\"")"
  [ -n "$first_made" ] || fail "the first file's last page was not made"
  [ "$first_made" -lt "$second_read" ] || fail "the second file was read before the first file's last page was made"
  [ "$(awk -v from="$from" -v t="Reading data from \"$(basename "$second")\"" 'NR >= from && index($0, t)' "$runlog" | wc -l)" -eq 1 ] \
    || fail "the second file was read more than once"
  if [ "$arrived" -gt "$first_made" ]; then
    echo "handover: with $tables tables the second file came after the first had opened: not tried"
    return 1
  fi
  return 0
}

if ! try_handover large "$tables" && ! try_handover larger "$((tables * 2))"; then
  echo "SKIP: the second file came after the first had opened twice, the second time with $((tables * 2)) tables: the case was not tried"
  exit 77
fi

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
