#!/bin/bash
# Runs ags_probe on every AGS file of a folder (recursively) that has a .counts file
# beside it (the file's name without its extension, then ".counts") and compares
# the output with it. With --samples, the folder is WELMORA_AGS_SAMPLES, else the
# sample folder given (exit 77, skipped, when there is none); every file there must
# be read without a refusal, and every cell it reads must equal the file's as
# ags_cells.py reads it.
# Usage: ags_probe_test.sh PROBE DICT_FOLDER FIXTURE_FOLDER WORK_FOLDER
#        ags_probe_test.sh PROBE DICT_FOLDER --samples WORK_FOLDER PYTHON [SAMPLE_FOLDER]
set -u
probe="$1" dict="$2" folder="$3" work="$4"
samples=0
if [ "$folder" = "--samples" ]; then
    python="$5"
    folder="${WELMORA_AGS_SAMPLES:-${6:-}}"
    [ -n "$folder" ] && [ -d "$folder" ] || { echo "No AGS sample folder (\"$folder\"); skipped"; exit 77; }
    samples=1
fi
rm -rf "$work" && mkdir -p "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:exitcode=86" \
       UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:exitcode=86"
failed=0 checked=0
while IFS= read -r -d '' file; do
    counts="${file%.*}.counts"
    if [ ! -f "$counts" ] && [ "$samples" = 0 ]; then
        continue
    fi
    out="$work/out.txt"
    # Each file is read as by a new user: the dictionary's working copy keeps what
    # the files before it added, and a file's reports must not hang on them.
    rm -rf "$work/appdata" && mkdir -p "$work/appdata"
    export WELMORA_LOCAL_APP_DATA="$work/appdata"
    if [ "$samples" = 1 ]; then
        "$probe" --dict "$dict" --cells "$file" > "$out" 2> "$work/err.txt"
    else
        "$probe" --dict "$dict" "$file" > "$out" 2> "$work/err.txt"
    fi
    rc=$?
    if [ "$samples" = 1 ] && [ "$rc" -le 1 ]; then
        if ! "$python" "$(dirname "$0")/ags_cells.py" "$file" "$out" > "$work/cells.txt"; then
            echo "FAILED: $file reads cells the file does not hold:"; cat "$work/cells.txt"
            failed=1
        else
            echo "$(basename "$file"): $(tail -1 "$work/cells.txt")"
        fi
    fi
    checked=$((checked + 1))
    if [ -f "$counts" ]; then
        if ! diff -u "$counts" "$out"; then
            echo "FAILED: $file differs from its counts"
            failed=1
        fi
    elif [ "$rc" != 0 ]; then
        echo "FAILED: $file was refused"; cat "$out"
        failed=1
    fi
    if [ "$rc" -gt 1 ]; then
        echo "FAILED: $file crashed the probe (exit $rc)"; cat "$work/err.txt"
        failed=1
    fi
done < <(find "$folder" -type f \( -iname '*.ags' \) -print0 | sort -z)
echo "$checked files checked"
[ "$checked" -gt 0 ] || { echo "FAILED: no AGS file found"; exit 1; }
exit $failed
