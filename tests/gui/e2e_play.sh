#!/usr/bin/env bash
# Plays the real program under the X display: a Dark move with its flip, the computer's reply,
# the Options window and Game/Exit. Usage: e2e_play.sh KALTORA IMG_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
bin=$1 img=$2
enter_game_dir "$img"
start_game "$bin"

start=$(wait_board_stable)
[ "$start" = "...........................LD......DL..........................." ] ||
  fail "starting position not drawn: $start"

# With Light a person nothing replies, so the flipped disc can be seen at rest.
set_level 0 0
click_square 3 2
after=$(wait_board_stable)
[ "$(at "$after" 3 2)" = D ] || fail "the clicked square (3,2) is not Dark: $after"
[ "$(at "$after" 3 3)" = D ] || fail "the flipped disc (3,3) is not Dark: $after"
[ "$(count "$after" D)/$(count "$after" L)" = 4/1 ] || fail "not 4 Dark and 1 Light: $after"

# Back to Level one for Light, a new game and the same move: now the computer answers.
set_level 0 1
choose_new
[ "$(wait_board_stable)" = "$start" ] || fail "Game/New did not show the starting position"
click_square 3 2
for i in $(seq 1 40); do
  reply=$(wait_board_stable)
  [ "$(count "$reply" L)" = 3 ] && break
  sleep 0.3
done
[ "$(at "$reply" 3 2)" = D ] || fail "the clicked square is not Dark after the reply: $reply"
[ "$(count "$reply" D)/$(count "$reply" L)" = 3/3 ] || fail "no reply by Light: $reply"
grep -q "cannot" game.err && fail "unexpected warning: $(cat game.err)"

choose_exit
echo "ok: move, flip, reply and exit"
