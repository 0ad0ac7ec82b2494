#!/bin/sh
# engine_selfcheck.sh ENGINE: a check of a built kaltora-engine in about two seconds that needs
# no display and nothing beyond the engine, for the package build as much as for ctest.
# Perft counts every legal line (3005288 at depth 9 from the start); the solve line is a
# committed signature of the search's tree: a changed node count means a changed tree.
set -eu
engine=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
perft=$("$engine" perft start 9)
[ "$perft" = 3005288 ] || fail "perft start 9 gave '$perft', not 3005288"
position='--X-O-X--XXXXXXX--XXXOOOXOXOXOOXXOOOOO--XXXXXOOO--XX-XX-OOO-X-X- O'
want='move h5 mode wld depth 17 value 1 nodes 48953575'
solved=$("$engine" solve "$position" --level 1)
[ "$solved" = "$want" ] || fail "solve gave '$solved', not '$want'"
echo "ok: perft start 9 = $perft; $solved"
