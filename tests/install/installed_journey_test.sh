#!/usr/bin/env bash
# The main road of the X session run on the installed copy rather than the
# build tree: the shipped libraries come from the prefix's share folder, so a
# file that staging has and the install rules lack shows up here.
# Usage: installed_journey_test.sh <build tree> <source tree> <work folder>
set -euo pipefail
build="$(realpath -m "$1")"; src="$(realpath -m "$2")"; work="$(realpath -m "$3")"
if [ -d "$work" ]; then chmod -R u+w "$work"; rm -rf "$work"; fi
mkdir -p "$work"
prefix="$work/prefix"
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; echo "FAIL: cmake --install failed" >&2; exit 1; }
chmod -R a-w "$prefix"
exec bash "$src/tests/app/journey_x11.sh" "$prefix/bin/welmora" "$prefix/share/welmora" "$src" "$work/journey"
