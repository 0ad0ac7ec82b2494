#!/usr/bin/env bash
# The engine tool as a user runs it: outputs, and one-line errors with status 2.
# Usage: engine_cli_test.sh TOOL FAULT_TOOL (the tests' build that can be told to make a fault)
set -u
tool=$1
fault_tool=$2
docs=$(cd "$(dirname "$0")/../docs" && pwd)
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
# --help and the manual page name every command and option.
help=$("$tool" --help)
check "help's status" 0 $?
manual=$(sed 's/\\-/-/g' "$docs/kaltora-engine.6")
for word in perft play solve endgame eval bench gtp nboard match --wld --threads --hash --file --dark --light --mixed --games --seed --seeds --stats \
    --check --level --max-nodes --build --openings --jobs --timeout --list --help --version; do
    for text in help manual; do
        check "$text names $word" yes \
            "$(grep -qE -- "(^|[^a-z-])$word([^a-z-]|$)" <<<"${!text}" && echo yes || echo no)"
    done
done
# The manual's examples, run as they stand, print what they show; one that shows nothing
# succeeds.
manual_ex=$(sed -n '/^\.EX$/,/^\.EE$/{/^\.E[XE]$/d;p}' "$docs/kaltora-engine.6" | sed 's/\\-/-/g; s/\\e/\\/g')
example() { # command-line expected
    local -a words
    read -r -a words <<<"$1"
    local out status
    out=$("$tool" "${words[@]:1}" 2>&1)
    status=$?
    if [ -n "$2" ]; then
        check "the manual's example ${1:0:60}" "$2" "$out"
    else
        check "the status of the manual's example ${1:0:60}" 0 "$status"
    fi
}
# Only the tool's own command lines are run; a pipe into it is not.
command_line="" shown="" examples=0
while IFS= read -r line; do
    if [[ $command_line == *\\ ]]; then
        command_line="${command_line%\\}${line#"${line%%[! ]*}"}"
    elif [[ $line == '$ '* ]]; then
        [[ $command_line != kaltora-engine\ * ]] || example "$command_line" "$shown"
        command_line=${line#'$ '} shown=""
        [[ $command_line != kaltora-engine\ * ]] || examples=$((examples + 1))
    else
        shown+="${shown:+$'\n'}$line"
    fi
done < <(sed -n '/^\$ /,$p' <<<"$manual_ex")
[[ $command_line != kaltora-engine\ * ]] || example "$command_line" "$shown"
check "the manual's examples, 4 or more" yes "$([ "$examples" -ge 4 ] && echo yes || echo no)"

check "version" yes "$("$tool" --version | grep -qx 'kaltora-engine [0-9]*\.[0-9]*\.[0-9]*' && echo yes || echo no)"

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

# One rule for every command: an option given twice, or two that exclude each other, is
# refused, whatever the order and whatever the values.
while IFS='|' read -r line args; do
    read -r -a argv <<<"$args"
    reject "${argv[@]}"
    check "the line for: $args" "kaltora-engine: $line" "$err"
done <<'EOF'
--seed given twice|play --seed 1 --seed 2
--seed given twice|play --seed 1 --seed 1
--seeds given twice|play --seeds 3 --games 2 --seeds 4
--dark given twice|play --dark 1 --light 2 --dark 1
--light given twice|play --light 3 --light 3
--games given twice|play --games 1 --games 2
--stats given twice|play --stats --stats
--check given twice|play --check --games 1 --check
--mixed given twice|play --mixed --mixed
--level given twice|solve start --level 1 --level 2
--max-nodes given twice|solve start --max-nodes 5 --max-nodes 5
--build given twice|solve start --build generic --build generic
--build given twice|bench --build generic --build avx2
--seed and --seeds exclude each other|play --seed 5 --seeds 9
--seed and --seeds exclude each other|play --seeds 9 --seed 5
--mixed and --dark exclude each other|play --dark 2 --mixed
--mixed and --light exclude each other|play --mixed --light 1
unknown option '--bogus'|play --seed 1 --seeds 2 --bogus
EOF
# --build: each build this processor runs makes the choice solve makes without the option; a
# build it cannot run, or a name that is no build, is refused in one line.
hard="--X-O-X--XXXXXXX--XXXOOOXOXOXOOXXOOOOO--XXXXXOOO--XX-XX-OOO-X-X- O"
plain_choice=$("$tool" solve "$hard" --level 3)
ran=0
for build in generic avx2 avx512; do
    if out=$("$tool" solve "$hard" --level 3 --build "$build" 2>"$err_file"); then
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

# The C library plays seed 0 as seed 1, so no game is given seed 0.
reject play --seed 0
check "seed 0 refused" \
    "kaltora-engine: bad option '--seed 0': --seed takes a number from 1 to 4294967295" "$err"
reject play --seeds 0
reject play --seeds 4294967295 --games 2
check "seeds past the top refused" \
    "kaltora-engine: --seeds 4294967295 --games 2: the last game's seed, 4294967296, passes 4294967295" \
    "$err"
check "the last seeds" 2 "$("$tool" play --seeds 4294967294 --games 2 --dark 3 --light 3 | wc -l)"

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
    "kaltora-engine: position '$(squares 27 -)XX------XX---…' must be 64 squares and the side to move, got 63 squares, a space and the side" \
    "$err"
reject perft "$(squares 65 -)ü" 1
check "length counts characters" \
    "kaltora-engine: position '$(squares 40 -)…' must be 64 squares and the side to move, got 66 characters" \
    "$err"
reject perft "$(squares 64 -)ü" 1
check "a non-ASCII side" "kaltora-engine: side to move must be X or O, got 'ü'" "$err"
reject eval start "$(squares 100000 a)"
check "a long argument is cut" "kaltora-engine: unexpected argument '$(squares 40 a)…'" "$err"
reject nonsense$'\e[31m\r'
check "controls are escaped" "kaltora-engine: unknown command 'nonsense\\x1B[31m\\r'; try --help" "$err"

# A blank other than the space is escaped: it would pass for one. Its UTF-8 bytes are written
# out, as bash's \u escape gives them only in a UTF-8 locale.
reject solve start --level$'\xc2\xa0'3
check "a no-break space" "kaltora-engine: unknown option '--level\\u00A03'" "$err"
reject solve start --level$'\xe3\x80\x80'3
check "an ideographic space" "kaltora-engine: unknown option '--level\\u30003'" "$err"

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
# Every refusal names what was typed.
while IFS='|' read -r line args; do
    read -r -a argv <<<"$args"
    reject "${argv[@]}"
    check "the line for: $args" "kaltora-engine: $line" "$err"
done <<'EOF'
position '--level' must be 64 squares and the side to move, got 7 characters|solve -- --level 3 start
unexpected argument '--level'|solve start -- --level 3
unexpected argument '--seed'|play -- --seed 1
unexpected argument '3'|solve --level 3 start 3
unexpected argument '3'|perft start 2 3
bad DEPTH 'x': perft takes 0 to 60|perft start x
bad DEPTH '61': perft takes 0 to 60|perft -- start 61
unexpected argument 'extra'|bench extra
unknown option '--seed'|bench --seed 1
unknown option '--level'|eval --level 1 start
--level takes a number from 1 to 3|solve start --level
bad option '--level --': --level takes a number from 1 to 3|solve --level -- start
bad option '--max-nodes 1000000000000000000': --max-nodes takes a number from 1 to 999999999999999999|solve start --max-nodes 1000000000000000000
bad option '--seed 000000000000000000000': --seed takes a number from 1 to 4294967295|play --seed 000000000000000000000
bad option '--games 100000001': --games takes a number from 1 to 100000000|play --games 100000001
bad option '--games 0': --games takes a number from 1 to 100000000|play --games 0
EOF
# A number is judged by its value, not by how many zeros lead it.
check "leading zeros of a depth" 12 "$("$tool" perft start 0000000000000000000000002)"
check "leading zeros of a limit" "move e6 mode random depth 0 value 0 nodes 0" \
    "$("$tool" solve start --max-nodes 0000000000000000001)"

# The manual's position after Dark's d3: d3 and d4 turned Dark, and Light to reply.
check "the manual's position after d3" "$(squares 19 -)X$(squares 7 -)XX$(squares 6 -)XO$(squares 27 -) O" \
    "$(grep -x -- '[-XO]\{64\} [XO]' <<<"$manual_ex")"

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
# A stdout open for reading only is refused before the work: no --stats line comes first, and
# a perft of hours ends at once (the timeout only stops a hang).
to_read_only() { timeout 120 "$tool" "$@" 1</dev/null; }
lost "perft into /dev/full" to_full perft start 5
lost "play into /dev/full" to_full play --seed 1 --dark 3 --light 3
lost "solve into /dev/full" to_full solve start
lost "eval into /dev/full" to_full eval start
lost "help into /dev/full" to_full --help
lost "perft into a closed stdout" to_closed perft start 5
lost "play into a closed stdout" to_closed play --seed 1 --dark 3 --light 3
lost "bench into a closed stdout" to_closed bench
lost "eval into a closed stdout" to_closed eval start
lost "perft into a read-only stdout" to_read_only perft start 60
lost "play into a read-only stdout" to_read_only play --seed 1 --dark 3 --light 3 --stats
lost "bench into a read-only stdout" to_read_only bench

# A reader that has gone ends a long run by SIGPIPE, quietly, as it ends any command in a pipe,
# whatever this script was started with.
(
    env --default-signal=PIPE "$tool" play --games 100000 --dark 3 --light 3 --seeds 1 \
        2>"$err_file" | head -c1 >/dev/null
    echo "${PIPESTATUS[0]}" >"$err_file.status"
)
check "status by SIGPIPE after the reader has gone" 141 "$(cat "$err_file.status")"
check "quiet by SIGPIPE after the reader has gone" "" "$(cat "$err_file")"
# With SIGPIPE ignored, it stops at its next game with the line for a failed write.
(
    env --ignore-signal=PIPE "$tool" play --games 500 --dark 3 --light 3 --stats \
        2>"$err_file" | head -c1 >/dev/null
    echo "${PIPESTATUS[0]}" >"$err_file.status"
)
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

# Game k of a run starts from the order of squares the games before it left: the same options
# with --games k replay it, a seed alone does not.
run=$("$tool" play --seeds 5 --games 3 --dark 3 --light 2)
check "--games 2 replays game 2" "$(sed -n 2p <<<"$run")" \
    "$("$tool" play --seeds 5 --games 2 --dark 3 --light 2 | tail -n 1)"
check "--seed 6 is not game 2" different \
    "$([ "$("$tool" play --seed 6 --dark 3 --light 2)" != "$(sed -n 2p <<<"$run")" ] && echo different)"

# A fault that --check finds names a command that replays it. The tests' build of the tool
# miscounts a disc where KALTORA_FAULT says; the command printed, run as it stands, meets
# the same fault in the same game after the same moves, and plays the same games before it.
while IFS='|' read -r where options; do
    read -r -a argv <<<"$options"
    out=$(KALTORA_FAULT=$where "$fault_tool" play --check "${argv[@]}" 2>"$err_file")
    status=$?
    failed=$(cat "$err_file")
    check "status of a fault at $where" 1 "$status"
    check "one line for a fault at $where" 1 "$(wc -l <"$err_file")"
    command=$(sed -n 's/.*; replay: kaltora-engine \(play .*\)$/\1/p' <<<"$failed")
    check "a replay for a fault at $where" yes "$([ -n "$command" ] && echo yes || echo no)"
    read -r -a replay <<<"$command"
    again=$(KALTORA_FAULT=$where "$fault_tool" "${replay[@]}" 2>"$err_file")
    check "the replay's status for $where" 1 $?
    check "the replay meets the fault at $where" "$failed" "$(cat "$err_file")"
    check "the replay plays the games before $where" "$out" "$again"
done <<'EOF'
3:25|--mixed --seeds 7 --games 6
2:40|--dark 3 --light 2 --games 4
2:12|--seed 9 --dark 2 --light 3 --games 3
EOF
check "the fault's game" yes \
    "$(grep -q 'in game 2 after .*; replay: kaltora-engine play --check --dark 2 --light 3 --seed 9 --games 2$' <<<"$failed" && echo yes || echo no)"

# The 99.9th percentile of --stats comes from a histogram: it lies within 1 % above the time
# at that rank among the lines (nearest rank), and the slowest time is exact.
run=$("$tool" play --games 40 --dark 3 --light 3 --seeds 11 --stats 2>&1 >/dev/null)
times=$(sed -n 's/^move .* ms \([0-9.]*\)$/\1/p' <<<"$run" | sort -g)
moves=$(wc -l <<<"$times")
at_rank=$(sed -n "$(((moves * 999 + 999) / 1000))p" <<<"$times")
slowest=$(tail -n 1 <<<"$times")
read -r shown_moves shown_slowest shown_percentile < <(tail -n 1 <<<"$run" |
    sed -n 's/^moves \([0-9]*\), slowest \([0-9.]*\) ms, 99.9th percentile \([0-9.]*\) ms$/\1 \2 \3/p')
check "moves counted" "$moves" "${shown_moves:-}"
# The lines give 3 decimals, the summary 1: each side may be off by its rounding.
check "slowest time" yes "$(awk -v s="${shown_slowest:-x}" -v t="$slowest" \
    'BEGIN { print (s != "x" && s - t <= 0.0505 && t - s <= 0.0505) ? "yes" : "no" }')"
check "99.9th percentile" yes "$(awk -v p="${shown_percentile:-x}" -v t="$at_rank" \
    'BEGIN { print (p != "x" && p >= t - 0.0505 && p <= t * 1.01 + 0.0505) ? "yes" : "no" }')"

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
"$tool" solve "--X-O-X--XXXXXXX--XXXOOOXOXOXOOXXOOOOO--XXXXXOOO--XX-XX-OOO-X-X- O" \
    --max-nodes 100000 2>"$err_file"
check "status of a stopped hard search" 3 $?
stopped=$(sed -n 's/^kaltora-engine: solve stopped after \([0-9]*\) nodes.*/\1/p' "$err_file")
check "a hard search stops near the limit" yes \
    "$([ -n "$stopped" ] && [ "$stopped" -gt 100000 ] && [ "$stopped" -lt 200000 ] && echo yes || echo no)"
check "the opening needs no nodes" "move e6 mode random depth 0 value 0 nodes 0" \
    "$("$tool" solve start --max-nodes 1)"

# An invisible character in an argument is shown escaped. Its UTF-8 bytes are written out:
# bash's \u escape gives them only in a UTF-8 locale.
reject perft "$(squares 9 -)"$'\xe2\x80\x8b'"$(squares 54 -) X" 1
check "a zero-width space" "kaltora-engine: square b2 holds '\\u200B', expected X, O or -" "$err"

# Closed standard descriptors are opened on /dev/null at start-up, before anything else: the
# program, still running, has /dev/null as stdin and stderr.
fifo=$(mktemp -u)
mkfifo "$fifo"
"$tool" play --games 100000000 --dark 3 --light 3 <&- 2>&- >"$fifo" &
pid=$!
exec 3<"$fifo"
read -r _ <&3
fds="$(readlink "/proc/$pid/fd/0") $(readlink "/proc/$pid/fd/2")"
kill "$pid"
exec 3<&-
wait "$pid" 2>/dev/null
rm -f "$fifo"
check "closed stdin and stderr on /dev/null" "/dev/null /dev/null" "$fds"

# The protocol sessions through the real program: every answer flushed as it is given (the
# next command is sent only once the answer has been read), the end of input and quit end the
# session with status 0, and nothing is said before the first command.
coproc session { "$tool" gtp --level 3 --seed 4 2>&1; }
# Bash unsets session_PID once the session has ended, which may be before the wait below.
session_pid=$session_PID
printf 'name\n' >&"${session[1]}"
IFS= read -r -t 10 answer <&"${session[0]}"
check "a gtp answer before the next command" "= Kaltora" "$answer"
IFS= read -r -t 10 answer <&"${session[0]}"
check "the empty line after it" "" "$answer"
printf 'genmove b\n' >&"${session[1]}"
IFS= read -r -t 30 answer <&"${session[0]}"
check "gtp genmove" yes "$([[ $answer =~ ^=\ [C-F][3-6]$ ]] && echo yes || echo no)"
exec {session[1]}>&-
wait "$session_pid"
check "gtp ends at the end of input" 0 $?
check "gtp quit" "=7" "$(printf '7 quit\nname\n' | "$tool" gtp | head -1)"
check "gtp says nothing unasked" "" "$("$tool" gtp </dev/null 2>&1)"
check "nboard ping" "pong 3" "$(printf 'nboard 2\nping 3\n' | "$tool" nboard | tail -1)"
check "nboard says nothing unasked" "" "$("$tool" nboard </dev/null 2>&1)"
reject gtp --level 4
reject nboard --depth 3
# The sessions take their options by the rules of every command.
check "gtp's options before --" "= Kaltora" "$(printf 'name\n' | "$tool" gtp --level 3 -- | head -1)"
reject gtp -- --level 3
check "gtp's refusal after --" "kaltora-engine: unexpected argument '--level'" "$err"
reject nboard --seed 007 --level$'\xc2\xa0'2
check "nboard's refusal of a blank" "kaltora-engine: unknown option '--level\\u00A02'" "$err"

[ "$failures" -eq 0 ] && echo "engine tool: all checks passed"
exit $((failures > 0))
