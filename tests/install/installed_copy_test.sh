#!/usr/bin/env bash
# The program as a user meets it after `cmake --install`: the install prefix is
# made read-only and fingerprinted, then the installed executable runs with a
# fresh home, no WELMORA_* variable and (where a network namespace can be made) no
# network. A command batch compiles the installed sample into a PDF, the first
# start's copies appear in the user's folders, the user's copy of the sample batch
# file compiles too, and afterwards the prefix is unchanged and nothing was
# written in the work folder outside the home, the temporary folder and the
# output folder.
# Usage: installed_copy_test.sh <build tree> <work folder>
set -euo pipefail
build="$(realpath -m "$1")"; work="$(realpath -m "$2")"
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -d "$work" ]; then chmod -R u+w "$work"; rm -rf "$work"; fi
mkdir -p "$work"
prefix="$work/prefix"
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
share="$prefix/share/welmora"
for f in bin/welmora share/welmora/Welmora8.wrkey share/welmora/Welmora8.DnPat share/welmora/dn_sym.Sym \
         "share/welmora/Color Names.Tab" share/welmora/Help/dunm.err share/welmora/Samples/BH-101.ldat8 \
         share/welmora/Samples/sample-log.ldfx8 share/welmora/Samples/BH-101.btc8 \
         share/welmora/Samples/core-box-1.png share/welmora/Lithology1.LDFX8 share/applications/welmora.desktop; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done

home="$work/home"; tmp="$work/tmp"; out="$work/out"; lists="$work/lists"
mkdir -p "$home" "$tmp" "$out" "$lists"
touch "$lists"/{stdout.txt,stderr.txt,prefix.after,outside.after}
printf 'DATAFILE=%s\nFORMATFILE=%s\nPDF=%s\nCLOSE\n' "$share/Samples/BH-101.ldat8" \
  "$share/Samples/sample-log.ldfx8" "$out/BH-101.pdf" >"$out/compile.txt"
chmod -R a-w "$prefix"
fingerprint() { (cd "$prefix" && find . -printf '%y %m %p\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
fingerprint >"$lists/prefix.before"
outside() { (cd "$work" && find . -path ./home -prune -o -path ./tmp -prune -o -path ./out -prune -o -path ./prefix -prune \
  -o -print | sort); }
outside >"$lists/outside.before"

# No network where the kernel lets this user make an empty network namespace.
isolate=()
if unshare -n true 2>/dev/null; then isolate=(unshare -n)
elif unshare -rn true 2>/dev/null; then isolate=(unshare -rn)
else echo "note: running with the network (no network namespace here)"; fi

run() {
  local status=0
  (cd "$out" && env -i HOME="$home" TMPDIR="$tmp" PATH=/usr/bin:/bin LANG=C.UTF-8 \
     CUPS_SERVER="$tmp/no-print-system.sock" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
     UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "${isolate[@]}" "$prefix/bin/welmora" "$@" </dev/null \
     >>"$lists/stdout.txt" 2>>"$lists/stderr.txt") || status=$?
  echo "$status"
}

status="$(run "BATCH=$out/compile.txt")"
[ "$status" -eq 0 ] || { cat "$lists/stderr.txt" >&2; fail "the command batch gave exit code $status"; }

# The PDF is a log with something drawn on it, not an empty page.
# A page may be drawn as vectors or as one picture; either way far more than a
# blank page's worth of marks (a white picture's predictor rows are all zero but
# their first pixel).
python3 - "$out/BH-101.pdf" <<'PY' || fail "BH-101.pdf is missing or blank"
import re, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data.startswith(b'%PDF-'), 'not a PDF'
ops, marks, size = 0, 0, 0
for m in re.finditer(rb'stream\r?\n(.*?)\r?\nendstream', data, re.S):
    body = m.group(1)
    try:
        body = zlib.decompress(body)
    except zlib.error:
        pass
    ops += len(re.findall(rb'(?<![A-Za-z])(?:l|re|c|Tj|TJ)(?![A-Za-z])', body))
    if b'/Subtype /Image' in data[max(0, m.start() - 400):m.start()]:
        marks += sum(1 for b in body if b)
        size += len(body)
print('drawing operators:', ops, 'marked picture bytes:', marks, 'of', size)
assert ops > 200 or (size and marks > size // 100), 'nothing drawn'
PY

# The first start's copies, in the user's own folders.
own="$home/.local/share/welmora"
for f in Welmora8.wrkey Welmora8.DnPat dn_sym.Sym; do
  cmp -s "$own/$f" "$share/$f" || fail "the user's $f is not a copy of the shipped one"
done
samples="$home/Documents/Welmora Data/Samples"
for f in BH-101.ldat8 sample-log.ldfx8 BH-101.btc8 core-box-1.png; do
  cmp -s "$samples/$f" "$share/Samples/$f" || fail "the sample $f was not copied to the user's folder"
done
# The design the settings name, so that a first compile has one.
cmp -s "$samples/Lithology1.LDFX8" "$share/Samples/sample-log.ldfx8" \
  || fail "the start design Lithology1.LDFX8 was not put into the project folder"
[ -f "$own/Welmora.ini" ] || fail "the settings were not written into $own"
[ -f "$own/SamplesCopied.txt" ] || fail "no record of the sample copies"

# The user's copy of the sample batch file compiles beside itself.
status="$(run "$samples/BH-101.btc8")"
[ "$status" -eq 0 ] || { cat "$lists/stderr.txt" >&2; fail "the sample batch file gave exit code $status"; }
[ -s "$samples/BH-101.WRT8" ] || fail "the sample batch file wrote no log"
head -c 5 "$samples/BH-101.pdf" | grep -q '%PDF-' || fail "the sample batch file wrote no PDF"

fingerprint >"$lists/prefix.after"
diff "$lists/prefix.before" "$lists/prefix.after" >&2 || fail "a run changed the install prefix"
outside >"$lists/outside.after"
diff "$lists/outside.before" "$lists/outside.after" >&2 || fail "a run wrote outside home, tmp and the output folder"

chmod -R u+w "$prefix"
echo "installed copy: ran from $prefix with a home of its own"
