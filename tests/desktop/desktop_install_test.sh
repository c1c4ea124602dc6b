#!/usr/bin/env bash
# The desktop integration as an installation lays it down: the launcher entry and
# the file types validate, every icon parses, `cmake --install` puts each file in
# its freedesktop place, and a MIME database built from the installed types maps
# each extension, in any letter case, to its type. Nothing outside <work> is touched.
# Usage: desktop_install_test.sh <build tree> <source tree> <work folder>
# Exits 77 (skipped) when one of the desktop tools is missing.
set -euo pipefail
build="$1"; src="$2"; work="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in desktop-file-validate xmllint update-mime-database; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

desktop="$src/resources/desktop/welmora.desktop"
mimexml="$src/resources/desktop/welmora-mime.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects welmora.desktop"
xmllint --noout "$mimexml" || fail "welmora-mime.xml is not well-formed"
icons=("$src"/resources/icons/*.svg)
for icon in "${icons[@]}"; do
  xmllint --noout "$icon" || fail "$(basename "$icon") is not well-formed"
done

# The types the XML declares are the types the launcher claims, and each has its icon.
types="$(xmllint --xpath '//*[local-name()="mime-type"]/@type' "$mimexml" | sed 's/.*type="\([^"]*\)".*/\1/' | sort)"
[ "$(echo "$types" | wc -l)" -eq 4 ] || fail "expected four MIME types, found: $types"
claimed="$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)"
[ "$types" = "$claimed" ] || fail "the desktop file claims [$claimed], the MIME XML declares [$types]"

rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
# Only the prefix is given: DESTDIR from the environment would put the files elsewhere.
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

[ -x "$prefix/bin/welmora" ] || fail "bin/welmora is not installed"
for f in share/applications/welmora.desktop share/mime/packages/welmora-mime.xml \
         share/icons/hicolor/scalable/apps/welmora.svg; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for type in $types; do
  f="share/icons/hicolor/scalable/mimetypes/${type/\//-}.svg"
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# Every shipped icon is installed, and nothing but them.
installed="$(cd "$prefix/share/icons/hicolor/scalable" && ls apps mimetypes | grep '\.svg$' | sort)"
shipped="$(for icon in "${icons[@]}"; do basename "$icon"; done | sort)"
[ "$installed" = "$shipped" ] || fail "installed icons [$installed] differ from shipped [$shipped]"

update-mime-database "$prefix/share/mime" || fail "update-mime-database failed"
globs="$prefix/share/mime/globs2"
[ -f "$globs" ] || fail "no globs2 in the built database"

# Looks a file name up the way the shared MIME database does: globs flagged "cs"
# against the name as it is, all others against the name in lower case.
lookup() {
  local name="$1" lower="${1,,}" weight type pattern flags
  while IFS=: read -r weight type pattern flags; do
    [[ "$weight" == \#* ]] && continue
    if [[ ",$flags," == *,cs,* ]]; then
      [[ "$name" == $pattern ]] && { echo "$type"; return; }
    else
      [[ "$lower" == $pattern ]] && { echo "$type"; return; }
    fi
  done <"$globs"
  echo none
}

while read -r name type; do
  got="$(lookup "$name")"
  [ "$got" = "$type" ] || fail "$name maps to $got, expected $type"
done <<'CASES'
bh-101.ldat8 application/x-welmora-data
BH-101.LDAT8 application/x-welmora-data
Bh-101.LDat8 application/x-welmora-data
default.ldfx8 application/x-welmora-design
DEFAULT.LDFX8 application/x-welmora-design
bh-101.wrt8 application/x-welmora-log
BH-101.WRT8 application/x-welmora-log
BH-101.Wrt8 application/x-welmora-log
nightly.btc8 application/x-welmora-batch
NIGHTLY.BTC8 application/x-welmora-batch
bh-101.ldat8x none
bh-101.ldat none
ldat8 none
CASES

echo "desktop integration: installed and registered under $prefix"
