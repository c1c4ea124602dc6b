#!/bin/bash
# Two programs of one user read AGS files at the same moment, twenty times over:
# two probes on two files of one AGS version, so both take their definitions into
# the same working copy of the dictionary, the first time while it is still to be
# made. Every read must succeed without a dictionary report, and the shipped
# dictionaries must stay as they were, byte for byte.
# Usage: ags_probe_parallel_test.sh PROBE DICT_FOLDER FILE_A FILE_B WORK_FOLDER
set -u
probe="$1" dict="$2" a="$3" b="$4" work="$5"
rm -rf "$work" && mkdir -p "$work/appdata"
export WELMORA_LOCAL_APP_DATA="$work/appdata" ASAN_OPTIONS="${ASAN_OPTIONS:-}:exitcode=86" \
       UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:exitcode=86"
before=$(cat "$dict"/AGS3DD.sdb "$dict"/AGS4DD.sdb | sha256sum)
failed=0
for round in $(seq 1 20); do
    "$probe" --dict "$dict" "$a" > "$work/a.txt" 2>&1 & pa=$!
    "$probe" --dict "$dict" "$b" > "$work/b.txt" 2>&1 & pb=$!
    wait "$pa"; ra=$?
    wait "$pb"; rb=$?
    for side in a b; do
        if grep -E -q 'Refused|AGS Version|locked|readonly|disk I/O' "$work/$side.txt"; then
            echo "FAILED: round $round, file $side:"; cat "$work/$side.txt"
            failed=1
        fi
    done
    if [ "$ra" != 0 ] || [ "$rb" != 0 ]; then
        echo "FAILED: round $round exited $ra and $rb"
        failed=1
    fi
done
after=$(cat "$dict"/AGS3DD.sdb "$dict"/AGS4DD.sdb | sha256sum)
if [ "$before" != "$after" ]; then
    echo "FAILED: a shipped dictionary changed"
    failed=1
fi
echo "20 rounds of two readers"
exit $failed
