#!/usr/bin/env bash
# Plays a few moves and photographs the window for the README: docs/screenshot.png.
# Run from the source tree under an X display: tests/gui/own_display.sh tests/gui/screenshot.sh build/app/kaltora
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
bin=$(realpath "$1")
root=$(cd "$here/../.." && pwd)
cd "$root"
start_game "$bin"
trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -f stable.png try.png game.err' EXIT
state=$(wait_board_stable)
# Dark tries the squares in a fixed order, nearest the centre first, and takes the first one
# the game accepts; Light (the computer) answers each move. Stops in the middle of the game.
order="3 2 2 3 4 5 5 4 2 2 5 5 2 5 5 2 3 1 4 1 1 3 1 4 6 3 6 4 3 6 4 6 2 1 5 1 1 2 1 5 6 2 6 5"
for turn in $(seq 1 10); do
  [ "$(count "$state" .)" -le 40 ] && break
  set -- $order
  while [ $# -ge 2 ]; do
    col=$1 row=$2
    shift 2
    [ "$(at "$state" "$col" "$row")" = . ] || continue
    click_square "$col" "$row"
    sleep 0.2
    shot try.png
    [ "$(at "$(board try.png)" "$col" "$row")" = . ] && continue
    sleep 0.8
    state=$(wait_board_stable)
    break
  done
done
mkdir -p docs
shot docs/screenshot.png
choose_exit
echo "wrote docs/screenshot.png: $state"
