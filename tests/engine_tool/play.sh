#!/usr/bin/env bash
# The engine tool's play runs: --stats, seeds and replays, and the replay of a fault that
# --check finds.
# Usage: play.sh TOOL FAULT_TOOL (the tests' build that can be told to make a fault)
source "$(dirname "$0")/checks.sh"
fault_tool=$2
stats=$("$tool" play --seed 2 --stats 2>&1 >/dev/null | grep -c '^move [0-9]* side [XO] empties')
check "stats line for every computer move" yes "$([ "$stats" -ge 56 ] && echo yes || echo no)"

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

finish play
