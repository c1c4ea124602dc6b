#!/bin/bash
# Workbooks of millions of tiny parts are refused at once and in bounded memory:
#   xlsx_cap_test.sh PROBE OUTPUT_DIR
# The probe makes a workbook of 1,690 rows of 16,384 one-digit cells (27.7 million
# cells, about a megabyte compressed) and one of eleven million empty shared
# strings, then reads each under a memory limit: an address-space limit, or, under
# AddressSanitizer (whose shadow memory rules that out), its resident-memory limit.
# Going past the limit kills the probe, and the test fails.
set -u
probe="$1"
out="$2"
limit_mb=1024
rm -rf "$out" && mkdir -p "$out" || exit 1

"$probe" cells "$out/cells.xlsx" 1690 || { echo "FAIL: the probe could not make the cells workbook" >&2; exit 1; }
"$probe" strings "$out/strings.xlsx" 11000000 || { echo "FAIL: the probe could not make the strings workbook" >&2; exit 1; }

read_limited() { # FILE
    if [ "$("$probe" sanitized)" = yes ]; then
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=$limit_mb" "$probe" read "$1"
    else
        (ulimit -v $((limit_mb * 1024)) && "$probe" read "$1")
    fi
}

failed=0
check() { # NAME FILE EXPECTED
    local got status
    got=$(read_limited "$2" 2>"$out/$1.stderr")
    status=$?
    echo "$1: $(du -k "$2" | cut -f1) KiB: $got"
    if [ $status -ne 0 ]; then
        echo "FAIL: $1: the probe ended with status $status (past $limit_mb MB?)" >&2
        cat "$out/$1.stderr" >&2
        failed=1
    elif ! grep -qF -- "$3" <<<"$got"; then
        echo "FAIL: $1: expected a refusal saying: $3" >&2
        failed=1
    fi
}
check cells "$out/cells.xlsx" "refused: The workbook \"$out/cells.xlsx\" cannot be read: its worksheet \"Tiny\" holds more than 10000000 cells"
check strings "$out/strings.xlsx" "refused: The workbook \"$out/strings.xlsx\" cannot be read: its shared strings hold more than 10000000 strings"
rm -f "$out/cells.xlsx" "$out/strings.xlsx"
exit $failed
