#!/usr/bin/env bash
# The engine tool as a user runs it: outputs, and one-line errors with status 2.
set -u
tool=$1
failures=0
check() { # name expected actual
    if [ "$2" != "$3" ]; then
        echo "FAIL $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}

check "perft 9" 3005288 "$("$tool" perft start 9)"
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
stats=$("$tool" play --seed 2 --stats 2>&1 >/dev/null | grep -c '^move [0-9]* side [XO] empties')
check "stats line for every computer move" yes "$([ "$stats" -ge 56 ] && echo yes || echo no)"
"$tool" --help | grep -q "perft POSITION DEPTH"
check "help" 0 $?

# Every rejected input: status 2 and exactly one line on stderr, nothing on stdout.
while IFS= read -r args; do
    out=$(eval "\"$tool\" $args" 2>/tmp/kaltora-cli-err.$$)
    status=$?
    check "status for: $args" 2 "$status"
    check "one error line for: $args" 1 "$(wc -l < /tmp/kaltora-cli-err.$$)"
    check "no output for: $args" "" "$out"
done <<'CASES'
perft start
perft start x
perft --------------------------------------------------------------- X 1
perft ----------------------------------------------------------------- X 1
perft ---------------------------OX------XO--------------------------- Q 1
perft ---------------------------OX------XO-----------------------z--- X 1
perft ----------------------------X------XO--------------------------- X 1
solve start --level 4
solve start --depth 3
eval
play --dark 0
play --seed
play --games -1
play --frobnicate 1
bench extra
nonsense

CASES
rm -f /tmp/kaltora-cli-err.$$
[ "$failures" -eq 0 ] && echo "engine tool: all checks passed"
exit $((failures > 0))
