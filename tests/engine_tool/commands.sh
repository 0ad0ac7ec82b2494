#!/usr/bin/env bash
# The engine tool's commands as a user runs them: what perft, play, eval and solve print,
# where their options may stand, --build and --max-nodes.
# Usage: commands.sh TOOL
source "$(dirname "$0")/checks.sh"
# `perft start 9` is engine_selfcheck's, the one run of it in a suite.
check "perft in two arguments" 12 \
    "$("$tool" perft ---------------------------OX------XO--------------------------- X 2)"
check "self-play transcript" \
    "e6f4c3c4d3c2f3f2g4d6c6h5f1e2b3b4e3a3e1f5c5c7b6d7b5a6e8c8h4h3g3h2g5d2f7h6d1g6c1f6d8f8a5a4e7g2h1g1h7g7h8g8b8b7a8a7a2b2b1a1 40-24" \
    "$("$tool" play --seed 1 --dark 1 --light 1)"
check "two games in one process" 2 "$("$tool" play --seed 1 --games 2 | wc -l)"
check "eval start" "evaluate 0 frontier 0 weights 0 moves 4" "$("$tool" eval start)"
check "solve a last move" "move h8 mode exact depth 1 value 16 nodes 2" \
    "$("$tool" solve OOXXXXXOXOOXXXXXOOOOXOXXOXOOXXXXOXOOOXXXOXOXOOXXOOOOXXXXOOOOOOO- O)"
check "solve a finished game falls back" "move none mode midgame depth 6 value -159 nodes 2" \
    "$("$tool" solve XXXXXXXXXXXXXXXXXXXXXXXXXXXXOXXXXXXOXXXXXXXXXXXXXXXXXXXXXXXXXXX- O)"
check "solve a pass" "move pass mode exact depth 1 value -60 nodes 3" \
    "$("$tool" solve OOOOOOOOOOOOOOOOOOOOOOOOOOOOXOOOOOOXOOOOOOOOOOOOOOOOOOOXOOOOOOX- X)"

# --build: each build this processor runs makes the choice solve makes without the option; a
# build it cannot run, or a name that is no build, is refused in one line.
plain_choice=$("$tool" solve "$hardest_endgame" --level 3)
ran=0
for build in generic avx2 avx512; do
    if out=$("$tool" solve "$hardest_endgame" --level 3 --build "$build" 2>"$err_file"); then
        check "solve --build $build" "$plain_choice" "$out"
        ran=$((ran + 1))
    else
        check "solve --build $build refused" yes "$(grep -qxE "kaltora-engine: (build $build needs .*, which this processor lacks|unknown build '$build'; builds: .*)" "$err_file" && echo yes || echo no)"
    fi
done
check "the plain build runs everywhere" yes "$([ "$ran" -ge 1 ] && echo yes || echo no)"
reject solve start --build avx3
check "an unknown build" yes "$(grep -qx "kaltora-engine: unknown build 'avx3'; builds: generic.*" <<<"$err" && echo yes || echo no)"
reject bench --build
reject bench --build generic extra

# Options stand before or after the position, and everything after -- is taken as it stands;
# a side given apart may bring its one space.
start_squares="$(squares 27 -)OX------XO$(squares 27 -)"
p16='--XOX--XOXO--XXXOOXXOXXXOOXOOOXXOXOOOOO-X-OXXOOO-O-X-OO-O--X--OX X'
solve16="move a1 mode wld depth 16 value 1 nodes 228103"
check "options before the position" "$solve16" "$("$tool" solve --level 3 "$p16")"
check "options on both sides" "$solve16" "$("$tool" solve --max-nodes 300000 "$p16" --level 3)"
check "options, then --" "$solve16" "$("$tool" solve --level 3 -- "$p16")"
check "the side apart with its space" "$solve16" "$("$tool" solve --level 3 "${p16% X}" " X")"
check "perft after --" 12 "$("$tool" perft -- "$start_squares" X 2)"
check "perft's side apart with its space" 12 "$("$tool" perft "$start_squares" " X" 2)"
check "eval after --" "evaluate 0 frontier 0 weights 0 moves 4" "$("$tool" eval -- start)"
check "play's options before --" 1 "$("$tool" play --dark 3 --light 3 --seed 4 -- | wc -l)"

# A number is judged by its value, not by how many zeros lead it.
check "leading zeros of a depth" 12 "$("$tool" perft start 0000000000000000000000002)"
check "leading zeros of a limit" "move e6 mode random depth 0 value 0 nodes 0" \
    "$("$tool" solve start --max-nodes 0000000000000000001)"

# In the random opening too, a finished game, a pass and a move are told apart.
check "solve a finished opening" "move none mode random depth 0 value 0 nodes 0" \
    "$("$tool" solve "$(squares 27 -)XX------XX$(squares 27 -) X")"
check "solve a pass in the opening" "move pass mode random depth 0 value 0 nodes 0" \
    "$("$tool" solve "OX$(squares 25 -)XX------XX$(squares 27 -) X")"

# solve --max-nodes: past N nodes it stops, says so in one line, prints no move, status 3.
check "enough nodes" "$solve16" \
    "$("$tool" solve "$p16" --level 3 --max-nodes 228103)"
for most in 228102 1000 1; do
    out=$("$tool" solve "$p16" --level 3 --max-nodes "$most" 2>"$err_file")
    check "status past $most nodes" 3 $?
    check "no move past $most nodes" "" "$out"
    check "one line past $most nodes" 1 "$(wc -l <"$err_file")"
    check "the line past $most nodes" yes "$(grep -qx "kaltora-engine: solve stopped after [0-9]* nodes, past --max-nodes $most" "$err_file" && echo yes || echo no)"
done
# It stops soon after the limit, not at the end: the hardest bench position needs 48953575.
"$tool" solve "$hardest_endgame" --max-nodes 100000 2>"$err_file"
check "status of a stopped hard search" 3 $?
stopped=$(sed -n 's/^kaltora-engine: solve stopped after \([0-9]*\) nodes.*/\1/p' "$err_file")
check "a hard search stops near the limit" yes \
    "$([ -n "$stopped" ] && [ "$stopped" -gt 100000 ] && [ "$stopped" -lt 200000 ] && echo yes || echo no)"
check "the opening needs no nodes" "move e6 mode random depth 0 value 0 nodes 0" \
    "$("$tool" solve start --max-nodes 1)"

finish commands
