# An X session of its own for the tests that drive the program through a real
# X server and window manager (sourced by journey_x11.sh and hot_keys_x11.sh).
# The sourcing script has set $work, a fail function and the array pids, whose
# processes it ends on exit. start_x11_session sets DISPLAY, and xvfb and wm to
# the server's and the window manager's process ids.

# True once the command holds, tried every 0.2 s until the seconds given have
# passed by the clock; the last try starts before the deadline.
wait_for() { # seconds, command...
  local end=$((SECONDS + $1)); shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}
display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# A display of its own, whichever number is free, or the one JOURNEY_DISPLAY
# names where several people share the machine. Servers started at once can
# race for one number, and the loser may name a display that never answers
# (seen beside the installed journey): the display is used only once a client
# reaches it, and a server whose display does not is ended for another.
start_x() { # attempt
  : >"$work/display"
  if [ -n "${JOURNEY_DISPLAY:-}" ]; then
    Xvfb ":$JOURNEY_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb-$1.log" 2>&1 &
    xvfb=$!
    echo "$JOURNEY_DISPLAY" >"$work/display"
  else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb-$1.log" 2>&1 &
    xvfb=$!
  fi
  pids+=("$xvfb")
  wait_for 10 test -s "$work/display" || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
  wait_for 10 display_answers && display_is_ours
}

# The server that answers is this session's own: its process holds the socket
# the display listens on. Another session's server on the same number answers
# too, and ends with that session (seen as openbox failing to open a display
# that had just answered).
display_is_ours() {
  kill -0 "$xvfb" 2>/dev/null || return 1
  local inode fds
  fds="$(ls -l "/proc/$xvfb/fd" 2>/dev/null)"
  for inode in $(awk -v p="/tmp/.X11-unix/X${DISPLAY#:}" '$8 == p || $8 == "@" p { print $7 }' /proc/net/unix); do
    case "$fds" in *"socket:[$inode]"*) return 0 ;; esac
  done
  return 1
}

start_x11_session() {
  xvfb="" wm=""
  local attempt
  for attempt in 1 2 3; do
    if start_x "$attempt" && start_wm; then return 0; fi
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
    wm=""
  done
  fail "no X session started in 3 tries: server $(tail -c 300 "$work/xvfb-3.log"); openbox $(head -c 300 "$work/openbox.log" 2>/dev/null)"
}

# A display that answered can still be gone before openbox reaches it when
# servers of several sessions start and end at once: openbox ends at once then,
# and the session is started again on another display.
start_wm() {
  openbox >"$work/openbox.log" 2>&1 &
  wm=$!; pids+=("$wm")
  # The window manager is up once it has made its own window; tried by the
  # clock as wait_for does, and given up at once when openbox has ended.
  local end=$((SECONDS + 30))
  while kill -0 "$wm" 2>/dev/null; do
    xdotool search --class '[Oo]penbox' >/dev/null 2>&1 && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
  return 1
}
