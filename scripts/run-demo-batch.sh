#!/usr/bin/env bash
# Runs the sample command batch through a built program in a settings home of
# its own, so the user's settings stay untouched and every run starts alike.
# Usage: run-demo-batch.sh <welmora executable> <staged program data folder>
#                          <samples folder> <output folder>
# Prints the absolute paths of the PDF, the PNG and the report; on failure the
# error lines, and exits 1.
set -euo pipefail
exe="$1"; staged="$2"; samples="$3"; out="$4"

mkdir -p "$out"
home="$out/home"
rm -rf "$home"
data="$home/ProgramData/Dunmarch/Welmora"
mkdir -p "$data" "$home/Documents" "$home/LocalAppData" "$home/config" "$home/tmp" "$home/runtime"
chmod 700 "$home/runtime"
for f in Welmora8.wrkey Welmora8.DnPat dn_sym.Sym LocFields.sqlite; do
  cp "$staged/$f" "$data/"
done
for f in BH-101.ldat8 sample-log.ldfx8 demo-batch.txt; do
  cp "$samples/$f" "$out/"
done

export WELMORA_DOCUMENTS="$home/Documents"
export WELMORA_PROGRAM_DATA="$home/ProgramData"
export WELMORA_LOCAL_APP_DATA="$home/LocalAppData"
export XDG_CONFIG_HOME="$home/config"
export TMPDIR="$home/tmp"
export XDG_RUNTIME_DIR="$home/runtime"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

abs() { printf '%s/%s\n' "$(cd "$(dirname "$1")" && pwd)" "$(basename "$1")"; }

errors="$home/stderr.txt"
set +e
"$exe" "BATCH=$out/demo-batch.txt" </dev/null 2>"$errors"
status=$?
set -e

outputs=("$out/BH-101.pdf" "$out/BH-101.png" "$out/BH-101-report.txt")
if [ "$status" -eq 0 ]; then
  for f in "${outputs[@]}"; do
    if [ ! -s "$f" ]; then
      echo "demo: the batch ended well but $(abs "$f") was not written" >&2
      status=1
    fi
  done
fi
if [ "$status" -ne 0 ]; then
  echo "demo: the batch failed (exit code $status):" >&2
  if grep -i 'error' "$errors" >&2; then :; else cat "$errors" >&2; fi
  # Errors of the run itself are in the report, after its ERRORS heading.
  report="$out/BH-101-report.txt"
  if [ -s "$report" ] && grep -q '^ERRORS' "$report"; then
    echo "demo: from the report $(abs "$report"):" >&2
    sed -n '/^ERRORS/,$p' "$report" | grep -v '^=*$' >&2
  fi
  exit 1
fi
for f in "${outputs[@]}"; do abs "$f"; done
