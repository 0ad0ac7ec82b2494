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

# Every rejected input: status 2 and exactly one line on stderr, nothing on stdout; the line
# is left in $err for a closer look.
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
reject() { # args...
    local out status
    out=$("$tool" "$@" 2>"$err_file")
    status=$?
    err=$(cat "$err_file")
    local name="$*"
    name=${name//$'\n'/\\n}
    name=${name:0:60}
    check "status for: $name" 2 "$status"
    check "one error line for: $name" 1 "$(wc -l <"$err_file")"
    check "no output for: $name" "" "$out"
}
squares() { # count char: count copies of char
    local s=""
    for ((k = 0; k < $1; k++)); do s+=$2; done
    printf '%s' "$s"
}

reject perft start
reject perft start x
reject perft --------------------------------------------------------------- X 1
reject perft ----------------------------------------------------------------- X 1
reject perft ---------------------------OX------XO--------------------------- Q 1
reject perft ---------------------------OX------XO-----------------------z--- X 1
reject perft ----------------------------X------XO--------------------------- X 1
reject solve start --level 4
reject solve start --depth 3
reject eval
reject play --dark 0
reject play --seed
reject play --games -1
reject play --frobnicate 1
reject bench extra
reject nonsense
reject ""
# A number is digits only.
for depth in " 3" "+3" "3 " "-0" "0x3" "3.0" ""; do reject perft start "$depth"; done
reject play --games " 2"

# What an error line shows of an argument: whole characters, escapes, at most 40 characters.
b2_e_acute="$(squares 9 -)é$(squares 54 -) X"
reject perft "$b2_e_acute" 1
check "a non-ASCII square" "kaltora-engine: square b2 holds 'é', expected X, O or -" "$err"
reject perft "$(squares 9 -)é$(squares 54 -)" X 1
check "a non-ASCII square, side apart" "kaltora-engine: square b2 holds 'é', expected X, O or -" "$err"
reject perft "$(squares 9 -)"$'\xc3'"$(squares 54 -) X" 1
check "a lone byte" "kaltora-engine: square b2 holds '\\xC3', expected X, O or -" "$err"
reject perft "$(squares 9 -)"$'\n'"$(squares 54 -) X" 1
check "a newline" "kaltora-engine: square b2 holds '\\n', expected X, O or -" "$err"
reject perft "$(squares 27 -)XX------XX$(squares 26 -) X" 1
check "63 squares and the side" \
    "kaltora-engine: position must be 64 squares and the side to move, got 63 squares, a space and the side" \
    "$err"
reject perft "$(squares 65 -)ü" 1
check "length counts characters" \
    "kaltora-engine: position must be 64 squares and the side to move, got 66 characters" "$err"
reject perft "$(squares 64 -)ü" 1
check "a non-ASCII side" "kaltora-engine: side to move must be X or O, got 'ü'" "$err"
reject eval start "$(squares 100000 a)"
check "a long argument is cut" "kaltora-engine: unexpected argument '$(squares 40 a)…'" "$err"
reject nonsense$'\e[31m\r'
check "controls are escaped" "kaltora-engine: unknown command 'nonsense\\x1B[31m\\r'; try --help" "$err"

# In the random opening too, a finished game, a pass and a move are told apart.
check "solve a finished opening" "move none mode random depth 0 value 0 nodes 0" \
    "$("$tool" solve "$(squares 27 -)XX------XX$(squares 27 -) X")"
check "solve a pass in the opening" "move pass mode random depth 0 value 0 nodes 0" \
    "$("$tool" solve "OX$(squares 25 -)XX------XX$(squares 27 -) X")"

# Output that cannot be written is a failure: status 1 and one line saying so.
lost() { # name status-and-stderr-from: command...
    local name=$1 status
    shift
    "$@" 2>"$err_file"
    status=$?
    check "status with $name" 1 "$status"
    check "one line with $name" 1 "$(wc -l <"$err_file")"
    check "reason with $name" yes \
        "$(grep -q '^kaltora-engine: cannot write output: ' "$err_file" && echo yes || echo no)"
}
to_full() { "$tool" "$@" >/dev/full; }
to_closed() { "$tool" "$@" >&-; }
lost "perft into /dev/full" to_full perft start 5
lost "play into /dev/full" to_full play --seed 1 --dark 3 --light 3
lost "solve into /dev/full" to_full solve start
lost "eval into /dev/full" to_full eval start
lost "help into /dev/full" to_full --help
lost "perft into a closed stdout" to_closed perft start 5
lost "play into a closed stdout" to_closed play --seed 1 --dark 3 --light 3
lost "bench into a closed stdout" to_closed bench
lost "eval into a closed stdout" to_closed eval start

# With SIGPIPE ignored, a reader that has gone stops a long run at its next game.
games=$( (
    trap '' PIPE
    "$tool" play --games 500 --dark 3 --light 3 --stats 2>"$err_file" | head -c1 >/dev/null
    echo "${PIPESTATUS[0]}" >"$err_file.status"
))
check "status after the reader has gone" 1 "$(cat "$err_file.status")"
rm -f "$err_file.status"
check "last line after the reader has gone" yes \
    "$(tail -n 1 "$err_file" | grep -q '^kaltora-engine: cannot write output: ' && echo yes || echo no)"
started=$(grep -c '^move 1 side' "$err_file")
check "games played after the reader has gone" yes "$([ "$started" -lt 20 ] && echo yes || echo no)"

# Without --seed, game k gets one clock reading plus k, which --stats shows for --seeds.
three=$("$tool" play --games 3 --dark 3 --light 3 --stats 2>"$err_file")
seeds=$(sed -n 's/^seeds \([0-9]*\)$/\1/p' "$err_file")
check "first seed on stderr" yes "$([ -n "$seeds" ] && echo yes || echo no)"
if [ -n "$seeds" ]; then
    check "--seeds replays the run" "$three" "$("$tool" play --games 3 --dark 3 --light 3 --seeds "$seeds")"
    # Later games also inherit the order of squares that earlier ones left, so only the
    # first game stands alone.
    check "game 1 is seeded with the first seed" "$(sed -n 1p <<<"$three")" \
        "$("$tool" play --dark 3 --light 3 --seed "$seeds")"
fi

[ "$failures" -eq 0 ] && echo "engine tool: all checks passed"
exit $((failures > 0))
