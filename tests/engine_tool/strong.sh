#!/usr/bin/env bash
# The strong player as the engine tool offers it: solve, gtp, nboard, play and match with
# --strong, its weights file checked at the start, its options refused without it.
# Usage: strong.sh TOOL FAULT_TOOL WEIGHTS (the weights the build installs beside the tool)
source "$(dirname "$0")/checks.sh"
weights=$3
[ -s "$weights" ] || { echo "FAIL: no weights file at $weights"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$err_file"' EXIT
fast=(--move-time 20 --threads 2 --hash 4)

# A missing, short or damaged weights file: one line, status 2, for every command.
head -c 1000 "$weights" >"$scratch/short.kpw"
cp "$weights" "$scratch/damaged.kpw"
size=$(stat -c %s "$weights")
printf '\x55\xaa' | dd of="$scratch/damaged.kpw" bs=1 seek=$((size / 2)) conv=notrunc status=none
for file in "$scratch/none.kpw" "$scratch/short.kpw" "$scratch/damaged.kpw"; do
  for command in "solve start" gtp nboard "play --dark strong" "match --strong --weights $file -- true"; do
    read -r -a argv <<<"$command"
    if [[ $command == match* ]]; then reject "${argv[@]}"; else reject "${argv[@]}" --strong --weights "$file"; fi
    [[ $command == play* ]] && reject "${argv[@]}" --weights "$file"
    check "the weights named for: $command $file" yes \
      "$([[ $err == "kaltora-engine: --strong refused: "*"$(basename "$file")"* ]] && echo yes || echo no)"
  done
done
# A play with a strong side needs no --strong, and takes no second one.
reject play --dark strong --light strong --strong --weights "$weights"

# The strong player's options without it, and the levels with it.
reject_each <<EOF
--move-time is an option of --strong|gtp --move-time 100
--threads is an option of --strong|nboard --threads 2
--hash is an option of --strong|solve start --hash 8
--weights is an option of --strong|gtp --weights $weights
--strong and --level exclude each other|gtp --strong --level 2
--depth is an option of --strong|solve start --depth 3
--move-time is an option of a strong side|play --dark 1 --move-time 10
bad option '--move-time 0': --move-time takes a number from 1 to 86400000|gtp --strong --move-time 0
--weights takes a file|gtp --strong --weights
--strong and --max-nodes exclude each other|solve start --strong --max-nodes 10
EOF

# solve: a midgame move at a fixed depth, and an endgame solved exactly, its value the
# solver's.
out=$("$tool" solve start --strong --depth 4 --threads 1 --weights "$weights")
check "solve --strong at depth 4" yes \
  "$([[ $out =~ ^move\ (d3|c4|f5|e6)\ mode\ midgame\ depth\ 4\ value\ -?[0-9]+\.[0-9][0-9]\ nodes\ [1-9][0-9]*\ time\ [0-9.]+$ ]] && echo yes || echo "no: $out")"
endgame=--XOX--XOXO--XXXOOXXOXXXOOXOOOXXOXOOOOO-X-OXXOOO-O-X-OO-O--X--OX
solved=$("$tool" endgame "$endgame" X --threads 2 | head -1)
out=$("$tool" solve "$endgame" X --strong --move-time 5000 --threads 2)
check "solve --strong in the endgame: exact, the solver's value" \
  "exact 16 $(sed 's/^move [a-h][1-8] value \(-\?[0-9]*\) .*/\1/' <<<"$solved")" \
  "$(sed 's/^move [a-h][1-8] mode \([a-z]*\) depth \([0-9]*\) value \(-\?[0-9]*\) .*/\1 \2 \3/' <<<"$out")"

# A whole GTP game of the strong player against itself: genmove for each colour in turn
# until both pass, every move then played again on a fresh session of a level, each legal.
{
  echo "time_settings 30 0 0"
  for ((k = 0; k < 35; k++)); do echo "genmove b"; echo "genmove w"; done
  echo "final_score"
} | "$tool" gtp --strong "${fast[@]}" --weights "$weights" >"$scratch/game" 2>&1
check "gtp --strong answers every command" 72 "$(grep -c '^=' "$scratch/game")"
mapfile -t answers < <(grep '^=' "$scratch/game" | sed 's/^= *//')
replay="" moves=0 passes=0
for ((k = 1; k <= 70; k++)); do
  colour=$([ $((k % 2)) -eq 1 ] && echo b || echo w)
  a=${answers[$k]}
  if [ "$a" = pass ]; then passes=$((passes + 1)); continue; fi
  replay+="play $colour $a"$'\n'
  moves=$((moves + 1))
done
check "the game's moves fill the board or end it" yes \
  "$([ $moves -ge 50 ] && [ $passes -ge 10 ] && echo yes || echo "no: $moves moves, $passes passes")"
# On the fresh session every play is accepted; then neither side can move.
replayed=$(printf '%sgenmove b\ngenmove w\n' "$replay" | "$tool" gtp --level 3 | grep -c '^= *$')
check "every move legal on a fresh session" "$moves" "$replayed"
check "the game over on the fresh session" "= pass|= pass" \
  "$(printf '%sgenmove b\ngenmove w\n' "$replay" | "$tool" gtp --level 3 | grep -v '^$' | tail -2 | paste -sd'|')"
check "final_score of the finished game" yes \
  "$([[ ${answers[71]} =~ ^([BW]\+[0-9]+|0)$ ]] && echo yes || echo "no: ${answers[71]}")"

# Undo and bad input as for the levels.
session=$(printf '%s\n' "genmove b" "undo" "undo" "showboard" "time_settings 10 0 0" \
  "time_left b 0.05 0" "genmove b" "time_left x 1 0" "time_settings 1 2" "genmove q" \
  "play b z9" "play b d3" | "$tool" gtp --strong "${fast[@]}" --weights "$weights" 2>&1)
start_board=$(printf 'showboard\n' | "$tool" gtp --level 3)
mapfile -t lines < <(grep -E '^[=?]' <<<"$session")
check "genmove b from the start" yes "$([[ ${lines[0]} =~ ^=\ (D3|C4|F5|E6)$ ]] && echo yes || echo "no: ${lines[0]}")"
check "undo, then nothing to undo" "=|? cannot undo" "${lines[1]}|${lines[2]}"
board_of() { grep -A10 -m1 '^  A B C D E F G H$'; }
check "the board after undo" "$(board_of <<<"$start_board")" "$(board_of <<<"$session")"
check "genmove with little time left" yes "$([[ ${lines[6]} =~ ^=\ (D3|C4|F5|E6)$ ]] && echo yes || echo "no: ${lines[6]}")"
for want in "? syntax error: time_left takes a colour, the time and the stones left" \
  "? syntax error: time_settings takes main time, byo-yomi time and stones" \
  "? syntax error: invalid colour 'q'" "? syntax error: invalid vertex 'z9'" "? illegal move"; do
  check "gtp --strong refuses: $want" 1 "$(grep -cxF "$want" <<<"$session")"
done

# With 0.2 s left of a 10 s clock the move takes a small share of it, not the default move
# time of a second. Timed from the command to its answer: the start (the weights read, the
# table made), slow in a sanitizer build, is no part of the move.
coproc clocked { "$tool" gtp --strong --threads 2 --hash 4 --weights "$weights" 2>&1; }
answer() { local line; read -r -t 60 line <&"${clocked[0]}"; printf '%s' "$line"; read -r -t 5 _ <&"${clocked[0]}"; }
printf 'time_settings 10 0 0\ntime_left b 0.2 0\n' >&"${clocked[1]}"
answer >/dev/null
answer >/dev/null
t0=$(date +%s%N)
printf 'genmove b\n' >&"${clocked[1]}"
move=$(answer)
ms=$((($(date +%s%N) - t0) / 1000000))
printf 'quit\n' >&"${clocked[1]}"
wait "$clocked_PID" 2>/dev/null || true
check "genmove with 0.2 s left, within it" "yes yes" \
  "$([[ $move =~ ^=\ [A-H][1-8]$ ]] && echo yes || echo "no: $move") $([ $ms -lt 700 ] && echo yes || echo "no: $ms ms")"

# NBoard: set depth, go with its figures, hint with a value for each move asked for.
nb=$(printf '%s\n' "nboard 2" "set depth 4" \
  "set game (;GM[Othello]PC[NBoard]PB[a]PW[b]RE[?]TI[0:0//0:0]TY[8]BO[8 ---------------------------O*------*O--------------------------- *]B[F5];)" \
  "go" "hint 2" "move PA" "set depth many" "ping 5" | "$tool" nboard --strong "${fast[@]}" --weights "$weights" 2>"$scratch/nb_err")
check "nboard --strong's name" 2 "$(grep -c '^set myname Kaltora Strong$' <<<"$nb")"
check "nboard --strong's go" yes \
  "$(grep -qE '^=== (D6|F4|F6)/-?[0-9]+\.[0-9]{2}/[0-9.]+$' <<<"$nb" && echo yes || echo "no: $nb")"
check "nboard --strong's figures" yes \
  "$(grep -qE '^nodestats [1-9][0-9]* [0-9.]+$' <<<"$nb" && grep -qE '^status Kaltora Strong: depth 4 value -?[0-9.]+ nodes [1-9]' <<<"$nb" && echo yes || echo "no: $nb")"
check "nboard --strong's hints: two moves, best first" yes \
  "$(grep -E '^search ' <<<"$nb" | awk 'NR>1 && $3>prev {bad=1} {prev=$3} END {exit bad || NR!=2}' && echo yes || echo "no: $nb")"
check "nboard --strong's hints at the set depth" 2 "$(grep -cE '^search (D6|F4|F6) -?[0-9.]+ 0 4$' <<<"$nb")"
check "nboard --strong refuses" "kaltora-engine: move PA refused: the side to move can move|kaltora-engine: set depth refused: 'many' is no number of moves" \
  "$(paste -sd'|' "$scratch/nb_err")"
check "nboard --strong still answers" "pong 5" "$(tail -1 <<<"$nb")"
# A side that must pass: go answers PA; once the pass is given, the other side's move.
pass_board=$(squares 61 O)'*--'
nb=$(printf '%s\n' "nboard 2" \
  "set game (;GM[Othello]PC[NBoard]PB[a]PW[b]RE[?]TI[0:0//0:0]TY[8]BO[8 $pass_board *];)" \
  "go" "move PA" "go" | "$tool" nboard --strong "${fast[@]}" --weights "$weights" 2>&1)
check "nboard --strong passes, then moves" "=== PA|=== G8" \
  "$(grep '^===' <<<"$nb" | cut -d/ -f1 | paste -sd'|')"

# play with a strong side, checked after every move.
out=$("$tool" play --dark strong --light 3 --seed 2 --check "${fast[@]}" --weights "$weights")
check "play --dark strong --check" yes \
  "$([[ $(head -1 <<<"$out") =~ ^([a-h][1-8])+\ [0-9]+-[0-9]+$ ]] && grep -q '^checked: 1 games' <<<"$out" && echo yes || echo "no: $out")"

finish strong
