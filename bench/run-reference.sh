#!/usr/bin/env bash
# The side-by-side run: the 2,000 m job drawn by the Python (matplotlib) reference
# and by the program's text batch, each under /usr/bin/time -v, with both wall
# times and peak memories and their ratio, on every core and on two.
#
# Usage: bench/run-reference.sh [options] <build dir> [work dir]
#   --skip-full-one-page  leave out the batch runs whose PNG is the whole log at
#                         1 m per inch (the settings' default one-page scale)
#   --cores all|2|both    run on every core, on cores 0 and 1 (taskset), or both
#                         (default both)
#   --metres M            borehole length (default 2000)
# The build dir holds src/app/welmora and the staged program data (any build of
# the program target). The work dir (default <build dir>/reference-run) gets the
# job, one settings home per batch run, the outputs and the /usr/bin/time logs.
# BENCH_PEERS names the folder of the Python side (default /work/shared/bench-peers):
# gen_big_borehole.py and mpl_striplog.py. The design is bench/strip-2000.ldfx8.
set -euo pipefail

full=1; cores=both; metres=2000
while [ $# -gt 0 ]; do
  case "$1" in
    --skip-full-one-page) full=0; shift ;;
    --cores) cores="$2"; shift 2 ;;
    --metres) metres="$2"; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    --*) echo "run-reference: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { sed -n '5,17p' "$0" >&2; exit 2; }
build="$(cd "$1" && pwd)"
work="${2:-$build/reference-run}"
peers="${BENCH_PEERS:-/work/shared/bench-peers}"
design="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/strip-2000.ldfx8"
python=/usr/bin/python3
exe="$build/src/app/welmora"
staged="$build/programdata/Dunmarch/Welmora"

