#!/usr/bin/env bash
# The app tests that need a real X server and window manager (the HotKeysX11
# suite, or the suites a gtest filter names), run in an X session of their own.
# Usage: hot_keys_x11.sh <app test executable> <work folder> [gtest filter]
set -euo pipefail
exe="$1"; work="$2"; filter="${3:-HotKeysX11.*}"
rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh adds it)"; exit 77; }
done
# The X session's own libraries (D-Bus among them) keep allocations to the end
# of the process; the offscreen tests look for our leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

pids=()
cleanup() { for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null || true; kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
# shellcheck source=x11_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
start_x11_session

WELMORA_X11_WM_PID="$wm" QT_QPA_PLATFORM=xcb "$exe" --gtest_filter="$filter" --gtest_brief=0
