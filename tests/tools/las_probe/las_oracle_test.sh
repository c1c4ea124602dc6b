#!/bin/bash
# Our LAS exports against a reader that shares no code with ours:
#   las_oracle_test.sh PROBE ORACLE_SCRIPT OUTPUT_DIR SOURCE.las...
# Each source goes through our import and export (the probe); the exported file is
# read by our reader and by the independent one, which must read the same
# mnemonics, units, null value and rows.
set -u
probe="$1"
oracle="$2"
out="$3"
shift 3
rm -rf "$out" && mkdir -p "$out" || exit 1
python="$(command -v python3)" || { echo "FAIL: python3 is missing" >&2; exit 1; }

failed=0
for source in "$@"; do
    name="$(basename "$source" .las)"
    exported="$out/$name.las"
    "$probe" roundtrip "$source" "$exported" || { echo "FAIL: $name: the round trip failed" >&2; failed=1; continue; }
    "$probe" list "$exported" >"$out/$name.ours.txt" || { echo "FAIL: $name: our reader refused the export" >&2; failed=1; continue; }
    "$python" "$oracle" "$exported" >"$out/$name.oracle.txt" || { echo "FAIL: $name: the oracle refused the export" >&2; failed=1; continue; }
    if ! diff -u "$out/$name.oracle.txt" "$out/$name.ours.txt"; then
        echo "FAIL: $name: the two readers read the export differently" >&2
        failed=1
    else
        echo "ok: $name ($(grep -c '^ROW' "$out/$name.ours.txt") rows)"
    fi
done
exit $failed
