#!/usr/bin/env bash
# The computer plays itself while every helper stops itself between writing its result and
# exiting (STOP_LIBRARY, preloaded into the game): the window takes each result all the same,
# the game goes on, the Game menu opens and Exit ends the program with status 0.
# Usage: e2e_stopped_helper.sh KALTORA IMG_DIR STOP_LIBRARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
bin=$1 lib=$3
enter_game_dir "$2"
log=$work/stops
# A sanitizer build's runtime would refuse a library loaded before it.
asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
start_game env LD_PRELOAD="$lib" KALTORA_STOP_LOG="$log" ASAN_OPTIONS="$asan" "$bin"
set_level 0 3
set_level 1 3
choose_new
# Past the random opening every move comes from a helper, which stops on its way out unless
# the window, having read its result, kills it first. Before that kill one stopped helper held
# the window for good.
discs() { local b; b=$(board_now); echo $((64 - $(count "$b" .))); }
board_now() { shot now.png && board now.png; }
moved_on() { [ "$(discs)" -ge 40 ]; }
# Judged on the sample that got there: one taken mid-flip may count fewer discs.
reached=false
for i in $(seq 1 600); do moved_on && reached=true && break; sleep 0.1; done
$reached || fail "the game stood still at $(discs) discs after $(wc -l <"$log" 2>/dev/null || echo no) stopped helpers"
stops=$(wc -l <"$log")
[ "$stops" -ge 1 ] || fail "no helper stopped before its exit: $(cat game.err)"
choose_exit
echo "ok: $stops helpers stopped on their way out; the game went on and Game/Exit ended it"
