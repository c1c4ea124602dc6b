#!/usr/bin/env bash
# Makes the Debian package from a release build of its own and checks it: the
# package's dependencies are listed, it holds bin/welmora, share/welmora and the
# copyright and changelog Debian asks for, and lintian finds no error in it.
# Usage: scripts/package-deb.sh [build folder]   (prints the Depends line and the .deb's path last)
# Install it with: apt-get install ./welmora_*.deb
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-deb}"
bash "$here/scripts/install-deps.sh" package
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/welmora/ccache}"
jobs="${WELMORA_JOBS:-3}"
# A tree configured already is packed as it is (a check of the packaging on a
# development build); a new one is a release build without tests.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWELMORA_SANITIZE=OFF -DWELMORA_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target welmora welmora_symbol_library -j "$jobs"
(cd "$build" && rm -f welmora_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$build"/welmora_*.deb)"
fail() { echo "FAIL: $*" >&2; exit 1; }
info="$(dpkg-deb --info "$deb")"
echo "$info" | grep -q '^ Depends: .*libqt6widgets6' || fail "the package does not depend on the Qt widgets library"
echo "$info" | grep -q '^ Depends: .*libqt6svg6' || fail "the package does not depend on the SVG plugins"
contents="$(dpkg-deb --contents "$deb")"
for f in ./usr/bin/welmora ./usr/share/welmora/Welmora8.wrkey ./usr/share/welmora/Samples/BH-101.ldat8 \
         ./usr/share/applications/welmora.desktop ./usr/share/mime/packages/welmora-mime.xml \
         ./usr/share/icons/hicolor/scalable/apps/welmora.svg \
         ./usr/share/doc/welmora/copyright ./usr/share/doc/welmora/changelog.Debian.gz; do
  echo "$contents" | grep -q " $f\$" || fail "the package lacks $f"
done
# Errors fail the package; warnings and notes are shown for whoever packs it.
# Lintian refuses to run as root unless told.
set +e
report="$(lintian --allow-root --tag-display-limit 0 "$deb" 2>&1)"
set -e
[ -z "$report" ] || echo "$report" >&2
if echo "$report" | grep -q '^E: '; then
  fail "lintian reports errors in $deb"
fi
echo "$info" | sed -n 's/^ Depends: /Depends: /p'
echo "$deb"
