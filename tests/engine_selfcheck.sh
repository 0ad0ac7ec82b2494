#!/bin/sh
# engine_selfcheck.sh ENGINE: a quick check of a built kaltora-engine that needs no display and
# nothing beyond the engine, for the package build as much as for ctest. Perft counts every
# legal line (3005288 at depth 9 from the start: the suite's one count to that depth, which the
# rules tests and the engine tool's leave to this one); the bench's hardest endgame must get the
# same choice from a search of the same size, so a changed tree shows here too.
set -eu
engine=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
perft=$("$engine" perft start 9)
[ "$perft" = 3005288 ] || fail "perft start 9 gave '$perft', not 3005288"
hardest_endgame=$(sed -n '/ HARDEST_ENDGAME\[\] =/,/;$/s/^[^"]*"\([^"]*\)".*/\1/p' \
    "$(dirname "$0")/../support/boards.h")
[ -n "$hardest_endgame" ] || fail "no HARDEST_ENDGAME in support/boards.h"
hardest_endgame_nodes=48953575
want="move h5 mode wld depth 17 value 1 nodes $hardest_endgame_nodes"
solved=$("$engine" solve "$hardest_endgame" --level 1)
[ "$solved" = "$want" ] || fail "the bench's hardest endgame: solve gave '$solved', not '$want'"
echo "ok: perft start 9 = $perft; $solved"
