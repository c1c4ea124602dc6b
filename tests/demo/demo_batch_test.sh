#!/usr/bin/env bash
# The demo's command batch through the built program, as a new user's first run
# meets it: no display, no input, copies of the samples, a settings home of its own.
# Usage: demo_batch_test.sh <welmora executable> <staged program data> <source tree> <work folder>
set -euo pipefail
exe="$1"; staged="$2"; src="$3"; work="$4"
rm -rf "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

listing="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  bash "$src/scripts/run-demo-batch.sh" "$exe" "$staged" "$src/resources/samples" "$work")" \
  || fail "the demo batch failed"
echo "$listing"
[ "$(echo "$listing" | wc -l)" -eq 3 ] || fail "expected three paths"

report="$work/BH-101-report.txt"
head -n 1 "$report" | grep -q '^Batch File = ' || fail "report does not begin with \"Batch File = \""
grep -q 'Welmora Default Settings Used' "$report" || fail "report lacks the default settings block"
head -c 8 "$work/BH-101.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "BH-101.png is not a PNG"
head -c 5 "$work/BH-101.pdf" | grep -q '%PDF-' || fail "BH-101.pdf is not a PDF"

runlog="$work/home/LocalAppData/Dunmarch/Welmora/Welmora_log.txt"
grep -q "not launched: open .*BH-101-report.txt" "$runlog" || fail "the run log does not record the report it did not open"

# The same settings home for the further runs, and a print system that cannot
# be reached, so no test ever prints; answers the exit code.
run() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM WELMORA_LOCAL_APP_DATA="$work/home/LocalAppData" \
    WELMORA_DOCUMENTS="$work/home/Documents" WELMORA_PROGRAM_DATA="$work/home/ProgramData" \
    XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/home/runtime" \
    CUPS_SERVER="$work/no-print-system.sock" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$exe" "$1" </dev/null 2>"$2" || status=$?
  echo "$status"
}

# A missing command file is reported and fails the run.
status="$(run "BATCH=$work/nothere.txt" "$work/missing.txt")"
[ "$status" -eq 1 ] || fail "a missing command file gave exit code $status"
grep -q "The batch file \[$work/nothere.txt\] cannot be found." "$work/missing.txt" || fail "no missing-file message"

# The batch file road writes what its entry names beside the batch file.
mkdir -p "$work/btc8"
cp "$src/resources/samples/BH-101.btc8" "$src/resources/samples/BH-101.ldat8" \
   "$src/resources/samples/sample-log.ldfx8" "$work/btc8/"
status="$(run "$work/btc8/BH-101.btc8" "$work/btc8.txt")"
[ "$status" -eq 0 ] || { cat "$work/btc8.txt" >&2; fail "the sample batch file gave exit code $status"; }
[ -s "$work/btc8/BH-101.WRT8" ] || fail "the batch file wrote no BH-101.WRT8"
head -c 5 "$work/btc8/BH-101.pdf" | grep -q '%PDF-' || fail "the batch file wrote no BH-101.pdf"

# A file that is no batch file fails the run.
cp "$src/tests/fixtures/batch/bad_root.btc8" "$work/btc8/"
status="$(run "$work/btc8/bad_root.btc8" "$work/bad_root.txt")"
[ "$status" -eq 1 ] || fail "a batch file with a wrong root gave exit code $status"
grep -q "Not a valid batch file" "$work/bad_root.txt" || fail "no message for the wrong root"
# Without printers a PRINT line fails the run, and the other outputs are still written.
printf 'DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\nPRINT\nPDF=printed-too.pdf\nCLOSE\n' \
  >"$work/print.txt"
status="$(run "BATCH=$work/print.txt" "$work/print-errors.txt")"
[ "$status" -eq 1 ] || fail "a PRINT line without printers gave exit code $status"
grep -q "ERROR: No printers are installed." "$work/print-errors.txt" || fail "no message for the missing printers"
head -c 5 "$work/printed-too.pdf" | grep -q '%PDF-' || fail "the PDF beside the PRINT line was not written"
# A failure says why on standard error, not only in the report.
: >"$work/empty.txt"
status="$(run "BATCH=$work/empty.txt" "$work/empty-errors.txt")"
[ "$status" -eq 1 ] || fail "an empty command file gave exit code $status"
grep -q "ERROR: Missing Data filename or Borehole name." "$work/empty-errors.txt" || fail "no reason for the empty command file"
# An element the program does not know is skipped alone, with one warning naming it.
cp "$src/tests/fixtures/batch/unknown_first.ldfx8" "$work/"
printf 'DATAFILE=BH-101.ldat8\nFORMATFILE=unknown_first.ldfx8\nSAVEFILE=unknown.WRT8\nCLOSE\n' >"$work/unknown.txt"
status="$(run "BATCH=$work/unknown.txt" "$work/unknown-errors.txt")"
[ "$status" -eq 0 ] || { cat "$work/unknown-errors.txt" >&2; fail "a design with an unknown element gave exit code $status"; }
[ "$(grep -c "WARNING: Unidentified item \[SEISMIC_TRACE\] was skipped." "$work/unknown-errors.txt")" -eq 1 ] \
  || fail "not one warning naming the unknown element"
[ -s "$work/unknown.WRT8" ] || fail "no compiled log beside the unknown element"
grep -q "WARNING: Unidentified item \[SEISMIC_TRACE\] was skipped." "$work/unknown.err.txt" \
  || fail "the report does not name the unknown element"
# A depth range no paging can hold fails the run with a message instead of
# paging until memory runs out.
cp "$src/tests/fixtures/damaged/deep_bottom.txt" "$work/"
status="$(run "BATCH=$work/deep_bottom.txt" "$work/deep-errors.txt")"
[ "$status" -eq 1 ] || fail "a depth range beyond any paging gave exit code $status"
grep -q "ERROR: The log from 0 to 10000000000 would need about" "$work/deep-errors.txt" || fail "no message for the depth range"
# A resolution and a top beyond all reason end at once with their messages, in
# bounded memory: a sheet at DPI=100000 would take tens of gigabytes.
cp "$src/tests/fixtures/damaged/huge_dpi.txt" "$src/tests/fixtures/damaged/far_top.txt" "$work/"
status="$(ASAN_OPTIONS="detect_leaks=0:hard_rss_limit_mb=1500" run "BATCH=$work/huge_dpi.txt" "$work/dpi-errors.txt")"
[ "$status" -eq 1 ] || fail "DPI=100000 gave exit code $status"
grep -q "ERROR: DPI=100000: The resolution of 100000 pixels per inch is outside the range 1 to 1200." \
  "$work/dpi-errors.txt" || { cat "$work/dpi-errors.txt" >&2; fail "no message naming the resolution"; }
[ ! -e "$work/BH-101-huge.png" ] || fail "a PNG was written at DPI=100000"
status="$(ASAN_OPTIONS="detect_leaks=0:hard_rss_limit_mb=1500" run "BATCH=$work/far_top.txt" "$work/top-errors.txt")"
[ "$status" -eq 1 ] || fail "TOP=-1e30 gave exit code $status"
# Said once, naming the top and the bottom as the file gives them.
[ "$(grep -c "would need about" "$work/top-errors.txt")" -eq 1 ] \
  && grep -q "ERROR: The log from -1E+030 to 45 would need about" "$work/top-errors.txt" \
  || { cat "$work/top-errors.txt" >&2; fail "not one message naming TOP=-1e30 and BOTTOM=45"; }
echo "demo batch OK"
