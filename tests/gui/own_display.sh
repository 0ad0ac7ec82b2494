#!/usr/bin/env bash
# own_display.sh COMMAND [ARGS...]: runs COMMAND on a virtual X display of its own, so window
# tests run side by side: each sees only its own windows, pointer and screen, and with a fresh
# home folder.
# Xvfb picks a free display number itself (-displayfd), so parallel starts cannot collide
# the way xvfb-run -a's guess can, and writes it only once it takes clients. Only clients
# holding the cookie may connect. -noreset: by default the server resets when its last
# client leaves, dropping every client still connecting, so a window test that closes one
# program and starts the next would lose the next one ("Can't open display").
set -euo pipefail
dir=$(mktemp -d)
xvfb_pid=
finish() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' TERM INT

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie in its file, whatever display it names; the client's file
# needs the real number, known only once the server has chosen it.
touch "$dir/server" "$dir/client"
xauth -q -f "$dir/server" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
mkfifo "$dir/number"
Xvfb -displayfd 3 -noreset -auth "$dir/server" -nolisten tcp -screen 0 1024x768x24 \
  3>"$dir/number" </dev/null >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
number=
read -r -t 30 number <"$dir/number" || true
[ -n "$number" ] || { echo "own_display: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2; exit 1; }
export XAUTHORITY=$dir/client DISPLAY=:$number
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"

# The toolkit writes its preferences under HOME when a dialog opens: into a home of the
# test's own, not that of whoever runs the tests.
mkdir "$dir/home"
export HOME=$dir/home

status=0
"$@" || status=$?
exit "$status"
