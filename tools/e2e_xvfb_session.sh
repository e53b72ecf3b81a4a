# What the end-to-end runs under a virtual X display share; sourced after setting
#   program  the name the messages use ("chartdemo", "pgwdesign")
#   out      the folder that keeps the grabs, the places and the logs
#   tools    the commands the run needs besides Xvfb and xauth
# With E2E_KEEP=DIR in the environment a copy of $work is kept there at exit, for a look at what
# the program wrote.
# It exits 77 (skipped) when a command is missing, makes $work (removed at exit, with the
# program's $pid and the display's $xvfb stopped), empties $out, and defines fail, bad,
# start_display, start_program and await_exit.

for tool in Xvfb xauth $tools; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: the $program end-to-end run is skipped"
    exit 77
  fi
done
work="$(mktemp -d "/tmp/$program-e2e-$$-XXXXXX")"
xvfb=
pid=
cleanup() {
  [ -n "${E2E_KEEP:-}" ] && cp -r "$work" "$E2E_KEEP" 2>/dev/null
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A failed step ends the run with its name and what the program said.
fail() {
  echo "$1"
  [ -s "$out/$program.log" ] && { echo "$program said:"; cat "$out/$program.log"; }
  exit 1
}
rm -rf "$out"
mkdir -p "$out"

# Xvfb takes a free number itself (tests run in parallel) and admits only clients with the
# cookie; it reads every cookie of its file, whatever display it names.
start_display() {
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  export XAUTHORITY="$work/Xauthority"
  xauth -q add :0 . "$cookie" 2>/dev/null
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" \
    3>"$work/display" 2>"$out/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
  xauth -q add "$DISPLAY" . "$cookie"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb LUMETRA_CONFIG_DIR="$work/config"
}

# start_program COMMAND...: runs it in the background (logging to $out/$program.log) with
# "--places $places" added, and waits for the places it writes once its window shows; a copy is
# kept in $out. Lines of the places: "KIND X Y W H NAME".
start_program() {
  places="$work/places.txt"
  "$@" --places "$places" >"$out/$program.log" 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    [ -s "$places" ] && break
    kill -0 "$pid" 2>/dev/null || fail "open: $program ended before its window showed"
    sleep 0.1
  done
  [ -s "$places" ] || fail "open: $program wrote no places"
  cp "$places" "$out/places.txt"
}

# await_exit STEP: waits for the program to end after STEP asked it to; fails naming the step
# when it does not end or ends with another status than 0.
await_exit() {
  local status
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1: $program did not end"
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$program exited with status $status"
}

# bad MESSAGE: a check that failed; the run goes on, and $failed says so at its end.
failed=0
bad() {
  echo "$1"
  failed=1
}