[ -x "$exe" ] || { echo "run-reference: no program at $exe (build the welmora target)" >&2; exit 1; }
[ -d "$staged" ] || { echo "run-reference: no staged program data at $staged" >&2; exit 1; }
for f in gen_big_borehole.py mpl_striplog.py; do
  [ -f "$peers/$f" ] || { echo "run-reference: $peers/$f is missing (set BENCH_PEERS)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "run-reference: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
"$python" -c 'import numpy, matplotlib' 2>/dev/null \
  || { echo "run-reference: $python lacks numpy or matplotlib (apt-get install python3-numpy python3-matplotlib)" >&2; exit 1; }

mkdir -p "$work"
work="$(cd "$work" && pwd)"
job="$work/job"
echo "== job: $metres m, made by $peers/gen_big_borehole.py"
"$python" "$peers/gen_big_borehole.py" "$job" "$metres" 0.02
cp "$design" "$job/"

# Seconds from the "Elapsed (wall clock)" line of time -v ([h:]mm:ss.ss).
wall_of() {
  sed -n 's/.*Elapsed (wall clock) time[^:]*: *//p' "$1" \
    | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'
}
# Megabytes from the "Maximum resident set size (kbytes)" line.
peak_of() { sed -n 's/.*Maximum resident set size (kbytes): *//p' "$1" | awk '{ printf "%.1f", $1 / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# Runs a command under time -v (and taskset for two cores); the log is $1.
timed() {
  local log="$1" on="$2"; shift 2
  local pin=()
  [ "$on" = 2 ] && pin=(taskset -c 0,1)
  local status=0
  /usr/bin/time -v -o "$log" "${pin[@]}" "$@" || status=$?
  return $status
}

# The program's text batch in a settings home of its own (as scripts/run-demo-batch.sh
# makes one): letter pages, no headers or footers, outputs at 300 dpi, nothing
# opened afterwards, the one-page PNG at the given scale (metres per inch).
batch_home() {
  local home="$1" scale="$2"
  rm -rf "$home"
  local data="$home/ProgramData/Dunmarch/Welmora"
  mkdir -p "$data" "$home/Documents" "$home/LocalAppData" "$home/config" "$home/tmp" "$home/runtime"
  chmod 700 "$home/runtime"
  for f in Welmora8.wrkey Welmora8.DnPat dn_sym.Sym "Color Names.Tab" LocFields.sqlite; do
    cp "$staged/$f" "$data/"
  done
  printf '%s\n' "[PAGE]" "PAGE_STYLE=1" "PAGE_WIDTH=8500" "PAGE_HEIGHT=11000" \
    "P1_HEADER=0" "P1_FOOTER=0" "PM_HEADER=0" "PM_FOOTER=0" "PN_HEADER=0" "PN_FOOTER=0" \
    "[COMPILE]" "SCALE_Y=10" \
    "[EXPORT]" "DPI=300" "PDF_DPI=300" "ONE_PAGE_SCALE=$scale" "DISPLAY=0" "PDF_AUTO=0" >"$data/Welmora.ini"
}

run_batch() {
  local name="$1" on="$2" scale="$3"
  local dir="$work/$name"
  rm -rf "$dir"; mkdir -p "$dir"
  batch_home "$dir/home" "$scale"
  printf '%s\n' "DATAFILE=$job/big.ldat8" "FORMATFILE=$job/strip-2000.ldfx8" "SCALE=10" "DPI=300" \
    "PDF=$dir/big.pdf" "PNG=$dir/big.png" "DEBUG=$dir/report.txt" "CLOSE" >"$dir/batch.txt"
  local status=0
  (
    unset DISPLAY WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=offscreen WELMORA_NO_SHELL=1 \
      WELMORA_DOCUMENTS="$dir/home/Documents" WELMORA_PROGRAM_DATA="$dir/home/ProgramData" \
      WELMORA_LOCAL_APP_DATA="$dir/home/LocalAppData" XDG_CONFIG_HOME="$dir/home/config" \
      TMPDIR="$dir/home/tmp" XDG_RUNTIME_DIR="$dir/home/runtime"
    timed "$dir/time.txt" "$on" "$exe" "BATCH=$dir/batch.txt" </dev/null >"$dir/stdout.txt" 2>"$dir/stderr.txt"
  ) || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$dir/big.pdf" ] || [ ! -s "$dir/big.png" ]; then
    echo "run-reference: the batch $name failed (exit code $status); see $dir" >&2
    sed -n '/^ERRORS/,$p' "$dir/report.txt" 2>/dev/null >&2 || true
    return 1
  fi
}

run_python() {
  local name="$1" on="$2"
  local dir="$work/$name"
  rm -rf "$dir"; mkdir -p "$dir"
  # The reference writes beside its input; each run gets a folder of its own.
  ln -s "$job/big.npz" "$dir/big.npz"
  timed "$dir/time.txt" "$on" "$python" "$peers/mpl_striplog.py" "$dir" >"$dir/stdout.txt" 2>"$dir/stderr.txt" \
    || { echo "run-reference: the Python reference failed; see $dir" >&2; return 1; }
}

case "$cores" in
  all) variants=(all) ;;
  2) variants=(2) ;;
  both) variants=(all 2) ;;
  *) echo "run-reference: --cores takes all, 2 or both" >&2; exit 2 ;;
esac
scales=(10)
[ "$full" = 1 ] && scales+=(1)

rows=()
for on in "${variants[@]}"; do
  echo "== cores: $on"
  echo "   Python reference"
  run_python "python-$on" "$on"
  py_wall="$(wall_of "$work/python-$on/time.txt")"; py_peak="$(peak_of "$work/python-$on/time.txt")"
  for scale in "${scales[@]}"; do
    echo "   batch, one-page PNG at $scale m/in"
    run_batch "batch-$on-png$scale" "$on" "$scale"
    b="$work/batch-$on-png$scale/time.txt"
    w="$(wall_of "$b")"; p="$(peak_of "$b")"
    rows+=("$(printf '%-6s %-8s %10s %10s %8s %11s %11s %8s' "$on" "$scale m/in" "$py_wall" "$w" \
      "$(ratio "$w" "$py_wall")" "$py_peak" "$p" "$(ratio "$p" "$py_peak")")")
  done
done

echo
echo "Python: $(tail -n 1 "$work/python-${variants[0]}/stdout.txt"), PDF + one PNG per page at 300 dpi"
echo "Batch: PDF (every page, 300 dpi) + one-page PNG (300 dpi) at the scale shown; both at 10 m/in pages"
printf '%-6s %-8s %10s %10s %8s %11s %11s %8s\n' cores "PNG" "py wall s" "wm wall s" "wm/py" "py peak MB" \
  "wm peak MB" "wm/py"
printf '%s\n' "${rows[@]}"
echo "(time logs, outputs and settings homes under $work)"
