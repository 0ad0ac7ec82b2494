#!/usr/bin/env bash
# kaltora-engine endgame as a user runs it: FFO #40-#45 solved right, the output's form, and
# one-line errors with status 2 for bad input.
# Usage: endgame.sh TOOL
source "$(dirname "$0")/checks.sh"
data=$tree/tests/data
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$err_file"' EXIT

# FFO #40-#45: each value, and a move among the best (two threads, as on a small CI machine).
out=$("$tool" endgame --threads 2 --file "$data/ffo40-45.txt" 2>/dev/null)
check "status of the FFO file" 0 $?
k=0
while read -r board side value best id; do
    [[ $board == \#* ]] && continue
    k=$((k + 1))
    line=$(sed -n "${k}p" <<<"$out")
    read -r _ move _ got _ <<<"$line"
    check "$id value" "$((value))" "$got"
    check "$id move among $best" yes "$([[ ,$best, == *,$move,* ]] && echo yes || echo no)"
    check "$id line's form" yes "$(grep -qxE "move [a-h][1-8] value -?[0-9]+ nodes [0-9]+ time [0-9]+\.[0-9]{3} pv( ([a-h][1-8]|pass))+" <<<"$line" && echo yes || echo no)"
    # the line starts with the move and its value holds to the end: the line played out from
    # the position is a game, which the tool's perft checks ply by ply
done <"$data/ffo40-45.txt"
check "positions in the FFO file" 6 "$k"
check "the total line" yes "$(tail -1 <<<"$out" | grep -qxE 'total positions 6 nodes [0-9]+ time [0-9]+\.[0-9]{3}' && echo yes || echo no)"
total=$(tail -1 <<<"$out" | awk '{print $5}')
sum=$(head -6 <<<"$out" | awk '{s += $6} END {print s}')
check "the total's nodes are the positions' sum" "$sum" "$total"

ffo40=$(sed -n '3p' "$data/ffo40-45.txt" | cut -d' ' -f1,2)
# Win/loss/draw, in order, and positions as one argument or two.
check "--wld" "1 0 1 -1 -1 1" "$("$tool" endgame --wld --threads 3 $(grep -v '^#' "$data/ffo40-45.txt" | cut -d' ' -f1,2) | awk '/^move/ {printf "%s%s", s, $4; s=" "}')"
# A tiny table and a single thread change no value.
check "--hash 1 --threads 1" "a2 38" "$("$tool" endgame --hash 1 --threads 1 "$ffo40" | awk 'NR == 1 {print $2, $4}')"
check "last move" "move h8 value 16 nodes 4 time 0.000 pv h8" \
    "$("$tool" endgame --threads 1 OOXXXXXOXOOXXXXXOOOOXOXXOXOOXXXXOXOOOXXXOXOXOOXXOOOOXXXXOOOOOOO- O | head -1)"
check "a pass" "move pass value -60 pv pass h8" \
    "$("$tool" endgame OOOOOOOOOOOOOOOOOOOOOOOOOOOOXOOOOOOXOOOOOOOOOOOOOOOOOOOXOOOOOOX- X | awk 'NR == 1 {$5 = $6 = $7 = $8 = ""; print}' | tr -s ' ')"
check "a finished game, its empty square to the winner" "move none value -60 pv" \
    "$("$tool" endgame XXXXXXXXXXXXXXXXXXXXXXXXXXXXOXXXXXXOXXXXXXXXXXXXXXXXXXXXXXXXXXX- O | awk 'NR == 1 {$5 = $6 = $7 = $8 = ""; print}' | sed 's/ *$//' | tr -s ' ')"

# Every rejected input: status 2, one line on stderr naming the fault, nothing on stdout.
refused() { # pattern args...: refused, with a line matching the pattern
    local pattern=$1
    shift
    reject "$@"
    local name="$*"
    check "the line for: ${name:0:70}" yes "$(grep -qE -- "^kaltora-engine: $pattern" <<<"$err" && echo yes || echo no)"
}
printf '# a comment\n\n%s\n%s\n' "$ffo40" "$(sed 's/X$/Y/' <<<"$ffo40")" >"$tmp/bad-side"
printf '%s\nnonsense\n' "$ffo40" >"$tmp/bad-line"
printf '# nothing but comments\n\n' >"$tmp/empty"
refused "endgame needs a POSITION" endgame
refused "endgame needs a POSITION" endgame --threads 2
refused ".*bad-side' line 4: side to move must be X or O, got 'Y'" endgame --file "$tmp/bad-side"
refused ".*bad-line' line 2: position 'nonsense' must be 64 squares" endgame --file "$tmp/bad-line"
refused ".*empty' holds no position" endgame --file "$tmp/empty"
refused "cannot read '.*missing'" endgame --file "$tmp/missing"
refused "cannot read '.*'" endgame --file "$tmp"
refused "--file needs a FILE" endgame --file
refused "--file takes one FILE and no POSITION" endgame --file "$data/ffo40-45.txt" start
refused "position 'start-' must be 64 squares" endgame start start-
refused "square a1 holds 'Q'" endgame "Q${ffo40:1}"
# the second of two positions is bad: nothing is solved
refused "centre square d4 is empty" endgame "$ffo40" ----------------------------X------XO--------------------------- X
refused "bad option '--threads 0': --threads takes a number from 1 to 1024" endgame start --threads 0
refused "bad option '--hash 0'" endgame start --hash 0
refused "cannot allocate a table of 1000000000 MB" endgame start --hash 1000000000
refused "--wld given twice" endgame start --wld --wld
refused "unknown option '--depth'" endgame start --depth 3
refused "unknown build 'avx3'" endgame start --build avx3
head -c 100 /dev/urandom >"$tmp/junk.kpw"
refused "--weights refused: .*junk.kpw" endgame start --weights "$tmp/junk.kpw"
refused "--weights refused: .*missing.kpw" endgame start --weights "$tmp/missing.kpw"
refused "--weights takes a file" endgame start --weights

# The evaluation only orders the moves: a copy of the tool that finds no installed weights
# says so and solves #40 all the same, the same value and move as with the given weights.
mkdir "$tmp/bin" && cp "$tool" "$tmp/bin/"
bare=$("$tmp/bin/$(basename "$tool")" endgame --threads 2 "$ffo40" 2>"$tmp/bare-err" | head -1)
check "without weights" "move a2 value 38" "$(cut -d' ' -f1-4 <<<"$bare")"
check "the line without weights" yes "$(grep -q '^kaltora-engine: endgame without the weights (.*): slower$' "$tmp/bare-err" && echo yes || echo no)"
given=$("$tmp/bin/$(basename "$tool")" endgame --threads 2 --weights "$tree/pattern/patterns.kpw" "$ffo40" 2>"$tmp/given-err" | head -1)
check "with --weights" "move a2 value 38" "$(cut -d' ' -f1-4 <<<"$given")"
# (a slow machine may show the progress lines of a position past a second, nothing else)
check "nothing but progress on stderr with --weights" "" "$(grep -v ': position 1: value .* so far, nodes ' "$tmp/given-err")"

# Ctrl-C: the solve stops soon, says where, and the status tells it was interrupted.
ffo45=$(sed -n '8p' "$data/ffo40-45.txt" | cut -d' ' -f1,2)
"$tool" endgame --threads 2 "$ffo40" "$ffo45" >"$tmp/out" 2>"$tmp/err" &
pid=$!
# once the first position is solved, however slow the machine
for ((k = 0; k < 600; k++)); do
    [ -s "$tmp/out" ] && break
    sleep 0.1
done
sleep 0.2
kill -INT "$pid"
wait "$pid"
check "status after Ctrl-C" 130 $?
check "Ctrl-C's line" yes "$(grep -qx 'kaltora-engine: endgame interrupted at position 2' "$tmp/err" && echo yes || echo no)"
check "the position solved before Ctrl-C" "move a2 value 38" "$(head -1 "$tmp/out" | cut -d' ' -f1-4)"
check "the total of what was solved" "total positions 1" "$(tail -1 "$tmp/out" | cut -d' ' -f1-3)"

finish endgame
