#!/usr/bin/env bash
# The roads of the main block, as processes: a running interactive copy, batches
# beside it, a second start handing over its argument, the windowless runs, and
# copies of the program at two paths side by side.
# Usage: main_block_roads_test.sh <welmora executable> <staged program data> <source tree> <work folder>
set -euo pipefail
exe="$1"; staged="$2"; src="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

home="$work/home"
data="$home/ProgramData/Dunmarch/Welmora"
mkdir -p "$data" "$home/Documents" "$home/LocalAppData" "$home/config" "$home/tmp" "$home/runtime"
chmod 700 "$home/runtime"
cp "$staged/Welmora8.wrkey" "$staged/Welmora8.DnPat" "$staged/dn_sym.Sym" "$staged/LocFields.sqlite" "$data/"

export WELMORA_DOCUMENTS="$home/Documents" WELMORA_PROGRAM_DATA="$home/ProgramData"
export WELMORA_LOCAL_APP_DATA="$home/LocalAppData" XDG_CONFIG_HOME="$home/config" TMPDIR="$home/tmp"
export XDG_RUNTIME_DIR="$home/runtime" CUPS_SERVER="$work/no-print-system.sock"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export WELMORA_INSTANCE_NAME="welmora-roads-$$"
runlog="$home/LocalAppData/Dunmarch/Welmora/Welmora_log.txt"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# Waits up to 60 s (a sanitizer build starts slowly) for a file or socket.
wait_for() { for _ in $(seq 600); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1; }

# The first interactive copy.
"$exe" </dev/null >"$work/first.out" 2>&1 &
first=$!; pids+=("$first")
wait_for "$TMPDIR/$WELMORA_INSTANCE_NAME" || fail "the first copy does not listen"
wait_for "$runlog" || fail "the first copy wrote no run log"

# A second start hands over its argument and ends at once.
cp "$src/resources/samples/BH-101.ldat8" "$work/a b.ldat8"
status=0
timeout 30 "$exe" "$work/a b.ldat8" </dev/null >"$work/second.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start gave exit code $status"
found=0
for _ in $(seq 100); do
  if grep -qF "A later start handed over: $work/a b.ldat8" "$runlog"; then found=1; break; fi
  sleep 0.1
done
[ "$found" -eq 1 ] || { cat "$runlog" >&2; fail "the first copy's run log lacks the forwarded path"; }
[ "$(grep -cF "handed over: $work/a b.ldat8" "$runlog")" -eq 1 ] || fail "the path was delivered more than once"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

# A second start without an argument only brings the first forward.
timeout 30 "$exe" </dev/null >/dev/null 2>&1 || fail "the second start without an argument failed"

# Batches still run beside the interactive copy and report their outcome.
mkdir -p "$work/batch"
cp "$src/resources/samples/BH-101.ldat8" "$src/resources/samples/sample-log.ldfx8" \
   "$src/resources/samples/demo-batch.txt" "$work/batch/"
status=0
timeout 300 "$exe" "BATCH=$work/batch/demo-batch.txt" </dev/null >"$work/batch.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/batch.out" >&2; fail "the demo batch gave exit code $status"; }
head -c 5 "$work/batch/BH-101.pdf" | grep -q '%PDF-' || fail "the demo batch wrote no PDF"
printf 'DATAFILE=missing.ldat8\nFORMATFILE=sample-log.ldfx8\nPDF=missing.pdf\nCLOSE\n' >"$work/batch/missing.txt"
status=0
timeout 300 "$exe" "BATCH=$work/batch/missing.txt" </dev/null >"$work/missing.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a batch naming a missing data file gave exit code $status"
kill -0 "$first" 2>/dev/null || fail "the first copy ended during the batches"

# The windowless runs end by themselves, also under a name no copy holds, where
# a window would keep them running into the time limit.
for switch in -Diag /RegServer -Unregserver; do
  status=0
  WELMORA_INSTANCE_NAME="welmora-roads-alone-$$" timeout 60 "$exe" "$switch" </dev/null >"$work/switch.out" 2>&1 \
    || status=$?
  [ "$status" -eq 0 ] || { cat "$work/switch.out" >&2; fail "\"$switch\" gave exit code $status"; }
done
[ ! -e "$TMPDIR/welmora-roads-alone-$$" ] || fail "a windowless run took the single-instance guard"
# The "-Diag" run left its report in the Documents folder: UTF-8 with a mark, CR LF.
report="$home/Documents/WrDiagReport.txt"
[ -f "$report" ] || fail "the \"-Diag\" run wrote no report"
[ "$(head -c 3 "$report" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "the report has no byte-order mark"
head -n 1 "$report" | tail -c +4 | grep -q '^date/time        : [0-9-]* [0-9:]*.$' || fail "the report's first line"
grep -q "^ Welmora Executable ............ " "$report" || fail "the report has no folder section"

kill "$first"; wait "$first" 2>/dev/null || true

# Copies at two paths do not meet, without the override: the copy elsewhere
# runs by itself instead of handing its argument to the first.
unset WELMORA_INSTANCE_NAME
mkdir -p "$work/copy/bin"
cp "$exe" "$work/copy/bin/welmora"
rm -f "$runlog"
"$exe" </dev/null >"$work/a.out" 2>&1 &
a=$!; pids+=("$a")
wait_for "$runlog" || fail "the copy at the build path wrote no run log"
"$work/copy/bin/welmora" "$work/side.ldat8" </dev/null >"$work/b.out" 2>&1 &
b=$!; pids+=("$b")
# Tried once the copy elsewhere has decided: it ended (it met the first and
# handed its argument over), or it listens on a guard of its own, as a first
# copy does; a fixed wait passed untried where its start took longer.
listens() { # pid
  local inode fds
  fds="$(ls -l "/proc/$1/fd" 2>/dev/null)" || return 1
  for inode in $(awk '$4 == "00010000" { print $7 }' /proc/net/unix); do
    case "$fds" in *"socket:[$inode]"*) return 0 ;; esac
  done
  return 1
}
decided=0
for _ in $(seq 600); do
  if ! kill -0 "$b" 2>/dev/null || listens "$b"; then decided=1; break; fi
  sleep 0.1
done
[ "$decided" -eq 1 ] || fail "the copy at the other path neither ended nor listened within 60 s"
kill -0 "$a" 2>/dev/null || fail "the copy at the build path ended"
kill -0 "$b" 2>/dev/null || fail "the copy at the other path ended: it met the first"
! grep -qF "handed over: $work/side.ldat8" "$runlog" || fail "the copy at the other path handed over its argument"
echo "main block roads: ok"
